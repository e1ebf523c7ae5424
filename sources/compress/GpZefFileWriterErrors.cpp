/*
 * Raises each fault of the container writing as a formatted exception that carries one source name
 * and the line of the function that raised it; control never returns to the caller.
 */
#include "sources/compress/GpZefFileWriterErrors.h"

#include "core/exception.h"
#include "sources/compress/GpZefFaultText.h"

namespace gpzefcompress::writer_fault {
namespace {

constexpr const WCHAR* kSource = u"sources\\compress\\GpZefFileWriter";

// Takes the line as an argument because __LINE__ expands where it is written: used in here, it
// would give the same number for every fault.
template <typename... Args>
[[noreturn]] void raise(int line, const WCHAR* format, Args... args) {
  raiseFormatted(kSource, line, format, args...);
}

}  // namespace

void cannotCreateWriter() { raise(__LINE__, u"Can't create ZEF file writer object"); }

void formatterNotCreated(const decore::str_t& fieldName) {
  raise(__LINE__, u"Failed to create formatter for field '%s'", fieldName.c_str());
}

void unknownFieldType(const decore::str_t& fieldName) {
  raise(__LINE__, u"Unknown field '%s' type", fieldName.c_str());
}

void unknownPhysicalFieldError(std::int32_t position) {
  raise(__LINE__, u"Unknown error on physical field %ld setup", position);
}

void fieldSetupError(const decore::str_t& fieldName, const WCHAR* text) {
  raise(__LINE__, u"Error on field '%s' setup: %s", fieldName.c_str(), text);
}

void unknownFieldSetupError(const decore::str_t& fieldName) {
  raise(__LINE__, u"Unknown error on field '%s' setup", fieldName.c_str());
}

void writingError(const char* text) {
  // The converted text is a temporary that lives until the end of the full expression, so its
  // pointer stays valid while raise formats the message.
  raise(__LINE__, u"Error on compressed file writing: %s", decore::str_t(text).c_str());
}

void unknownWritingError() { raise(__LINE__, u"Unknown error on compressed file writing"); }

}  // namespace gpzefcompress::writer_fault

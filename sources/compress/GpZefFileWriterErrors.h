// The faults of the writer glue and the one place of their texts, each a
// decore::Exception at the glue's source.
#pragma once

#include <cstdint>

#include "core/str.h"

namespace gpzefcompress::writer_fault {

[[noreturn]] void cannotCreateWriter();
[[noreturn]] void formatterNotCreated(const decore::str_t& fieldName);
[[noreturn]] void unknownFieldType(const decore::str_t& fieldName);
// position: the physical field's within its dataset.
[[noreturn]] void unknownPhysicalFieldError(std::int32_t position);
[[noreturn]] void fieldSetupError(const decore::str_t& fieldName, const WCHAR* text);
[[noreturn]] void unknownFieldSetupError(const decore::str_t& fieldName);
[[noreturn]] void writingError(const char* text);
[[noreturn]] void unknownWritingError();

}  // namespace gpzefcompress::writer_fault

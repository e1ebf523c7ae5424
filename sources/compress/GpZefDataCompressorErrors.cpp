/*
 * Turns each failure that the data compressor detects into its message and throws it. Most
 * functions hand a format and its arguments to raise, which adds the source name and line and
 * passes them on to raiseFormatted. The two table-description failures throw directly and carry no
 * location. One function returns its text instead of throwing, because its caller reports it as a
 * warning. The functions make no checks of their own: the caller has already decided that the
 * fault applies.
 */
#include "sources/compress/GpZefDataCompressorErrors.h"

#include <stdexcept>

#include "core/exception.h"
#include "sources/compress/GpZefFaultText.h"

namespace gpzefcompress::data_fault {
namespace {

constexpr const WCHAR* kSource = u"sources\\compress\\GpZefDataCompressor";

// The arguments go on to a printf-style format, so each must match its specifier: strings pass as
// c_str() and sizes are cast to int for %d. The line is that of the raise call in this file, so it
// tells which fault was raised, not where the check failed.
template <typename... Args>
[[noreturn]] void raise(int line, const WCHAR* format, Args... args) {
  raiseFormatted(kSource, line, format, args...);
}

}  // namespace

// The second number is the row count of the dataset being compared, not a sum over all datasets.
void tooManyBlockingRecords(int blockingRecords, int rows) {
  raise(__LINE__, u"Inproper blocking file (too many records - %d against %d row(s))", blockingRecords, rows);
}

// Used for a blocking file with too few records, and only when an exact count is required; too
// many are caught before it.
void blockingRecordsDiffer(int blockingRecords, int rows) {
  raise(__LINE__, u"Inproper blocking file (%d records against %d row(s))", blockingRecords, rows);
}

void cannotCreateTableQuery() { throw std::runtime_error("Cannot create query QUERY_DESCRIBE_TABLE"); }

// One text covers a missing result, a failed one and one that did not complete.
void tableQueryFailed() { throw std::runtime_error("Query failed"); }

void fieldNotInDataset(const decore::str_t& sourceName) {
  raise(__LINE__,
        u"The parameters file does not match the dataset. There is a %s field in the parameters file but not in "
        u"the dataset.",
        sourceName.c_str());
}

void outputSmallerThanSource(int total, int rows) {
  raise(__LINE__, u"Output is smaller than source (%d row(s) instead of %d)", total, rows);
}

// Returns the text because surplus rows don't stop the run; checkRowCount adds it to the messages.
decore::str_t outputBiggerThanSource(int total, int rows) {
  decore::str_t text;
  text.format(u"Output is bigger than source (%d row(s) instead of %d)", total, rows);
  return text;
}

void compressorNotFound(const decore::str_t& fieldName, const decore::str_t& guidText) {
  raise(__LINE__, u"cannot find compressor for field '%s' (UID - %s)", fieldName.c_str(), guidText.c_str());
}

void fieldCountNotAllowed(const decore::str_t& groupName, std::size_t fieldCount, const decore::str_t& compressorName) {
  raise(__LINE__, u"Incorrect fields count in group field '%s': %d fields for '%s' compressor.", groupName.c_str(),
        static_cast<int>(fieldCount), compressorName.c_str());
}

// The limit of 32 is written into the text, so a change of the limit has to be made here as well.
void groupTooLarge(const decore::str_t& groupName, std::size_t fieldCount) {
  raise(__LINE__, u"Incorrect fields count in group field '%s': %d fields, a group holds at most 32.",
        groupName.c_str(), static_cast<int>(fieldCount));
}

void textGroupRefused(const decore::str_t& groupName, const decore::str_t& compressorName) {
  raise(__LINE__,
        u"Can't compress group field '%s' with %s compressor. This compressor can't hold several text fields in one "
        u"value",
        groupName.c_str(), compressorName.c_str());
}

void noZMSupport(const decore::str_t& fieldName, const decore::str_t& compressorName) {
  raise(__LINE__, u"Can't compress field %s with %s compressor. This compressor doesn't support Z and M values",
        fieldName.c_str(), compressorName.c_str());
}

void noCurveSupport(const decore::str_t& fieldName, const decore::str_t& compressorName) {
  raise(__LINE__, u"Can't compress field %s with %s compressor. This compressor doesn't support curves",
        fieldName.c_str(), compressorName.c_str());
}

void unknownSetupError(const decore::str_t& groupName) {
  raise(__LINE__, u"Unknown error on compressors setup on field '%s'", groupName.c_str());
}

void noColumns() { raise(__LINE__, u"No columns found to compress"); }

// Stands in for exceptions that compress doesn't pass on as they are; the original text is not
// carried over.
void unknownPrepareError() { raise(__LINE__, u"Unknown error on prepareBlockData"); }

void notFloatingPoint() { raise(__LINE__, u"Invalid value type. Type should be FLOAT or DOUBLE"); }

void nullNotAllowed(const decore::str_t& fieldName) {
  raise(__LINE__, u"Field '%s' can't contain null values. Change compression parameters.", fieldName.c_str());
}

void notAnInteger(const decore::str_t& fieldName) {
  raise(__LINE__, u"Invalid value type in field '%s'. Type should be SHORT_INTEGER, INTEGER or LONG_INTEGER",
        fieldName.c_str());
}

void notADouble(const decore::str_t& fieldName) {
  raise(__LINE__, u"Invalid value type in field '%s'. Type should be FLOAT or DOUBLE", fieldName.c_str());
}

void notAString(const decore::str_t& fieldName) {
  raise(__LINE__, u"Invalid value type in field '%s'. Type should be STRING", fieldName.c_str());
}

// Width and limit can differ: a text field without limit has width 2147483647, while its values
// may have at most 256 characters. The message gives both.
void textTooLong(const decore::str_t& fieldName, std::int32_t width, std::int32_t limit) {
  raise(__LINE__, u"Unable to compress field %s. Field length is %d and it contains values longer than %d characters",
        fieldName.c_str(), width, limit);
}

// The order of the parameters is not that of the text: the width comes before the record here but
// last in the message. The arguments below follow the format, with %u for the unsigned record
// number.
void numberTooWide(const decore::str_t& fieldName, const decore::str_t& text, std::int32_t width, std::uint32_t record,
                   const decore::str_t& blockName) {
  raise(__LINE__,
        u"Unable to compress field %s. Its value %s in record %u of block '%s' does not fit in the field length of "
        u"%d characters",
        fieldName.c_str(), text.c_str(), record, blockName.c_str(), width);
}

void unknownGroupCompressor(const decore::str_t& fieldData) {
  raise(__LINE__, u"Unknown combined physical field compressor. Field data: %s", fieldData.c_str());
}

// Separate from unknownGroupCompressor so that the message tells whether the value being packed
// was null.
void unknownGroupCompressorOnNull(const decore::str_t& fieldData) {
  raise(__LINE__, u"Unknown combined physical field compressor (current value is null). Field data: %s",
        fieldData.c_str());
}

// On Windows long has 32 bits, so %ld reads the std::int32_t at its full size.
void invalidDouble(const decore::str_t& fieldName, std::int32_t typeIndex) {
  raise(__LINE__, u"Invalid double value in field '%s' (type index %ld)", fieldName.c_str(), typeIndex);
}

// The narrow text is converted first, as the wide format expects a wide string for %s. The
// temporary string lives until the end of the full expression, so its pointer stays valid during
// the call.
void compressionError(const decore::str_t& groupName, const char* text) {
  raise(__LINE__, u"Compression error on field '%s': %s", groupName.c_str(), decore::str_t(text).c_str());
}

// The counterpart of compressionError for a failure that brings no text of its own.
void unknownCompressionError(const decore::str_t& groupName) {
  raise(__LINE__, u"Unknown compression error on field '%s'", groupName.c_str());
}

}  // namespace gpzefcompress::data_fault

/*
 * Composes the message for each fault met while turning stored columns into field values, and
 * throws it as CorruptStream. The public functions only join the texts and numbers their callers
 * hand them and end in the same throwing helper; they look nothing up.
 */
#include "platform/rereri/zef_field_errors.h"

namespace zefdb::field_fault {

namespace {

// The single throw of this file. Because it never returns, the functions below can keep the
// [[noreturn]] promise of their declarations without a throw of their own.
[[noreturn]] void fail(const std::string& text) { throw CorruptStream(text); }

std::string physical(u64 physField) { return "Zef physical field " + std::to_string(physField); }

}  // namespace

void unknownFormatter(const std::string& field, const std::string& guid) {
  fail(field + ": formatter " + guid + " is unknown");
}

// size is the length of the whole parameter block, not what was left when reading stopped.
void parametersUnreadable(const std::string& field, const char* formatter, const std::string& reason, u64 size) {
  fail(field + ": parameters of " + formatter + ": " + reason + " (" + std::to_string(size) + " bytes held)");
}

// For a readParams that returns nonzero; one that throws is reported by parametersUnreadable.
void parametersRefused(const std::string& field, const char* formatter) {
  fail(field + ": " + formatter + " refuses its parameters: a nullable field of the old format needs a character size");
}

void parametersLeftOver(const std::string& field, const char* formatter, u64 size, u64 read) {
  fail(field + ": parameters hold " + std::to_string(size) + " bytes, " + formatter + " reads " + std::to_string(read));
}

void pairNotInTable(const std::string& field, const char* formatter, u64 physField, const char* compressor,
                    const std::string& physicalType) {
  fail(field + ": " + formatter + " does not read " + physicalType + " columns, and " + physical(physField) +
       " holds one (compressor " + compressor + ")");
}

// An offset of 6 in 8-byte rows leaves 2 bytes, too few for the number a formatter reads there.
void offsetOutsideRow(const std::string& field, u64 offset, u64 physField, u64 rowSize) {
  fail(field + ": offset " + std::to_string(offset) + " leaves no 4 bytes in the " + std::to_string(rowSize) +
       "-byte rows of " + physical(physField));
}

void conversionFailed(const std::string& field, const char* formatter, const std::string& reason) {
  fail(field + ": " + formatter + " cannot convert its column: " + reason);
}

void columnRefused(const std::string& field, const char* formatter, u64 type) {
  fail(field + ": " + formatter + " refuses a column of type " + std::to_string(type));
}

// Both values arrive as text, so one function serves the double of FIXED and the integer of RANGE.
void headerDiffersFromField(const std::string& field, u64 block, const char* compressor, const char* what,
                            const std::string& header, const std::string& formatter) {
  fail(field + ", block " + std::to_string(block) + ": the " + compressor + " header's " + what + " " + header +
       " differs from the field's " + formatter);
}

void unknownCompressor(u64 physField, const std::string& guid) {
  fail(physical(physField) + ": compressor " + guid + " is unknown");
}

void columnTooLarge(u64 rows, u64 bytes) {
  fail("a column of " + std::to_string(rows) + " rows needs " + std::to_string(bytes) +
       " bytes, more than a column holds");
}

// reason is the decoder's own message, kept whole behind the block and field that it cannot name.
void miniBlockUnreadable(u64 block, u64 physField, const char* compressor, const std::string& reason) {
  fail("Zef block " + std::to_string(block) + ", " + physical(physField) + " (" + compressor + "): " + reason);
}

}  // namespace zefdb::field_fault

// Faults found while turning a stored field back into values, and the one
// place of their texts. Each names the logical field by its number and
// name, or the physical field or block, and throws zefdb::CorruptStream:
// "Zef logical field 2 ("delay"): parameters of CI32I32Formatter: readParams:
// end of parameters (7 bytes held)".
#pragma once

#include <cstdint>
#include <string>

#include "platform/rereri/stream_reader_errors.h"

namespace zefdb::field_fault {

using u64 = std::uint64_t;

// `field` is the text of the logical field: Zef logical field 2 ("delay").
[[noreturn]] void unknownFormatter(const std::string& field, const std::string& guid);
[[noreturn]] void parametersUnreadable(const std::string& field, const char* formatter, const std::string& reason,
                                       u64 size);
[[noreturn]] void parametersRefused(const std::string& field, const char* formatter);
[[noreturn]] void parametersLeftOver(const std::string& field, const char* formatter, u64 size, u64 read);
[[noreturn]] void pairNotInTable(const std::string& field, const char* formatter, u64 physField, const char* compressor,
                                 const std::string& physicalType);
[[noreturn]] void offsetOutsideRow(const std::string& field, u64 offset, u64 physField, u64 rowSize);
[[noreturn]] void conversionFailed(const std::string& field, const char* formatter, const std::string& reason);
[[noreturn]] void columnRefused(const std::string& field, const char* formatter, u64 type);
// A V2 stream header's value that the writer takes from the field's own
// parameters (FIXED's null value, RANGE's empty value) differs from the
// formatter's.
[[noreturn]] void headerDiffersFromField(const std::string& field, u64 block, const char* compressor, const char* what,
                                         const std::string& header, const std::string& formatter);

[[noreturn]] void unknownCompressor(u64 physField, const std::string& guid);
[[noreturn]] void columnTooLarge(u64 rows, u64 bytes);
[[noreturn]] void miniBlockUnreadable(u64 block, u64 physField, const char* compressor, const std::string& reason);

}  // namespace zefdb::field_fault

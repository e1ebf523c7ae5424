// The faults of the data compressor and the one place of their texts: each
// a decore::Exception at the data compressor's source, but for the two
// table-description failures, which are std::runtime_error as its callers
// expect. Names in the texts are those the parameters give.
#pragma once

#include <cstdint>

#include "core/str.h"

namespace gpzefcompress::data_fault {

// Input checks
[[noreturn]] void tooManyBlockingRecords(int blockingRecords, int rows);
[[noreturn]] void blockingRecordsDiffer(int blockingRecords, int rows);
[[noreturn]] void cannotCreateTableQuery();
[[noreturn]] void tableQueryFailed();
[[noreturn]] void fieldNotInDataset(const decore::str_t& sourceName);
// The host delivered fewer rows than it holds: a container of them would
// lose the rest when it takes the dataset's place.
[[noreturn]] void outputSmallerThanSource(int total, int rows);
decore::str_t outputBiggerThanSource(int total, int rows);

// Compressor setup
[[noreturn]] void compressorNotFound(const decore::str_t& fieldName, const decore::str_t& guidText);
[[noreturn]] void fieldCountNotAllowed(const decore::str_t& groupName, std::size_t fieldCount,
                                       const decore::str_t& compressorName);
// The null mask of a group has 32 bits.
[[noreturn]] void groupTooLarge(const decore::str_t& groupName, std::size_t fieldCount);
// A packed text group holds zero bytes, which the symbol and frequent-word
// coders take for their terminator.
[[noreturn]] void textGroupRefused(const decore::str_t& groupName, const decore::str_t& compressorName);
[[noreturn]] void noZMSupport(const decore::str_t& fieldName, const decore::str_t& compressorName);
[[noreturn]] void noCurveSupport(const decore::str_t& fieldName, const decore::str_t& compressorName);
[[noreturn]] void unknownSetupError(const decore::str_t& groupName);

// Block data
[[noreturn]] void noColumns();
[[noreturn]] void unknownPrepareError();
[[noreturn]] void notFloatingPoint();
[[noreturn]] void nullNotAllowed(const decore::str_t& fieldName);
[[noreturn]] void notAnInteger(const decore::str_t& fieldName);
[[noreturn]] void notADouble(const decore::str_t& fieldName);
[[noreturn]] void notAString(const decore::str_t& fieldName);
[[noreturn]] void textTooLong(const decore::str_t& fieldName, std::int32_t width, std::int32_t limit);
// A number whose text would lose digits before its decimal point to the
// field's width (1e19 in 19 characters would read 1e18).
[[noreturn]] void numberTooWide(const decore::str_t& fieldName, const decore::str_t& text, std::int32_t width,
                                std::uint32_t record, const decore::str_t& blockName);

// Packing and column compression
[[noreturn]] void unknownGroupCompressor(const decore::str_t& fieldData);
[[noreturn]] void unknownGroupCompressorOnNull(const decore::str_t& fieldData);
[[noreturn]] void invalidDouble(const decore::str_t& fieldName, std::int32_t typeIndex);
[[noreturn]] void compressionError(const decore::str_t& groupName, const char* text);
[[noreturn]] void unknownCompressionError(const decore::str_t& groupName);

}  // namespace gpzefcompress::data_fault

// The refusals of the line compressors, in the system's words, and the
// faults of records the streams cannot carry. All are raised during the
// analysis, before the stream is touched.
#pragma once

#include <cstdint>

namespace zefdb_utils {

// What a separated kind meets in a record, in the order a record is tested.
enum class SeparatedRefusal { nullV2, null9x, z, m, pointIds, curves, multipatch };

[[noreturn]] void throwSeparatedRefusal(SeparatedRefusal what);
[[noreturn]] void throwLine64InV2();
[[noreturn]] void throwNoGridSizeZ();

// A coordinate whose grid value does not fit the kind's grid integers
// (bits 32 or 64; axis "x", "y" or "Z"). The 32-bit kinds would store it in
// a wrong cell.
[[noreturn]] void throwOffGrid(const char* axis, double value, std::uint32_t point, std::uint32_t row,
                               double gridSize, std::uint32_t bits);
[[noreturn]] void throwNaNInV2(std::uint32_t point, std::uint32_t row);
[[noreturn]] void throwUnknownSegmentType(std::uint32_t segment, std::uint32_t row, std::uint32_t type);
[[noreturn]] void throwSharedSegmentStart(std::uint32_t first, std::uint32_t second, std::uint32_t row,
                                          std::uint32_t point);
[[noreturn]] void throwFirstPartNotAtZero(std::uint32_t row, std::uint32_t start);
[[noreturn]] void throwMultipatchWithoutParts(std::uint32_t row, std::uint32_t points);

}  // namespace zefdb_utils

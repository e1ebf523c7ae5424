/*
 * Raises the exceptions that stop a line compression, all reported under one source name with a
 * line number. The fixed texts go straight to raise with a number written out in the code, which
 * stays the same when the file is edited. The texts that carry values go through raiseAt, which
 * formats them first and is handed the line of its call. No function here returns, so a caller
 * needs no path after the call.
 */
#include "Compressor/lineErrors.h"

#include "core/exception.h"

namespace zefdb_utils {

namespace {

constexpr const WCHAR* kSource = u"Compressor\\line";

// The arguments reach the formatter unchecked, so each must match its specifier: std::uint32_t for
// %u, double for %.17g, a C string for %s.
template <typename... Args>
[[noreturn]] void raiseAt(int line, const char* format, Args... args) {
  decore::str_t message;
  message.format(format, args...);
  decore::src_location_t(kSource, line).raise(message);
}

}  // namespace

void throwSeparatedRefusal(SeparatedRefusal what) {
  // The cases have no break: they rely on raise not coming back, or one refusal would run into the
  // next.
  switch (what) {
    case SeparatedRefusal::nullV2:
      decore::src_location_t(kSource, 379).raise("\"Separated Lines/Box\" compressor does not support");
    case SeparatedRefusal::null9x:
      decore::src_location_t(kSource, 667).raise("\"Separated Lines/Box\" compressor does not support Null values");
    case SeparatedRefusal::z:
      decore::src_location_t(kSource, 703).raise("\"Separated Lines/Box\" compressor does not support Z's");
    case SeparatedRefusal::m:
      decore::src_location_t(kSource, 709).raise("\"Separated Lines/Box\" compressor does not support M's");
    case SeparatedRefusal::pointIds:
      decore::src_location_t(kSource, 715).raise("\"Separated Lines/Box\" compressor does not support PointOid");
    case SeparatedRefusal::curves:
      decore::src_location_t(kSource, 722).raise("\"Separated Lines/Box\" compressor does not support Curves");
    case SeparatedRefusal::multipatch:
      decore::src_location_t(kSource, 730).raise("\"Separated Lines/Box\" compressor does not support Multipatch");
  }
  // Reached only by a value outside the enumerators. It has to raise as well, because a
  // [[noreturn]] function must not return.
  decore::src_location_t(kSource, 730).raise("\"Separated Lines/Box\" compressor does not support Multipatch");
}

void throwLine64InV2() { decore::src_location_t(kSource, 112).raise("Line64Compressor in V2 does not supported"); }

void throwNoGridSizeZ() { decore::src_location_t(kSource, 755).raise("no gridSizeZ"); }

void throwOffGrid(const char* axis, double value, std::uint32_t point, std::uint32_t row, double gridSize,
                  std::uint32_t bits) {
  // Any width but 32 gets the second text. The 17 significant digits identify a double exactly:
  // 0.1 shows as 0.10000000000000001.
  if (bits == 32)
    raiseAt(__LINE__,
            "Line compressor: the %s coordinate %.17g of point %u in row %u has no 32-bit grid value at grid size "
            "%.17g; the 64-bit line kinds store it",
            axis, value, point, row, gridSize);
  raiseAt(__LINE__, "Line compressor: the %s coordinate %.17g of point %u in row %u has no 64-bit grid value at grid size %.17g",
          axis, value, point, row, gridSize);
}

void throwNaNInV2(std::uint32_t point, std::uint32_t row) {
  raiseAt(__LINE__, "Line compressor: point %u in row %u has a NaN coordinate, which the V2 layout cannot store",
          point, row);
}

void throwUnknownSegmentType(std::uint32_t segment, std::uint32_t row, std::uint32_t type) {
  // These three types fit the 3 bits that writeCurves spends on a type.
  raiseAt(__LINE__,
          "Line compressor: curve segment %u of row %u has the type %u; only types 1, 4 and 5 have a stored form",
          segment, row, type);
}

void throwSharedSegmentStart(std::uint32_t first, std::uint32_t second, std::uint32_t row, std::uint32_t point) {
  raiseAt(__LINE__, "Line compressor: curve segments %u and %u of row %u both start at point %u", first, second, row,
          point);
}

void throwFirstPartNotAtZero(std::uint32_t row, std::uint32_t start) {
  raiseAt(__LINE__, "Corrupted shape record in row %u: its first part starts at point %u, not 0", row, start);
}

void throwMultipatchWithoutParts(std::uint32_t row, std::uint32_t points) {
  raiseAt(__LINE__, "Corrupted shape record in row %u: a multipatch of %u points has no parts", row, points);
}

}  // namespace zefdb_utils

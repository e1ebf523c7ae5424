// Reads POINT and POINT64 column streams (layout comment of
// Compressor/point): per record the grid integers of one point, in 9.x with
// a Z grid integer, an M value and a point ID when the record has them.
//
// Header, first bit first: nulls 1 0, else 0; 9.x: Z 1 0, else 0; M bit; ID
// bit. Mode bit (0 delta, 1 offset); the base point: x then y, 32 bits each
// (POINT64: 64, low word first), the first point in delta mode, the mean
// in offset mode. 9.x with any of the four kinds: the flag vector's mode
// part (bit_vector_reader.h). Then a number-length header in offset mode
// from 0 without nulls (0, 0, 1, varUint5 0, 0; V2: 1 and the index-form
// table; 9.x: the flag-form table) over the 32-bit (POINT64: 64-bit)
// classes of the coordinates' differences. 9.x: with Z the 64-bit coder's
// header, with M the DOUBLE coder's, with IDs the 32-bit coder's.
//
// 9.x values, after the header section's zero bits to a byte: the flag
// vector's data, for each record one bit per kind present (null, Z, M, ID in
// this order); then of each present record the codes of dx and dy; then the
// Z, M and ID values of the records whose flags have them. V2: per record a
// null bit when the header has nulls, then a present record's dx and dy.
// Either way zero bits to a byte end the stream. x = base x + dx, modulo
// 2^32 (2^64), and likewise y; in delta mode the base is then the point.
//
// A block of null records only is the bits 1 1 (9.x: 03 00 00 00 03; V2:
// 03). Example, 9.x POINT (10, 20), null, (13, 18) in delta mode: nulls
// bits 1 0, 0 0 0, mode 0, 10, 20, the flag vector raw (0), the classes
// 0, 0, 5, 2 of dx and dy 0, 0, 3, -2; values: flag bits 0 1 0, the codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/shp.h"
#include "platform/rereri/bit_reader.h"
#include "platform/rereri/bit_vector_reader.h"
#include "platform/rereri/double_reader.h"
#include "platform/rereri/numlen_reader.h"

namespace zefdb {

// bits32: POINT; bits64: POINT64 (9.x only).
struct PointStreamOptions {
  NumlenWidth width;
  Layout layout;
};

// A decoded record. Flags: the kinds of the record; a Z whose value was NaN
// has kZ and kZNull.
struct PointRecord {
  static constexpr std::uint8_t kNull = 1, kZ = 2, kM = 4, kID = 8, kZNull = 16;

  std::int64_t x = 0, y = 0;  // grid integers; POINT's sign-extended from 32 bits
  std::int64_t z = 0;         // the Z grid integer, with kZ and not kZNull
  double m = 0;               // with kM; NaN for a null M
  std::uint32_t id = 0;       // with kID
  std::uint8_t flags = 0;

  bool operator==(const PointRecord&) const = default;
};

// Decodes POINT or POINT64 column streams one after another (the blocks of
// a column) into the caller's array, keeping the coders' storage from one
// stream to the next. Each stream holds records.size() records (the count
// is not in the stream). Throws CorruptStream on anything but an exact
// stream: sums, padding and length are checked.
class PointColumnDecoder {
 public:
  explicit PointColumnDecoder(PointStreamOptions options) : options_(options) {}

  void decode(std::span<const std::uint8_t> stream, std::span<PointRecord> records);

 private:
  template <typename U>
  void decodeCoordinates(BitReader& in, bool offsetMode, U baseX, U baseY, bool flagged,
                         std::span<PointRecord> records);
  void decodeV2WithNulls(BitReader& in, bool offsetMode, std::uint32_t baseX, std::uint32_t baseY,
                         std::span<PointRecord> records);
  void decodeExtras(BitReader& in, std::uint8_t kinds, std::span<PointRecord> records);

  PointStreamOptions options_;
  // From the first stream that needs each on.
  std::optional<NumlenDecoder> coordinates_;
  std::optional<NumlenDecoder> zs_;
  std::optional<DoubleDecoder> ms_;
  std::optional<NumlenDecoder> ids_;
};

// Decodes one POINT or POINT64 column stream of `recordCount` records.
std::vector<PointRecord> decodePointColumn(std::span<const std::uint8_t> stream, std::size_t recordCount,
                                           PointStreamOptions options);

// The record as a decoded shape column holds it: a point shape of its kinds
// whose x and y slots hold the grid integers (little-endian, 8 bytes), its Z
// the Z grid integer as a double (NaN for a null Z); a null record is the
// empty shape (type 0).
decore::shp_t pointShape(const PointRecord& record);

}  // namespace zefdb

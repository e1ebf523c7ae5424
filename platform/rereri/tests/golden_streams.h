// The worked examples of the column layouts, as bytes and what they decode
// to, and the constants the reader tests share. Each table serves the
// golden, truncation and fault tests of its reader and gives the fuzz test
// its valid streams.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/rereri/hufftree_reader.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/point_reader.h"
#include "platform/rereri/zips_reader.h"
#include "platform/rereri/tests/point_stream_builder.h"
#include "platform/rereri/tests/stream_builder.h"

namespace zefdb::test {

using Values = std::vector<std::optional<std::int64_t>>;
constexpr auto null = std::nullopt;

constexpr NumlenStreamOptions k32v9x{NumlenWidth::bits32, Layout::v9x};
constexpr NumlenStreamOptions k64v9x{NumlenWidth::bits64, Layout::v9x};
constexpr NumlenStreamOptions k32v2{NumlenWidth::bits32, Layout::v2};
constexpr NumlenStreamOptions k64v2{NumlenWidth::bits64, Layout::v2};
constexpr NumlenStreamOptions kEveryWidthAndLayout[] = {k32v9x, k64v9x, k32v2, k64v2};

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
// The largest u32: -1 as a 32-bit pattern, the low half of the default
// V2 null value, the longest run entry.
constexpr std::uint32_t kU32 = std::numeric_limits<std::uint32_t>::max();

// Every cut of every golden stream fails cleanly: decode(prefix, golden)
// reads a cut of the golden's bytes.
template <typename Golden, typename Decode>
void expectEveryPrefixFails(const std::vector<Golden>& goldens, Decode decode) {
  for (const Golden& g : goldens) {
    for (std::size_t n = 0; n < g.bytes.size(); ++n) {
      SCOPED_TRACE(std::string(g.name) + ", prefix of " + std::to_string(n));
      EXPECT_THROW(decode(Bytes(g.bytes.begin(), g.bytes.begin() + n), g), CorruptStream);
    }
  }
}

// A stream of an integer column (NUMLEN, RLENUMLEN) and its values.
struct ColumnGolden {
  const char* name;
  Bytes bytes;
  NumlenStreamOptions options;
  Values values;
};

// 7 7 7 is offset mode with mean 7 and one leaf of class 0, so no value
// bits; 7 null 7 7 adds the null class 127 as leaf 1 (code 1). The all-null
// streams are the fixed all-null header, V2 with the default null value.
inline std::vector<ColumnGolden> numlenGoldens() {
  const Bytes allNull9x = hexBytes("07 00 00 00 02 04 01");
  BitPacker allNull64;
  allNull64.bit(0).bit(1).varUint5(kMax64).bit(1).varUint5(kMax64).bit(0).bit(1);
  allNull64.varUint5(1).varUint5(1).bit(0);
  return {
      {"9.x all-null, 32-bit", allNull9x, k32v9x, {null, null, null, null}},
      {"9.x all-null, 64-bit", allNull9x, k64v9x, {null, null}},
      {"9.x all-null, no rows", allNull9x, k32v9x, {}},
      {"V2 all-null, 32-bit", hexBytes("FE FF FF FF FF F0 FF FF FF FF 07 83 00"), k32v2, {null, null, null}},
      {"V2 all-null, 64-bit", allNull64.align().bytes(), k64v2, {null, null}},
      {"7 7 7, 9.x, 32-bit", hexBytes("41 00 00 00 3C 04 01"), k32v9x, {7, 7, 7}},
      {"7 7 7, 9.x, 64-bit", hexBytes("41 00 00 00 3C 04 01"), k64v9x, {7, 7, 7}},
      {"7 7 7, V2, 32-bit", hexBytes("3C 0C 02"), k32v2, {7, 7, 7}},
      {"7 7 7, V2, 64-bit", hexBytes("3C 0C 02"), k64v2, {7, 7, 7}},
      {"7 null 7 7, 9.x", hexBytes("F7 01 02 00 06 0F C2 31 E0 0F 02"), k32v9x, {7, null, 7, 7}},
  };
}

// 1, 1, 2, 3 is the runs (1, 2), (2, 1), (3, 1): the values in delta mode
// from a one-leaf table of class 1, the run lengths in offset mode with
// mean 0. Three nulls are the all-null form.
inline const Bytes kRlenumlen1123v9x = hexBytes("23 01 01 00 04 08 C1 42 10 04 01");
// Its V2 form: the run-length header's var-symbols table starts at bit 11,
// the value coder's index-form table at bit 52.
inline const Bytes kRlenumlen1123v2 = hexBytes("04 10 82 54 00 02 18 04 03");

inline std::vector<ColumnGolden> rlenumlenGoldens() {
  return {
      {"1 1 2 3, 9.x, 32-bit", kRlenumlen1123v9x, k32v9x, {1, 1, 2, 3}},
      {"1 1 2 3, 9.x, 64-bit", kRlenumlen1123v9x, k64v9x, {1, 1, 2, 3}},
      {"1 1 2 3, V2", kRlenumlen1123v2, k32v2, {1, 1, 2, 3}},
      {"three nulls, 9.x", hexBytes("9C 00 00 00 14 04 01 01 82 00"), k32v9x, {null, null, null}},
  };
}

struct ZipsGolden {
  const char* name;
  Bytes bytes;
  Layout layout;
  std::vector<ZipsPair> pairs;
};

// Rows (1, 1), (1, 2), (2, 2) are the codes 1 1 1 2 2 2, the runs (1, 3)
// and (2, 3); a row without a byte buffer is two null codes.
inline std::vector<ZipsGolden> zipsGoldens() {
  const std::vector<ZipsPair> rows{{1, 1}, {1, 2}, {2, 2}};
  return {
      {"(1, 1) (1, 2) (2, 2), 9.x", hexBytes("A3 00 00 00 14 04 01 08 82"), Layout::v9x, rows},
      {"(1, 1) (1, 2) (2, 2), V2", hexBytes("14 08 02 01 00 82 40 10 00"), Layout::v2, rows},
      {"one row of an empty buffer, 9.x", hexBytes("94 00 00 00 0C 04 01 01 82 00"), Layout::v9x, {{null, null}}},
  };
}

struct BitVectorGolden {
  const char* name;
  Bytes bytes;
  std::vector<bool> bits;
  std::size_t bitsRead;
};

// 1000 zero bits are one run of value 999: in the number-length form its
// coder takes offset mode, mean 999, a one-leaf table of class 0 and no
// data bits; in the Huffman form 1, 1, 0, the mark, a one-leaf atom table
// holding 999 in 10 bits and no data bits. 8 alternating bits stay raw.
// The runs 2, 1, 2, 1 from a 1 are the run values 1, 0, 1, 0: offset mode
// with mean 0, two leaves of the classes 0 and 1, one bit a run.
inline std::vector<BitVectorGolden> bitVectorGoldens() {
  return {
      {"1000 zero bits, number-length form", hexBytes("E3 F9 09 02"), std::vector<bool>(1000, false), 32},
      {"1000 zero bits, Huffman form", hexBytes("2B 20 50 CE 07"), std::vector<bool>(1000, false), 35},
      {"8 alternating bits, raw", hexBytes("AA 00"), {true, false, true, false, true, false, true, false}, 9},
      {"runs 2 1 2 1, number-length form of two leaves", hexBytes("27 40 08 B6 00"),
       {true, true, false, true, true, false}, 33},
  };
}

// A Huffman table within a golden stream, its bits and what it holds.
struct TableGolden {
  const char* name;
  Bytes bytes;
  HuffmanTable (*read)(BitReader&);
  std::size_t begin, end;
  HuffmanTable table;
};

// The tree of frequencies 1, 2, 4, 8 for symbols 0..3 by writeTable: u = 4,
// w = 2, the shape, then the leaf list 3, 2, 1, 0 in 2 bits each. The root
// has symbol 3 on branch 0, the next node symbol 2, the last symbols 1, 0.
inline const Bytes kFourSymbolFlags = hexBytes("84 50 6F 00");

inline std::vector<TableGolden> tableGoldens() {
  constexpr std::uint32_t L = HuffmanTable::kLeaf;
  auto flags = [](BitReader& in) { return readHuffmanTable(in, ShapeForm::flags); };
  auto index = [](BitReader& in) { return readHuffmanTable(in, ShapeForm::index); };
  const HuffmanTable four{{3, 2, 1, 0}, {{L | 0, 1}, {L | 1, 2}, {L | 2, L | 3}}};
  return {
      {"four symbols, flag form", kFourSymbolFlags, flags, 0, 26, four},
      {"four symbols, index form", hexBytes("84 B0 50 F5 06"), index, 0, 38, four},
      {"V2 RLE 1 1 2 3, run lengths: var-symbols form", kRlenumlen1123v2, readHuffmanTableVarSymbols, 11, 47,
       {{0, 1}, {{L | 0, L | 1}}}},
      {"V2 RLE 1 1 2 3, values: index form of one leaf", kRlenumlen1123v2, index, 52, 65, {{1}, {}}},
  };
}

struct PointGolden {
  const char* name;
  Bytes bytes;
  PointStreamOptions options;
  std::vector<PointRecord> records;
};

constexpr PointStreamOptions kPointV9x{NumlenWidth::bits32, Layout::v9x};
constexpr PointStreamOptions kPointV2{NumlenWidth::bits32, Layout::v2};
constexpr PointStreamOptions kPoint64{NumlenWidth::bits64, Layout::v9x};

// (10, 20), null, (13, 18) in delta mode: the differences 0, 0, 3, -2 on
// the leaves 0, 2, 5 (codes 0, 10, 11), the flag bits 0 1 0. The blocks of
// nulls only are the bits 1 1. The others are written by pointStream.
inline std::vector<PointGolden> pointGoldens() {
  constexpr std::uint8_t Z = PointRecord::kZ, M = PointRecord::kM, ID = PointRecord::kID;
  const PointRecord nul = nullPoint();
  const std::vector<PointRecord> example{{.x = 10, .y = 20}, nul, {.x = 13, .y = 18}};
  const std::vector<PointRecord> one{{.x = -5, .y = 7}};
  const std::vector<PointRecord> spread{{.x = 100, .y = -3}, {.x = 90, .y = 4}, {.x = 101, .y = -3}, {.x = 7, .y = 7}};
  const std::vector<PointRecord> nulls{nul, {.x = 1, .y = 2}, nul, nul, {.x = 3, .y = 5}, nul};
  const std::vector<PointRecord> wrap32{{.x = kMax32, .y = kMin32}, {.x = kMin32, .y = kMax32}, {.x = 0, .y = -1}};
  const std::vector<PointRecord> zNaN{{.x = 1, .y = 1, .z = 500, .flags = Z},
                                      {.x = 2, .y = 1, .flags = Z | PointRecord::kZNull},
                                      {.x = 3, .y = 1},
                                      {.x = 4, .y = 1, .z = -20, .flags = Z}};
  const std::vector<PointRecord> allZNaN{{.x = 1, .y = 1, .flags = Z | PointRecord::kZNull},
                                         {.x = 2, .y = 2, .flags = Z | PointRecord::kZNull}};
  const std::vector<PointRecord> ms{{.x = 0, .y = 0, .m = 1.5, .flags = M},
                                    {.x = 0, .y = 1, .m = std::nan(""), .flags = M},
                                    {.x = 0, .y = 2, .m = -0.0, .flags = M}};
  const std::vector<PointRecord> ids{nul, {.x = 5, .y = 5, .id = 7, .flags = ID}, {.x = 6, .y = 5},
                                     {.x = 7, .y = 5, .id = 0xFFFFFFFF, .flags = ID}};
  const std::vector<PointRecord> all{{.x = 1, .y = 2, .z = 3, .m = 4.25, .id = 5, .flags = Z | M | ID},
                                     nul,
                                     {.x = 6, .y = 7, .flags = Z | PointRecord::kZNull},
                                     {.x = 8, .y = 9, .m = 1e300, .id = 10, .flags = M | ID}};
  const std::vector<PointRecord> wide{{.x = 0, .y = 0},
                                      {.x = 3 * (std::int64_t(1) << 31) + 5, .y = -(std::int64_t(1) << 40)},
                                      nul,
                                      {.x = kMin64, .y = kMax64, .z = kMax64, .flags = Z}};
  return {
      {"(10, 20) null (13, 18), 9.x delta mode",
       hexBytes("54 02 E2 00 81 02 00 00 00 05 00 00 00 02 86 A1 A1 02 E2 00"), kPointV9x, example},
      {"nulls only, 9.x", hexBytes("03 00 00 00 03"), kPointV9x, {nul, nul, nul}},
      {"nulls only, V2", hexBytes("03"), kPointV2, {nul, nul}},
      {"nulls only, POINT64", hexBytes("03 00 00 00 03"), kPoint64, {nul}},
      {"no records, 9.x", hexBytes("03 00 00 00 03"), kPointV9x, {}},
      {"one point, offset mode from itself, 9.x", pointStream({kPointV9x, true, one}), kPointV9x, one},
      {"one point, offset mode from itself, V2", pointStream({kPointV2, true, one}), kPointV2, one},
      {"one point, POINT64", pointStream({kPoint64, true, one}), kPoint64, one},
      {"spread points, 9.x delta mode", pointStream({kPointV9x, false, spread}), kPointV9x, spread},
      {"spread points, 9.x offset mode", pointStream({kPointV9x, true, spread}), kPointV9x, spread},
      {"spread points, V2 delta mode", pointStream({kPointV2, false, spread}), kPointV2, spread},
      {"spread points, V2 offset mode", pointStream({kPointV2, true, spread}), kPointV2, spread},
      {"nulls, 9.x", pointStream({kPointV9x, false, nulls}), kPointV9x, nulls},
      {"nulls, V2 delta mode", pointStream({kPointV2, false, nulls}), kPointV2, nulls},
      {"nulls, V2 offset mode", pointStream({kPointV2, true, nulls}), kPointV2, nulls},
      {"nulls, POINT64", pointStream({kPoint64, true, nulls}), kPoint64, nulls},
      {"32-bit differences wrap, delta mode", pointStream({kPointV9x, false, wrap32}), kPointV9x, wrap32},
      {"32-bit differences wrap, V2 offset mode", pointStream({kPointV2, true, wrap32}), kPointV2, wrap32},
      {"Z with a NaN Z", pointStream({kPointV9x, false, zNaN}), kPointV9x, zNaN},
      {"Z all NaN", pointStream({kPointV9x, true, allZNaN}), kPointV9x, allZNaN},
      {"M with a NaN M", pointStream({kPointV9x, false, ms}), kPointV9x, ms},
      {"IDs and nulls", pointStream({kPointV9x, true, ids}), kPointV9x, ids},
      {"all four kinds", pointStream({kPointV9x, false, all}), kPointV9x, all},
      {"POINT64 differences beyond 2^31, delta mode", pointStream({kPoint64, false, wide}), kPoint64, wide},
      {"POINT64 differences beyond 2^31, offset mode", pointStream({kPoint64, true, wide}), kPoint64, wide},
  };
}

}  // namespace zefdb::test

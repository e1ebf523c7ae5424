#include "Compressor/rangeCompressor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/blob.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::blob_t;
using zefdb_utils::VekRangeCompressor;

namespace {

constexpr std::uint32_t E = 0xFFFFFFFF;
constexpr std::int64_t kEmptyGiven = std::int64_t(0x80000000FFFFFFFF);

blob_t range(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const std::uint32_t v[4] = {a, b, c, d};
  return blob_t(v, 16);
}

// A row: a buffer, or none (an empty variant).
using Rows = std::vector<std::optional<blob_t>>;

Bytes compressedRows(const Rows& rows, Layout layout, std::int64_t nullValue = kEmptyGiven) {
  VekRangeCompressor coder;
  coder.intNullValue = nullValue;
  VariantColumn cells = VariantColumn::of(rows);
  return compressed(coder, &cells, layout);
}

}  // namespace

// The streams the layout gives, byte for byte, through both input forms.
TEST(Range, GoldenStreams) {
  struct Case {
    const char* name;
    Rows rows;
    Layout layout;
    const char* bytes;
  };
  const Case cases[] = {
      {"example, 9.x", {range(10, 20, 40, 45), std::nullopt, range(E, 0, 50, 52)}, Layout::v9x,
       "F1 01 D8 00 11 50 14 F8 08 36 46 00 07 75 4B 11"},
      {"example, V2", {range(10, 20, 40, 45), std::nullopt, range(E, 0, 50, 52)}, Layout::v2,
       "FF FF FF FF 7F 40 C0 A2 08 19 2A 3B 44 B0 31 72 50 B7 14 01"},
      // A buffer of no bytes, a row without a value and one of two absent
      // intervals are empty alike: their value section starts 0 1 0 1 0 1.
      {"three empty then a value", {blob_t(), std::nullopt, range(E, 1, E, 2), range(1, 2, 3, 4)}, Layout::v9x,
       "6D 00 7D 00 11 30 0C 1E 02 6A 13"},
      // Section 1 ends after the bits 1 0 that stand in place of the table.
      {"all empty, 9.x", {std::nullopt, std::nullopt, range(E, 7, E, 7)}, Layout::v9x,
       "79 00 02 00 53 10 04 08 08 02 02"},
      {"all empty, V2", {std::nullopt, std::nullopt, range(E, 7, E, 7)}, Layout::v2, "FF FF FF FF 7F 48 81 20 10 00 04 0C 12"},
      // A table of no leaves.
      {"no rows, 9.x", {}, Layout::v9x, "15 00 00 00 11 00 04"},
      {"no rows, V2", {}, Layout::v2, "FF FF FF FF 7F 40 40 20 00"},
  };
  for (const auto& c : cases) {
    const std::string expected = toHex(hex(c.bytes));
    EXPECT_EQ(toHex(compressedRows(c.rows, c.layout)), expected) << c.name << ", variants";
    std::vector<blob_t> buffers;
    for (const auto& row : c.rows) buffers.push_back(row.value_or(blob_t()));
    zefdb_utils::CGenTypeAccessor<blob_t> array(buffers.data(), static_cast<std::uint32_t>(buffers.size()));
    VekRangeCompressor coder;
    coder.intNullValue = kEmptyGiven;
    EXPECT_EQ(toHex(compressed(coder, &array, c.layout)), expected) << c.name << ", buffer array";
  }
}

// With E given, (E, x, 5, 8) after (1, 2, 3, 4) is the prefix 0 0 1 and the
// numbers 5 - 4 - 1 = 0 and 3; the value the first interval's end b held
// goes unread.
TEST(Range, FirstIntervalAbsent) {
  const Bytes a = compressedRows({range(1, 2, 3, 4), range(E, 12345, 5, 8)}, Layout::v9x);
  const Bytes b = compressedRows({range(1, 2, 3, 4), range(E, 0, 5, 8)}, Layout::v9x);
  EXPECT_EQ(toHex(a), toHex(b));
}

// Runs of empty values are coded by the run coder when it costs fewer bits
// than two per empty value.
TEST(Range, RunsOfEmptyValues) {
  Rows rows;
  for (int run = 0; run < 20; ++run) {
    rows.insert(rows.end(), 50, std::nullopt);
    rows.push_back(range(run, run + 1, run + 2, run + 3));
  }
  VekRangeCompressor coder;
  coder.intNullValue = kEmptyGiven;
  VariantColumn cells = VariantColumn::of(rows);
  compressed(coder, &cells, Layout::v9x);
  EXPECT_EQ(coder.runCount, 20u);
  EXPECT_EQ(coder.emptyCount, 1000u);
  EXPECT_TRUE(coder.runsCoded);
}

TEST(Range, Refusals) {
  const std::uint8_t five[] = {1, 2, 3, 4, 5};
  const std::uint8_t fifteen[15] = {};
  struct Case {
    const char* name;
    std::vector<decore::gis_variant_t> cells;
    std::int64_t nullValue;
    const char* message;
    const char16_t* source;
  };
  const Case cases[] = {
      {"empty value not given", {decore::gis_variant_t(range(1, 2, 3, 4)), decore::gis_variant_t()}, 0,
       "Range: empty value is not specified", u"Compressor\\rangeCompressor"},
      {"empty intervals without E", {decore::gis_variant_t(blob_t())}, std::int64_t(0x7FFFFFFFFFFFFFFF),
       "Range: empty value is not specified", u"Compressor\\rangeCompressor"},
      // Fault: a buffer shorter than its four integers was read past its end.
      {"5 bytes", {decore::gis_variant_t(range(1, 2, 3, 4)), decore::gis_variant_t(blob_t(five, 5))}, kEmptyGiven,
       "RANGE value of row 1 holds 5 bytes: a pair of intervals needs 16", u"Compressor\\iterators"},
      {"15 bytes", {decore::gis_variant_t(blob_t(fifteen, 15))}, kEmptyGiven,
       "RANGE value of row 0 holds 15 bytes: a pair of intervals needs 16", u"Compressor\\iterators"},
      // Fault: a value of another type was taken for an empty value.
      {"another type", {decore::gis_variant_t(std::int64_t(7))}, kEmptyGiven,
       "RANGE value of row 0 is of type 64-bit integer: a pair of intervals comes in a byte buffer",
       u"Compressor\\iterators"},
  };
  for (const auto& c : cases) {
    VekRangeCompressor coder;
    coder.intNullValue = c.nullValue;
    VariantColumn cells(c.cells);
    try {
      compressed(coder, &cells, Layout::v9x);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), decore::str_t(c.message)) << c.name;
      EXPECT_EQ(e.getLocation().getFile(), c.source) << c.name;
    }
  }
  // The buffer array form refuses a short buffer the same way.
  const std::vector<blob_t> buffers{range(1, 2, 3, 4), blob_t(five, 5)};
  zefdb_utils::CGenTypeAccessor<blob_t> array(buffers.data(), 2);
  VekRangeCompressor coder;
  coder.intNullValue = kEmptyGiven;
  EXPECT_THROW(compressed(coder, &array, Layout::v9x), decore::Exception);
  // Bytes past the 16 are not read.
  std::uint32_t longer[5] = {1, 2, 3, 4, 99};
  EXPECT_EQ(compressedRows({blob_t(longer, 20)}, Layout::v9x), compressedRows({range(1, 2, 3, 4)}, Layout::v9x));
}

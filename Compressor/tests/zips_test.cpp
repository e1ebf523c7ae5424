#include "Compressor/zips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/blob.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/rereri/zips_reader.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::VekZipCompressor;

namespace {

decore::blob_t pair(std::int32_t first, std::int32_t second) {
  std::uint8_t bytes[8];
  std::memcpy(bytes, &first, 4);
  std::memcpy(bytes + 4, &second, 4);
  return decore::blob_t(bytes, 8);
}

Bytes compressed(zefdb_utils::IVekDataAccessor* column, Layout layout,
                 std::int64_t intNullValue = 0x7FFFFFFFFFFFFFFF) {
  VekZipCompressor coder;
  coder.intNullValue = intNullValue;
  StreamPtr stream = newStream(layout);
  coder.compress(column, layout, stream.get());
  return finishedBytes(*stream);
}

// The buffer array and the variant column of the same rows.
std::vector<Bytes> bothForms(const std::vector<decore::blob_t>& rows, Layout layout) {
  zefdb_utils::CGenTypeAccessor<decore::blob_t> array(rows.data(), static_cast<std::uint32_t>(rows.size()));
  VariantColumn cells(std::vector<decore::gis_variant_t>(rows.begin(), rows.end()));
  return {compressed(&array, layout), compressed(&cells, layout)};
}

// Only its count is ever read.
class HugeColumn final : public zefdb_utils::IVekDataAccessor {
 public:
  explicit HugeColumn(std::uint32_t count) : count_(count) {}
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return count_; }
  void reset() override { ADD_FAILURE() << "column walked"; }
  bool next() override { return false; }
  bool getValue(decore::gis_variant_t*) override { return true; }

 private:
  std::uint32_t count_;
};

// The faults of a row's value come from the value sources, those of the
// column's size from ZIPS itself.
void expectRefusal(zefdb_utils::IVekDataAccessor* column, const std::string& message,
                   const char16_t* source = u"Compressor\\iterators") {
  try {
    compressed(column, Layout::v9x);
    ADD_FAILURE() << "no exception for: " << message;
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(), decore::str_t(message.c_str()));
    EXPECT_EQ(e.getLocation().getFile(), source);
  }
}

// Codes whose successive differences take every length class once, each
// run one code long: the largest value table there is.
std::vector<std::int32_t> everyClassOnce() {
  std::vector<std::int32_t> codes{0};
  for (std::uint32_t c = 1; c < 124; ++c) {
    const std::uint32_t length = c / 4, sign = (c >> 1) & 1, parity = c & 1;
    const std::uint32_t x = length == 0 ? 0 : 1u << (length - 1);
    const std::uint32_t m = 2 * x + (parity ^ sign);
    codes.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(codes.back()) + (sign ? ~m : m)));
  }
  return codes;
}

// ---------------------------------------------------------------------------
// Round trips through the reader (platform/rereri)
// ---------------------------------------------------------------------------

constexpr std::int64_t kDefaultNull = std::numeric_limits<std::int64_t>::max();
// The random source of the shapes.
constexpr std::uint64_t kTrial = 1923;

// A row: a pair of codes, or none (the row holds no pair).
using Rows = std::vector<std::optional<std::pair<std::int32_t, std::int32_t>>>;

struct ZipsShape {
  const char* name;
  std::function<Rows(std::mt19937_64&)> make;
};

Rows randomRows(std::mt19937_64& rng, std::size_t n, std::int32_t low, std::int32_t high, int emptyPercent) {
  std::uniform_int_distribution<std::int32_t> code(low, high);
  Rows rows;
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<int>(rng() % 100) < emptyPercent)
      rows.push_back(std::nullopt);
    else
      rows.push_back(std::pair(code(rng), code(rng)));
  }
  return rows;
}

const ZipsShape kZipsShapes[] = {
    {"rising", [](auto&) { return Rows{std::pair(1, 1), std::pair(1, 2), std::pair(2, 2)}; }},
    {"one empty row", [](auto&) { return Rows{std::nullopt}; }},
    {"every row empty", [](auto&) { return Rows(7, std::nullopt); }},
    {"repeated codes", [](auto&) { return Rows(500, std::pair(5, 5)); }},
    {"a repeated pair", [](auto&) { return Rows(300, std::pair(1, 2)); }},
    {"unique codes", [](auto& rng) { return randomRows(rng, 500, INT32_MIN, INT32_MAX, 0); }},
    {"runs across rows",
     [](auto&) {
       Rows rows;
       for (std::int32_t i = 0; i < 200; ++i) rows.push_back(std::pair(i / 3, (i + 1) / 3));
       return rows;
     }},
    {"empty rows inside and around runs",
     [](auto&) {
       return Rows{std::nullopt,     std::pair(4, 4), std::nullopt,    std::nullopt, std::pair(4, 4),
                   std::pair(4, 5),  std::nullopt,    std::pair(5, 5), std::nullopt};
     }},
    {"codes equal to the null codes",
     [](auto&) {
       return Rows{std::pair(0, -1), std::nullopt, std::pair(-1, -1), std::pair(0, 0), std::pair(INT32_MAX, 0)};
     }},
    {"small codes with empty rows", [](auto& rng) { return randomRows(rng, 1000, -2, 2, 10); }},
};

// A row without a pair as the column form may hold it: an empty variant or
// an empty buffer.
decore::gis_variant_t cellOf(const Rows::value_type& row, std::size_t index) {
  if (row) return decore::gis_variant_t(pair(row->first, row->second));
  return index % 2 ? decore::gis_variant_t() : decore::gis_variant_t(decore::blob_t());
}

std::vector<zefdb::ZipsPair> readBackAs(const Rows& rows, Layout layout, std::int64_t intNullValue) {
  const bool emptyGiven = intNullValue < 0;
  const std::int32_t nullCode = static_cast<std::int32_t>(intNullValue);
  auto isNull = [&](std::int32_t code) { return emptyGiven && code == nullCode; };
  bool anyNull = false;
  for (const auto& row : rows) anyNull |= !row || isNull(row->first) || isNull(row->second);
  auto read = [&](std::int32_t code) {
    return isNull(code) || (layout == Layout::v2 && anyNull && code == nullCode) ? std::nullopt : std::optional(code);
  };
  std::vector<zefdb::ZipsPair> expected;
  for (const auto& row : rows)
    expected.push_back(row ? zefdb::ZipsPair{read(row->first), read(row->second)} : zefdb::ZipsPair{});
  return expected;
}

// Both input forms write one stream, which reads back as the rows.
void expectZipsRoundTrip(const Rows& rows, const std::string& what) {
  std::vector<decore::gis_variant_t> cells;
  std::vector<decore::blob_t> buffers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    cells.push_back(cellOf(rows[i], i));
    buffers.push_back(rows[i] ? *cells.back().GetPtr<decore::blob_t>() : decore::blob_t());
  }
  const std::int64_t nullValues[] = {kDefaultNull, 0, std::numeric_limits<std::int64_t>::min(), -1};
  for (Layout layout : kLayouts) {
    for (std::int64_t intNullValue : nullValues) {
      const std::string where = what + ", " + layoutName(layout) + ", null value " + std::to_string(intNullValue);
      zefdb_utils::CGenTypeAccessor<decore::blob_t> array(buffers.data(), static_cast<std::uint32_t>(rows.size()));
      VariantColumn column(cells);
      Bytes stream;
      try {
        stream = compressed(&array, layout, intNullValue);
        EXPECT_EQ(compressed(&column, layout, intNullValue), stream)
            << where << ": the variant column differs from the buffer array";
      } catch (const decore::Exception& e) {
        ADD_FAILURE() << where << ": " << decore::toUtf8(e.getMessage().c_str());
        return;
      }
      try {
        EXPECT_EQ(zefdb::decodeZipsColumn(stream, rows.size(), readerLayout(layout)),
                  readBackAs(rows, layout, intNullValue))
            << where;
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
      }
    }
  }
}

}  // namespace

// The streams the layout gives, byte for byte, from both input forms.
TEST(Zips, GoldenStreams) {
  const std::vector<decore::blob_t> rising{pair(1, 1), pair(1, 2), pair(2, 2)};
  struct Case {
    const char* name;
    std::vector<decore::blob_t> rows;
    Layout layout;
    const char* bytes;
  };
  const Case cases[] = {
      {"(1 1) (1 2) (2 2), 9.x", rising, Layout::v9x, "A3 00 00 00 14 04 01 08 82"},
      {"(1 1) (1 2) (2 2), V2", rising, Layout::v2, "14 08 02 01 00 82 40 10 00"},
      {"one empty buffer, 9.x", {decore::blob_t()}, Layout::v9x, "94 00 00 00 0C 04 01 01 82 00"},
  };
  for (const auto& c : cases) {
    const Bytes expected = hex(c.bytes);
    const std::vector<Bytes> streams = bothForms(c.rows, c.layout);
    EXPECT_EQ(toHex(streams[0]), toHex(expected)) << c.name << ", buffer array";
    EXPECT_EQ(toHex(streams[1]), toHex(expected)) << c.name << ", variants";
  }
  // A row without a value is two null codes too.
  VariantColumn noValue(std::vector<decore::gis_variant_t>{decore::gis_variant_t()});
  EXPECT_EQ(toHex(compressed(&noValue, Layout::v9x)), "94 00 00 00 0C 04 01 01 82 00");
}

// Fault: a row holding a value of another type than a byte buffer was
// stored as two null codes, and the value was lost without a word.
TEST(Zips, ValueOfAnotherTypeIsRefused) {
  const std::vector<decore::gis_variant_t> cells{decore::gis_variant_t(pair(1, 2)), decore::gis_variant_t(7),
                                                 decore::gis_variant_t(pair(3, 4))};
  VariantColumn column(cells);
  expectRefusal(&column, "ZIPS value of row 1 is of type 32-bit integer: a pair of codes comes in a byte buffer");
  VariantColumn text(std::vector<decore::gis_variant_t>{decore::gis_variant_t(decore::str_t("1 2"))});
  expectRefusal(&text, "ZIPS value of row 0 is of type text: a pair of codes comes in a byte buffer");
}

// Bit 63 of the null value says that an empty value is given; only then is
// a code equal to the low 32 bits a null.
TEST(Zips, EmptyValueFlag) {
  const std::vector<decore::blob_t> rows{pair(5, 0), pair(0, 0)};
  zefdb_utils::CGenTypeAccessor<decore::blob_t> array(rows.data(), 2);
  for (bool given : {true, false}) {
    VekZipCompressor coder;
    coder.intNullValue = given ? std::int64_t(0x8000000000000000) : 0;
    StreamPtr stream = newStream(Layout::v9x);
    coder.compress(&array, Layout::v9x, stream.get());
    EXPECT_EQ(coder.runCount, 2u) << given;
    EXPECT_EQ(coder.nullRunCount, given ? 1u : 0u) << given;
    EXPECT_EQ(coder.offsetBits, 0xFFFFFFFFu) << "the offset mode is never evaluated";
  }
}

// Fault: a buffer shorter than a pair was read past its end.
TEST(Zips, ShortBufferIsRefused) {
  const std::uint8_t five[] = {1, 2, 3, 4, 5};
  const std::vector<decore::blob_t> rows{pair(1, 2), decore::blob_t(five, 5)};
  zefdb_utils::CGenTypeAccessor<decore::blob_t> array(rows.data(), 2);
  expectRefusal(&array, "ZIPS value of row 1 holds 5 bytes: a pair of codes needs 8");
  VariantColumn cells(std::vector<decore::gis_variant_t>(rows.begin(), rows.end()));
  expectRefusal(&cells, "ZIPS value of row 1 holds 5 bytes: a pair of codes needs 8");
  // Bytes past the pair are not read.
  std::uint8_t twelve[12] = {9, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::vector<decore::blob_t> longer{decore::blob_t(twelve, 12)};
  const std::vector<decore::blob_t> exact{pair(9, 9)};
  EXPECT_EQ(bothForms(longer, Layout::v9x), bothForms(exact, Layout::v9x));
}

// Fault: 2 x rows codes wrapped at 32 bits, and the column was cut short.
TEST(Zips, RowCountsOutsideAColumnAreRefused) {
  HugeColumn none(0);
  expectRefusal(&none, "ZIPS column of 0 rows: a column holds 1 to 2147483647", u"Compressor\\zips");
  HugeColumn wrapping(0x80000000u);
  expectRefusal(&wrapping, "ZIPS column of 2147483648 rows: a column holds 1 to 2147483647", u"Compressor\\zips");
}

// Fault: the reservation counted the V2 value table in its index form, and
// the var-symbols form written instead outgrew it: valid rows failed with
// "compressor buffer overflow".
TEST(Zips, V2VarSymbolsTableFitsItsReservation) {
  const std::vector<std::int32_t> codes = everyClassOnce();
  std::vector<decore::blob_t> rows;
  for (std::size_t i = 0; i + 1 < codes.size(); i += 2) rows.push_back(pair(codes[i], codes[i + 1]));
  std::vector<zefdb::ZipsPair> expected;
  for (std::size_t i = 0; i + 1 < codes.size(); i += 2) expected.push_back({codes[i], codes[i + 1]});
  for (Layout layout : kLayouts) {
    for (const Bytes& stream : bothForms(rows, layout))
      EXPECT_EQ(zefdb::decodeZipsColumn(stream, rows.size(), readerLayout(layout)), expected) << layoutName(layout);
  }
}

TEST(Zips, RoundTripShapes) {
  for (const auto& shape : kZipsShapes) {
    std::mt19937_64 rng(kTrial);
    expectZipsRoundTrip(shape.make(rng), std::string("ZIPS ") + shape.name);
  }
}

TEST(Zips, RoundTripRandomColumns) {
  for (std::uint64_t trial = 1; trial <= 100; ++trial) {
    std::mt19937_64 rng(trial);
    const std::int32_t spread = 1 + static_cast<std::int32_t>(rng() % 5);
    expectZipsRoundTrip(randomRows(rng, 1 + rng() % 400, -spread, spread, static_cast<int>(rng() % 3) * 10),
                        "ZIPS random, trial " + std::to_string(trial));
    if (HasFailure()) FAIL() << "failing trial: " << trial;
  }
}

#include "Compressor/timeDate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::datetime_t;
using zefdb_utils::VekTimeCompressor;

namespace {

datetime_t at(std::int64_t milliseconds) {
  return datetime_t::fromSeconds64(milliseconds / 1000, static_cast<int>(milliseconds % 1000));
}

Column<datetime_t> column(const std::vector<std::optional<std::int64_t>>& milliseconds) {
  Column<datetime_t> times;
  for (const auto& ms : milliseconds) times.push_back(ms ? std::optional(at(*ms)) : std::nullopt);
  return times;
}

Bytes compressedColumn(const Column<datetime_t>& times, bool withMilliseconds) {
  VekTimeCompressor coder;
  coder.hasMillisecs = withMilliseconds;
  VariantColumn cells = VariantColumn::of(times);
  return compressed(coder, &cells, Layout::v9x);
}

}  // namespace

// The streams the layout gives, byte for byte, through every input form.
TEST(DateTime, GoldenStreams) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::int64_t>> milliseconds;
    bool withMilliseconds;
    const char* bytes;
  };
  const Case cases[] = {
      {"1.250 s, null, 2.250 s", {1250, std::nullopt, 2250}, true, "EB 02 02 00 36 40 40 0E F8 A7 7E 08 02 02"},
      // One value: its offset from the mean is 0, a code of no bits, while
      // its difference from 0 would need remaining bits.
      {"one value", {32140800000}, false, "FC 01 00 00 10 84 77 DA 13 04 00"},
      // Whole seconds before 1900: -2 and -1 s with 0 ms, as the seconds
      // truncated toward zero give them.
      {"-2 s, -1 s", {-2000, -1000}, true, "D2 0A 02 00 E6 FF FF FF FF FF FF FF FF FF 43 10 1E 02 82 00 02"},
      // Fault: -1500 was -1 s and 500 ms, read back as -500; it is -2 s and
      // 500 ms. -500 and 500 are no longer written alike.
      {"-1.5 s", {-1500}, true, "DB 0A 00 00 A6 FF FF FF FF FF FF FF FF FF 23 08 90 7E 04 01"},
      {"-0.5 s", {-500}, true, "1B 0B 00 00 E6 FF FF FF FF FF FF FF FF FF 23 08 90 7E 04 01"},
      {"0.5 s", {500}, true, "61 01 00 00 26 20 08 90 7E 04 01"},
      {"nulls", {std::nullopt, std::nullopt, std::nullopt}, true, "01 00 00 00 01"},
      {"no rows", {}, false, "01 00 00 00 01"},
  };
  for (const auto& c : cases) {
    const Column<datetime_t> times = column(c.milliseconds);
    const std::string expected = toHex(hex(c.bytes));
    EXPECT_EQ(toHex(compressedColumn(times, c.withMilliseconds)), expected) << c.name << ", variants";
    if (hasNulls(times)) continue;
    // A typed array holds no nulls: its flags are not read.
    VekTimeCompressor coder;
    coder.hasMillisecs = c.withMilliseconds;
    std::vector<datetime_t> plain;
    for (const auto& t : times) plain.push_back(*t);
    zefdb_utils::CGenTypeAccessor<datetime_t> array(plain.data(), static_cast<std::uint32_t>(plain.size()));
    EXPECT_EQ(toHex(compressed(coder, &array, Layout::v9x)), expected) << c.name << ", typed array";
  }
}

TEST(DateTime, V2LayoutIsRefused) {
  VekTimeCompressor coder;
  VariantColumn cells = VariantColumn::of(column({0}));
  StreamPtr stream = newStream(Layout::v2);
  try {
    coder.compress(&cells, Layout::v2, stream.get());
    FAIL() << "no exception";
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(), u"TimeDate compressor not supported (V2 version)");
    EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\timeDate");
    EXPECT_EQ(e.getLocation().getLine(), 129);
  }
}

// A cell that holds no value is a null; a cell of another type is refused.
TEST(DateTime, CellsOfAnotherType) {
  using decore::gis_variant_t;
  VariantColumn cells(std::vector<gis_variant_t>{gis_variant_t(at(1000)), gis_variant_t(std::int64_t(5))});
  VekTimeCompressor coder;
  try {
    compressed(coder, &cells, Layout::v9x);
    FAIL() << "no exception";
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(), u"DATETIME value of row 1 is of type 64-bit integer: the column takes date-times");
    EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\iterators");
  }
}

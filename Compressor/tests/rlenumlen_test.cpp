#include "Compressor/rlenumlen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::VekRleNL32compressor;
using zefdb_utils::VekRleNL64compressor;

namespace {

// The stream of every input form the coder reads; they must agree.
template <typename Coder, typename Int>
std::vector<std::pair<const char*, Bytes>> everyForm(const Column<Int>& column, Layout layout) {
  std::vector<std::pair<const char*, Bytes>> streams;
  Coder coder;
  VariantColumn cells = VariantColumn::of(column);
  streams.emplace_back("variants", compressed(coder, &cells, layout));
  if constexpr (sizeof(Int) == 4) {
    FlaggedArrayAccessor<Int> flagged(column);
    streams.emplace_back("flagged array", compressed(coder, &flagged, layout));
  }
  bool anyNull = false;
  for (const auto& v : column) anyNull |= !v.has_value();
  if (!anyNull) {
    std::vector<Int> values = presentValues(column);
    zefdb_utils::CGenTypeAccessor<Int> array(values.data(), static_cast<std::uint32_t>(values.size()));
    streams.emplace_back("array", compressed(coder, &array, layout));
  }
  return streams;
}

}  // namespace

// The streams the layout gives, byte for byte.
TEST(RleNumLen, GoldenStreams) {
  struct Case {
    const char* name;
    Column<std::int32_t> column;
    Layout layout;
    const char* bytes;
  };
  const Case cases[] = {
      {"1 1 2 3, 9.x", {1, 1, 2, 3}, Layout::v9x, "23 01 01 00 04 08 C1 42 10 04 01"},
      {"1 1 2 3, V2", {1, 1, 2, 3}, Layout::v2, "04 10 82 54 00 02 18 04 03"},
      {"three nulls, 9.x", {std::nullopt, std::nullopt, std::nullopt}, Layout::v9x, "9C 00 00 00 14 04 01 01 82 00"},
      // Both modes cost 13 bits: offset, mode bit 1 and mean 0, in both coders.
      {"0, 9.x", {0}, Layout::v9x, "8D 00 00 00 04 04 01 02 82 00"},
  };
  for (const auto& c : cases) {
    const std::string expected = toHex(hex(c.bytes));
    for (const auto& [form, bytes] : everyForm<VekRleNL32compressor>(c.column, c.layout))
      EXPECT_EQ(toHex(bytes), expected) << c.name << ", " << form;
    Column<std::int64_t> wide;
    for (const auto& v : c.column) wide.push_back(v);
    for (const auto& [form, bytes] : everyForm<VekRleNL64compressor>(wide, c.layout))
      EXPECT_EQ(toHex(bytes), expected) << c.name << ", 64-bit, " << form;
  }
}

// The all-null V2 stream describes the offset mode with the null value as
// its mean and a single class-0 leaf.
TEST(RleNumLen, AllNullV2) {
  const Column<std::int32_t> nulls{std::nullopt, std::nullopt};
  VekRleNL32compressor coder;
  coder.intNullValue = 5;
  VariantColumn cells = VariantColumn::of(nulls);
  // Run-length coder: 0, 0, 1, mean 1, 0, 0, one-leaf var-symbols table;
  // then 0, 1, null value 5, 1, mean 5, 0, 1, the one-leaf table 1, 1, 0.
  EXPECT_EQ(toHex(compressed(coder, &cells, Layout::v2)), "0C 08 02 01 60 B1 30 08 00");
}

// 5 5 5 7: offset classes 3 and 1 about the mean 6 need 2-bit symbols, the
// delta classes 9 and 4 need 4-bit ones.
TEST(RleNumLen, ModeChoiceCountsTheTables) {
  const std::int32_t values[] = {5, 5, 5, 7};
  zefdb_utils::CGenTypeAccessor<int> array(values, 4);
  VekRleNL32compressor coder;
  compressed(coder, &array, Layout::v9x);
  EXPECT_EQ(coder.runCount, 2u);
  EXPECT_EQ(coder.mean, 6);
  EXPECT_EQ(coder.offsetBits, 20u);
  EXPECT_EQ(coder.deltaBits, 25u);
}

// INT32_MAX then INT32_MIN differ by 1 once the difference wraps: classes
// 121 (29 further bits) and 1, two 1-bit codes and a table of 28 bits.
TEST(RleNumLen, DifferencesWrap) {
  const std::int32_t values[] = {INT32_MAX, INT32_MIN};
  zefdb_utils::CGenTypeAccessor<int> array(values, 2);
  VekRleNL32compressor coder;
  compressed(coder, &array, Layout::v9x);
  EXPECT_EQ(coder.deltaBits, 2u + 29 + 28);
  EXPECT_EQ(coder.mean, 0);  // -1 / 2, truncated toward zero
}

// 9.x: null runs keep the delta base and stay out of the mean; V2: they are
// the null value, which takes part in both.
TEST(RleNumLen, NullRunsAndTheMean) {
  const Column<std::int32_t> column{10, 10, std::nullopt, std::nullopt, 20, std::nullopt};
  VekRleNL32compressor coder;
  coder.intNullValue = 0;
  VariantColumn cells = VariantColumn::of(column);
  compressed(coder, &cells, Layout::v9x);
  EXPECT_EQ(coder.runCount, 4u);
  EXPECT_EQ(coder.nullRunCount, 2u);
  EXPECT_EQ(coder.mean, 15);
  compressed(coder, &cells, Layout::v2);
  EXPECT_EQ(coder.nullRunCount, 2u);
  EXPECT_EQ(coder.mean, 7);  // (10 + 0 + 20 + 0) / 4
}

TEST(RleNumLen, ColumnWithoutValuesIsRefused) {
  VariantColumn empty(std::vector<decore::gis_variant_t>{});
  for (bool wide : {false, true}) {
    try {
      VekRleNL32compressor narrow;
      VekRleNL64compressor wider;
      StreamPtr stream = newStream(Layout::v9x);
      if (wide)
        wider.compress(&empty, Layout::v9x, stream.get());
      else
        narrow.compress(&empty, Layout::v9x, stream.get());
      FAIL() << "no exception";
    } catch (const decore::Exception& e) {
      EXPECT_EQ(e.getMessage(), decore::str_t(wide ? "RLENUMLEN64" : "RLENUMLEN") +
                                    " column of 0 values: a column holds at least 1");
      EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\rlenumlen");
    }
  }
}

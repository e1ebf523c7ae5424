// The cells an integer column may hand its compressor through variants:
// the integer alternatives that fit are values, anything else but an empty
// variant is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Compressor/numlen.h"
#include "Compressor/rlenumlen.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::gis_variant_t;

namespace {

struct Kind {
  const char* name;
  std::uint32_t bits;
  zefdb_utils::IVekCompressor* (*make)();
};

template <typename T>
zefdb_utils::IVekCompressor* make() {
  return new T;
}

const Kind kKinds[] = {
    {"NUMLEN32", 32, make<zefdb_utils::VekNL32compressor>},
    {"NUMLEN64", 64, make<zefdb_utils::VekNL64compressor>},
    {"RLENUMLEN", 32, make<zefdb_utils::VekRleNL32compressor>},
    {"RLENUMLEN64", 64, make<zefdb_utils::VekRleNL64compressor>},
};

Bytes compressedBy(const Kind& kind, const std::vector<gis_variant_t>& cells, Layout layout) {
  CompressorPtr coder(kind.make());
  VariantColumn column(cells);
  return compressed(*coder, &column, layout);
}

// The column as its compressor's own integer type holds it.
std::vector<gis_variant_t> wellTyped(const Kind& kind, const Values& values) {
  std::vector<gis_variant_t> cells;
  for (const auto& v : values) {
    if (!v)
      cells.emplace_back();
    else if (kind.bits == 32)
      cells.emplace_back(static_cast<std::int32_t>(*v));
    else
      cells.emplace_back(*v);
  }
  return cells;
}

void expectSameStreams(const std::vector<gis_variant_t>& cells, const Values& values, const std::string& what) {
  for (const Kind& kind : kKinds) {
    for (Layout layout : kLayouts) {
      try {
        EXPECT_EQ(toHex(compressedBy(kind, cells, layout)), toHex(compressedBy(kind, wellTyped(kind, values), layout)))
            << what << ", " << kind.name << ", " << layoutName(layout);
      } catch (const decore::Exception& e) {
        ADD_FAILURE() << what << ", " << kind.name << ": " << decore::toUtf8(e.getMessage().c_str());
      }
    }
  }
}

}  // namespace

// Fault: a 16-bit integer was not a value of the coder's type and was
// stored as a null.
TEST(IntegerCells, SixteenBitIntegersAreValues) {
  const std::vector<gis_variant_t> cells{gis_variant_t(short(5)), gis_variant_t(), gis_variant_t(short(-3)),
                                         gis_variant_t(short(32767)), gis_variant_t(short(-32768))};
  expectSameStreams(cells, Values{5, std::nullopt, -3, 32767, -32768}, "16-bit integers");
}

// 32-bit integers widen for the 64-bit coders; 64-bit integers within the
// 32-bit range narrow for the 32-bit coders.
TEST(IntegerCells, IntegersOfOtherWidthsThatFitAreValues) {
  const std::vector<gis_variant_t> cells{
      gis_variant_t(std::int64_t(INT32_MAX)), gis_variant_t(std::int32_t(7)), gis_variant_t(std::int64_t(INT32_MIN)),
      gis_variant_t(), gis_variant_t(short(1)), gis_variant_t(std::int32_t(INT32_MIN)), gis_variant_t(std::int64_t(0))};
  expectSameStreams(cells, Values{INT32_MAX, 7, INT32_MIN, std::nullopt, 1, INT32_MIN, 0}, "mixed widths");
}

// A value that is no integer of the coder's width is never stored as a
// null: the compressor refuses the column, naming the row and the type.
TEST(IntegerCells, OtherValuesAreRefused) {
  struct Case {
    gis_variant_t cell;
    std::uint32_t onlyBits;  // 0: every kind
    const char* message;     // after "<kind> value of row 2 "
  };
  const Case cases[] = {
      {gis_variant_t(std::int64_t(INT32_MAX) + 1), 32, "is the 64-bit integer 2147483648, outside the 32-bit range"},
      {gis_variant_t(std::int64_t(INT32_MIN) - 1), 32, "is the 64-bit integer -2147483649, outside the 32-bit range"},
      {gis_variant_t(std::numeric_limits<std::int64_t>::min()), 32,
       "is the 64-bit integer -9223372036854775808, outside the 32-bit range"},
      {gis_variant_t(5.0), 0, "is of type double: the column takes integers"},
      {gis_variant_t(5.0f), 0, "is of type float: the column takes integers"},
      {gis_variant_t(decore::str_t("5")), 0, "is of type text: the column takes integers"},
      {gis_variant_t(decore::blob_t()), 0, "is of type byte buffer: the column takes integers"},
  };
  for (const Case& c : cases) {
    for (const Kind& kind : kKinds) {
      if (c.onlyBits != 0 && c.onlyBits != kind.bits) continue;
      for (Layout layout : kLayouts) {
        const std::vector<gis_variant_t> cells{gis_variant_t(1), gis_variant_t(), c.cell, gis_variant_t(2)};
        const std::string expected = std::string(kind.name) + " value of row 2 " + c.message;
        try {
          compressedBy(kind, cells, layout);
          ADD_FAILURE() << "no exception: " << expected << ", " << layoutName(layout);
        } catch (const decore::Exception& e) {
          EXPECT_EQ(decore::toUtf8(e.getMessage().c_str()), expected) << layoutName(layout);
          EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\iterators");
        }
      }
    }
  }
}

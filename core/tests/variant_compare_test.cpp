/*
 * Tests the comparison of variants at two levels. isEqual and isLess compare two single values and
 * throw when the right-hand value is needed but is of another alternative, while
 * gis_variant_t::rowLess orders rows by several keys and copes with mixed types, nulls and NaNs.
 * CellTable supplies the cells to rowLess by column and row. expectStrictWeakOrder checks the laws
 * of a sort comparator by brute force, and the last test sorts 20000 random rows.
 */
#include "core/variant_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/tests/test_text.h"
#include "core/tests/variant_fakes.h"

using decore::gis_variant_t;
using decore::isEqual;
using decore::isLess;
using decore::str_t;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The week day
// is stored as given, not worked out from the date, which lets two times differ in that field
// alone.
std::tm timeOf(int year, int month, int day, int weekDay) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_wday = weekDay;
  return t;
}

decore::bbox_t box(std::uint32_t state, double xmin) {
  decore::bbox_t b;
  b.state = state;
  b.xmin = xmin;
  b.xmax = b.ymin = b.ymax = 1;
  return b;
}

decore::extent_t extent(double xmin) {
  decore::extent_t e;
  e.state = decore::bbox_t::kNormal;
  e.xmin = xmin;
  return e;
}

decore::shp_t shapeOf(std::initializer_list<BYTE> bytes) {
  decore::shp_t shape;
  shape.assignBytes(bytes.begin(), static_cast<std::uint32_t>(bytes.size()));
  return shape;
}

// The order under test is that of the bytes in memory. On a little-endian machine 0x100 is stored
// as 00 01 00 00 and 0x1 as 01 00 00 00, so the larger number comes first.
decore::guid_t guidOf(std::uint32_t data1, BYTE last) { return GUID{data1, 0, 0, {0, 0, 0, 0, 0, 0, 0, last}}; }

// ---------------------------------------------------------------------------
// Visitors
// ---------------------------------------------------------------------------

struct Comparison {
  std::string name;
  gis_variant_t a;
  gis_variant_t b;
  // Expected isEqual in either direction, followed by isLess(a, b) and isLess(b, a). All three may
  // be false, as for a NaN or two differing extents: such values are unequal but have no order.
  bool equal;
  bool aLess;
  bool bLess;
};

TEST(VariantCompareVisitors, EqualityAndOrderOfEachAlternative) {
  // apple and apple2 are separate objects with the same text, and low and lowAgain are separate
  // objects holding the same address, so equality has to come from what is held.
  variant_test::FakeText apple(u"apple"), pear(u"pear"), apple2(u"apple");
  variant_test::FakeShape low(variant_test::shapeAddress(0)), high(variant_test::shapeAddress(1)),
      lowAgain(variant_test::shapeAddress(0));
  // Some rows turn on one detail: B is 0x42 and a is 0x61, so B is less; blob ab is a prefix of
  // abc and comes first; in the aggregate wrappers the second numbers, 1 and 2, decide although 9
  // is above 0; the shape bytes 0x7F and 0x80 would swap places if read as signed.
  const std::vector<Comparison> comparisons = {
      {"nulls", gis_variant_t(), gis_variant_t(), true, false, false},
      {"short", short{-2}, short{5}, false, true, false},
      {"int equal", 3, 3, true, false, false},
      {"int", 2, 3, false, true, false},
      {"float", 0.5f, 0.25f, false, false, true},
      {"NaN float", std::nanf(""), 1.0f, false, false, false},
      {"double", -1.0, 2.0, false, true, false},
      {"zeros of both signs", -0.0, 0.0, true, false, false},
      {"NaN double", kNaN, kNaN, false, false, false},
      {"NaN and number", kNaN, 1.0, false, false, false},
      {"StringWrapper by text", variant_test::wrap(apple), variant_test::wrap(apple2), true, false, false},
      {"StringWrapper", variant_test::wrap(apple), variant_test::wrap(pear), false, true, false},
      {"ShapeWrapper same object", variant_test::wrap(low), variant_test::wrap(lowAgain), true, false, false},
      {"ShapeWrapper by address", variant_test::wrap(low), variant_test::wrap(high), false, true, false},
      {"ShapeAggregateWrapper by key", decore::ShapeAggregateWrapper{9, 1}, decore::ShapeAggregateWrapper{0, 2}, false,
       true, false},
      {"extent equal", extent(0), extent(0), true, false, false},
      {"extents are never less", extent(0), extent(5), false, false, false},
      {"str is case-sensitive", str_t(u"B"), str_t(u"a"), false, true, false},
      {"str empty first", str_t(), str_t(u"a"), false, true, false},
      {"blob", decore::blob_t("ab", 2), decore::blob_t("abc", 3), false, true, false},
      {"blob equal", decore::blob_t("ab", 2), decore::blob_t("ab", 2), true, false, false},
      {"int64", std::int64_t{1} << 40, std::int64_t{-1}, false, false, true},
      {"tm", timeOf(2024, 3, 5, 2), timeOf(2024, 3, 6, 3), false, true, false},
      {"tm week day counts for equality only", timeOf(2024, 3, 5, 2), timeOf(2024, 3, 5, 4), false, false, false},
      {"shp by unsigned bytes", shapeOf({0, 0, 0, 0, 0x7F}), shapeOf({0, 0, 0, 0, 0x80}), false, true, false},
      {"shp equal", shapeOf({0, 0, 0, 0, 2}), shapeOf({0, 0, 0, 0, 2}), true, false, false},
      {"guid in memory order", guidOf(0x100, 0), guidOf(0x1, 0), false, true, false},
      {"guid last byte", guidOf(1, 0xFF), guidOf(1, 0x01), false, false, true},
      {"datetime", decore::datetime_t(2024, 3, 5, 0, 0, 0, 1), decore::datetime_t(2024, 3, 5, 0, 0, 0, 0), false, false,
       true},
      {"bbox", box(decore::bbox_t::kNormal, 0), box(decore::bbox_t::kNormal, 0.5), false, true, false},
      {"undefined boxes", box(decore::bbox_t::kUndefined, 0), box(decore::bbox_t::kUndefined, 0), false, false, false},
  };
  for (const Comparison& c : comparisons) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isEqual(c.a, c.b), c.equal);
    EXPECT_EQ(isEqual(c.b, c.a), c.equal);
    EXPECT_EQ(isLess(c.a, c.b), c.aLess);
    EXPECT_EQ(isLess(c.b, c.a), c.bLess);
  }
}

TEST(VariantCompareVisitors, DifferentAlternativesThrowUnlessTheOtherValueIsNotNeeded) {
  const gis_variant_t one(1), real(0.1), single(0.1f), null, anExtent(extent(0));
  // The left value's alternative decides which type is fetched from the right one: an int on the
  // left asks a double or float for an int and throws, with no numeric conversion.
  for (auto* pair : {&real, &single}) {
    try {
      isEqual(one, *pair);
      ADD_FAILURE() << "equality across alternatives";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Variant::Get() const Invalid variant type");
    }
    EXPECT_THROW(isLess(*pair, one), std::runtime_error);
  }
  EXPECT_THROW(isEqual(single, real), std::runtime_error) << "a float is no double";
  EXPECT_TRUE(isEqual(null, one)) << "a null left value does not fetch the other";
  EXPECT_FALSE(isLess(null, one));
  // An extent is never less than anything, so the answer is false without the right value being
  // fetched.
  EXPECT_FALSE(isLess(anExtent, one));
}

// ---------------------------------------------------------------------------
// Row order
// ---------------------------------------------------------------------------

// Columns of cells, addressed by stored row.
class CellTable {
 public:
  // Needs at least one column, because addRow and rowCount take the number of rows from column 0.
  explicit CellTable(std::size_t columns) : columns_(columns) {}

  // Expects at least one cell per column: cells[c] is read unchecked, and extra cells are ignored.
  // Returns the index of the new row.
  std::uint32_t addRow(std::vector<gis_variant_t> cells) {
    for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c].push_back(cells[c]);
    return static_cast<std::uint32_t>(columns_[0].size() - 1);
  }
  // The reference points into a column vector, which a later addRow may move, so fill the table
  // before holding on to a cell.
  const gis_variant_t& getStoredValue(int column, std::uint32_t row) const { return columns_[column][row]; }
  std::uint32_t rowCount() const { return static_cast<std::uint32_t>(columns_[0].size()); }

 private:
  std::vector<std::vector<gis_variant_t>> columns_;
};

struct RowCase {
  std::string name;
  std::vector<gis_variant_t> first;
  std::vector<gis_variant_t> second;
  // One flag per key, in the same order; a non-zero flag reverses that key's values but not the
  // place of nulls or of differing types.
  std::vector<std::int32_t> descending;
  bool firstBefore;
  bool secondBefore;
};

TEST(VariantRowLess, KeysDecideInOrderOfSignificance) {
  const gis_variant_t null;
  // Nulls come first and different alternatives go by type code whatever the direction: float,
  // code 3, precedes double, code 4, even when descending. A NaN counts as a value after the
  // numbers, so descending moves it ahead of them, and two NaNs tie and pass on to the second key.
  // Two nulls instead end the comparison, so the 1 and 2 in their second key have no effect.
  const std::vector<RowCase> cases = {
      {"second key ascending", {1, str_t(u"b")}, {1, str_t(u"a")}, {0, 0}, false, true},
      {"second key descending", {1, str_t(u"b")}, {1, str_t(u"a")}, {0, 1}, true, false},
      {"first key decides", {1, str_t(u"b")}, {2, str_t(u"a")}, {0, 0}, true, false},
      {"first key descending", {1, str_t(u"b")}, {2, str_t(u"a")}, {1, 0}, false, true},
      {"null first ascending", {null, 0}, {-5, 0}, {0, 0}, true, false},
      {"null first descending", {null, 0}, {-5, 0}, {1, 0}, true, false},
      {"type code, not direction", {0.1f, 0}, {0.1, 0}, {1, 0}, true, false},
      {"int before text", {7, 0}, {str_t(u"7"), 0}, {1, 0}, true, false},
      {"equal rows", {1, str_t(u"a")}, {1, str_t(u"a")}, {0, 1}, false, false},
      {"two nulls end the comparison", {null, 1}, {null, 2}, {0, 0}, false, false},
      {"NaN after numbers", {kNaN, 0}, {1e300, 0}, {0, 0}, false, true},
      {"NaN before numbers descending", {kNaN, 0}, {1e300, 0}, {1, 0}, true, false},
      {"NaNs are equal", {kNaN, 1}, {kNaN, 2}, {1, 0}, true, false},
      {"NaN floats too", {std::nanf(""), 0}, {-1.0f, 0}, {0, 0}, false, true},
  };
  const std::vector<int> keys = {0, 1};
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    CellTable table(2);
    std::uint32_t first = table.addRow(c.first);
    std::uint32_t second = table.addRow(c.second);
    gis_variant_t::rowLess less(table, keys, c.descending);
    EXPECT_EQ(less(first, second), c.firstBefore);
    EXPECT_EQ(less(second, first), c.secondBefore);
    EXPECT_FALSE(less(first, first));
  }
  CellTable table(2);
  table.addRow({1, 2});
  table.addRow({0, 3});
  const std::vector<int> noKeys;
  const std::vector<std::int32_t> noFlags;
  EXPECT_FALSE(gis_variant_t::rowLess(table, noKeys, noFlags)(0, 1)) << "no keys: all rows equal";
  EXPECT_FALSE(gis_variant_t::rowLess(table, noKeys, noFlags)(1, 0));
}

// Checks the laws that std::sort relies on, over every triple of rows.
template <typename Less>
void expectStrictWeakOrder(const Less& less, std::uint32_t rowCount) {
  // Rows tie when neither comes first. Ties must be transitive as well as the order itself,
  // otherwise std::sort has undefined behaviour.
  auto equivalent = [&](std::uint32_t a, std::uint32_t b) { return !less(a, b) && !less(b, a); };
  for (std::uint32_t a = 0; a < rowCount; ++a) {
    ASSERT_FALSE(less(a, a)) << "row " << a << " before itself";
    for (std::uint32_t b = 0; b < rowCount; ++b) {
      if (less(a, b)) {
        ASSERT_FALSE(less(b, a)) << a << " and " << b << " both first";
      }
      for (std::uint32_t c = 0; c < rowCount; ++c) {
        if (less(a, b) && less(b, c)) {
          ASSERT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
        }
        if (equivalent(a, b) && equivalent(b, c)) {
          ASSERT_TRUE(equivalent(a, c)) << a << " ~ " << b << " ~ " << c;
        }
      }
    }
  }
}

TEST(VariantRowLess, NaNsNullsBoxesTimesAndExtentsKeepAStrictWeakOrderBothWays) {
  const gis_variant_t null;
  const gis_variant_t undefined(box(decore::bbox_t::kUndefined, 0));
  // The 26 rows give 17576 triples for each setting of the flags. Repeated first cells with
  // different second cells, such as kNaN with 1 and 2, take the comparison on to the second key.
  const std::vector<std::vector<gis_variant_t>> rows = {
      {kNaN, 1},
      {kNaN, 2},
      {1.0, 1},
      {1.0, 2},
      {-3.0, 1},
      {null, 1},
      {null, 2},
      {-0.0, 1},
      {0.0, 2},
      {kNaN, null},
      {2.5, null},
      {undefined, 1},
      {undefined, 2},
      {std::nanf(""), 1},
      {1.0f, 1},
      {str_t(u"x"), 1},
      {std::numeric_limits<double>::infinity(), 1},
      {timeOf(2024, 3, 5, 2), 2},
      {timeOf(2024, 3, 5, 4), 1},
      {timeOf(2024, 3, 6, 0), 0},
      {box(decore::bbox_t::kNormal, kNaN), 2},
      {box(decore::bbox_t::kNormal, 0), 1},
      {box(decore::bbox_t::kNormal, 3), 2},
      {box(decore::bbox_t::kNormal | decore::bbox_t::kHasZ, kNaN), 1},
      {extent(0), 2},
      {extent(kNaN), 1},
  };
  CellTable table(2);
  for (const auto& row : rows) table.addRow(row);
  const std::vector<int> keys = {0, 1};
  for (std::vector<std::int32_t> descending : {std::vector<std::int32_t>{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    SCOPED_TRACE("descending " + std::to_string(descending[0]) + std::to_string(descending[1]));
    expectStrictWeakOrder(gis_variant_t::rowLess(table, keys, descending), table.rowCount());
  }
}

// Three rows whose first cells are neither less nor greater than each other
// without being equal, which made r0 ~ r1 and r1 ~ r2 while r2 < r0. Times
// and extents leave it to the second key; a NaN coordinate of a box gets its
// place after the numbers.
TEST(VariantRowLess, CellsNeitherLessNorGreaterDoNotEndTheComparison) {
  const decore::bbox_t boxOne = box(decore::bbox_t::kNormal, 1), boxNaN = box(decore::bbox_t::kNormal, kNaN);
  using Order = std::vector<std::uint32_t>;
  // r0 and r2 have equal first cells and second keys 1 and 0, so r2 precedes r0. For times and
  // extents the second keys 1, 2, 0 decide alone and give 2, 0, 1 in both directions. The NaN box
  // r1 goes last ascending and first descending, while r2 still precedes r0 because the second
  // key's flag stays 0.
  const struct {
    std::string name;
    gis_variant_t r0, r1, r2;
    Order ascending, descending;
  } cases[] = {
      {"times differing in the week day", timeOf(2024, 3, 5, 2), timeOf(2024, 3, 5, 4), timeOf(2024, 3, 5, 2),
       {2, 0, 1}, {2, 0, 1}},
      {"extents", extent(1), extent(5), extent(1), {2, 0, 1}, {2, 0, 1}},
      {"boxes with a NaN coordinate", boxOne, boxNaN, boxOne, {2, 0, 1}, {1, 2, 0}},
  };
  const std::vector<int> keys = {0, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CellTable table(2);
    table.addRow({c.r0, 1});
    table.addRow({c.r1, 2});
    table.addRow({c.r2, 0});
    for (bool descending : {false, true}) {
      const std::vector<std::int32_t> flags = {descending, 0};
      gis_variant_t::rowLess less(table, keys, flags);
      expectStrictWeakOrder(less, table.rowCount());
      Order rows = {0, 1, 2};
      // The second keys differ between the rows, so no two tie and the unstable std::sort has one
      // possible result.
      std::sort(rows.begin(), rows.end(), less);
      EXPECT_EQ(rows, descending ? c.descending : c.ascending) << (descending ? "descending" : "ascending");
    }
  }
}

// A sort that relies on the order being strict weak runs off the row index
// when a row may come before itself; the sanitizer build reports that.
TEST(VariantRowLess, SortsManyRowsWithNaNsUnderADescendingKey) {
  // A fixed seed gives the same rows in each run, since the standard defines the output of
  // std::mt19937.
  const unsigned seed = 1923;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  CellTable table(2);
  for (int i = 0; i < 20000; ++i) {
    // About 40 percent of the keys are NaN, 10 percent null and the rest whole numbers from 0 to
    // 49. So few distinct keys leave long runs of ties for the second key.
    unsigned kind = random() % 10;
    gis_variant_t key = kind < 4   ? gis_variant_t(kNaN)
                        : kind < 5 ? gis_variant_t()
                                   : gis_variant_t(double(random() % 50));
    table.addRow({key, static_cast<int>(random() % 1000)});
  }
  const std::vector<int> keys = {0, 1};
  const std::vector<std::int32_t> descending = {1, 0};
  gis_variant_t::rowLess less(table, keys, descending);
  std::vector<std::uint32_t> index(table.rowCount());
  std::iota(index.begin(), index.end(), 0u);
  std::sort(index.begin(), index.end(), less);

  // Nulls, then NaNs, then numbers from the largest down; ties by the
  // second key, ascending.
  auto rank = [&](std::uint32_t row) {
    const gis_variant_t& key = table.getStoredValue(0, row);
    // Null is tested first because Get would throw on it; the other keys in this table are
    // doubles.
    return key.IsNull() ? 0 : std::isnan(key.Get<double>()) ? 1 : 2;
  };
  for (std::size_t i = 1; i < index.size(); ++i) {
    std::uint32_t before = index[i - 1], after = index[i];
    // Neighbours are enough: if no row belongs before the one ahead of it and the order is a
    // strict weak one, the whole index is sorted.
    ASSERT_FALSE(less(after, before)) << "position " << i;
    ASSERT_LE(rank(before), rank(after)) << "position " << i;
    if (rank(before) == 2 && rank(after) == 2) {
      ASSERT_GE(table.getStoredValue(0, before).Get<double>(), table.getStoredValue(0, after).Get<double>());
    }
    // NaN ties must follow the second key. Null ties are left out, because two nulls end the
    // comparison and their second keys may stand in any order.
    if (rank(before) == 1 && rank(after) == 1) {
      ASSERT_LE(table.getStoredValue(1, before).Get<int>(), table.getStoredValue(1, after).Get<int>());
    }
  }
}

}  // namespace

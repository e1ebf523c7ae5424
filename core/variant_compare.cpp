#include "core/variant_compare.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "platform/win/strings.h"

namespace decore {

namespace {

// The nine standard fields; the platform's own extras are not part of it.
bool sameTime(const std::tm& a, const std::tm& b) {
  return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour && a.tm_mday == b.tm_mday &&
         a.tm_mon == b.tm_mon && a.tm_year == b.tm_year && a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday &&
         a.tm_isdst == b.tm_isdst;
}

// Down to the second; week day, year day and summer time do not count.
bool earlierTime(const std::tm& a, const std::tm& b) {
  return std::tie(a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec) <
         std::tie(b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec);
}

}  // namespace

// ---------------------------------------------------------------------------
// Equality
// ---------------------------------------------------------------------------

void gis_variant_t::IsEqualVisitor::visit(const NullVariantType&) { result = true; }
void gis_variant_t::IsEqualVisitor::visit(const float& v) {
  result = static_cast<double>(v) == static_cast<double>(other_->Get<float>());
}
void gis_variant_t::IsEqualVisitor::visit(const StringWrapper& v) {
  result = wcscmp(v.get(), other_->Get<StringWrapper>().get()) == 0;
}
void gis_variant_t::IsEqualVisitor::visit(const ShapeWrapper& v) {
  result = v.get() == other_->Get<ShapeWrapper>().get();
}
void gis_variant_t::IsEqualVisitor::visit(const ShapeAggregateWrapper& v) {
  result = v.key == other_->Get<ShapeAggregateWrapper>().key;
}
void gis_variant_t::IsEqualVisitor::visit(const std::tm& v) { result = sameTime(v, other_->Get<std::tm>()); }

// ---------------------------------------------------------------------------
// Less-than
// ---------------------------------------------------------------------------

void gis_variant_t::LessVisitor::visit(const NullVariantType&) { result = false; }
void gis_variant_t::LessVisitor::visit(const float& v) {
  result = static_cast<double>(v) < static_cast<double>(other_->Get<float>());
}
void gis_variant_t::LessVisitor::visit(const StringWrapper& v) {
  result = wcscmp(v.get(), other_->Get<StringWrapper>().get()) < 0;
}
// By address: the order is that of the objects in memory.
void gis_variant_t::LessVisitor::visit(const ShapeWrapper& v) {
  result = std::less<const shape_arrays_t*>()(v.get(), other_->Get<ShapeWrapper>().get());
}
void gis_variant_t::LessVisitor::visit(const ShapeAggregateWrapper& v) {
  result = v.key < other_->Get<ShapeAggregateWrapper>().key;
}
void gis_variant_t::LessVisitor::visit(const extent_t&) { result = false; }
void gis_variant_t::LessVisitor::visit(const blob_t& v) { result = v.compare(other_->Get<blob_t>()) < 0; }
void gis_variant_t::LessVisitor::visit(const std::tm& v) { result = earlierTime(v, other_->Get<std::tm>()); }

bool isEqual(const gis_variant_t& a, const gis_variant_t& b) {
  gis_variant_t::IsEqualVisitor equal(&b);
  a.Accept(equal);
  return equal.result;
}

bool isLess(const gis_variant_t& a, const gis_variant_t& b) {
  gis_variant_t::LessVisitor less(&b);
  a.Accept(less);
  return less.result;
}

// ---------------------------------------------------------------------------
// Row order
// ---------------------------------------------------------------------------

namespace {

// Numbers as the row order sees them: NaN equal to NaN and after every
// number; -0.0 and 0.0 equal. -1, 0 or 1.
int compareNumbers(double a, double b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return std::isnan(a) - std::isnan(b);
}

int compareInOrder(std::initializer_list<std::pair<double, double>> pairs) {
  for (auto [a, b] : pairs) {
    if (int order = compareNumbers(a, b)) return order;
  }
  return 0;
}

// bbox_t::operator< with its coordinates compared as the numbers above, so
// that a NaN coordinate has a place instead of ending the comparison.
int compareBoxes(const bbox_t& a, const bbox_t& b) {
  if (a.state != b.state) return static_cast<std::int32_t>(a.state) < static_cast<std::int32_t>(b.state) ? -1 : 1;
  if (a.state == bbox_t::kEmpty || a.state == bbox_t::kEverything || a.state == bbox_t::kUndefined) return 0;
  int order = compareInOrder({{a.xmin, b.xmin}, {a.ymin, b.ymin}, {a.xmax, b.xmax}, {a.ymax, b.ymax}});
  if (order == 0 && (a.state & bbox_t::kHasZ)) order = compareInOrder({{a.zmin, b.zmin}, {a.zmax, b.zmax}});
  if (order == 0 && (a.state & bbox_t::kHasM)) order = compareInOrder({{a.mmin, b.mmin}, {a.mmax, b.mmax}});
  return order;
}

// Two cells of one alternative, neither null. Cells that are neither less
// nor greater are equivalent (0) even when not equal: broken-down times
// that differ only in the fields the less-than ignores, two extents.
int compareCells(const gis_variant_t& a, const gis_variant_t& b) {
  if (const double* d = a.GetPtr<double>()) return compareNumbers(*d, b.Get<double>());
  if (const float* f = a.GetPtr<float>()) return compareNumbers(*f, b.Get<float>());
  if (const bbox_t* box = a.GetPtr<bbox_t>()) return compareBoxes(*box, b.Get<bbox_t>());
  if (isLess(a, b)) return -1;
  if (isLess(b, a)) return 1;
  return 0;
}

}  // namespace

KeyOrder orderByKey(const gis_variant_t& a, const gis_variant_t& b, bool descending) {
  if (a.TypeIndex() != b.TypeIndex()) return a.TypeIndex() < b.TypeIndex() ? KeyOrder::aFirst : KeyOrder::aNotFirst;
  if (a.IsNull()) return KeyOrder::aNotFirst;
  int order = descending ? compareCells(b, a) : compareCells(a, b);
  if (order == 0) return KeyOrder::nextKey;
  return order < 0 ? KeyOrder::aFirst : KeyOrder::aNotFirst;
}

}  // namespace decore

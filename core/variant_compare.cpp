#include "core/variant_compare.h"

#include <cmath>
#include <functional>
#include <tuple>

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

bool holdsNaN(const gis_variant_t& value) {
  if (const double* d = value.GetPtr<double>()) return std::isnan(*d);
  if (const float* f = value.GetPtr<float>()) return std::isnan(*f);
  return false;
}

KeyOrder decided(bool aFirst) { return aFirst ? KeyOrder::aFirst : KeyOrder::aNotFirst; }

}  // namespace

KeyOrder orderByKey(const gis_variant_t& a, const gis_variant_t& b, bool descending) {
  if (a.TypeIndex() != b.TypeIndex()) return decided(a.TypeIndex() < b.TypeIndex());
  if (a.IsNull()) return KeyOrder::aNotFirst;
  const gis_variant_t& first = descending ? b : a;
  const gis_variant_t& second = descending ? a : b;
  bool firstNaN = holdsNaN(first);
  bool secondNaN = holdsNaN(second);
  if (firstNaN || secondNaN) return firstNaN == secondNaN ? KeyOrder::nextKey : decided(secondNaN);
  if (isEqual(a, b)) return KeyOrder::nextKey;
  return decided(isLess(first, second));
}

}  // namespace decore

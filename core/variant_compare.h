// Equality and order of two variant values of one alternative, and the row
// order of a table of variant cells built on them.
//
// The visitors are accepted by the left value and built on the right one:
//   gis_variant_t::LessVisitor less(&right);
//   left.Accept(less);  // less.result
// They fetch the right value with the const Get of the visited alternative,
// so values of different alternatives throw std::runtime_error (except
// where the right value is not needed: a null left value, a less-than on
// extents). Callers compare type codes first. isEqual and isLess are the
// same as one call.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variant.h"

namespace decore {

class gis_variant_t::IsEqualVisitor : public VariantVisitor<IsEqualVisitor> {
 public:
  explicit IsEqualVisitor(const gis_variant_t* other) : other_(other) {}

  bool result = false;

 private:
  template <typename, typename>
  friend class VariantVisitor;

  void visit(const NullVariantType& value);
  void visit(const float& value);
  void visit(const StringWrapper& value);
  void visit(const ShapeWrapper& value);
  void visit(const ShapeAggregateWrapper& value);
  void visit(const std::tm& value);
  template <typename T>
  void visit(const T& value) {
    result = value == other_->Get<T>();
  }

  const gis_variant_t* other_;
};

class gis_variant_t::LessVisitor : public VariantVisitor<LessVisitor> {
 public:
  explicit LessVisitor(const gis_variant_t* other) : other_(other) {}

  bool result = false;

 private:
  template <typename, typename>
  friend class VariantVisitor;

  void visit(const NullVariantType& value);
  void visit(const float& value);
  void visit(const StringWrapper& value);
  void visit(const ShapeWrapper& value);
  void visit(const ShapeAggregateWrapper& value);
  void visit(const extent_t& value);
  void visit(const blob_t& value);
  void visit(const std::tm& value);
  template <typename T>
  void visit(const T& value) {
    result = value < other_->Get<T>();
  }

  const gis_variant_t* other_;
};

// The visitors above, for two values of one alternative.
bool isEqual(const gis_variant_t& a, const gis_variant_t& b);
bool isLess(const gis_variant_t& a, const gis_variant_t& b);

// What one key says about two rows a and b.
enum class KeyOrder { aFirst, aNotFirst, nextKey };

// One key of the row order:
// 1. cells of different alternatives order by type code (nulls first),
//    whatever the direction;
// 2. two nulls make the rows equal: later keys are not consulted;
// 3. otherwise the less-than decides, its operands swapped for a
//    descending key. A descending key is the ascending order read from the
//    other side, never its negation: negation would put a row before itself
//    wherever two values are neither equal nor ordered, and a sort relying
//    on a strict weak order then runs off its range;
// 4. cells that are neither less nor greater leave it to the next key,
//    also when they are not equal (broken-down times that differ only in
//    the fields the less-than ignores, extents): stopping there would make
//    r0 ~ r1 and r1 ~ r2 while r2 < r0.
// NaN floats and doubles, and NaN coordinates of boxes, are neither equal
// nor ordered, so they get a place of their own: equal to each other and
// after every number (before them when descending). The order is then a
// strict weak order on every input.
KeyOrder orderByKey(const gis_variant_t& a, const gis_variant_t& b, bool descending);

// Orders stored rows of a table of cells by key columns, most significant
// first; a non-zero flag makes its key descending. Rows that no key decides
// are equal. The table must not change while the order is in use.
// REQUIRES: table.getStoredValue(column, storedRow) gives the cell, and
// descending has one flag per key.
template <typename Table>
class gis_variant_t::rowLess {
 public:
  rowLess(const Table& table, const std::vector<int>& keyColumns, const std::vector<std::int32_t>& descending)
      : table_(table), keyColumns_(keyColumns), descending_(descending) {}

  bool operator()(std::uint32_t a, std::uint32_t b) const {
    for (std::size_t k = 0; k < keyColumns_.size(); ++k) {
      int column = keyColumns_[k];
      switch (orderByKey(table_.getStoredValue(column, a), table_.getStoredValue(column, b), descending_[k] != 0)) {
        case KeyOrder::aFirst:
          return true;
        case KeyOrder::aNotFirst:
          return false;
        case KeyOrder::nextKey:
          break;
      }
    }
    return false;
  }

 private:
  const Table& table_;
  const std::vector<int>& keyColumns_;
  const std::vector<std::int32_t>& descending_;
};

}  // namespace decore

// Conversions of a variant value of any alternative to a text, a 64-bit
// integer or a double. Each visitor writes its result and clears ok when the
// alternative has no sensible conversion (ok is never set back), so one
// visitor object serves one conversion:
//   utils::StringVisitor visitor;
//   value.Accept(visitor);  // visitor.text, visitor.ok
// Unsupported alternatives give their marker text ("<Null>", "<Shape>", ...),
// the integer -2147483648 and the double -DBL_MAX.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "core/variant.h"

namespace utils {

class StringVisitor : public decore::VariantVisitor<StringVisitor> {
 public:
  decore::str_t text;
  bool ok = true;

 private:
  template <typename, typename>
  friend class decore::VariantVisitor;

  void visit(const decore::NullVariantType& value);
  void visit(const short& value);
  void visit(const int& value);
  void visit(const float& value);
  void visit(const double& value);
  void visit(const decore::StringWrapper& value);
  void visit(const decore::ShapeWrapper& value);
  void visit(const decore::ShapeAggregateWrapper& value);
  void visit(const decore::extent_t& value);
  void visit(const decore::str_t& value);
  void visit(const decore::blob_t& value);
  void visit(const std::int64_t& value);
  void visit(const std::tm& value);
  void visit(const decore::shp_t& value);
  void visit(const decore::guid_t& value);
  void visit(const decore::datetime_t& value);
  void visit(const decore::bbox_t& value);

  void unsupported(const char* marker);
  void setReal(double value);
};

class IntegerVisitor : public decore::VariantVisitor<IntegerVisitor> {
 public:
  std::int64_t value = 0;
  bool ok = true;

 private:
  template <typename, typename>
  friend class decore::VariantVisitor;

  void visit(const short& v);
  void visit(const int& v);
  void visit(const float& v);
  void visit(const double& v);
  void visit(const decore::StringWrapper& v);
  void visit(const decore::str_t& v);
  void visit(const std::int64_t& v);
  void visit(const std::tm& v);
  void visit(const decore::datetime_t& v);
  template <typename T>
  void visit(const T&) {
    unsupported();
  }

  void unsupported();
};

class DoubleVisitor : public decore::VariantVisitor<DoubleVisitor> {
 public:
  double value = 0;
  bool ok = true;

 private:
  template <typename, typename>
  friend class decore::VariantVisitor;

  void visit(const short& v);
  void visit(const int& v);
  void visit(const float& v);
  void visit(const double& v);
  void visit(const decore::StringWrapper& v);
  void visit(const decore::str_t& v);
  void visit(const std::int64_t& v);
  template <typename T>
  void visit(const T&) {
    unsupported();
  }

  void unsupported();
};

double getDouble(const decore::gis_variant_t& value, bool& ok);
std::int64_t getInteger(const decore::gis_variant_t& value, bool& ok);

}  // namespace utils

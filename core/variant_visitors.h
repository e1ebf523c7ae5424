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

class StringVisitor : public decore::gis_variant_t::Visitor {
 public:
  void Visit(const decore::NullVariantType& value) override;
  void Visit(const short& value) override;
  void Visit(const int& value) override;
  void Visit(const float& value) override;
  void Visit(const double& value) override;
  void Visit(const decore::StringWrapper& value) override;
  void Visit(const decore::ShapeWrapper& value) override;
  void Visit(const decore::ShapeAggregateWrapper& value) override;
  void Visit(const decore::extent_t& value) override;
  void Visit(const decore::str_t& value) override;
  void Visit(const decore::blob_t& value) override;
  void Visit(const std::int64_t& value) override;
  void Visit(const std::tm& value) override;
  void Visit(const decore::shp_t& value) override;
  void Visit(const decore::guid_t& value) override;
  void Visit(const decore::datetime_t& value) override;
  void Visit(const decore::bbox_t& value) override;

  decore::str_t text;
  bool ok = true;

 private:
  void unsupported(const char* marker);
  void setReal(double value);
};

class IntegerVisitor : public decore::gis_variant_t::Visitor {
 public:
  void Visit(const decore::NullVariantType& value) override;
  void Visit(const short& value) override;
  void Visit(const int& value) override;
  void Visit(const float& value) override;
  void Visit(const double& value) override;
  void Visit(const decore::StringWrapper& value) override;
  void Visit(const decore::ShapeWrapper& value) override;
  void Visit(const decore::ShapeAggregateWrapper& value) override;
  void Visit(const decore::extent_t& value) override;
  void Visit(const decore::str_t& value) override;
  void Visit(const decore::blob_t& value) override;
  void Visit(const std::int64_t& value) override;
  void Visit(const std::tm& value) override;
  void Visit(const decore::shp_t& value) override;
  void Visit(const decore::guid_t& value) override;
  void Visit(const decore::datetime_t& value) override;
  void Visit(const decore::bbox_t& value) override;

  std::int64_t value = 0;
  bool ok = true;

 private:
  void unsupported();
};

class DoubleVisitor : public decore::gis_variant_t::Visitor {
 public:
  void Visit(const decore::NullVariantType& value) override;
  void Visit(const short& value) override;
  void Visit(const int& value) override;
  void Visit(const float& value) override;
  void Visit(const double& value) override;
  void Visit(const decore::StringWrapper& value) override;
  void Visit(const decore::ShapeWrapper& value) override;
  void Visit(const decore::ShapeAggregateWrapper& value) override;
  void Visit(const decore::extent_t& value) override;
  void Visit(const decore::str_t& value) override;
  void Visit(const decore::blob_t& value) override;
  void Visit(const std::int64_t& value) override;
  void Visit(const std::tm& value) override;
  void Visit(const decore::shp_t& value) override;
  void Visit(const decore::guid_t& value) override;
  void Visit(const decore::datetime_t& value) override;
  void Visit(const decore::bbox_t& value) override;

  double value = 0;
  bool ok = true;

 private:
  void unsupported();
};

double getDouble(const decore::gis_variant_t& value, bool& ok);
std::int64_t getInteger(const decore::gis_variant_t& value, bool& ok);

}  // namespace utils

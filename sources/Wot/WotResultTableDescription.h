// The fields of a host table (QUERY_DESCRIBE_TABLE): name, field-type code,
// width, precision and nullability of each field whose host type has a
// code; the others are left out and the records stay dense.
//
// Width and precision by host type, from the field's length L (negative
// counts as 0), precision P and scale S:
//   SmallInteger, Integer, OID       P                          0
//   Single, Double                   P + 1 for P > 0, else P    S when P != 0, else 0
//   String, Date, GUID, GlobalID     L                          0
//   Geometry, Blob, Raster           0                          0
#pragma once

#include <vector>

#include "dataconn/description_results.h"
#include "sources/Wot/WotConnectionImpl.h"
#include "sources/Wot/WotUtilityClasses.h"

namespace wot_connection {

class CWotResultTableDescription : public gpzef::ResultImpl<gpzef::IResultTableDescription>,
                                   public CWotConnectionHelper {
 public:
  explicit CWotResultTableDescription(CWotConnection& connection) : CWotConnectionHelper(connection) {}

  unsigned getFieldCount() override { return static_cast<unsigned>(fields_.size()); }
  decore::str_t getFieldName(unsigned index) override { return field(index).name; }
  int getFieldType(unsigned index) override { return field(index).type; }
  int getFieldWidth(unsigned index) override { return field(index).width; }
  int getFieldPrecision(unsigned index) override { return field(index).precision; }
  bool isFieldNullable(unsigned index) override { return field(index).nullable; }

  // Reads the fields of the named table. A table the host does not have
  // fails the result with code 2 without completing it; host failures
  // raise.
  void fill(const decore::str_t& tableName);

 private:
  // The record, or one of the out-of-range answers.
  const FieldDescription& field(unsigned index);

  decore::str_t tableName_;
  std::vector<FieldDescription> fields_;
};

}  // namespace wot_connection

// What the key encoders read of a record set of the database library: its
// field count, the description of a field and the value of a field of the
// current record (the null alternative for NULL).
#pragma once

#include <cstdint>

#include "core/str.h"
#include "core/variant.h"
#include "platform/win/guid.h"

namespace zef2x0ixx {

// The database library's field type codes.
enum FieldType : std::uint32_t {
  kFieldInt16 = 1,
  kFieldInt32 = 2,
  kFieldInt64 = 3,
  kFieldFloat = 5,
  kFieldDouble = 6,
  kFieldText = 7,
};

struct RecordFieldDef {
  std::uint32_t type = 0;
  GUID id = GUID_NULL;
  decore::str_t name;
};

class IRecordSet {
 public:
  virtual ~IRecordSet() = default;
  virtual std::uint32_t getFieldCount() = 0;
  virtual RecordFieldDef getFieldDef(std::uint32_t field) = 0;
  virtual void getValue(std::uint32_t field, decore::gis_variant_t& value) = 0;
};

}  // namespace zef2x0ixx

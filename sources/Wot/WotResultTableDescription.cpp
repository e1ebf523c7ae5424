#include "sources/Wot/WotResultTableDescription.h"

#include <algorithm>

#include "core/conversions.h"
#include "dataconn/result_codes.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/win/com_wrappers.h"

namespace wot_connection {

namespace {

const FieldDescription kOutOfRange;

FieldDescription describe(host::IHostField& field, int type, LONG hostType) {
  FieldDescription description;
  description.type = type;
  description.name = utils::bstrtToString(win::getText([&](BSTR* name) { return field.get_Name(name); }));
  VARIANT_BOOL nullable = VARIANT_FALSE;
  LONG length = 0, precision = 0, scale = 0;
  win::checkCall(field.get_IsNullable(&nullable));
  win::checkCall(field.get_Length(&length));
  win::checkCall(field.get_Precision(&precision));
  win::checkCall(field.get_Scale(&scale));
  description.nullable = nullable != VARIANT_FALSE;
  switch (hostType) {
    case host::kFieldSmallInteger:
    case host::kFieldInteger:
    case host::kFieldOID:
      description.width = precision;
      break;
    case host::kFieldSingle:
    case host::kFieldDouble:
      description.width = precision > 0 ? precision + 1 : precision;
      description.precision = precision != 0 ? scale : 0;
      break;
    case host::kFieldString:
    case host::kFieldDate:
    case host::kFieldGUID:
    case host::kFieldGlobalID:
      description.width = std::max<LONG>(length, 0);
      break;
    default:
      break;
  }
  return description;
}

}  // namespace

const FieldDescription& CWotResultTableDescription::field(unsigned index) {
  return isSucceeded() && index < fields_.size() ? fields_[index] : kOutOfRange;
}

void CWotResultTableDescription::fill(const decore::str_t& tableName) {
  tableName_ = tableName;
  win::ComPtr<host::IHostTable> table = openTable(tableName);
  if (!table) return setFailed(gpzef::result_code::kNotFound, u"Can't open table");
  win::ComPtr<host::IHostFields> fields;
  win::checkCall(table->get_Fields(fields.put()));
  LONG count = 0;
  win::checkCall(win::require(fields)->get_FieldCount(&count));
  std::vector<FieldDescription> described;
  described.reserve(std::max<LONG>(count, 0));
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<host::IHostField> field;
    win::checkCall(fields->get_Field(i, field.put()));
    LONG hostType = -1;
    win::checkCall(win::require(field)->get_Type(&hostType));
    int type = mapHostFieldType(hostType);
    if (type >= 0) described.push_back(describe(*field.get(), type, hostType));
  }
  fields_ = std::move(described);
}

}  // namespace wot_connection

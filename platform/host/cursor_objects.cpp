// Query filters, cursors over the rows of a table, rows and selections.
#include <algorithm>

#include "platform/host/host_objects.h"
#include "platform/win/bstr.h"

namespace host {

HRESULT QueryFilterObject::put_SubFields(BSTR fields) {
  return callWith(
      "IHostQueryFilter.put_SubFields", [&] { return argumentText(fields); },
      [&] {
        subFields_ = bstrText(fields);
        return S_OK;
      });
}

HRESULT QueryFilterObject::get_SubFields(BSTR* fields) {
  return getText("IHostQueryFilter.get_SubFields", fields, subFields_);
}

CursorObject::CursorObject(std::shared_ptr<Korvane> korvane, DatasetInfo dataset, std::vector<int> fields,
                           bool recycling, std::optional<std::vector<LONG>> oids)
    : korvane_(std::move(korvane)),
      dataset_(std::move(dataset)),
      fields_(std::move(fields)),
      fieldList_(make<FieldsObject>(dataset_, fields_)),
      recycling_(recycling),
      oids_(std::move(oids)) {
  std::string sql = "SELECT oid";
  for (int field : fields_) {
    sql += ", " + Korvane::column(dataset_, field);
    types_.push_back(dataset_.fields[field].type);
  }
  sql += " FROM " + Korvane::rowsTable(dataset_.id) + (oids_ ? " WHERE oid = ?" : " ORDER BY oid");
  statement_ = std::make_unique<Statement>(korvane_->db(), sql);
}

CursorObject::~CursorObject() = default;

HRESULT CursorObject::get_Fields(IHostFields** fields) {
  return callOut("IHostCursor.get_Fields", fields, [&] { return handOut(fieldList_, fields); });
}

HRESULT CursorObject::FindField(BSTR name, LONG* index) {
  if (!index) return E_POINTER;
  return callWith(
      "IHostCursor.FindField", [&] { return argumentText(name); }, [&] { return fieldList_->FindField(name, index); });
}

bool CursorObject::stepToNextRow() {
  if (!oids_) return statement_->step();
  while (nextOid_ < oids_->size()) {
    statement_->reset();
    statement_->bind(1, std::int64_t{(*oids_)[nextOid_++]});
    if (statement_->step()) return true;
  }
  return false;
}

HRESULT CursorObject::NextRow(IHostRow** row) {
  return callOut("IHostCursor.NextRow", row, [&] {
    if (!stepToNextRow()) return S_OK;
    win::ComPtr<RowObject> target = recycling_ && recycled_ ? recycled_ : make<RowObject>(korvane_, fieldList_);
    if (recycling_) recycled_ = target;
    target->load(*statement_, types_);
    *row = target.detach();
    return S_OK;
  });
}

RowObject::~RowObject() { clearValues(); }

void RowObject::clearValues() {
  for (VARIANT& value : values_) VariantClear(&value);
}

void RowObject::load(const Statement& statement, const std::vector<LONG>& types) {
  clearValues();
  values_.resize(types.size());
  oid_ = static_cast<LONG>(statement.integer(0));
  for (std::size_t i = 0; i < types.size(); ++i) {
    VARIANT& value = values_[i];
    VariantInit(&value);
    int column = static_cast<int>(i) + 1;
    if (statement.isNull(column)) {
      value.vt = VT_NULL;
      continue;
    }
    switch (types[i]) {
      case kFieldSmallInteger:
        value.vt = VT_I2;
        value.iVal = static_cast<std::int16_t>(statement.integer(column));
        break;
      case kFieldInteger:
      case kFieldOID:
        value.vt = VT_I4;
        value.lVal = static_cast<LONG>(statement.integer(column));
        break;
      case kFieldSingle:
        value.vt = VT_R4;
        value.fltVal = static_cast<float>(statement.real(column));
        break;
      case kFieldDouble:
        value.vt = VT_R8;
        value.dblVal = statement.real(column);
        break;
      case kFieldDate:
        value.vt = VT_DATE;
        value.date = statement.real(column);
        break;
      case kFieldString:
      case kFieldGUID:
      case kFieldGlobalID:
        value.bstrVal = utf8ToBstr(statement.text(column));
        value.vt = VT_BSTR;
        break;
      case kFieldGeometry:
        value.punkVal =
            static_cast<IHostShapeExport*>(new ShapeObject(statement.blob(column), statement.bytes(column)));
        value.vt = VT_UNKNOWN;
        break;
      case kFieldBlob:
        value.punkVal =
            static_cast<IHostMemoryBlob*>(new MemoryBlobObject(statement.blob(column), statement.bytes(column)));
        value.vt = VT_UNKNOWN;
        break;
      case kFieldRaster: {
        auto id = static_cast<LONG>(statement.integer(column));
        value.punkVal = static_cast<IHostRasterValue*>(new RasterValueObject(id, korvane_->rasterName(id)));
        value.vt = VT_UNKNOWN;
        break;
      }
      default:
        value.vt = VT_NULL;
        break;
    }
  }
}

HRESULT RowObject::get_OID(LONG* oid) { return getValue("IHostRow.get_OID", oid, oid_); }

HRESULT RowObject::get_Fields(IHostFields** fields) {
  return callOut("IHostRow.get_Fields", fields, [&] { return handOut(fields_, fields); });
}

HRESULT RowObject::get_Value(LONG index, VARIANT* value) {
  if (!value) return E_POINTER;
  return callWith(
      "IHostRow.get_Value", [&] { return argumentText(index); },
      [&] {
        if (index < 0 || index >= static_cast<LONG>(values_.size())) return E_INVALIDARG;
        VariantInit(value);
        return VariantCopy(value, &values_[index]);
      });
}

HRESULT SelectionSetObject::AddList(LONG count, LONG* oids) {
  return callWith(
      "IHostSelectionSet.AddList", [&] { return argumentText(count); },
      [&] {
        if (count < 0 || (count > 0 && !oids)) return E_INVALIDARG;
        oids_.insert(oids_.end(), oids, oids + count);
        return S_OK;
      });
}

HRESULT SelectionSetObject::get_Count(LONG* count) {
  return getValue("IHostSelectionSet.get_Count", count, static_cast<LONG>(oids_.size()));
}

HRESULT SelectionSetObject::Search(IHostQueryFilter* filter, VARIANT_BOOL recycling, IHostCursor** cursor) {
  return callOut("IHostSelectionSet.Search", cursor, [&] {
    std::vector<LONG> ordered = oids_;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    *cursor = make<CursorObject>(korvane_, dataset_, owner_->selectedFields(filter), recycling != VARIANT_FALSE,
                                 std::move(ordered))
                  .detach();
    return S_OK;
  });
}

}  // namespace host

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
      recycling_(recycling) {
  std::string sql = "SELECT oid";
  for (int field : fields_) {
    sql += ", " + Korvane::column(dataset_, field);
    types_.push_back(dataset_.fields[field].type);
  }
  sql += " FROM " + Korvane::rowsTable(dataset_.id);
  // A selection is one statement, so that its rows are read in one
  // transaction rather than one each.
  if (oids) sql += " WHERE oid IN (SELECT value FROM json_each(?1))";
  statement_ = std::make_unique<Statement>(korvane_->db(), sql + " ORDER BY oid");
  if (oids) {
    std::string list = "[";
    for (LONG oid : *oids) list += (list.size() > 1 ? "," : "") + std::to_string(oid);
    statement_->bind(1, list + "]");
  }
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

HRESULT CursorObject::NextRow(IHostRow** row) {
  return callOut("IHostCursor.NextRow", row, [&] {
    if (!statement_->step()) return S_OK;
    win::ComPtr<RowObject> target = recycling_ && recycled_ ? recycled_ : make<RowObject>(korvane_, fieldList_);
    if (recycling_) recycled_ = target;
    target->load(*statement_, types_);
    *row = target.detach();
    return S_OK;
  });
}

void RowObject::load(const Statement& statement, const std::vector<LONG>& types) {
  cells_.resize(types.size());
  oid_ = static_cast<LONG>(statement.integer(0));
  for (std::size_t i = 0; i < types.size(); ++i) {
    Cell& cell = cells_[i];
    const int column = static_cast<int>(i) + 1;
    cell.type = types[i];
    cell.isNull = statement.isNull(column);
    if (cell.isNull) continue;
    switch (cell.type) {
      case kFieldSingle:
      case kFieldDouble:
      case kFieldDate:
        cell.real = statement.real(column);
        break;
      case kFieldString:
      case kFieldGUID:
      case kFieldGlobalID:
        cell.bytes.assign(statement.text(column));
        break;
      case kFieldGeometry:
      case kFieldBlob:
        cell.bytes.assign(static_cast<const char*>(statement.blob(column)),
                          static_cast<std::size_t>(statement.bytes(column)));
        break;
      default:
        cell.integer = statement.integer(column);
        break;
    }
  }
}

void RowObject::makeValue(Cell& cell, VARIANT& value) {
  if (cell.isNull) {
    value.vt = VT_NULL;
    return;
  }
  switch (cell.type) {
    case kFieldSmallInteger:
      value.vt = VT_I2;
      value.iVal = static_cast<std::int16_t>(cell.integer);
      break;
    case kFieldInteger:
    case kFieldOID:
      value.vt = VT_I4;
      value.lVal = static_cast<LONG>(cell.integer);
      break;
    case kFieldSingle:
      value.vt = VT_R4;
      value.fltVal = static_cast<float>(cell.real);
      break;
    case kFieldDouble:
      value.vt = VT_R8;
      value.dblVal = cell.real;
      break;
    case kFieldDate:
      value.vt = VT_DATE;
      value.date = cell.real;
      break;
    case kFieldString:
    case kFieldGUID:
    case kFieldGlobalID:
      value.bstrVal = utf8ToBstr(cell.bytes);
      value.vt = VT_BSTR;
      break;
    case kFieldGeometry:
      if (cell.shape && !cell.shape->isShared()) {
        cell.shape->refill(cell.bytes.data(), cell.bytes.size());
      } else {
        cell.shape = make<ShapeObject>(cell.bytes.data(), cell.bytes.size());
      }
      value.punkVal = static_cast<IHostShapeExport*>(cell.shape.get());
      value.punkVal->AddRef();
      value.vt = VT_UNKNOWN;
      break;
    case kFieldBlob:
      value.punkVal = static_cast<IHostMemoryBlob*>(new MemoryBlobObject(cell.bytes.data(), cell.bytes.size()));
      value.vt = VT_UNKNOWN;
      break;
    case kFieldRaster: {
      auto id = static_cast<LONG>(cell.integer);
      value.punkVal = static_cast<IHostRasterValue*>(new RasterValueObject(id, korvane_->rasterName(id)));
      value.vt = VT_UNKNOWN;
      break;
    }
    default:
      value.vt = VT_NULL;
      break;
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
        if (index < 0 || index >= static_cast<LONG>(cells_.size())) return E_INVALIDARG;
        VariantInit(value);
        makeValue(cells_[index], *value);
        return S_OK;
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

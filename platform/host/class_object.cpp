// Tables and feature classes: their fields, indexes, rows, spatial facts
// and load mode. The storage switch is in storage_takeover.cpp.
#include "core/exception.h"
#include "platform/host/extent_builder.h"
#include "platform/host/host_objects.h"
#include "platform/win/bstr.h"
#include "platform/win/codepage.h"

namespace host {

// Decides which interfaces this object admits to. A feature class admits to all of them, while any
// other type withholds the feature class, geodata and extent update interfaces. Methods that need
// a geometry field, such as UpdateExtent, rely on this.
bool ClassObject::offers(REFIID iid) const {
  if (info_.type == kFeatureClassType) return true;
  return !IsEqualGUID(iid, IHostFeatureClass::iid) && !IsEqualGUID(iid, IGeoDataset::iid) &&
         !IsEqualGUID(iid, IHostExtentUpdate::iid);
}

// Turns a filter's field list into positions in info_.fields for the cursor. The object ID
// position comes first whether or not the list asks for it, and the rest follow in the order they
// are named. No filter, an unreadable list, an empty one or a lone "*" gives the full set: with
// the object ID at position 2 of four fields, that is 2, 0, 1, 3.
std::vector<int> ClassObject::selectedFields(IHostQueryFilter* filter) const {
  std::vector<int> all;
  int oid = info_.oidField();
  all.push_back(oid);
  for (int i = 0; i < static_cast<int>(info_.fields.size()); ++i) {
    if (i != oid) all.push_back(i);
  }
  if (!filter) return all;
  BSTR text = nullptr;
  if (FAILED(filter->get_SubFields(&text))) return all;
  std::u16string list = bstrText(text);
  SysFreeString(text);
  if (list.empty() || list == u"*") return all;

  // Field names may hold "," themselves: at each place take the longest
  // name that ends at a "," or at the end of the list.
  std::vector<int> chosen{oid};
  // Adds a position once. A repeated name, or a "*" after named fields, thus neither duplicates a
  // column nor moves one already chosen.
  auto choose = [&](int field) {
    for (int taken : chosen) {
      if (taken == field) return;
    }
    chosen.push_back(field);
  };
  std::size_t at = 0;
  // Each pass starts at the first character of an entry. With fields "A", "A,B" and "C", the list
  // "A,B,C" matches "A" at 0, then prefers the longer "A,B", so the next pass starts at 4 and
  // finds "C".
  while (at <= list.size()) {
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < static_cast<int>(info_.fields.size()); ++i) {
      const std::u16string& name = info_.fields[i].name;
      std::size_t end = at + name.size();
      // The test of end against the list size must come before list[end] is read. The check for a
      // following comma keeps a field "AB" from matching the start of an entry "ABC".
      if (name.size() >= bestLength && end <= list.size() && list.compare(at, name.size(), name) == 0 &&
          (end == list.size() || list[end] == u',')) {
        best = i;
        bestLength = name.size();
      }
    }
    std::size_t next;
    if (best >= 0) {
      choose(best);
      next = at + bestLength;
    } else {
      // No field name fits here, so the entry is cut at the next comma. A "*" among other entries
      // brings in the remaining fields, and an unknown name is skipped without an error.
      next = list.find(u',', at);
      if (list.compare(at, next == std::u16string::npos ? std::u16string::npos : next - at, u"*") == 0) {
        for (int field : all) choose(field);
      }
      // Without this the step below would wrap npos round to 0 and the loop would start over. From
      // list.size() it moves past the end and stops.
      if (next == std::u16string::npos) next = list.size();
    }
    at = next + 1;
  }
  return chosen;
}

HRESULT ClassObject::FindField(BSTR name, LONG* index) {
  if (!index) return E_POINTER;
  return callWith(
      "IHostClass.FindField", [&] { return argumentText(name); },
      [&] {
        *index = info_.findField(bstrText(name));
        return S_OK;
      });
}

HRESULT ClassObject::get_Fields(IHostFields** fields) {
  return callOut("IHostClass.get_Fields", fields, [&] {
    *fields = make<FieldsObject>(info_, std::vector<int>{}).detach();
    return S_OK;
  });
}

HRESULT ClassObject::get_Indexes(IHostIndexes** indexes) {
  return callOut("IHostClass.get_Indexes", indexes, [&] {
    std::vector<win::ComPtr<IHostIndex>> list;
    // The list is asked of the korvane on every call, not kept in this object, so the collection
    // handed out reflects the indexes listed at that moment.
    for (const IndexInfo& index : workspace_->korvane()->listedIndexes(info_)) {
      list.push_back(makeAs<IHostIndex, IndexObject>(index, info_));
    }
    *indexes = make<IndexesObject>(std::move(list)).detach();
    return S_OK;
  });
}

// Copies a caller's index object into an IndexInfo, checks it against the class and stores it. All
// checks come before the transaction starts, so a rejected index writes nothing.
HRESULT ClassObject::AddIndex(IHostIndex* index) {
  return call("IHostClass.AddIndex", [&]() -> HRESULT {
    if (!index) return E_POINTER;
    IndexInfo info;
    BSTR name = nullptr;
    VARIANT_BOOL unique = VARIANT_FALSE, ascending = VARIANT_TRUE;
    win::ComPtr<IHostFields> fields;
    if (FAILED(index->get_Name(&name)) || FAILED(index->get_IsUnique(&unique)) ||
        FAILED(index->get_IsAscending(&ascending)) || FAILED(index->get_Fields(fields.put()))) {
      return failCall(E_INVALIDARG, "the index cannot be read");
    }
    info.name = bstrText(name);
    SysFreeString(name);
    info.unique = unique != VARIANT_FALSE;
    info.ascending = ascending != VARIANT_FALSE;
    if (info.name.empty()) return failCall(E_INVALIDARG, "an index needs a name");
    // The count stays 0 when the index has no field list or the list fails to report its size, so
    // both cases end in the same error as an empty list.
    LONG count = 0;
    if (fields) fields->get_FieldCount(&count);
    if (count == 0) return failCall(E_INVALIDARG, "an index needs at least one field");
    for (LONG i = 0; i < count; ++i) {
      win::ComPtr<IHostField> field;
      BSTR fieldName = nullptr;
      if (FAILED(fields->get_Field(i, field.put())) || !field || FAILED(field->get_Name(&fieldName))) {
        return failCall(E_INVALIDARG, "the index's fields cannot be read");
      }
      // Fields are matched by name, so the index may carry field objects that did not come from
      // this class. What is stored is the position in this class, in the index's own field order.
      int position = info_.findField(bstrText(fieldName));
      // The text is copied before the BSTR is freed because the error message below still needs
      // it.
      std::string text = win::fromUtf16(bstrText(fieldName));
      SysFreeString(fieldName);
      if (position < 0) return failCall(E_INVALIDARG, "the class has no field \"" + text + "\"");
      info.fields.push_back(position);
    }
    Korvane& korvane = *workspace_->korvane();
    for (const IndexInfo& existing : workspace_->korvane()->listedIndexes(info_)) {
      if (existing.name == info.name) {
        return failCall(E_INVALIDARG, "an index named \"" + win::fromUtf16(info.name) + "\" exists");
      }
    }
    // The commit is the last step, so an exception from addIndex leaves before it is reached.
    Transaction transaction(korvane.db());
    korvane.addIndex(info_.id, info);
    transaction.commit();
    return S_OK;
  });
}

HRESULT ClassObject::get_HasOID(VARIANT_BOOL* hasOID) {
  return getValue("IHostClass.get_HasOID", hasOID, variantBool(info_.oidField() >= 0));
}

HRESULT ClassObject::get_OIDFieldName(BSTR* name) {
  return callOut("IHostClass.get_OIDFieldName", name, [&] {
    int oid = info_.oidField();
    *name = allocBstr(oid >= 0 ? info_.fields[oid].name : std::u16string());
    return S_OK;
  });
}

// The filter is not consulted: the count covers the whole class.
HRESULT ClassObject::get_RowCount(IHostQueryFilter* filter, LONG* count) {
  if (!count) return E_POINTER;
  return call("IHostTable.get_RowCount", [&] {
    *count = static_cast<LONG>(workspace_->korvane()->rowCount(info_.id));
    return S_OK;
  });
}

HRESULT ClassObject::Search(IHostQueryFilter* filter, VARIANT_BOOL recycling, IHostCursor** cursor) {
  return callOut("IHostTable.Search", cursor, [&] {
    *cursor = make<CursorObject>(workspace_->korvane(), info_, selectedFields(filter), recycling != VARIANT_FALSE,
                                 std::nullopt)
                  .detach();
    return S_OK;
  });
}

// Kind and option only go into the recorded argument text, and the workspace argument is not used.
// The selection works on this class's own korvane.
HRESULT ClassObject::Select(IHostQueryFilter* filter, LONG kind, LONG option, IWorkspace* workspace,
                            IHostSelectionSet** selection) {
  return callOutWith(
      "IHostTable.Select", [&] { return argumentText(kind) + "," + argumentText(option); }, selection,
      [&]() -> HRESULT {
        if (filter) return failCall(E_INVALIDARG, "selections by a filter are not served");
        *selection = make<SelectionSetObject>(win::ComPtr<ClassObject>(this), workspace_->korvane(), info_).detach();
        return S_OK;
      });
}

HRESULT ClassObject::get_ShapeType(LONG* geometryType) {
  return getValue("IHostFeatureClass.get_ShapeType", geometryType, info_.geometryType);
}

HRESULT ClassObject::get_ShapeFieldName(BSTR* name) {
  return callOut("IHostFeatureClass.get_ShapeFieldName", name, [&] {
    int shape = info_.shapeField();
    *name = allocBstr(shape >= 0 ? info_.fields[shape].name : std::u16string());
    return S_OK;
  });
}

HRESULT ClassObject::get_FeatureDataset(IHostFeatureDataset** featureDataset) {
  return callOut("IHostFeatureClass.get_FeatureDataset", featureDataset, [&] {
    // An id of 0 means the class stands alone: nothing is assigned and the call still succeeds.
    if (info_.featureDataset) {
      *featureDataset = make<FeatureDataset>(workspace_, workspace_->korvane()->dataset(info_.featureDataset)).detach();
    }
    return S_OK;
  });
}

HRESULT ClassObject::get_Name(BSTR* name) { return getText("IHostDataset.get_Name", name, info_.name); }

HRESULT ClassObject::get_FullName(IHostName** fullName) {
  return callOut("IHostDataset.get_FullName", fullName, [&] {
    *fullName = make<DatasetNameObject>(workspace_, info_.id, info_.name).detach();
    return S_OK;
  });
}

HRESULT ClassObject::get_Type(LONG* type) { return getValue("IHostDataset.get_Type", type, info_.type); }

HRESULT ClassObject::get_Workspace(IWorkspace** workspace) {
  return callOut("IHostDataset.get_Workspace", workspace, [&] { return handOut(workspace_, workspace); });
}

HRESULT ClassObject::get_SpatialReference(IHostSpatialReference** reference) {
  return callOut("IGeoDataset.get_SpatialReference", reference, [&] {
    if (info_.spatialReference) *reference = make<SpatialReferenceObject>(*info_.spatialReference).detach();
    return S_OK;
  });
}

HRESULT ClassObject::get_Extent(IHostEnvelope** extent) {
  return callOut("IGeoDataset.get_Extent", extent, [&] {
    // The extent is read from the korvane again because UpdateExtent stores the new one there and
    // leaves info_ unchanged.
    std::optional<Extent> stored = workspace_->korvane()->dataset(info_.id).extent;
    if (stored) *extent = make<EnvelopeObject>(*stored).detach();
    return S_OK;
  });
}

HRESULT ClassObject::SetMode(LONG mode) {
  return callWith(
      "IHostLoadMode.SetMode", [&] { return argumentText(mode); },
      [&] {
        // Only 1 and 2 are accepted; any other value leaves the current mode as it was.
        if (mode != 1 && mode != 2) return E_INVALIDARG;
        mode_ = mode;
        return S_OK;
      });
}

// Recomputes the extent from every stored shape and saves it. It needs a class with a shape field,
// since that field's column is what it reads. Rows with a null shape are left out by the query.
HRESULT ClassObject::UpdateExtent() {
  return call("IHostExtentUpdate.UpdateExtent", [&] {
    Korvane& korvane = *workspace_->korvane();
    int shape = info_.shapeField();
    ExtentBuilder builder;
    Statement shapes(korvane.db(), "SELECT " + Korvane::column(info_, shape) + " FROM " + Korvane::rowsTable(info_.id) +
                                       " WHERE " + Korvane::column(info_, shape) + " IS NOT NULL");
    decore::shp_t record;
    while (shapes.step()) {
      record.assignBytes(shapes.blob(0), static_cast<std::uint32_t>(shapes.bytes(0)));
      // Only a failed record check is reported as damage. It ends the scan before the transaction
      // below begins, so one bad shape leaves the previously stored extent in place.
      try {
        record.checkRecord();  // before any section of it is read
      } catch (const decore::RootException&) {
        return failCall(kUserFault, korvane.folder().string() + ": a shape of \"" + win::fromUtf16(info_.name) +
                                        "\" is damaged");
      }
      builder.add(record);
    }
    // The transaction is opened only once the scan is complete, so it spans just the write of the
    // result.
    Transaction transaction(korvane.db());
    korvane.setExtent(info_.id, builder.extent());
    transaction.commit();
    return S_OK;
  });
}

}  // namespace host

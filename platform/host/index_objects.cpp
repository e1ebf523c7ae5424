// Attribute indexes and the lists of them a class hands out.
#include "platform/host/host_objects.h"

namespace host {

// The fields object is built here from the dataset and info.fields, so get_Fields hands out this
// one object instead of making a new one on each call.
IndexObject::IndexObject(const IndexInfo& info, const DatasetInfo& dataset)
    : name_(info.name),
      unique_(info.unique),
      ascending_(info.ascending),
      fields_(makeAs<IHostFields, FieldsObject>(dataset, info.fields)) {}

HRESULT IndexObject::get_Name(BSTR* name) { return getText("IHostIndex.get_Name", name, name_); }

HRESULT IndexObject::get_IsUnique(VARIANT_BOOL* unique) {
  return getValue("IHostIndex.get_IsUnique", unique, variantBool(unique_));
}

HRESULT IndexObject::get_IsAscending(VARIANT_BOOL* ascending) {
  return getValue("IHostIndex.get_IsAscending", ascending, variantBool(ascending_));
}

HRESULT IndexObject::get_Fields(IHostFields** fields) {
  return callOut("IHostIndex.get_Fields", fields, [&] { return handOut(fields_, fields); });
}

// The setters change this object's members alone and write nothing to the catalog, so an index
// made empty by CLSID can be filled in step by step before it is used.
HRESULT IndexObject::put_Name(BSTR name) {
  return callWith(
      "IHostIndex.put_Name", [&] { return argumentText(name); },
      [&] {
        name_ = bstrText(name);
        return S_OK;
      });
}

HRESULT IndexObject::put_IsUnique(VARIANT_BOOL unique) {
  return callWith(
      "IHostIndex.put_IsUnique", [&] { return argumentText(unique); },
      [&] {
        // Comparing with VARIANT_FALSE takes every nonzero value as true, so a caller that passes
        // 1 instead of VARIANT_TRUE (-1) still sets the flag.
        unique_ = unique != VARIANT_FALSE;
        return S_OK;
      });
}

HRESULT IndexObject::put_IsAscending(VARIANT_BOOL ascending) {
  return callWith(
      "IHostIndex.put_IsAscending", [&] { return argumentText(ascending); },
      [&] {
        ascending_ = ascending != VARIANT_FALSE;
        return S_OK;
      });
}

HRESULT IndexObject::put_Fields(IHostFields* fields) {
  return call("IHostIndex.put_Fields", [&] {
    // The new fields object replaces the earlier one whole; nothing is merged, and the fields are
    // not checked against a dataset.
    fields_ = win::ComPtr<IHostFields>(fields);
    return S_OK;
  });
}

HRESULT IndexesObject::get_IndexCount(LONG* count) {
  return getValue("IHostIndexes.get_IndexCount", count, static_cast<LONG>(indexes_.size()));
}

HRESULT IndexesObject::get_Index(LONG index, IHostIndex** hostIndex) {
  return callOutWith(
      "IHostIndexes.get_Index", [&] { return argumentText(index); }, hostIndex,
      [&] {
        // Valid positions run from 0 to the count less one: with three indexes, 2 is accepted
        // while 3 and -1 give E_INVALIDARG. The size is cast to LONG so that the comparison stays
        // signed.
        if (index < 0 || index >= static_cast<LONG>(indexes_.size())) return E_INVALIDARG;
        return handOut(indexes_[index], hostIndex);
      });
}

// The new list is built from indexes_ as it stands; no index is cloned on its own here.
HRESULT IndexesObject::cloneObject(IClone** copy) {
  return callOut("IClone.cloneObject", copy, [&] {
    *copy = make<IndexesObject>(indexes_).detach();
    return S_OK;
  });
}

HRESULT IndexesObject::assignFrom(IClone*) { return E_NOTIMPL; }

HRESULT IndexesObject::isEqualTo(IClone*, VARIANT_BOOL*) { return E_NOTIMPL; }

// Identity means the same object, not the same contents, so a clone answers false, and so does a
// null other. The cast to IClone makes both sides of the comparison the same interface pointer.
HRESULT IndexesObject::isIdenticalTo(IClone* other, VARIANT_BOOL* identical) {
  if (!identical) return E_POINTER;
  *identical = variantBool(other == static_cast<IClone*>(this));
  return S_OK;
}

}  // namespace host

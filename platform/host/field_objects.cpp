// Field lists, fields and their geometry and raster definitions.
#include "platform/host/host_objects.h"
#include "platform/win/bstr.h"

namespace host {

// An empty position list selects every field in the dataset's order; otherwise the listed fields
// are taken in list order, repeats included. With positions {2, 0}, index 0 of this object is the
// dataset's field 2. The positions index dataset.fields without a range check, so the caller must
// keep them valid.
FieldsObject::FieldsObject(const DatasetInfo& dataset, const std::vector<int>& positions) {
  auto add = [&](int position) {
    const FieldInfo& field = dataset.fields[position];
    fields_.push_back(makeAs<IHostField, FieldObject>(field, dataset.spatialReference, dataset.geometryType));
    // Both lists grow together, one entry each per field, so that an index FindField takes from
    // names_ also fits fields_.
    names_.push_back(field.name);
  };
  if (positions.empty()) {
    for (int i = 0; i < static_cast<int>(dataset.fields.size()); ++i) add(i);
  } else {
    for (int position : positions) add(position);
  }
}

HRESULT FieldsObject::get_FieldCount(LONG* count) {
  return getValue("IHostFields.get_FieldCount", count, static_cast<LONG>(fields_.size()));
}

HRESULT FieldsObject::get_Field(LONG index, IHostField** field) {
  return callOutWith(
      "IHostFields.get_Field", [&] { return argumentText(index); }, field,
      [&] {
        // With three fields, index 2 is served and 3 gives E_INVALIDARG. The negative test is
        // needed because the subscript would turn -1 into a huge unsigned number.
        if (index < 0 || index >= static_cast<LONG>(fields_.size())) return E_INVALIDARG;
        return handOut(fields_[index], field);
      });
}

// An unknown name is no failure: the call returns S_OK and the index is -1, so callers must test
// the index as well. The comparison is exact, case included, and of two fields with one name the
// first is found.
HRESULT FieldsObject::FindField(BSTR name, LONG* index) {
  if (!index) return E_POINTER;
  return callWith(
      "IHostFields.FindField", [&] { return argumentText(name); },
      [&] {
        std::u16string wanted = bstrText(name);
        *index = -1;
        for (std::size_t i = 0; i < names_.size(); ++i) {
          if (names_[i] == wanted) {
            *index = static_cast<LONG>(i);
            break;
          }
        }
        return S_OK;
      });
}

HRESULT FieldsObject::AddField(IHostField* field) {
  return call("IHostFieldsEdit.AddField", [&]() -> HRESULT {
    // The name is fetched before either list changes, so a field whose get_Name fails leaves both
    // lists as they were. FindField later searches the name as it was at this moment and does not
    // ask the field again.
    if (!field) return E_POINTER;
    BSTR name = nullptr;
    if (HRESULT hr = field->get_Name(&name); FAILED(hr)) return hr;
    names_.push_back(bstrText(name));
    SysFreeString(name);
    fields_.emplace_back(field);
    return S_OK;
  });
}

HRESULT FieldObject::get_Name(BSTR* name) { return getText("IHostField.get_Name", name, info_.name); }

HRESULT FieldObject::get_Type(LONG* type) { return getValue("IHostField.get_Type", type, info_.type); }

HRESULT FieldObject::get_IsNullable(VARIANT_BOOL* nullable) {
  return getValue("IHostField.get_IsNullable", nullable, variantBool(info_.nullable));
}

HRESULT FieldObject::get_Length(LONG* length) { return getValue("IHostField.get_Length", length, info_.length); }

HRESULT FieldObject::get_Precision(LONG* precision) {
  return getValue("IHostField.get_Precision", precision, info_.precision);
}

HRESULT FieldObject::get_Scale(LONG* scale) { return getValue("IHostField.get_Scale", scale, info_.scale); }

// A field of another type also gives S_OK, but no definition object is made, so a caller has to
// test the pointer and not just the result. detach gives the new object's reference to the caller.
HRESULT FieldObject::get_GeometryDef(IHostGeometryDef** definition) {
  return callOut("IHostField.get_GeometryDef", definition, [&] {
    if (info_.type == kFieldGeometry) *definition = make<GeometryDefObject>(info_, reference_, geometryType_).detach();
    return S_OK;
  });
}

HRESULT FieldObject::get_RasterDef(IHostRasterDef** definition) {
  return callOut("IField2.get_RasterDef", definition, [&] {
    // As with get_GeometryDef, a field without raster information succeeds without making an
    // object.
    if (info_.raster) *definition = make<RasterDefObject>(*info_.raster).detach();
    return S_OK;
  });
}

HRESULT GeometryDefObject::get_GeometryType(LONG* geometryType) {
  return getValue("IHostGeometryDef.get_GeometryType", geometryType, geometryType_);
}

HRESULT GeometryDefObject::get_HasZ(VARIANT_BOOL* hasZ) {
  return getValue("IHostGeometryDef.get_HasZ", hasZ, variantBool(field_.hasZ));
}

HRESULT GeometryDefObject::get_HasM(VARIANT_BOOL* hasM) {
  return getValue("IHostGeometryDef.get_HasM", hasM, variantBool(field_.hasM));
}

HRESULT GeometryDefObject::get_GridCount(LONG* count) {
  return getValue("IHostGeometryDef.get_GridCount", count, static_cast<LONG>(field_.gridSizes.size()));
}

// Levels count from 0 up to get_GridCount minus one: with a single grid size, level 0 is answered
// and level 1 gives E_INVALIDARG, leaving *size untouched.
HRESULT GeometryDefObject::get_GridSize(LONG level, double* size) {
  if (!size) return E_POINTER;
  return callWith(
      "IHostGeometryDef.get_GridSize", [&] { return argumentText(level); },
      [&] {
        if (level < 0 || level >= static_cast<LONG>(field_.gridSizes.size())) return E_INVALIDARG;
        *size = field_.gridSizes[level];
        return S_OK;
      });
}

HRESULT GeometryDefObject::get_SpatialReference(IHostSpatialReference** reference) {
  return callOut("IHostGeometryDef.get_SpatialReference", reference, [&] {
    // A missing spatial reference is a success without an object, not an error.
    if (reference_) *reference = make<SpatialReferenceObject>(*reference_).detach();
    return S_OK;
  });
}

HRESULT RasterDefObject::get_IsManaged(VARIANT_BOOL* managed) {
  return getValue("IHostRasterDef.get_IsManaged", managed, variantBool(info_.managed));
}

HRESULT RasterDefObject::get_Description(BSTR* description) {
  return getText("IHostRasterDef.get_Description", description, info_.description);
}

HRESULT RasterDefObject::get_SpatialReference(IHostSpatialReference** reference) {
  return callOut("IHostRasterDef.get_SpatialReference", reference, [&] {
    // This is the raster's own reference, taken from its raster information and not from the
    // dataset that holds the field.
    if (info_.spatialReference) *reference = make<SpatialReferenceObject>(*info_.spatialReference).detach();
    return S_OK;
  });
}

}  // namespace host

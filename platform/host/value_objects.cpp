// The objects that row values hold: shapes, memory blobs and rasters.
#include <cstring>

#include "platform/host/host_objects.h"

namespace host {

ShapeObject::ShapeObject(const void* record, std::size_t size)
    : record_(static_cast<const BYTE*>(record), static_cast<const BYTE*>(record) + size) {}

void ShapeObject::refill(const void* record, std::size_t size) {
  record_.assign(static_cast<const BYTE*>(record), static_cast<const BYTE*>(record) + size);
}

HRESULT ShapeObject::get_ExportSize(LONG* bytes) {
  return getValue("IHostShapeExport.get_ExportSize", bytes, static_cast<LONG>(record_.size()));
}

HRESULT ShapeObject::get_ShapeType(LONG* type) {
  if (!type) return E_POINTER;
  return call("IHostShapeExport.get_ShapeType", [&] {
    std::uint32_t word = 0;
    if (record_.size() >= 4) std::memcpy(&word, record_.data(), 4);
    *type = static_cast<LONG>(word);
    return S_OK;
  });
}

HRESULT ShapeObject::ExportShape(LONG options, LONG* bytes, BYTE* buffer) {
  if (!bytes) return E_POINTER;
  return callWith(
      "IHostShapeExport.ExportShape",
      [&] {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(options));
        return std::string(text);
      },
      [&] {
        if (!buffer) return E_POINTER;
        if (*bytes < static_cast<LONG>(record_.size())) return E_INVALIDARG;
        std::memcpy(buffer, record_.data(), record_.size());
        *bytes = static_cast<LONG>(record_.size());
        return S_OK;
      });
}

MemoryBlobObject::MemoryBlobObject(const void* bytes, std::size_t size)
    : bytes_(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size) {}

HRESULT MemoryBlobObject::get_Size(ULONG* bytes) {
  return getValue("IHostMemoryBlob.get_Size", bytes, static_cast<ULONG>(bytes_.size()));
}

HRESULT MemoryBlobObject::ExportToVariant(VARIANT* bytes) {
  if (!bytes) return E_POINTER;
  return call("IHostMemoryBlob.ExportToVariant", [&] {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes_.size()));
    if (!array) return E_OUTOFMEMORY;
    if (!bytes_.empty()) std::memcpy(array->pvData, bytes_.data(), bytes_.size());
    VariantInit(bytes);
    bytes->vt = VT_ARRAY | VT_UI1;
    bytes->parray = array;
    return S_OK;
  });
}

HRESULT RasterValueObject::get_RasterDatasetName(IUnknown** datasetName) {
  return callOut("IHostRasterValue.get_RasterDatasetName", datasetName, [&] {
    *datasetName = static_cast<IRasterDatasetNameEx*>(new RasterDatasetNameObject(id_, name_));
    return S_OK;
  });
}

HRESULT RasterDatasetNameObject::get_ID(LONG* id) { return getValue("IRasterDatasetNameEx.get_ID", id, id_); }

HRESULT RasterDatasetNameObject::get_NameString(BSTR* name) {
  return getText("IRasterDatasetNameEx.get_NameString", name, name_);
}

}  // namespace host

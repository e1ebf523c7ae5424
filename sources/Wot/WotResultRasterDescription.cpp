#include "sources/Wot/WotResultRasterDescription.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/grow_buffer.h"
#include "dataconn/result_codes.h"
#include "platform/win/com_wrappers.h"
#include "sources/Wot/WotSpatialReferenceBlob.h"

namespace wot_connection {

namespace {

gpzef::QueryOutcome failure(int code, const WCHAR* text) { return {false, code, text}; }

// Frees the work buffer however the blob's writing ends.
class WorkBuffer {
 public:
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  // The size becomes bytes rounded down to 1024 and raised by 1024.
  explicit WorkBuffer(unsigned bytes) : size_(bytes) {
    if (!utils::growBuffer(&data_, &size_, false)) throw std::bad_alloc();
  }
  ~WorkBuffer() { utils::freeBuffer(&data_); }
  BYTE* data() const { return data_; }
  unsigned size() const { return size_; }

 private:
  BYTE* data_ = nullptr;
  unsigned size_;
};

}  // namespace

void CWotResultRasterDescription::fill(const decore::str_t& tableName) {
  tableName_ = tableName;
  gpzef::QueryOutcome outcome = runOnConnection([&] { return describe(); });
  if (!outcome.ok) setFailed(outcome.code, outcome.text);
}

gpzef::QueryOutcome CWotResultRasterDescription::describe() {
  using gpzef::result_code::kComError;
  using gpzef::result_code::kMissingCapability;
  win::ComPtr<host::IHostFeatureClass> featureClass = openFeatureClass(tableName_);
  if (!featureClass) return failure(gpzef::result_code::kNotFound, u"Can't open table");
  win::ComPtr<host::IHostFields> fields;
  win::checkCall(featureClass->get_Fields(fields.put()));
  LONG count = 0;
  win::checkCall(win::require(fields)->get_FieldCount(&count));
  win::ComPtr<host::IHostField> raster;
  for (LONG i = 0; i < count && !raster; ++i) {
    win::ComPtr<host::IHostField> field;
    win::checkCall(fields->get_Field(i, field.put()));
    LONG type = -1;
    win::checkCall(win::require(field)->get_Type(&type));
    if (type == host::kFieldRaster) raster = field;
  }
  if (!raster) return failure(kMissingCapability, u"Cannot find raster field");

  win::ComPtr<host::IField2> field2 = win::queryInterface<host::IField2>(raster);
  if (!field2) return failure(kMissingCapability, u"Cannot get raster field info (IField2 interface)");
  win::ComPtr<host::IHostRasterDef> definition;
  if (win::failedQuietly(field2->get_RasterDef(definition.put())) || !definition) {
    return failure(kComError, u"Cannot get raster field info (get_RasterDef)");
  }
  VARIANT_BOOL managed = VARIANT_FALSE;
  if (win::failedQuietly(definition->get_IsManaged(&managed))) {
    return failure(kComError, u"Cannot get raster field info (get_IsManaged)");
  }
  rasterKind_ = managed ? 1 : 2;
  return fillRasterFieldInfo(*definition.get());
}

gpzef::QueryOutcome CWotResultRasterDescription::fillRasterFieldInfo(host::IHostRasterDef& definition) {
  using gpzef::result_code::kComError;
  if (rasterKind_ == 1) info_.flags |= gpzef::RasterFieldInfo::kManaged;
  BSTR description = nullptr;
  HRESULT read = definition.get_Description(&description);
  _bstr_t owner(description, false);
  if (win::failedQuietly(read)) return failure(kComError, u"Cannot get raster field description");
  info_.description = utils::bstrtToString(owner);
  win::ComPtr<host::IHostSpatialReference> reference;
  if (win::failedQuietly(definition.get_SpatialReference(reference.put())) || !reference) {
    return failure(kComError, u"Cannot get raster field spatial reference");
  }
  LONG textBytes = 0;
  win::checkCall(win::require(win::queryInterface<host::IVornSpatialReference>(reference))->get_ExportSize(&textBytes));
  // A size outside the blob's range reaches the writer, which refuses it.
  WorkBuffer buffer(static_cast<unsigned>(std::clamp<LONG>(textBytes, 0, 0xFFFF)) + 128);
  std::size_t written = writeSpatialReferenceBlob(reference.get(), buffer.data(), buffer.size());
  info_.spatialReference = decore::blob_t(buffer.data(), static_cast<std::uint32_t>(written));
  return {};
}

}  // namespace wot_connection

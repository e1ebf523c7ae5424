/*
 * Opens a dataset through the host objects, walks a cursor over its rows and passes each row's
 * values to a FeatureWriter, which formats them on its own thread. Values are stripped of host
 * objects on the way, because the writer's thread must not touch those. The output is put in place
 * at the very end, after the writer has finished without a fault, so every earlier exit is an
 * exception that skips the commit.
 */
#include "platform/host/geojson_export.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/host/export_output.h"
#include "platform/host/geojson_feature_writer.h"
#include "platform/host/host_objects.h"
#include "platform/host/korvane_errors.h"
#include "platform/host/interruption.h"
#include "platform/win/bstr.h"
#include "platform/win/codepage.h"
#include "platform/win/errorinfo.h"

namespace host {

namespace {

[[noreturn]] void throwHostFailure(const std::filesystem::path& folder, std::string_view doing, HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
  throw KorvaneError(folder.string() + ": " + std::string(doing) + " failed (code " + code + ")", false);
}

// A value as the writer takes it, in no host object: a blob as its bytes, a
// raster as its name; another object is null.
void makePlain(VARIANT& value) {
  if (value.vt != VT_UNKNOWN) return;
  VARIANT plain;
  // An empty VARIANT is the answer for whatever cannot be converted; the writer then leaves the
  // property out.
  VariantInit(&plain);
  win::ComPtr<IUnknown> object(value.punkVal);
  if (auto blob = object.as<IHostMemoryBlob>()) {
    if (FAILED(blob->ExportToVariant(&plain))) VariantInit(&plain);
  } else if (auto raster = object.as<IHostRasterValue>()) {
    win::ComPtr<IUnknown> name;
    BSTR text = nullptr;
    if (SUCCEEDED(raster->get_RasterDatasetName(name.put())) && name) {
      if (auto ex = name.as<IRasterDatasetNameEx>(); ex && SUCCEEDED(ex->get_NameString(&text))) {
        // The string now belongs to plain, so it is not freed here.
        plain.vt = VT_BSTR;
        plain.bstrVal = text;
      }
    }
  }
  // The object is let go once its content has been copied out. The plain struct copy that follows
  // moves ownership of the string or array into value.
  VariantClear(&value);
  value = plain;
}

// The record of a shape value, or nothing for a null shape.
void exportShape(const VARIANT& value, std::vector<BYTE>& record) {
  // The record must arrive empty, as beginRow leaves it: each early return below keeps it so, and
  // an empty record is written as a null geometry.
  win::ComPtr<IHostShapeExport> exporter =
      value.vt == VT_UNKNOWN ? win::ComPtr<IUnknown>(value.punkVal).as<IHostShapeExport>() : nullptr;
  LONG bytes = 0;
  if (!exporter || FAILED(exporter->get_ExportSize(&bytes)) || bytes <= 0) return;
  record.resize(bytes);
  if (FAILED(exporter->ExportShape(0x409, &bytes, record.data()))) record.clear();
}

// The text of a failed host call: its error information, as a user fault
// when the korvane said it was one (a damaged database, say).
[[noreturn]] void throwFailedCall(const std::filesystem::path& folder, std::string_view doing, HRESULT hr) {
  IErrorInfo* info = nullptr;
  BSTR description = nullptr;
  std::string text;
  // GetErrorInfo takes the error object off the thread, so it can be read just once per failure.
  if (GetErrorInfo(0, &info) == S_OK && info) {
    if (SUCCEEDED(info->GetDescription(&description)) && description) text = win::fromUtf16(bstrText(description));
    SysFreeString(description);
    info->Release();
  }
  if (hr == kUserFault && !text.empty()) throw KorvaneError(text, true);
  throwHostFailure(folder, doing, hr);
}

}  // namespace

std::uint64_t exportGeoJson(const std::shared_ptr<Korvane>& korvane, std::u16string_view name,
                            const std::filesystem::path& file,
                            const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  std::string narrowName = win::fromUtf16(name);
  std::optional<DatasetInfo> info = korvane->findDataset(name);
  // These refusals come before the output is opened, so a refused export does not touch the
  // target.
  if (!info) throwNoSuchDataset(korvane->folder(), narrowName);
  if (info->type == kFeatureDatasetType) {
    throw KorvaneError("\"" + narrowName + "\" is a feature dataset; export its feature classes one by one", true);
  }
  if (info->compressed) {
    throw KorvaneError("\"" + narrowName + "\" is compressed; uncompress it before exporting it", true);
  }
  registerHostClasses();
  auto workspace = make<Workspace>(korvane);
  win::ComPtr<IHostTable> table;
  BSTR tableName = allocBstr(name);
  HRESULT hr = workspace->OpenTable(tableName, table.put());
  SysFreeString(tableName);
  if (FAILED(hr) || !table) throwHostFailure(korvane->folder(), "opening the table", hr);
  win::ComPtr<IHostCursor> cursor;
  if (HRESULT searched = table->Search(nullptr, VARIANT_TRUE, cursor.put()); FAILED(searched) || !cursor) {
    throwHostFailure(korvane->folder(), "searching the table", searched);
  }

  // The cursor's fields, as the dataset's.
  win::ComPtr<IHostFields> fields;
  cursor->get_Fields(fields.put());
  LONG count = 0;
  fields->get_FieldCount(&count);
  std::vector<const FieldInfo*> columns(count);
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<IHostField> field;
    BSTR fieldName = nullptr;
    fields->get_Field(i, field.put());
    field->get_Name(&fieldName);
    // The pointers lead into info->fields, so info must stay unchanged for as long as the writer
    // lives.
    columns[i] = &info->fields[info->findField(host::bstrText(fieldName))];
    SysFreeString(fieldName);
  }

  std::uint64_t total = static_cast<std::uint64_t>(korvane->rowCount(info->id)), written = 0;
  // The output is declared before the writer so that it is destroyed after it: when an exception
  // passes, the writer's destructor first joins the thread that still uses the output.
  ExportOutput output(file);
  FeatureWriter writer(output, *info, columns, korvane->folder());
  VARIANT value;
  VariantInit(&value);
  for (;;) {
    throwIfInterrupted();
    win::ComPtr<IHostRow> row;
    if (HRESULT next = cursor->NextRow(row.put()); FAILED(next)) throwFailedCall(korvane->folder(), "reading a row", next);
    if (!row) break;
    LONG oid = 0;
    row->get_OID(&oid);
    writer.beginRow(oid);
    for (LONG i = 0; i < count; ++i) {
      row->get_Value(i, &value);
      if (columns[i]->type == kFieldGeometry) {
        exportShape(value, writer.shapeRecord());
        // The cleared value is still added below. It fills the geometry column's slot, as the
        // writer finds values by a fixed number of columns per row.
        VariantClear(&value);
      } else {
        makePlain(value);
      }
      writer.addValue(value);
    }
    writer.endRow();
    // The count is of rows read, which can run ahead of the rows formatted. For 10000 rows it
    // reports 4096, 8192 and, after the commit, 10000.
    if (++written % 4096 == 0 && progress) progress(written, total);
  }
  // This waits for the last batch and rethrows the writer's fault. Committing before it could put
  // a partial file in place.
  writer.finish();
  output.commit();
  if (progress) progress(written, total);
  return written;
}

}  // namespace host

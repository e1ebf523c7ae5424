#include "platform/host/geojson_export.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/exception.h"
#include "platform/host/base64_text.h"
#include "platform/host/export_output.h"
#include "platform/host/geojson_geometry.h"
#include "platform/host/geojson_text.h"
#include "platform/host/host_objects.h"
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

void appendBstr(std::string& out, BSTR text) {
  appendJsonString(out, std::u16string_view(text ? text : u"", SysStringLen(text)));
}

// A value the import did not make (an object of another kind) is null.
void appendValue(std::string& out, const VARIANT& value, const FieldInfo& field) {
  switch (value.vt) {
    case VT_I2:
      if (field.form == ValueForm::Boolean) {
        out += value.iVal ? "true" : "false";
        return;
      }
      out += std::to_string(value.iVal);
      return;
    case VT_I4:
      out += std::to_string(value.lVal);
      return;
    case VT_R4: {
      char text[32];
      out.append(text, std::to_chars(text, text + sizeof text, value.fltVal).ptr);
      return;
    }
    case VT_R8:
      if (std::isfinite(value.dblVal)) {
        appendNumber(out, value.dblVal);
      } else {
        out += "null";
      }
      return;
    case VT_DATE:
      appendJsonString(out, dateText(value.date, field.form));
      return;
    case VT_BSTR:
      appendBstr(out, value.bstrVal);
      return;
    case VT_UNKNOWN: {
      win::ComPtr<IUnknown> object(value.punkVal);
      if (auto blob = object.as<IHostMemoryBlob>()) {
        VARIANT bytes;
        VariantInit(&bytes);
        if (SUCCEEDED(blob->ExportToVariant(&bytes))) {
          out += '"';
          appendBase64(out, static_cast<const BYTE*>(bytes.parray->pvData), bytes.parray->rgsabound[0].cElements);
          out += '"';
          VariantClear(&bytes);
          return;
        }
      } else if (auto raster = object.as<IHostRasterValue>()) {
        win::ComPtr<IUnknown> name;
        BSTR text = nullptr;
        if (SUCCEEDED(raster->get_RasterDatasetName(name.put())) && name) {
          if (auto ex = name.as<IRasterDatasetNameEx>(); ex && SUCCEEDED(ex->get_NameString(&text))) {
            appendBstr(out, text);
            SysFreeString(text);
            return;
          }
        }
      }
      out += "null";
      return;
    }
    default:
      out += "null";
  }
}

// The text of a failed host call: its error information, as a user fault
// when the korvane said it was one (a damaged database, say).
[[noreturn]] void throwFailedCall(const std::filesystem::path& folder, std::string_view doing, HRESULT hr) {
  IErrorInfo* info = nullptr;
  BSTR description = nullptr;
  std::string text;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    if (SUCCEEDED(info->GetDescription(&description)) && description) text = win::fromUtf16(bstrText(description));
    SysFreeString(description);
    info->Release();
  }
  if (hr == kUserFault && !text.empty()) throw KorvaneError(text, true);
  throwHostFailure(folder, doing, hr);
}

// A record from the korvane is checked before any of its sections is read:
// a damaged one would send the reading past its bytes.
void checkStoredShape(const decore::shp_t& shape, Korvane& korvane, const DatasetInfo& dataset, IHostRow& row) {
  try {
    shape.checkRecord();
  } catch (const decore::RootException& error) {
    LONG oid = 0;
    row.get_OID(&oid);
    decore::str_t message = error.getMessage();
    throw KorvaneError(korvane.folder().string() + ": the shape of row " + std::to_string(oid) + " of \"" +
                           win::fromUtf16(dataset.name) + "\" is damaged (" +
                           win::fromUtf16(std::u16string_view(message.c_str(), message.length())) + ")",
                       true);
  }
}

}  // namespace

std::uint64_t exportGeoJson(const std::shared_ptr<Korvane>& korvane, std::u16string_view name,
                            const std::filesystem::path& file,
                            const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  std::string narrowName = win::fromUtf16(name);
  std::optional<DatasetInfo> info = korvane->findDataset(name);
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
  std::vector<std::string> keys(count);
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<IHostField> field;
    BSTR fieldName = nullptr;
    fields->get_Field(i, field.put());
    field->get_Name(&fieldName);
    columns[i] = &info->fields[info->findField(host::bstrText(fieldName))];
    SysFreeString(fieldName);
    keys[i].clear();
    appendJsonString(keys[i], std::u16string_view(columns[i]->name));
    keys[i] += ':';
  }

  std::uint64_t total = static_cast<std::uint64_t>(korvane->rowCount(info->id)), written = 0;
  CoordinateGrid grid = CoordinateGrid::of(info->spatialReference.value_or(SpatialReferenceInfo{}));
  ExportOutput output(file);
  std::string& line = output.buffer();
  decore::shp_t shape;
  std::vector<BYTE> record;
  std::string geometry;
  VARIANT value;
  VariantInit(&value);
  for (;;) {
    throwIfInterrupted();
    win::ComPtr<IHostRow> row;
    if (HRESULT next = cursor->NextRow(row.put()); FAILED(next)) throwFailedCall(korvane->folder(), "reading a row", next);
    if (!row) break;
    line += "{\"type\":\"Feature\"";
    bool opened = false;
    geometry.assign("null");
    for (LONG i = 0; i < count; ++i) {
      LONG type = columns[i]->type;
      if (type == kFieldOID) continue;
      row->get_Value(i, &value);
      if (type == kFieldGeometry) {
        win::ComPtr<IHostShapeExport> exporter =
            value.vt == VT_UNKNOWN ? win::ComPtr<IUnknown>(value.punkVal).as<IHostShapeExport>() : nullptr;
        LONG bytes = 0;
        if (exporter && SUCCEEDED(exporter->get_ExportSize(&bytes)) && bytes > 0) {
          record.resize(bytes);
          if (SUCCEEDED(exporter->ExportShape(0x409, &bytes, record.data()))) {
            shape.attach(record.data(), static_cast<std::uint32_t>(bytes));
            checkStoredShape(shape, *korvane, *info, *row.get());
            geometry.clear();
            writeGeometry(shape, info->geometryType, grid, geometry);
          }
        }
      } else if (value.vt != VT_NULL && value.vt != VT_EMPTY) {
        if (columns[i]->form == ValueForm::FeatureId) {
          line += ",\"id\":";
        } else {
          line += opened ? "," : ",\"properties\":{";
          opened = true;
          line += keys[i];
        }
        appendValue(line, value, *columns[i]);
      }
      VariantClear(&value);
    }
    line += opened ? "},\"geometry\":" : ",\"properties\":{},\"geometry\":";
    line += geometry;
    line += "}\n";
    output.flushIfFull();
    if (++written % 4096 == 0 && progress) progress(written, total);
  }
  output.commit();
  if (progress) progress(written, total);
  return written;
}

}  // namespace host

// A korvane with a point class "towns", a feature dataset "region" holding
// the polygon class "parcels", a table "log" and a table "assets" whose
// fields are of the kinds the import does not make (blob, raster, date,
// GUID, single, small integer), opened as a workspace; and the helpers
// that drive the host objects from tests.
#pragma once

#include <cmath>

#include "platform/host/catalog_interfaces.h"
#include "platform/host/host_objects.h"
#include "platform/host/tests/korvane_fixture.h"
#include "platform/win/bstr.h"
#include "platform/win/com_classes.h"
#include "platform/win/errorinfo.h"

namespace host_test {

// A BSTR argument, freed at the end of the statement.
class Text {
 public:
  // The length is passed along, so the view need not end in a null character, and nulls inside it
  // are kept.
  explicit Text(std::u16string_view text) : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Text() { SysFreeString(text_); }
  // Lends the string without giving it up: the callee must not free it, and must copy what it
  // wants to keep beyond the statement.
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

// Takes over a BSTR that a getter returned: copies it, then frees it, so the caller must not use
// it again. A null BSTR has length 0 and gives an empty string.
inline std::u16string take(BSTR text) {
  std::u16string result(text ? text : u"", SysStringLen(text));
  SysFreeString(text);
  return result;
}

// The description of the thread's error information, taken from it.
inline std::string lastErrorText() {
  IErrorInfo* info = nullptr;
  // GetErrorInfo hands over the error object and clears it for the thread, so a second call
  // without a new error returns an empty string. The caller owns the reference and releases it
  // below.
  if (GetErrorInfo(0, &info) != S_OK) return "";
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  return win::fromUtf16(take(text));
}

class HostObjectsTest : public KorvaneTest {
 protected:
  // The base class goes first, because the imports and addAssets() need its korvane. The workspace
  // is opened last, when all the datasets are in place.
  void SetUp() override {
    KorvaneTest::SetUp();
    // The third town has a null population and no capital at all, so tests meet both ways in which
    // a value can be missing.
    importLines("towns",
                R"({"type":"Feature","properties":{"name":"Aldea","population":120,"capital":false},)"
                R"("geometry":{"type":"Point","coordinates":[1,2]}})"
                "\n"
                R"({"type":"Feature","properties":{"name":"Brugge","population":118000,"capital":true},)"
                R"("geometry":{"type":"Point","coordinates":[3,4]}})"
                "\n"
                R"({"type":"Feature","properties":{"name":"Cadaqu","population":null},)"
                R"("geometry":{"type":"Point","coordinates":[5,6]}})");
    host::ImportOptions inRegion;
    inRegion.featureDataset = u"region";
    inRegion.tolerance = 0.002;
    importLines("parcels",
                R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":)"
                R"([[[0,0],[4,0],[4,4],[0,0]]]}})",
                inRegion);
    // Null geometries make this a table and not a feature class.
    importLines("log", R"({"type":"Feature","properties":{"n":1},"geometry":null})"
                                             "\n"
                                             R"({"type":"Feature","properties":{"n":2},"geometry":null})"
                                             "\n"
                                             R"({"type":"Feature","properties":{"n":3},"geometry":null})");
    addAssets();
    workspace = host::openWorkspace(folder());
  }

  void TearDown() override {
    // Lets go of the workspace before the base class tears down the korvane it was opened on.
    workspace = nullptr;
    KorvaneTest::TearDown();
  }

  // Writes the dataset, the raster and the rows straight into the korvane's database, in one
  // transaction.
  void addAssets() {
    host::DatasetInfo assets;
    assets.name = u"assets";
    assets.type = host::kTableType;
    host::FieldInfo scan = makeField(u"scan", host::kFieldRaster);
    host::SpatialReferenceInfo unknown = host::SpatialReferenceInfo::geographic(1e-6, {});
    // Leaves the raster with a spatial reference that has no text.
    unknown.text.clear();
    scan.raster = host::RasterInfo{true, u"scans", unknown};
    assets.fields = {makeField(u"OBJECTID", host::kFieldOID),  makeField(u"small", host::kFieldSmallInteger),
                     makeField(u"single", host::kFieldSingle), makeField(u"when", host::kFieldDate),
                     makeField(u"id", host::kFieldGUID),       makeField(u"data", host::kFieldBlob),
                     scan};
    host::Transaction transaction(korvane->db());
    std::int64_t id = korvane->addDataset(assets);
    rasterId = static_cast<LONG>(korvane->addRaster(u"scan-1"));
    // The values follow the order of assets.fields, from OBJECTID to scan, so a change to one
    // needs the same change to the other. Row 2 is null in all fields but its OBJECTID.
    host::Statement insert(korvane->db(), "INSERT INTO " + host::Korvane::rowsTable(id) +
                                              " VALUES (1, 7, 0.5, 45000.5, '{12345678-1234-1234-1234-123456789ABC}', "
                                              "x'000102', ?), (2, NULL, NULL, NULL, NULL, NULL, NULL)");
    // The raster's id is known only once addRaster() has run, so it is bound instead of written
    // into the statement.
    insert.bind(1, std::int64_t{rasterId}).run();
    transaction.commit();
  }

  // Returns the names in the order the enumeration gives them, which lets tests check the order
  // too.
  std::vector<std::u16string> enumerate(LONG type) {
    win::ComPtr<host::IHostDatasetEnum> datasets;
    EXPECT_EQ(workspace->get_Datasets(type, datasets.put()), S_OK);
    std::vector<std::u16string> names;
    win::ComPtr<host::IHostDataset> dataset;
    // The end may show as a failure code or as success with no dataset; either one stops the loop.
    while (SUCCEEDED(datasets->Next(dataset.put())) && dataset) {
      BSTR name = nullptr;
      dataset->get_Name(&name);
      names.push_back(take(name));
    }
    return names;
  }

  win::ComPtr<host::IHostTable> openTable(std::u16string_view name) {
    win::ComPtr<host::IHostTable> table;
    EXPECT_EQ(workspace.as<host::IHostTableOpener>()->OpenTable(Text(name), table.put()), S_OK);
    EXPECT_TRUE(table);
    return table;
  }

  // Made as the data connection makes it: create, run, ask.
  static win::ComPtr<host::IHostQueryFilter> makeFilter(std::u16string_view subFields) {
    win::ComPtr<IUnknown> created;
    EXPECT_EQ(CoCreateInstance(host::CLSID_HostQueryFilter, nullptr, CLSCTX_ALL, IID_IUnknown, created.putVoid()),
              S_OK);
    EXPECT_EQ(OleRun(created.get()), S_OK);
    auto filter = created.as<host::IHostQueryFilter>();
    EXPECT_EQ(filter->put_SubFields(Text(subFields)), S_OK);
    return filter;
  }

  static std::vector<std::u16string> fieldNames(host::IHostFields* fields) {
    // Stays 0 if the call fails, so the result is then an empty list.
    LONG count = 0;
    fields->get_FieldCount(&count);
    std::vector<std::u16string> names;
    for (LONG i = 0; i < count; ++i) {
      win::ComPtr<host::IHostField> field;
      fields->get_Field(i, field.put());
      BSTR name = nullptr;
      field->get_Name(&name);
      names.push_back(take(name));
    }
    return names;
  }

  // As the compress tool re-creates an index: a new index and field list,
  // the class's own fields, flags 0 and -1.
  static HRESULT addIndex(host::IHostTable* table, std::u16string_view name,
                          std::initializer_list<std::u16string_view> fields) {
    win::ComPtr<host::IHostIndex> index;
    win::ComPtr<host::IHostFields> list;
    EXPECT_EQ(CoCreateInstance(host::CLSID_HostIndex, nullptr, CLSCTX_ALL, host::IHostIndex::iid, index.putVoid()),
              S_OK);
    EXPECT_EQ(CoCreateInstance(host::CLSID_HostFields, nullptr, CLSCTX_ALL, host::IHostFields::iid, list.putVoid()),
              S_OK);
    win::ComPtr<host::IHostFields> own;
    table->get_Fields(own.put());
    for (std::u16string_view fieldName : fields) {
      // Remains negative when the class has no field of that name.
      LONG position = -1;
      own->FindField(Text(fieldName), &position);
      win::ComPtr<host::IHostField> field;
      if (position < 0) {  // a field of no class
        // Lets a test ask for an index on a field the table lacks: a stand-alone integer field
        // takes its place in the list, and it is left to AddIndex to deal with it.
        host::FieldInfo missing = makeField(std::u16string(fieldName), host::kFieldInteger);
        field = host::make<host::FieldObject>(missing, std::nullopt, 0).as<host::IHostField>();
      } else {
        own->get_Field(position, field.put());
      }
      list.as<host::IHostFieldsEdit>()->AddField(field.get());
    }
    index->put_Name(Text(name));
    index->put_IsUnique(0);
    index->put_IsAscending(-1);
    index->put_Fields(list.get());
    // The result is handed back unchecked, so a test can expect a refusal as well as success.
    return table->AddIndex(index.get());
  }

  win::ComPtr<host::IWorkspace> workspace;
  // Set by addAssets(); the scan field of row 1 in assets holds the same number.
  LONG rasterId = 0;
};

}  // namespace host_test

// The host objects driven as the data connection and the tools drive them:
// the workspace by its factory, enumerations, field and spatial-reference
// facts, cursors over rows with shapes and blobs, selections, indexes,
// names and keywords.
#include <cstring>

#include "platform/host/host_objects.h"
#include "platform/host/tests/host_objects_fixture.h"
#include "platform/win/com_classes.h"

namespace host_test {
namespace {

using namespace host;

// The factory is first asked for as a bare IUnknown, run with OleRun and then queried for its own
// interface. One factory object answers both whether a folder is a workspace and opens it, and a
// refused folder leaves its reason in the last error text.
TEST_F(HostObjectsTest, TheWorkspaceFactoryKnowsAndOpensKorvanes) {
  win::ComPtr<IUnknown> created;
  ASSERT_EQ(CoCreateInstance(CLSID_HostWorkspaceFactory, nullptr, CLSCTX_ALL, IID_IUnknown, created.putVoid()), S_OK);
  ASSERT_EQ(OleRun(created.get()), S_OK);
  auto factory = created.as<IHostWorkspaceFactory>();
  ASSERT_TRUE(factory);
  VARIANT_BOOL isWorkspace = VARIANT_FALSE;
  EXPECT_EQ(factory->IsWorkspace(Text(folder().u16string()), &isWorkspace), S_OK);
  EXPECT_EQ(isWorkspace, VARIANT_TRUE);
  // The parent folder exists but is no workspace, and that still counts as a successful call: the
  // answer lies in the out value. The variable holds VARIANT_TRUE from the call before, so the
  // call itself must write VARIANT_FALSE.
  EXPECT_EQ(factory->IsWorkspace(Text(scratch.path().u16string()), &isWorkspace), S_OK);
  EXPECT_EQ(isWorkspace, VARIANT_FALSE);

  win::ComPtr<IWorkspace> opened;
  ASSERT_EQ(factory->OpenFromFile(Text(folder().u16string()), opened.put()), S_OK);
  BSTR path = nullptr;
  ASSERT_EQ(opened->get_PathName(&path), S_OK);
  EXPECT_EQ(take(path), folder().u16string());
  // Opening, unlike asking, fails for a folder that is not there, with the storage's own sentence
  // as the error text.
  EXPECT_EQ(factory->OpenFromFile(Text(u"/no/such.kvn"), opened.put()), host::kUserFault);
  EXPECT_EQ(lastErrorText(), "/no/such.kvn is not a file korvane: no such folder");
}

TEST_F(HostObjectsTest, EnumerationsGiveTopLevelDatasetsAndFeatureDatasetMembers) {
  // parcels lies inside the feature dataset region, so the list of any type leaves it out, while
  // the list of feature classes reaches into region and gives it.
  EXPECT_EQ(enumerate(kDatasetAny), (std::vector<std::u16string>{u"towns", u"region", u"log", u"assets"}));
  EXPECT_EQ(enumerate(kFeatureClassType), (std::vector<std::u16string>{u"towns", u"parcels"}));
  // A type without datasets gives an empty enumeration.
  EXPECT_TRUE(enumerate(kRelationshipClassType).empty());

  win::ComPtr<IHostDatasetEnum> datasets;
  ASSERT_EQ(workspace->get_Datasets(kDatasetAny, datasets.put()), S_OK);
  win::ComPtr<IHostDataset> dataset;
  std::vector<LONG> types;
  // The loop ends on a failure as well as on a null dataset, so the type list compared below also
  // proves that the walk went through to the end.
  while (SUCCEEDED(datasets->Next(dataset.put())) && dataset) {
    LONG type = 0;
    dataset->get_Type(&type);
    types.push_back(type);
    // Membership is checked in both directions: region lists parcels as its first subset, and
    // parcels names region as its owner.
    if (auto featureDataset = dataset.as<IHostFeatureDataset>()) {
      win::ComPtr<IHostDatasetEnum> members;
      ASSERT_EQ(featureDataset->get_Subsets(members.put()), S_OK);
      win::ComPtr<IHostDataset> member;
      ASSERT_EQ(members->Next(member.put()), S_OK);
      BSTR name = nullptr;
      member->get_Name(&name);
      EXPECT_EQ(take(name), u"parcels");
      win::ComPtr<IHostFeatureDataset> owner;
      ASSERT_EQ(member.as<IHostFeatureClass>()->get_FeatureDataset(owner.put()), S_OK);
      owner->get_Name(&name);
      EXPECT_EQ(take(name), u"region");
    }
  }
  // The types follow the order of the names above: towns, region, log, assets. A change of the
  // enumeration order would break this even with the same datasets.
  EXPECT_EQ(types, (std::vector<LONG>{kFeatureClassType, kFeatureDatasetType, kTableType, kTableType}));
  // Reset makes the used-up enumeration start again, so the next call must deliver a dataset.
  ASSERT_EQ(datasets->Reset(), S_OK);
  ASSERT_EQ(datasets->Next(dataset.put()), S_OK);
  EXPECT_TRUE(dataset);
}

TEST_F(HostObjectsTest, TablesAndFeatureClassesOpenByName) {
  auto opener = workspace.as<IHostTableOpener>();
  win::ComPtr<IHostTable> table;
  // An unknown name is no error: the call returns S_OK and leaves the pointer null. Callers have
  // to test the pointer as well as the status.
  EXPECT_EQ(opener->OpenTable(Text(u"nope"), table.put()), S_OK);
  EXPECT_FALSE(table);
  win::ComPtr<IHostFeatureClass> featureClass;
  // log exists, but it is a plain table, so opening it as a feature class ends like an unknown
  // name: S_OK and null.
  EXPECT_EQ(opener->OpenFeatureClass(Text(u"log"), featureClass.put()), S_OK);
  EXPECT_FALSE(featureClass);
  ASSERT_EQ(opener->OpenFeatureClass(Text(u"towns"), featureClass.put()), S_OK);
  EXPECT_TRUE(featureClass.as<IGeoDataset>());
  EXPECT_TRUE(featureClass.as<IHostClass>());
  LONG geometryType = 0;
  featureClass->get_ShapeType(&geometryType);
  EXPECT_EQ(geometryType, kGeometryPoint);

  ASSERT_EQ(opener->OpenTable(Text(u"log"), table.put()), S_OK);
  // What a table can be queried for depends on its kind. A table without shapes gives neither the
  // geographic nor the feature class interface, so callers can tell the two apart by asking.
  EXPECT_FALSE(table.as<IGeoDataset>());
  EXPECT_FALSE(table.as<IHostFeatureClass>());
  EXPECT_TRUE(table.as<IHostLoadMode>());
  LONG rows = 0;
  // A null filter counts the whole table.
  EXPECT_EQ(table->get_RowCount(nullptr, &rows), S_OK);
  EXPECT_EQ(rows, 3);
  VARIANT_BOOL hasOID = VARIANT_FALSE;
  table->get_HasOID(&hasOID);
  EXPECT_EQ(hasOID, VARIANT_TRUE);
}

TEST_F(HostObjectsTest, FieldsTellTheirFacts) {
  win::ComPtr<IHostTable> towns = openTable(u"towns");
  win::ComPtr<IHostFields> fields;
  ASSERT_EQ(towns->get_Fields(fields.put()), S_OK);
  LONG count = 0;
  fields->get_FieldCount(&count);
  // This has to stop the test on a mismatch, because the loop below uses the count to index the
  // five expected entries.
  ASSERT_EQ(count, 5);
  struct Expected {
    const char16_t* name;
    LONG type;
    VARIANT_BOOL nullable;
    LONG length;
  };
  // A length is given for the string field alone, and the others report 0. Its 6 equals the
  // longest town names the cursor test reads, Brugge and Cadaqu.
  const Expected expected[] = {{u"OBJECTID", kFieldOID, VARIANT_FALSE, 0},
                               {u"SHAPE", kFieldGeometry, VARIANT_TRUE, 0},
                               {u"name", kFieldString, VARIANT_TRUE, 6},
                               {u"population", kFieldInteger, VARIANT_TRUE, 0},
                               {u"capital", kFieldSmallInteger, VARIANT_TRUE, 0}};
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<IHostField> field;
    ASSERT_EQ(fields->get_Field(i, field.put()), S_OK);
    BSTR name = nullptr;
    // The starting values are ones no field may report, so a getter that writes nothing is caught.
    // The 1 in nullable is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE.
    LONG type = -1, length = -1;
    VARIANT_BOOL nullable = 1;
    field->get_Name(&name);
    field->get_Type(&type);
    field->get_IsNullable(&nullable);
    field->get_Length(&length);
    EXPECT_EQ(take(name), expected[i].name);
    EXPECT_EQ(type, expected[i].type);
    EXPECT_EQ(nullable, expected[i].nullable);
    EXPECT_EQ(length, expected[i].length);
    win::ComPtr<IHostRasterDef> raster;
    // A field of another type answers the raster question with S_OK and no definition, so a null
    // here means "not a raster".
    EXPECT_EQ(field.as<IField2>()->get_RasterDef(raster.put()), S_OK);
    EXPECT_FALSE(raster);
  }
  win::ComPtr<IHostField> field;
  // Five fields have the positions 0 to 4, so 5 is the first one out of range.
  EXPECT_EQ(fields->get_Field(5, field.put()), E_INVALIDARG);
  LONG index = 0;
  fields->FindField(Text(u"population"), &index);
  EXPECT_EQ(index, 3);
  // Names are matched by exact case: population is at position 3, while Population is reported as
  // -1, the mark for not found.
  fields->FindField(Text(u"Population"), &index);
  EXPECT_EQ(index, -1);

  ASSERT_EQ(fields->get_Field(1, field.put()), S_OK);
  win::ComPtr<IHostGeometryDef> geometry;
  ASSERT_EQ(field->get_GeometryDef(geometry.put()), S_OK);
  VARIANT_BOOL hasZ = 1, hasM = 1;
  geometry->get_HasZ(&hasZ);
  geometry->get_HasM(&hasM);
  EXPECT_EQ(hasZ, VARIANT_FALSE);
  EXPECT_EQ(hasM, VARIANT_FALSE);
  LONG grids = 0;
  double size = 0;
  geometry->get_GridCount(&grids);
  // One grid means that 0 is its sole valid index, and asking for size 1 is refused.
  EXPECT_EQ(grids, 1);
  EXPECT_EQ(geometry->get_GridSize(0, &size), S_OK);
  EXPECT_GT(size, 0);
  EXPECT_EQ(geometry->get_GridSize(1, &size), E_INVALIDARG);
}

TEST_F(HostObjectsTest, RasterFieldsHaveTheirDefinition) {
  win::ComPtr<IHostFields> fields;
  openTable(u"assets")->get_Fields(fields.put());
  LONG index = -1;
  fields->FindField(Text(u"scan"), &index);
  win::ComPtr<IHostField> field;
  ASSERT_EQ(fields->get_Field(index, field.put()), S_OK);
  win::ComPtr<IHostRasterDef> raster;
  ASSERT_EQ(field.as<IField2>()->get_RasterDef(raster.put()), S_OK);
  ASSERT_TRUE(raster);
  VARIANT_BOOL managed = 0;
  raster->get_IsManaged(&managed);
  EXPECT_EQ(managed, VARIANT_TRUE);
  BSTR description = nullptr;
  raster->get_Description(&description);
  EXPECT_EQ(take(description), u"scans");
  win::ComPtr<IHostSpatialReference> reference;
  ASSERT_EQ(raster->get_SpatialReference(reference.put()), S_OK);
  EXPECT_TRUE(reference.as<IHostUnknownCoordinateSystem>());  // its text is empty
}

TEST_F(HostObjectsTest, SpatialReferencesTellResolutionsDomainsTolerancesAndText) {
  win::ComPtr<IHostSpatialReference> reference;
  ASSERT_EQ(openTable(u"towns").as<IGeoDataset>()->get_SpatialReference(reference.put()), S_OK);
  ASSERT_TRUE(reference);
  VARIANT_BOOL has = 0;
  reference->get_HasXYResolutionInfo(&has);
  EXPECT_EQ(has, VARIANT_TRUE);
  double falseX, falseY, scale;
  // The scale is the inverse of the resolution: 1e9 steps to the unit are steps of 1e-9, counted
  // from the false origin at -400.
  reference->GetXYResolutionInfo(&falseX, &falseY, &scale);
  EXPECT_EQ(falseX, -400);
  EXPECT_EQ(falseY, -400);
  EXPECT_DOUBLE_EQ(scale, 1e9);
  double xmin, xmax, ymin, ymax;
  reference->GetXYDomain(&xmin, &xmax, &ymin, &ymax);
  EXPECT_EQ(xmin, -400);
  // Reaching past 8e6 at 1e9 steps to the unit takes more than 8e15 steps, so the domain must come
  // from a coordinate range far wider than 32 bits.
  EXPECT_GT(xmax, 8e6);

  auto tolerance = reference.as<IHostSRTolerance>();
  LONG status = -1;
  // The status starts at -1, so the 0 must have been written by the call. parcels, below, shows
  // the other case: status 1 with its tolerance of 0.002.
  tolerance->get_XYToleranceValid(&status);
  EXPECT_EQ(status, 0);  // not given on import
  EXPECT_FALSE(reference.as<IHostUnknownCoordinateSystem>());

  auto text = reference.as<IVornSpatialReference>();
  LONG bytes = 0;
  ASSERT_EQ(text->get_ExportSize(&bytes), S_OK);
  // The buffer is longer than the size passed to ExportText and is filled with x, to show what the
  // call writes. For a text of 10 characters the size is 22 bytes with the terminator; the call is
  // told 30 bytes, or 15 characters, and index 22 / 2 + 3 = 14 is the last of them.
  std::vector<WCHAR> buffer(bytes / 2 + 8, u'x');
  ASSERT_EQ(text->ExportText(bytes + 8, buffer.data()), S_OK);
  std::u16string exported(buffer.data());
  // Searching backwards from position 0 can match at the start alone, so this is a test for the
  // prefix.
  EXPECT_EQ(exported.rfind(u"GEOGCS[\"WGS 84\"", 0), 0u);
  // The export size is in bytes and includes the terminating zero.
  EXPECT_EQ(static_cast<LONG>((exported.size() + 1) * 2), bytes);
  EXPECT_EQ(buffer[bytes / 2 + 3], 0);  // the rest is zero-filled

  win::ComPtr<IHostSpatialReference> parcels;
  openTable(u"parcels").as<IGeoDataset>()->get_SpatialReference(parcels.put());
  double given = 0;
  parcels.as<IHostSRTolerance>()->get_XYToleranceValid(&status);
  parcels.as<IHostSRTolerance>()->get_XYTolerance(&given);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(given, 0.002);
}

TEST_F(HostObjectsTest, ExtentsAreStoredAndRecomputed) {
  win::ComPtr<IHostTable> towns = openTable(u"towns");
  win::ComPtr<IHostEnvelope> extent;
  ASSERT_EQ(towns.as<IGeoDataset>()->get_Extent(extent.put()), S_OK);
  ASSERT_TRUE(extent);
  LONG kind = 0;
  extent->get_Kind(&kind);
  EXPECT_EQ(kind, kEnvelopeKind);
  double xmin, ymin, xmax, ymax, zmin, zmax;
  extent->GetCoords(&xmin, &ymin, &xmax, &ymax);
  // The towns are points with x = 2 * oid - 1, so the three rows reach from (1, 2) to (5, 6).
  EXPECT_EQ(std::vector<double>({xmin, ymin, xmax, ymax}), (std::vector<double>{1, 2, 5, 6}));
  extent->GetZBounds(&zmin, &zmax);
  // Points without z have NaN as z bounds, which a caller must test with isnan, since NaN equals
  // nothing.
  EXPECT_TRUE(std::isnan(zmin));

  // The statement goes to the rows table directly, past the host objects. Column f1 is the field
  // at position 1, SHAPE, so row 3 loses the point that made the upper corner (5, 6).
  host::Statement(korvane->db(), "UPDATE " + Korvane::rowsTable(korvane->findDataset(u"towns")->id) +
                                     " SET f1 = NULL WHERE oid = 3")
      .run();
  auto mode = towns.as<IHostLoadMode>();
  // The extent is updated while the table is in mode 2, and then mode 1 is set again. Mode 3 is
  // refused as an invalid argument.
  EXPECT_EQ(mode->SetMode(2), S_OK);
  EXPECT_EQ(towns.as<IHostExtentUpdate>()->UpdateExtent(), S_OK);
  EXPECT_EQ(mode->SetMode(1), S_OK);
  EXPECT_EQ(mode->SetMode(3), E_INVALIDARG);
  // The same table object must tell the new extent without being opened again. With row 3 gone
  // from it, the upper corner falls back to (3, 4).
  ASSERT_EQ(towns.as<IGeoDataset>()->get_Extent(extent.put()), S_OK);
  extent->GetCoords(&xmin, &ymin, &xmax, &ymax);
  EXPECT_EQ(std::vector<double>({xmin, ymin, xmax, ymax}), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(HostObjectsTest, CursorsDeliverTheFilterFieldsWithShapes) {
  win::ComPtr<IHostQueryFilter> filter = makeFilter(u"name,SHAPE");
  win::ComPtr<IHostCursor> cursor;
  ASSERT_EQ(openTable(u"towns")->Search(filter.get(), VARIANT_TRUE, cursor.put()), S_OK);
  win::ComPtr<IHostFields> fields;
  cursor->get_Fields(fields.put());
  LONG count = 0, index = 0;
  fields->get_FieldCount(&count);
  EXPECT_EQ(count, 3);  // the object ID comes first
  cursor->FindField(Text(u"SHAPE"), &index);
  EXPECT_EQ(index, 2);
  // population is a field of the table but not of this cursor. Positions refer to the cursor's own
  // list, here OBJECTID, name, SHAPE, and not to the table's.
  cursor->FindField(Text(u"population"), &index);
  EXPECT_EQ(index, -1);

  std::vector<LONG> oids;
  std::vector<std::u16string> names;
  // This is a plain pointer that holds no reference. It serves just to compare addresses: a
  // recycling cursor hands out the same row object each time, so a caller must read a row before
  // asking for the next.
  IHostRow* first = nullptr;
  for (;;) {
    win::ComPtr<IHostRow> row;
    ASSERT_EQ(cursor->NextRow(row.put()), S_OK);
    // The end of the rows is S_OK with a null row, not a failure.
    if (!row) break;
    if (!first) first = row.get();
    EXPECT_EQ(row.get(), first);  // recycled
    LONG oid = 0;
    row->get_OID(&oid);
    oids.push_back(oid);
    VARIANT value;
    ASSERT_EQ(row->get_Value(1, &value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    names.emplace_back(value.bstrVal);
    VariantClear(&value);
    ASSERT_EQ(row->get_Value(2, &value), S_OK);
    ASSERT_EQ(value.vt, VT_UNKNOWN);
    auto shape = win::ComPtr<IUnknown>(value.punkVal).as<IHostShapeExport>();
    LONG size = 0, type = 0;
    shape->get_ExportSize(&size);
    shape->get_ShapeType(&type);
    // A point record takes 20 bytes: a 4-byte shape type and two 8-byte doubles.
    EXPECT_EQ(size, 20);
    EXPECT_EQ(type, 1);
    BYTE record[64];
    // The length goes in as the room in the buffer. Below, a room of 8 bytes for the 20-byte
    // record is refused.
    LONG bytes = sizeof record;
    ASSERT_EQ(shape->ExportShape(0x409, &bytes, record), S_OK);
    double x;
    // The x value starts at byte 4, which need not be aligned for a double, so it is copied out
    // rather than read through a cast pointer.
    std::memcpy(&x, record + 4, 8);
    EXPECT_EQ(x, 2.0 * oid - 1);
    bytes = 8;
    EXPECT_EQ(shape->ExportShape(0x409, &bytes, record), E_INVALIDARG);
    EXPECT_EQ(row->get_Value(3, &value), E_INVALIDARG);
    VariantClear(&value);
  }
  EXPECT_EQ(oids, (std::vector<LONG>{1, 2, 3}));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Aldea", u"Brugge", u"Cadaqu"}));
}

// A recycled row makes its shape objects anew only while someone holds the
// last one: a shape kept keeps its record when the row moves on.
TEST_F(HostObjectsTest, AShapeTakenFromARecycledRowKeepsItsRecordWhileHeld) {
  win::ComPtr<IHostCursor> cursor;
  ASSERT_EQ(openTable(u"towns")->Search(makeFilter(u"SHAPE").get(), VARIANT_TRUE, cursor.put()), S_OK);
  auto shapeOf = [](IHostRow* row) {
    VARIANT value;
    EXPECT_EQ(row->get_Value(1, &value), S_OK);
    // The smart pointer must have its own reference before VariantClear gives up the one in the
    // variant, or the shape could be gone on return.
    win::ComPtr<IHostShapeExport> shape = win::ComPtr<IUnknown>(value.punkVal).as<IHostShapeExport>();
    VariantClear(&value);
    return shape;
  };
  auto firstX = [](IHostShapeExport* shape) {
    BYTE record[64];
    LONG bytes = sizeof record;
    EXPECT_EQ(shape->ExportShape(0x409, &bytes, record), S_OK);
    double x;
    std::memcpy(&x, record + 4, 8);
    return x;
  };
  win::ComPtr<IHostRow> row;
  ASSERT_EQ(cursor->NextRow(row.put()), S_OK);
  win::ComPtr<IHostShapeExport> kept = shapeOf(row.get());
  ASSERT_EQ(cursor->NextRow(row.put()), S_OK);
  win::ComPtr<IHostShapeExport> second = shapeOf(row.get());
  // The first shape is still held here, so the row may not write the second record into the same
  // object.
  EXPECT_NE(kept.get(), second.get());
  EXPECT_EQ(firstX(kept.get()), 1.0);
  EXPECT_EQ(firstX(second.get()), 3.0);
  // Letting go of the second shape before the row moves on leaves the row free to use that object
  // again. The third record must come out right either way, and the first shape must still read 1.
  second = nullptr;
  ASSERT_EQ(cursor->NextRow(row.put()), S_OK);
  EXPECT_EQ(firstX(shapeOf(row.get()).get()), 5.0);
  EXPECT_EQ(firstX(kept.get()), 1.0);
}

TEST_F(HostObjectsTest, FieldListsTakeNamesThatHoldCommas) {
  importLines("commas", R"({"type":"Feature","properties":{"a":1,"a,b":2,"c":3},"geometry":null})");
  win::ComPtr<IHostCursor> cursor;
  // Cut at each comma, the list would name a, b and c, but there is no field b. The name "a,b" has
  // to be matched as a whole, which gives "a,b" and c, and leaves the field a out.
  ASSERT_EQ(openTable(u"commas")->Search(makeFilter(u"a,b,c").get(), VARIANT_FALSE, cursor.put()), S_OK);
  win::ComPtr<IHostFields> fields;
  cursor->get_Fields(fields.put());
  EXPECT_EQ(fieldNames(fields.get()), (std::vector<std::u16string>{u"OBJECTID", u"a,b", u"c"}));
}

TEST_F(HostObjectsTest, SelectionsDeliverTheirRowsInObjectIdOrder) {
  win::ComPtr<IHostTable> log = openTable(u"log");
  win::ComPtr<IHostSelectionSet> selection;
  ASSERT_EQ(log->Select(nullptr, 1, 3, nullptr, selection.put()), S_OK);
  // The list is out of order, holds 3 twice and names a row that does not exist. Adding it
  // succeeds, and the search gives 1 and 3 once each. The table has three rows, so the selection
  // began without the remaining one.
  LONG oids[] = {3, 1, 999, 3};
  ASSERT_EQ(selection->AddList(4, oids), S_OK);
  win::ComPtr<IHostCursor> cursor;
  ASSERT_EQ(selection->Search(makeFilter(u"").get(), VARIANT_TRUE, cursor.put()), S_OK);
  std::vector<LONG> delivered;
  for (win::ComPtr<IHostRow> row; SUCCEEDED(cursor->NextRow(row.put())) && row;) {
    LONG oid = 0;
    row->get_OID(&oid);
    delivered.push_back(oid);
  }
  EXPECT_EQ(delivered, (std::vector<LONG>{1, 3}));
  // Select takes a null filter, as above, but refuses one that is given.
  EXPECT_EQ(log->Select(makeFilter(u"*").get(), 1, 3, nullptr, selection.put()), E_INVALIDARG);
}

TEST_F(HostObjectsTest, RowValuesHoldBlobsRastersDatesAndGuids) {
  win::ComPtr<IHostCursor> cursor;
  ASSERT_EQ(openTable(u"assets")->Search(nullptr, VARIANT_FALSE, cursor.put()), S_OK);
  win::ComPtr<IHostRow> row;
  ASSERT_EQ(cursor->NextRow(row.put()), S_OK);
  VARIANT value;
  // OBJECTID, small, single, when, id, data, scan
  const VARTYPE types[] = {VT_I4, VT_I2, VT_R4, VT_DATE, VT_BSTR, VT_UNKNOWN, VT_UNKNOWN};
  // A GUID travels as a string, while blobs and rasters come as objects that have to be queried
  // for their interface. Strings and objects are owned by the variant, so each value is cleared
  // before the next is read.
  for (LONG i = 0; i < 7; ++i) {
    ASSERT_EQ(row->get_Value(i, &value), S_OK);
    EXPECT_EQ(value.vt, types[i]) << i;
    VariantClear(&value);
  }
  row->get_Value(3, &value);
  // An OLE date counts days, and the fraction is the time of day, so .5 is noon. A date owns no
  // memory, so the variant needs no clearing before its next use.
  EXPECT_EQ(value.date, 45000.5);
  row->get_Value(4, &value);
  EXPECT_EQ(std::u16string(value.bstrVal), u"{12345678-1234-1234-1234-123456789ABC}");
  VariantClear(&value);

  row->get_Value(5, &value);
  auto blob = win::ComPtr<IUnknown>(value.punkVal).as<IHostMemoryBlob>();
  VariantClear(&value);
  VARIANT bytes;
  ASSERT_EQ(blob->ExportToVariant(&bytes), S_OK);
  ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
  // The first byte is zero, so both sides are built with an explicit length; as a C string either
  // would be empty.
  EXPECT_EQ(std::string(static_cast<char*>(bytes.parray->pvData), bytes.parray->rgsabound[0].cElements),
            std::string("\x00\x01\x02", 3));
  VariantClear(&bytes);

  row->get_Value(6, &value);
  win::ComPtr<IUnknown> rasterName;
  // The raster column does not give the pixels themselves here: its value leads to a name object,
  // which carries the ID and the name of the raster.
  ASSERT_EQ(win::ComPtr<IUnknown>(value.punkVal).as<IHostRasterValue>()->get_RasterDatasetName(rasterName.put()),
            S_OK);
  VariantClear(&value);
  auto named = rasterName.as<IRasterDatasetNameEx>();
  LONG id = 0;
  BSTR name = nullptr;
  named->get_ID(&id);
  named->get_NameString(&name);
  EXPECT_EQ(id, rasterId);
  EXPECT_EQ(take(name), u"scan-1");

  ASSERT_EQ(cursor->NextRow(row.put()), S_OK);
  // The second row has nothing but its object ID, hence the start at 1. Missing blobs and rasters
  // are VT_NULL too, not VT_UNKNOWN with a null pointer.
  for (LONG i = 1; i < 7; ++i) {
    row->get_Value(i, &value);
    EXPECT_EQ(value.vt, VT_NULL) << i;
  }
}

TEST_F(HostObjectsTest, IndexesAreAddedListedAndCloned) {
  win::ComPtr<IHostTable> towns = openTable(u"towns");
  EXPECT_EQ(addIndex(towns.get(), u"by_name", {u"name"}), S_OK);
  // An index name is taken once, whatever fields it is for. This refusal and the next, for an
  // unknown field, must leave nothing behind: the count below finds the two good indexes and the
  // two built-in ones.
  EXPECT_EQ(addIndex(towns.get(), u"by_name", {u"population"}), E_INVALIDARG);
  EXPECT_EQ(lastErrorText(), "an index named \"by_name\" exists");
  EXPECT_EQ(addIndex(towns.get(), u"by_nothing", {u"missing"}), E_INVALIDARG);
  EXPECT_EQ(lastErrorText(), "the class has no field \"missing\"");
  EXPECT_EQ(addIndex(towns.get(), u"two", {u"name", u"population"}), S_OK);

  win::ComPtr<IHostIndexes> indexes;
  ASSERT_EQ(towns->get_Indexes(indexes.put()), S_OK);
  win::ComPtr<IClone> copy;
  // Everything below is read from the clone, so it has to carry the names, the order and the
  // fields of the indexes.
  ASSERT_EQ(indexes.as<IClone>()->Clone(copy.put()), S_OK);
  auto copied = copy.as<IHostIndexes>();
  LONG count = 0;
  copied->get_IndexCount(&count);
  ASSERT_EQ(count, 4);  // the object ID's and the spatial index come first, as a file database lists them
  std::vector<std::u16string> names;
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<IHostIndex> listed;
    BSTR text = nullptr;
    copied->get_Index(i, listed.put());
    listed->get_Name(&text);
    names.push_back(take(text));
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"KVN_OBJECTID", u"KVN_SHAPE", u"by_name", u"two"}));
  // The built-in indexes protect their names like those added by a caller.
  EXPECT_EQ(addIndex(towns.get(), u"KVN_SHAPE", {u"name"}), E_INVALIDARG);
  win::ComPtr<IHostIndex> index;
  // Position 3 is the index "two", whose fields must come back in the order they were given.
  ASSERT_EQ(copied->get_Index(3, index.put()), S_OK);
  VARIANT_BOOL unique = 1, ascending = 0;
  index->get_IsUnique(&unique);
  index->get_IsAscending(&ascending);
  EXPECT_EQ(unique, VARIANT_FALSE);
  EXPECT_EQ(ascending, VARIANT_TRUE);
  win::ComPtr<IHostFields> fields;
  index->get_Fields(fields.put());
  EXPECT_EQ(fieldNames(fields.get()), (std::vector<std::u16string>{u"name", u"population"}));
}

TEST_F(HostObjectsTest, NamesLeadBackToDatasetsWorkspacesAndKeywords) {
  win::ComPtr<IHostName> name;
  ASSERT_EQ(openTable(u"towns").as<IHostDataset>()->get_FullName(name.put()), S_OK);
  // The value starts as VARIANT_TRUE, so that a call that leaves it alone would fail the check.
  VARIANT_BOOL compressed = VARIANT_TRUE;
  ASSERT_EQ(name.as<IHostCompressionStatus>()->get_IsCompressed(&compressed), S_OK);
  EXPECT_EQ(compressed, VARIANT_FALSE);
  win::ComPtr<IUnknown> opened;
  // A name stands for its dataset and can open it again: from the table to its name, from there to
  // a feature class, and below by way of the workspace name to a workspace.
  ASSERT_EQ(name->Open(opened.put()), S_OK);
  EXPECT_TRUE(opened.as<IHostFeatureClass>());

  win::ComPtr<IHostName> workspaceName;
  ASSERT_EQ(name.as<IHostDatasetName>()->get_WorkspaceName(workspaceName.put()), S_OK);
  EXPECT_TRUE(workspaceName.as<IHostWorkspaceName>());
  ASSERT_EQ(workspaceName->Open(opened.put()), S_OK);
  auto keywords = opened.as<IHostConfigKeywords>();
  ASSERT_TRUE(keywords);
  win::ComPtr<IHostKeywordEnum> list;
  ASSERT_EQ(keywords->get_ConfigurationKeywords(list.put()), S_OK);
  ASSERT_EQ(list->Reset(), S_OK);
  std::vector<std::u16string> names;
  win::ComPtr<IHostKeyword> keyword;
  // This enumeration tells its end by a status other than S_OK, where the cursors give S_OK and a
  // null row. The pointer must be null after the end as well.
  while (list->Next(keyword.put()) == S_OK) {
    BSTR text = nullptr;
    keyword->get_Name(&text);
    names.push_back(take(text));
  }
  EXPECT_FALSE(keyword);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"DEFAULTS", u"TEXT_UTF16", u"LARGE_ROWS"}));
}

TEST_F(HostObjectsTest, StorageFaultsBecomeFailuresWithTheirText) {
  // The workspace and the fixture's own korvane are both let go before the folder is opened again,
  // now for reading only.
  workspace = nullptr;
  korvane.reset();
  workspace = openWorkspace(folder(), true);
  // The arguments are valid, so the refusal comes from the storage. It arrives as kUserFault
  // rather than E_INVALIDARG, and its message reaches the caller unchanged.
  EXPECT_EQ(addIndex(openTable(u"towns").get(), u"by_name", {u"name"}), host::kUserFault);
  EXPECT_EQ(lastErrorText(), folder().string() + ": the korvane was opened for reading only");
}

}  // namespace
}  // namespace host_test

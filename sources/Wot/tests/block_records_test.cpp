// The record cursor of QUERY_GET_BLOCKRECORDS and its extents form: windows
// over a table scan and over blocks, the count check, the values of every
// host field type, and failures, which raise from next rather than end a
// block short.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/blob.h"
#include "core/datetime.h"
#include "core/guid.h"
#include "core/shp.h"
#include "platform/win/com_wrappers.h"
#include "sources/Wot/tests/block_fixture.h"
#include "testsupport/shapes.h"

using gpzef::IQueryGetBlockRecords;
using gpzef::IResultGetBlockRecords;
using gpzef::RefPtr;
using wot_test::idRange;
using wot_test::raisedMessage;

namespace {

// Counts the log lines that begin with the text given. A bare method name therefore matches
// whatever the arguments are, while a call written up to its closing bracket matches those
// arguments alone.
std::size_t callsTo(const std::string& call) {
  std::vector<std::string> log = host::script().log();
  return std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(call, 0) == 0; });
}

// Stands for reading the table itself in order, without blocks.
const decore::str_t kNoFile;

}  // namespace

class BlockRecordsTest : public wot_test::BlockTest {};

TEST_F(BlockRecordsTest, ATableScanReadsEveryRowInWindowsOfAThousandOnOneHostCursor) {
  // 2500 rows take two full windows and one of 500, so the scan crosses a window boundary at 1000
  // and at 2000.
  addNumbers(u"numbers", 2500);
  host::script().startLog();
  auto query = records(u"numbers", kNoFile, {u"n", u"OBJECTID"});
  query->execute();
  auto rows = rowsOf(*query);
  EXPECT_TRUE(rows->isSucceeded());
  EXPECT_FALSE(rows->isCompleted());  // a record query completes only when it fails
  std::uint32_t expected = 0;
  decore::gis_variant_t n, oid;
  while (rows->next()) {
    ++expected;
    // ASSERT stops at the first wrong row; one lost row would otherwise report a failure for each
    // row after it.
    ASSERT_EQ(rows->getRecordId(), expected);
    ASSERT_TRUE(rows->getValueAt(0, n) && rows->getValueAt(1, oid));
    // Values answer in the order the columns were asked for, n at 0 and OBJECTID at 1, although
    // the host is given the object ID first.
    ASSERT_EQ(n.Get<int>(), 10 * static_cast<int>(expected));
    ASSERT_EQ(oid.Get<int>(), static_cast<int>(expected));
  }
  EXPECT_EQ(expected, 2500u);
  // A single Search shows that the later windows went on with the first window's cursor.
  EXPECT_EQ(callsTo("IHostTable.Search"), 1u);
  // The object ID first, then the other names asked for.
  EXPECT_EQ(callsTo("IHostQueryFilter.put_SubFields(OBJECTID,n)"), 1u);
}

TEST_F(BlockRecordsTest, AScanReadInPiecesGoesOnOnItsCursorAndSkipsOnlyForAnotherStart) {
  addNumbers(u"numbers", 2500);
  host::script().startLog();
  auto query = records(u"numbers", kNoFile, {u"n"});
  // Taken once, before the first run: each execute below refills this same result.
  auto rows = rowsOf(*query);
  std::vector<std::uint32_t> ids;
  // Each piece starts where the one before ended (0 + 1000, 1000 + 1000), which is what lets the
  // scan go on without a new cursor.
  for (auto [first, count] : {std::pair{0u, 1000u}, {1000u, 1000u}, {2000u, 500u}}) {
    query->setColumns(kNoFile, {u"n"});
    query->setRange(first, count);
    query->execute();
    ASSERT_TRUE(rows->isSucceeded());
    std::vector<std::uint32_t> piece = readIds(*rows);
    ids.insert(ids.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(ids, idRange(1, 2500));
  EXPECT_EQ(callsTo("IHostTable.Search"), 1u);

  query->setColumns(kNoFile, {u"n"});
  // The cursor already stands behind row 2500, so start 100 needs a new Search and a skip. Range
  // starts count from 0 and IDs from 1, so 50 rows from 100 are the IDs 101 to 150.
  query->setRange(100, 50);
  query->execute();
  EXPECT_EQ(readIds(*rows), idRange(101, 150));
  EXPECT_EQ(callsTo("IHostTable.Search"), 2u);
}

TEST_F(BlockRecordsTest, BlocksOfAThousandAndOneThousandAndOneRecordsEndWhereTheirCountSays) {
  addNumbers(u"numbers", 3000);
  // The blocks hold 1000, 1001 and 999 records. Block a fills one window exactly, and b needs a
  // second one for its last record; records of the following block must not slip into either.
  makeBlocks(u"numbers", file(), {{u"a", idRange(1, 1000)}, {u"b", idRange(1001, 2001)}, {u"c", idRange(2002, 3000)}});
  struct Case {
    const char16_t* block;
    bool ranged;
    std::vector<std::uint32_t> ids;
    std::size_t selections;
  } cases[] = {
      // Alone, the block's second window finds nothing after its last record.
      {u"a", false, idRange(1, 1000), 1},
      {u"a", true, idRange(1, 1000), 1},
      {u"b", false, idRange(1001, 2001), 2},
      {u"b", true, idRange(1001, 2001), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::fromUtf16(c.block) + (c.ranged ? " ranged" : ""));
    // The log starts anew for each case, since the counts below are those of a single run.
    host::script().clear();
    host::script().startLog();
    auto query = records(u"numbers", file(), {u"n"});
    query->setBlock(c.block, true);
    // The range asks for exactly the records of the block, so it must end at the same place as the
    // run without a range.
    if (c.ranged) query->setRange(0, static_cast<unsigned>(c.ids.size()));
    query->execute();
    auto rows = rowsOf(*query);
    ASSERT_TRUE(rows->isSucceeded());
    EXPECT_EQ(readIds(*rows), c.ids);
    EXPECT_EQ(callsTo("IHostTable.Select"), c.selections);
    // Both blocks have one full window of 1000; the second window of b adds just one record and so
    // does not match.
    EXPECT_EQ(callsTo("IHostSelectionSet.AddList(1000)"), 1u);
  }
}

TEST_F(BlockRecordsTest, AWindowBoundaryInsideABlockLosesAndRepeatsNoRecord) {
  addNumbers(u"numbers", 6000);
  std::vector<std::uint32_t> even;
  // 2500 even IDs, so that a position in the block differs from the ID found there: position 0 is
  // ID 2 and position 1000 is ID 2002. Mistaking one for the other would show in the IDs read.
  for (std::uint32_t id = 2; id <= 5000; id += 2) even.push_back(id);
  makeBlocks(u"numbers", file(), {{u"even", even}, {u"odd", {1, 3, 5}}});
  using Pieces = std::vector<std::pair<unsigned, unsigned>>;
  // The same 2500 records in one run, in pieces that meet the window size, and in pieces of 700,
  // whose second one (700 to 1399) runs across position 1000.
  for (const Pieces& pieces : {Pieces{{0, 2500}}, Pieces{{0, 1000}, {1000, 1000}, {2000, 500}},
                               Pieces{{0, 700}, {700, 700}, {1400, 700}, {2100, 400}}}) {
    SCOPED_TRACE(pieces.size());
    host::script().clear();
    host::script().startLog();
    auto query = records(u"numbers", file(), {u"n"});
    auto rows = rowsOf(*query);
    std::vector<std::uint32_t> ids;
    for (auto [first, count] : pieces) {
      query->setColumns(file(), {u"n"});
      // setBlock counts the block in the index that setColumns names, so it has to come after
      // setColumns.
      query->setBlock(u"even", true);
      query->setRange(first, count);
      query->execute();
      ASSERT_TRUE(rows->isSucceeded());
      std::vector<std::uint32_t> piece = readIds(*rows);
      // Checked piece by piece, because a piece ending early at a window boundary is easier to
      // place here than in the joined list.
      EXPECT_EQ(piece.size(), count);
      ids.insert(ids.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(ids, even);
    for (const std::string& line : host::script().log()) {
      if (line.rfind("IHostSelectionSet.AddList(", 0) == 0) {
        // The prefix up to and including the bracket is 26 characters long, so the number starts
        // at index 26; stoi stops at the closing bracket.
        EXPECT_LE(std::stoi(line.substr(26)), 1000) << line;
      }
    }
  }
}

TEST_F(BlockRecordsTest, ABlockWhoseRecordsLeftTheTableFailsTheCountCheck) {
  addNumbers(u"numbers", 1000);
  makeBlocks(u"numbers", file(), {{u"a", idRange(1, 1000)}});
  // Deleted after the index was written, which therefore still lists 1000 records for the block.
  deleteRows(u"numbers", {10, 20});
  for (bool ranged : {false, true}) {
    SCOPED_TRACE(ranged);
    auto query = records(u"numbers", file(), {u"n"});
    query->setBlock(u"a", true);
    if (ranged) query->setRange(0, 1000);
    query->execute();
    auto rows = rowsOf(*query);
    // Setting up the window does not notice the missing rows. The check comes when the rows run
    // out, so it surfaces from next.
    ASSERT_TRUE(rows->isSucceeded());
    int delivered = 0;
    std::u16string raised = raisedMessage([&] {
      while (rows->next()) ++delivered;
    });
    // The 1000 - 2 = 998 rows that remain are delivered before next raises; a reader has already
    // seen them when it learns of the mismatch.
    EXPECT_EQ(delivered, 998);
    EXPECT_EQ(raised, u"Blocking file is probably inappropriate (998 row(s) has got instead of 1000)");
  }
}

TEST_F(BlockRecordsTest, AWindowThatCannotBeSetUpFailsTheResultWithoutCompletingIt) {
  addNumbers(u"numbers", 10);
  makeBlocks(u"numbers", file(), {{u"a", idRange(1, 10)}});
  // The cases share one table and one index file. The last one deletes that file, so a case that
  // needs the index has to stand before it.
  struct Case {
    const char* name;
    const char16_t* table;
    const char16_t* block;
    std::vector<decore::str_t> columns;
    std::function<void()> fault;
    int code;
    std::u16string text;
  } cases[] = {
      {"no table", u"nowhere", u"", {u"n"}, [] {}, 2, u"Can't open table"},
      {"no column", u"numbers", u"", {u"n", u"m"}, [] {}, 2, u"Can't find column m"},
      {"no cursor",
       u"numbers",
       u"",
       {u"n"},
       [] { host::script().returnNull("IHostTable.Search"); },
       2,
       u"Can't create cursor"},
      {"no block", u"numbers", u"b", {u"n"}, [] {}, 2003, u"Block is empty"},
      {"host error",
       u"numbers",
       u"a",
       {u"n"},
       [] { host::script().fail("IHostTable.Select", E_FAIL); },
       2002,
       wot_test::kUnspecifiedComError},
      // The index's own text, not "UNKNOWN ERROR".
      {"index gone",
       u"numbers",
       u"a",
       {u"n"},
       [this] { std::filesystem::remove(scratch / "blocks.blk"); },
       2002,
       u"Can't open Blocking file. Blocking index file doesn't exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the fault the previous case scripted.
    host::script().clear();
    auto query = records(c.table, file(), c.columns);
    if (*c.block) query->setBlock(c.block, true);
    // The fault comes after setBlock, which reads the index itself and would raise. Set earlier,
    // the vanished index would fail there instead of in the window. A block the index lacks does
    // pass setBlock and fails in execute.
    c.fault();
    query->execute();
    auto rows = rowsOf(*query);
    EXPECT_FALSE(rows->isSucceeded());
    // The result is failed but not completed, so a caller that looks only at isCompleted would
    // miss the failure.
    EXPECT_FALSE(rows->isCompleted());
    EXPECT_EQ(rows->getErrorCode(), c.code);
    EXPECT_EQ(wot_test::withoutLine(rows->getErrorText()), c.text);
    decore::gis_variant_t value;
    EXPECT_FALSE(rows->getValueAt(0, value));
  }
}

TEST_F(BlockRecordsTest, SetBlockRaisesWithoutATableNameAndWithTheFailureOfItsCount) {
  addNumbers(u"numbers", 10);
  auto unnamed = query<IQueryGetBlockRecords>("QUERY_GET_BLOCKRECORDS");
  // The index and columns are set and only the table name is missing, so the message can come from
  // nothing else.
  unnamed->setColumns(file(), {u"n"});
  EXPECT_EQ(raisedMessage([&] { unnamed->setBlock(u"a", true); }), u"Table name must be set before setBlock call");
  auto query = records(u"numbers", file("missing.blk"), {u"n"});
  // The failed count raises from setBlock directly; here it is not left in the result for a later
  // check.
  EXPECT_EQ(raisedMessage([&] { query->setBlock(u"a", true); }),
            u"Can't open Blocking file. Blocking index file doesn't exist.");
}

TEST_F(BlockRecordsTest, TheDescriptionOfTheColumnsComesWithTheFirstWindow) {
  // No block and no index are needed: the column count and the names come from the request itself,
  // and only types, widths and nullability wait for a window.
  auto query = records(u"cities", kNoFile, {u"name", u"population", u"OBJECTID", u"SHAPE"});
  auto rows = rowsOf(*query);
  EXPECT_EQ(rows->getFieldCount(), 4u);
  EXPECT_EQ(rows->getFieldName(1), u"population");
  EXPECT_EQ(rows->getFieldType(0), -1);  // no window yet
  query->execute();
  ASSERT_TRUE(rows->isSucceeded());
  const host::DatasetInfo cities = dataset(u"cities");
  const host::FieldInfo& name = cities.fields[cities.findField(u"name")];
  EXPECT_EQ(rows->getFieldType(0), 5);
  // The width of a text column is the length the host gives for the field, so it is compared with
  // the dataset and not with a fixed number.
  EXPECT_EQ(rows->getFieldWidth(0), name.length);
  EXPECT_EQ(rows->isFieldNullable(0), name.nullable);
  EXPECT_EQ(rows->getFieldType(1), 2);
  EXPECT_EQ(rows->getFieldType(2), 13);
  EXPECT_FALSE(rows->isFieldNullable(2));
  EXPECT_EQ(rows->getFieldType(3), 8);
  // Out of range.
  EXPECT_EQ(rows->getFieldName(4), u"");
  // An index past the last column gets a neutral answer from each getter instead of an exception.
  EXPECT_EQ(rows->getFieldType(4), -1);
  EXPECT_EQ(rows->getFieldWidth(4), 0);
  EXPECT_EQ(rows->getFieldPrecision(4), 0);
  EXPECT_FALSE(rows->isFieldNullable(4));
}

// A feature class with a field of every host type and three rows: values,
// nulls, and a GUID text that is no GUID with an empty shape.
class RecordValuesTest : public wot_test::BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    host::DatasetInfo assets;
    assets.name = u"assets";
    assets.type = host::kFeatureClassType;
    assets.geometryType = host::kGeometryPoint;
    assets.spatialReference = host::SpatialReferenceInfo::geographic(1e-6, std::nullopt);
    auto field = [](const char16_t* name, LONG type) {
      host::FieldInfo info;
      info.name = name;
      info.type = type;
      // Fields are nullable except the object ID, which the row of nulls below depends on.
      info.nullable = type != host::kFieldOID;
      return info;
    };
    host::FieldInfo scan = field(u"scan", host::kFieldRaster), plan = field(u"plan", host::kFieldRaster);
    // Two raster fields that differ in the managed flag: the first is to be read as an ID, the
    // second as a name.
    scan.raster = host::RasterInfo{true, u"scans", std::nullopt};
    plan.raster = host::RasterInfo{false, u"plans", std::nullopt};
    // The order matters beyond this list. The INSERT gives its values by position, and tests
    // update columns as f5 (when) and f11 (SHAPE), counted from OBJECTID as 0. A field inserted in
    // between would shift them.
    assets.fields = {field(u"OBJECTID", host::kFieldOID),
                     field(u"small", host::kFieldSmallInteger),
                     field(u"single", host::kFieldSingle),
                     field(u"double", host::kFieldDouble),
                     field(u"text", host::kFieldString),
                     field(u"when", host::kFieldDate),
                     field(u"id", host::kFieldGUID),
                     field(u"gid", host::kFieldGlobalID),
                     field(u"data", host::kFieldBlob),
                     scan,
                     plan,
                     field(u"SHAPE", host::kFieldGeometry)};
    // Kept in the fixture because tests compare both the shape read back and its extent with it.
    point = testsupport::makeShape(testsupport::lineRecipe({1.5, 2.5}, {}, decore::kShapePoint));
    host::Transaction transaction(korvane->db());
    const std::int64_t id = korvane->addDataset(assets);
    rasterId = korvane->addRaster(u"scan-1");
    host::Statement insert(korvane->db(), "INSERT INTO " + host::Korvane::rowsTable(id) +
                                              " VALUES (1, 7, 0.5, 2.25, 'Zürich', 45000.5, "
                                              "'{12345678-1234-1234-1234-123456789ABC}', "
                                              "'{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}', x'000102', ?1, ?1, ?2), "
                                              "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                                              "(3, 1, 1, 1, '', 1, 'no GUID', 'no GUID', x'', NULL, NULL, x'')");
    // Parameter 1 appears twice in the row, so both raster columns refer to the same raster and
    // differ only in how they are read.
    insert.bind(1, rasterId).bindBlob(2, point.data(), point.size()).run();
    transaction.commit();
  }

  // The values of the columns named, row by row.
  std::vector<std::vector<decore::gis_variant_t>> readRows(const std::vector<decore::str_t>& columns) {
    // Reads the whole table without an index, so the outer vector has one entry per row, in table
    // order.
    auto query = records(u"assets", kNoFile, columns);
    query->execute();
    auto rows = rowsOf(*query);
    EXPECT_TRUE(rows->isSucceeded()) << win::fromUtf16(rows->getErrorText());
    std::vector<std::vector<decore::gis_variant_t>> read;
    while (rows->next()) {
      read.emplace_back(columns.size());
      for (unsigned i = 0; i < columns.size(); ++i) EXPECT_TRUE(rows->getValueAt(i, read.back()[i]));
    }
    return read;
  }

  decore::shp_t point;
  std::int64_t rasterId = 0;
};

TEST_F(RecordValuesTest, EveryHostFieldTypeArrivesAsItsVariant) {
  // The columns are named in the order of the fields, so the index into values equals the field's
  // position.
  auto rows = readRows({u"OBJECTID", u"small", u"single", u"double", u"text", u"when", u"id", u"gid", u"data", u"scan",
                        u"plan", u"SHAPE"});
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<decore::gis_variant_t>& values = rows[0];
  EXPECT_EQ(values[0].Get<int>(), 1);
  // Each value is fetched with the exact type its column should hold, such as short for a small
  // integer and float for a single, not a wider one.
  EXPECT_EQ(values[1].Get<short>(), 7);
  EXPECT_EQ(values[2].Get<float>(), 0.5f);
  EXPECT_EQ(values[3].Get<double>(), 2.25);
  EXPECT_EQ(values[4].Get<decore::str_t>(), u"Zürich");
  // The stored 45000.5 counts days from 30 December 1899: day 45000 is 15 March 2023, and the half
  // day makes it noon.
  EXPECT_EQ(values[5].Get<decore::datetime_t>(), decore::datetime_t(2023, 3, 15, 12, 0, 0, 0));
  EXPECT_EQ(values[6].Get<decore::guid_t>(), decore::guid_t(decore::str_t(u"{12345678-1234-1234-1234-123456789ABC}")));
  EXPECT_EQ(values[7].Get<decore::guid_t>(), decore::guid_t(decore::str_t(u"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}")));
  const decore::blob_t& data = values[8].Get<decore::blob_t>();
  // The length is given because the bytes begin with a zero, at which a plain C string would end.
  EXPECT_TRUE(data.equals("\x00\x01\x02", 3));
  EXPECT_EQ(values[9].Get<int>(), rasterId);              // managed: the raster's ID
  EXPECT_EQ(values[10].Get<decore::str_t>(), u"scan-1");  // unmanaged: its name
  EXPECT_EQ(values[11].Get<decore::shp_t>(), point);
  // Starts at 1, since the object ID is present also in the row of nulls.
  for (std::size_t i = 1; i < rows[1].size(); ++i) EXPECT_TRUE(rows[1][i].IsNull()) << i;
  // Text that is no GUID gives the all-zero GUID; a shape of no bytes, null.
  EXPECT_EQ(rows[2][6].Get<decore::guid_t>(), decore::guid_t());
  EXPECT_EQ(rows[2][7].Get<decore::guid_t>(), decore::guid_t());
  // An empty blob stays a blob of size 0, unlike the empty shape, which arrives as null.
  EXPECT_EQ(rows[2][8].Get<decore::blob_t>().size(), 0u);
  EXPECT_TRUE(rows[2][11].IsNull());
}

TEST_F(RecordValuesTest, ShapesAreExportedWithTheOptionsOfTheirTypeAndOnceMoreWithoutTheHeaderBit) {
  testsupport::ShapeRecipe patch = testsupport::lineRecipe({2, 2, 3, 3, 4, 2}, {0}, 32);
  patch.z = {1, 1, 1};
  patch.partTypes = {0};
  const decore::shp_t multipatch = testsupport::makeShape(patch);
  // Replaces the null shape of row 2 (f11 is SHAPE), so the table now holds a point, a multipatch
  // and an empty shape.
  host::Statement(korvane->db(),
                  "UPDATE " + host::Korvane::rowsTable(dataset(u"assets").id) + " SET f11 = ?1 WHERE oid = 2")
      .bindBlob(1, multipatch.data(), multipatch.size())
      .run();
  host::script().startLog();
  auto shapes = readRows({u"SHAPE"});
  EXPECT_EQ(shapes[1][0].Get<decore::shp_t>(), multipatch);
  // Just the export calls, in order. Two are expected for three rows, as the empty shape of row 3
  // is not exported; the multipatch options differ from the point's by 0x800.
  std::vector<std::string> exports;
  for (const std::string& line : host::script().log()) {
    if (line.rfind("IHostShapeExport.ExportShape", 0) == 0) exports.push_back(line);
  }
  EXPECT_EQ(exports,
            (std::vector<std::string>{"IHostShapeExport.ExportShape(0x409)", "IHostShapeExport.ExportShape(0xC09)"}));

  // Refused options are tried once more without 0x400.
  host::script().clear();
  // The fault applies to the options 0xC09 only, so the point's export goes through untouched.
  host::script().fail("IHostShapeExport.ExportShape", E_INVALIDARG, 0, 1, "0xC09");
  host::script().startLog();
  shapes = readRows({u"SHAPE"});
  EXPECT_EQ(shapes[1][0].Get<decore::shp_t>(), multipatch);
  // 0xC09 is 0x800 + 0x400 + 0x009; without 0x400 that leaves 0x809. The shape must come out the
  // same by this second way.
  EXPECT_EQ(callsTo("IHostShapeExport.ExportShape(0x809)"), 1u);
}

// A reader that cannot read a value used to end the block there, and the
// block's other rows were then stored as nulls: next raises instead.
TEST_F(RecordValuesTest, AValueThatCannotBeReadRaisesFromNextWithTheReadersText) {
  const decore::shp_t broken = [] {
    decore::shp_t shape = testsupport::makeShape(testsupport::lineRecipe({0, 0, 1, 1}, {0}));
    std::uint32_t points = 1000;  // more than the record holds
    // In a polyline record the type takes 4 bytes, the box 32 and the part count 4, so the point
    // count lies at offset 40. The record keeps its length, and only the count contradicts it.
    std::memcpy(shape.data() + 40, &points, 4);
    return shape;
  }();
  struct Case {
    const char* name;
    const char16_t* column;
    std::function<void()> fault;
    int code;
    std::u16string text;
  } cases[] = {
      {"shape size", u"SHAPE", [] { host::script().fail("IHostShapeExport.get_ExportSize", E_FAIL); }, 2002,
       u"Can't get shape geometry type"},
      {"shape record", u"SHAPE",
       [&] {
         host::Statement(korvane->db(),
                         "UPDATE " + host::Korvane::rowsTable(dataset(u"assets").id) + " SET f11 = ?1 WHERE oid = 1")
             .bindBlob(1, broken.data(), broken.size())
             .run();
       },
       2002, u"Geometry validation failed"},
      {"date", u"when",
       [&] {
         // f5 is the date column. A billion days lies far beyond the end of the year 9999, about
         // day 2958465, where the host's date range stops.
         host::Statement(korvane->db(), "UPDATE " + host::Korvane::rowsTable(dataset(u"assets").id) +
                                            " SET f5 = 1e9 WHERE oid = 1")
             .run();
       },
       2002, u"Can't convert date value"},
      {"raster name", u"scan", [] { host::script().fail("IHostRasterValue.get_RasterDatasetName", E_FAIL); }, 2002,
       u"Can't get raster dataset name"},
      {"raster id", u"scan", [] { host::script().fail("IRasterDatasetNameEx.get_ID", E_FAIL); }, 2002,
       u"Can't get raster id"},
      {"raster name interface", u"plan", [] { host::script().removeInterface("IRasterDatasetNameEx"); }, 2002,
       u"Can't get raster name IRasterDatasetNameEx interface"},
      {"raster name text", u"plan", [] { host::script().fail("IRasterDatasetNameEx.get_NameString", E_FAIL); }, 2002,
       u"Can't get raster name string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::script().clear();
    // Only the case's own column and text are read. The broken shape and date stay in row 1 for
    // the rest of the loop and would fail later cases that read them.
    auto query = records(u"assets", kNoFile, {c.column, u"text"});
    query->execute();
    auto rows = rowsOf(*query);
    ASSERT_TRUE(rows->isSucceeded());
    // Comes after execute, which opens the cursor but leaves the first row's values unread, so it
    // is next that meets the fault.
    c.fault();
    EXPECT_EQ(raisedMessage([&] { rows->next(); }), c.text);
    EXPECT_FALSE(rows->isSucceeded());
    // The exception and the result carry the same text, so a caller may take it from either one.
    EXPECT_EQ(rows->getErrorCode(), c.code);
    EXPECT_EQ(rows->getErrorText(), c.text);
    // Once it has raised, next answers false; it neither raises again nor goes on to the following
    // row.
    EXPECT_FALSE(rows->next());
  }
}

TEST_F(RecordValuesTest, AHostErrorOnTheNextRowOrTheNextWindowRaisesFromNext) {
  // 1500 records make a window of 1000 and one of 500, so there is a second window to fail.
  addNumbers(u"numbers", 1500);
  makeBlocks(u"numbers", file(), {{u"a", idRange(1, 1500)}});
  {
    auto query = records(u"assets", kNoFile, {u"text"});
    query->execute();
    auto rows = rowsOf(*query);
    ASSERT_TRUE(rows->next());
    // The first row has been delivered by now, so the failure falls on a later row of a cursor
    // that is already open.
    host::script().fail("IHostCursor.NextRow", E_FAIL);
    // The host's error arrives as _com_error itself, so callers of next have to expect that type
    // besides the library's own exception.
    EXPECT_THROW(rows->next(), _com_error);
  }
  // Takes away the NextRow fault, which would otherwise strike in the block's first window.
  host::script().clear();
  auto block = records(u"numbers", file(), {u"n"});
  block->setBlock(u"a", true);
  block->execute();
  auto rows = rowsOf(*block);
  // execute has already made the selection for the first window, so this fault is met by the
  // second.
  host::script().fail("IHostTable.Select", E_FAIL);
  int delivered = 0;
  EXPECT_EQ(raisedMessage([&] {
              while (rows->next()) ++delivered;
            }),
            wot_test::kUnspecifiedComError);
  // The whole first window comes through, and next raises in place of row 1001 rather than ending
  // the block there.
  EXPECT_EQ(delivered, 1000);
}

TEST_F(RecordValuesTest, TheRowHookSeesEveryRowBeforeItsValuesAreRead) {
  // The query is given a plain pointer to this local, so it has to stay alive while the rows are
  // read, not just during execute.
  struct Hook : gpzef::IRowHook {
    void onRow(IUnknown* row) override {
      LONG oid = 0;
      // The hook gets the row as a bare IUnknown and must ask for the row interface itself.
      win::queryInterface<host::IHostRow>(row)->get_OID(&oid);
      seen.push_back(oid);
    }
    std::vector<LONG> seen;
  } hook;
  auto query = records(u"assets", kNoFile, {u"text"});
  query->setRowHook(&hook);
  query->execute();
  // Reading the IDs is what drives the rows past the hook; no value is fetched, and the hook is
  // still called once per row.
  EXPECT_EQ(readIds(*rowsOf(*query)), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(hook.seen, (std::vector<LONG>{1, 2, 3}));
}

TEST_F(RecordValuesTest, GettersAnswerForTheirColumnsAndTheExtentsFormForItsFirst) {
  auto plain = records(u"assets", kNoFile, {u"text", u"small"});
  plain->execute();
  auto rows = rowsOf(*plain);
  ASSERT_TRUE(rows->next());
  decore::gis_variant_t value;
  // getValue takes no column, so it answers only when there is exactly one.
  EXPECT_FALSE(rows->getValue(value));  // two columns
  EXPECT_TRUE(rows->getValueByName(u"small", value));
  EXPECT_EQ(value.Get<short>(), 7);
  EXPECT_FALSE(rows->getValueByName(u"Small", value));
  EXPECT_FALSE(rows->getValueAt(2, value));

  auto extents = query<gpzef::IQueryGetBlockRecordsExtents>("QUERY_GET_BLOCKRECORDSEXTENTS");
  // Taken before the run: the inner query fills this same result.
  RefPtr<IResultGetBlockRecords> boxes(extents->getResult());
  extents->setTableName(u"assets");
  extents->setShapeColumn(kNoFile, u"SHAPE");
  extents->execute();
  ASSERT_TRUE(boxes->isSucceeded());
  ASSERT_TRUE(boxes->next());
  // The extents form has a single column and ignores the name asked for.
  EXPECT_TRUE(boxes->getValueByName(u"anything", value));
  // Row 1 holds the fixture's point, so its box must equal the extent computed from that shape
  // directly.
  EXPECT_EQ(value.Get<decore::bbox_t>(), point.getExtent());
  ASSERT_TRUE(boxes->next());
  // Row 2 has a null shape. getValue answers false but still stores a box in value, so the state
  // can be read after a false answer.
  EXPECT_FALSE(boxes->getValue(value));  // no shape: an empty box
  EXPECT_EQ(value.Get<decore::bbox_t>().state, decore::bbox_t::kEmpty);
}

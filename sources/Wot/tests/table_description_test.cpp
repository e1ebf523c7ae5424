/*
 * Checks what a QUERY_DESCRIBE_TABLE query answers about a table's fields. The tests take the
 * result of such a query, or one filled by hand, and recordsOf flattens it into plain values, so a
 * whole field list compares in one assertion, order included. The first two tests describe tables
 * that exist: imported datasets against the korvane's own field lists, then a hand-made table
 * against literal numbers. The other two cover a table that is not there, once through the
 * connection and once by calling fill directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dataconn/description_results.h"
#include "platform/win/codepage.h"
#include "sources/Wot/WotResultTableDescription.h"
#include "sources/Wot/WotUtilityClasses.h"
#include "sources/Wot/tests/wot_fixture.h"

using gpzef::IResultTableDescription;
using gpzef::RefPtr;
using wot_test::expectOutcome;
using wot_test::WotTest;

namespace {

// The member order matters: recordsOf, the expected lists and PrintTo use it, and the defaulted
// comparison covers all five.
struct Described {
  std::u16string name;
  int type;
  int width;
  int precision;
  bool nullable;
  bool operator==(const Described&) const = default;
};

std::vector<Described> recordsOf(IResultTableDescription& description) {
  std::vector<Described> records;
  for (unsigned i = 0; i < description.getFieldCount(); ++i) {
    records.push_back({description.getFieldName(i).c_str(), description.getFieldType(i), description.getFieldWidth(i),
                       description.getFieldPrecision(i), description.isFieldNullable(i)});
  }
  return records;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Described; otherwise a failed comparison prints raw bytes.
void PrintTo(const Described& d, std::ostream* out) {
  *out << win::fromUtf16(d.name) << " (" << d.type << ", " << d.width << ", " << d.precision << ", " << d.nullable
       << ")";
}

host::FieldInfo field(std::u16string name, LONG type, LONG length = 0, LONG precision = 0, LONG scale = 0) {
  host::FieldInfo info;
  info.name = std::move(name);
  info.type = type;
  info.nullable = type != host::kFieldOID;
  info.length = length;
  info.precision = precision;
  info.scale = scale;
  return info;
}

}  // namespace

TEST_F(WotTest, TheTableDescriptionOfEveryDatasetIsWhatTheImportMade) {
  for (const testsupport::DataKorvaneDataset& set : testsupport::kDataKorvaneDatasets) {
    // Read straight from the korvane and not through the connection, so the expected list does not
    // depend on the query under test.
    host::DatasetInfo imported = dataset(win::toUtf16(set.name).c_str());
    RefPtr<IResultTableDescription> description = run<IResultTableDescription>("QUERY_DESCRIBE_TABLE", set.name);
    expectOutcome(*description, 0, u"");
    // The import makes an OID, a shape field, and Integer, Double, Date and
    // String properties, all without precision.
    std::vector<Described> expected;
    for (const host::FieldInfo& f : imported.fields) {
      int width = f.type == host::kFieldString || f.type == host::kFieldDate ? f.length : 0;
      // The type comes from the connection's own mapping, so this test does not pin the numeric
      // codes; the literals of the next test do.
      expected.push_back({f.name, wot_connection::mapHostFieldType(f.type), width, 0, f.nullable});
    }
    EXPECT_EQ(recordsOf(*description), expected) << set.name;
  }
}

// Sixteen fields go in and fourteen come out: ODD with type 12 and NEGATIVE with type -1 vanish,
// and the later fields move up.
TEST_F(WotTest, WidthAndPrecisionFollowTheHostTypeAndUnknownTypesAreLeftOut) {
  host::DatasetInfo parts;
  parts.name = u"parts";
  parts.type = host::kTableType;
  parts.fields = {
      field(u"ID", host::kFieldOID),
      field(u"NAME", host::kFieldString, 40),
      field(u"VALUE", host::kFieldDouble, 0, 10, 3),
      field(u"GEOM", host::kFieldGeometry),
      field(u"ODD", 12),
      field(u"SHORT", host::kFieldSmallInteger, 0, 4, 2),
      field(u"COUNT", host::kFieldInteger),
      field(u"RATIO", host::kFieldSingle, 0, -3, 2),
      field(u"WHOLE", host::kFieldDouble, 0, 0, 5),
      field(u"NOTE", host::kFieldString, -5),
      field(u"WHEN", host::kFieldDate, 8),
      field(u"KEY", host::kFieldGUID, 38),
      field(u"GLOBAL", host::kFieldGlobalID, 38, 7),
      field(u"DATA", host::kFieldBlob, 100, 3),
      field(u"SCAN", host::kFieldRaster, 1, 2, 3),
      field(u"NEGATIVE", -1),
  };
  addDataset(parts);
  RefPtr<IResultTableDescription> description = run<IResultTableDescription>("QUERY_DESCRIBE_TABLE", u"parts");
  expectOutcome(*description, 0, u"");
  // VALUE has precision 10 and scale 3 and answers width 11, precision 3. RATIO keeps its negative
  // -3 as width without the extra one, WHOLE loses its scale 5 because its precision is 0, and
  // NOTE's length -5 becomes 0.
  std::vector<Described> expected = {
      {u"ID", 13, 0, 0, false},  {u"NAME", 5, 40, 0, true}, {u"VALUE", 4, 11, 3, true}, {u"GEOM", 8, 0, 0, true},
      {u"SHORT", 1, 4, 0, true}, {u"COUNT", 2, 0, 0, true}, {u"RATIO", 3, -3, 2, true}, {u"WHOLE", 4, 0, 0, true},
      {u"NOTE", 5, 0, 0, true},  {u"WHEN", 7, 8, 0, true},  {u"KEY", 12, 38, 0, true},  {u"GLOBAL", 14, 38, 0, true},
      {u"DATA", 6, 0, 0, true},  {u"SCAN", 9, 0, 0, true},
  };
  EXPECT_EQ(recordsOf(*description), expected);

  // Out of range: the answers of no field.
  unsigned count = description->getFieldCount();
  // Valid indexes end at count - 1, here 13, so count is the first one outside.
  EXPECT_EQ(description->getFieldName(count), u"");
  EXPECT_EQ(description->getFieldType(count), -1);
  EXPECT_EQ(description->getFieldWidth(count), 0);
  EXPECT_EQ(description->getFieldPrecision(count), 0);
  EXPECT_TRUE(description->isFieldNullable(count));
}

TEST_F(WotTest, AFailedTableDescriptionAnswersForNoField) {
  RefPtr<IResultTableDescription> description = run<IResultTableDescription>("QUERY_DESCRIBE_TABLE", u"nowhere");
  expectOutcome(*description, 2, u"Can't open table");
  EXPECT_EQ(description->getFieldCount(), 0u);
  EXPECT_EQ(description->getFieldType(0), -1);
  EXPECT_TRUE(description->isFieldNullable(0));
}

// Calling fill without the connection's execute shows the split of work: fill sets the error code,
// while marking the result completed is left to its caller.
TEST_F(WotTest, TheTableDescriptionFillRecordsAMissingTableWithoutCompleting) {
  RefPtr<wot_connection::CWotResultTableDescription> description(
      new wot_connection::CWotResultTableDescription(*connection), gpzef::adoptRef);
  // Nothing else opens the connection on this path, and without it the description could not be
  // tested any further, hence ASSERT.
  ASSERT_TRUE(connection->open());
  description->fill(u"nowhere");
  EXPECT_FALSE(description->isCompleted());
  EXPECT_FALSE(description->isSucceeded());
  EXPECT_EQ(description->getErrorCode(), 2);
}

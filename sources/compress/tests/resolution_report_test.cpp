// The warnings on a stored grid that differs from the source's, over the
// tables of a real korvane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_text.h"
#include "dataconn/description_results.h"
#include "sources/compress/GpZefCompressExternalUtils.h"
#include "sources/compress/tests/failures.h"
#include "sources/compress/tests/korvane_tables.h"
#include "sources/compress/tests/warnings.h"

using namespace gpzefparams;

using compress_tests::failureOf;
using compress_tests::Warnings;

namespace {

constexpr double kUnset = -1;
// In a case: the grid that the source itself gives.
constexpr double kSource = -2;

// A table field and a shape field with the grid given (kUnset: none), the
// way a parameters file or the selection leaves them.
CompressParameters withGrid(std::uint32_t shapeType, double xy, double z) {
  CompressParameters parameters(2304);
  parameters.addPhysicalField(PhysicalField(LogicalField(kFieldInteger, u"POP", 2304), 2304, 0, 0));
  PhysicalField shape(LogicalField(kFieldShape, u"SHAPE", 2304), 2304, shapeType, 0);
  if (xy != kUnset) shape.getCompressor().set_param("gridsize", xy);
  if (z != kUnset) shape.getCompressor().set_param("gridsizez", z);
  parameters.addPhysicalField(shape);
  return parameters;
}

}  // namespace

class ResolutionReport : public compress_tests::KorvaneTablesTest {
 protected:
  // The resolutions the table's own description gives.
  static void sourceResolutions(const gpzef::ConnectedTable& table, double& xy, double& z) {
    double m;
    gpzef::describeGeometry(*table.connection, table.tableName)->getResolutions(xy, z, m);
  }

  static std::vector<std::string> report(const gpzef::ConnectedTable& table, const CompressParameters& parameters,
                                         std::int32_t mode) {
    Warnings warnings;
    gpzef::reportResolutionDifferences(&warnings, *table.connection, table.tableName, parameters, mode);
    return warnings.seen;
  }
};

TEST_F(ResolutionReport, AStoredGridThatDiffersFromTheSourceIsWarnedOfStoredValueFirst) {
  using Lines = std::vector<std::string>;
  // The shared sets are imported at 0.001 (counties), 1e-6 (cities) and
  // 1e-9 (borders), without Z; peaks has the host's Z grid of 0.0001.
  struct Case {
    const char* what;
    const char16_t* table;
    std::uint32_t shapeType;
    double xy, z;
    std::int32_t mode;
    Lines expected;
  };
  const Case cases[] = {
      {"coarser", u"counties", 5, 0.01, kUnset, gpzef::kResolutionsOfCompressedData,
       {"XY resolution of compressed data differs from source (0.01 instead of 0.001)"}},
      {"finer, the parameters file", u"cities", 1, 1e-7, kUnset, gpzef::kResolutionsOfParametersFile,
       {"XY resolution in resulting parameters file differs from source (1e-007 instead of 1e-006)"}},
      {"any other mode names nothing", u"borders", 3, 0.5, kUnset, 2,
       {"XY resolution differs from source (0.5 instead of 1e-009)"}},
      {"the source's own", u"counties", 5, kSource, kUnset, gpzef::kResolutionsOfCompressedData, {}},
      {"no grid stored", u"counties", 5, kUnset, kUnset, gpzef::kResolutionsOfCompressedData, {}},
      {"a stored grid of 0", u"counties", 5, 0, kUnset, gpzef::kResolutionsOfCompressedData, {}},
      {"Z against a source without Z", u"counties", 5, kSource, 0.5, gpzef::kResolutionsOfCompressedData, {}},
      {"Z", u"peaks", 9, kSource, 0.001, gpzef::kResolutionsOfCompressedData,
       {"Z resolution of compressed data differs from source (0.001 instead of 0.0001)"}},
      {"XY, then Z", u"peaks", 9, 2e-9, 0.25, gpzef::kResolutionsOfCompressedData,
       {"XY resolution of compressed data differs from source (2e-009 instead of 1e-009)",
        "Z resolution of compressed data differs from source (0.25 instead of 0.0001)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gpzef::ConnectedTable table = connectedTable(c.table);
    double sourceXy, sourceZ;
    sourceResolutions(table, sourceXy, sourceZ);
    double xy = c.xy == kSource ? sourceXy : c.xy;
    double z = c.z == kSource ? sourceZ : c.z;
    EXPECT_EQ(report(table, withGrid(c.shapeType, xy, z), c.mode), c.expected);
  }
}

TEST_F(ResolutionReport, ParametersWithoutAShapeFieldAskNothingOfTheTable) {
  // flights is a table: describing its geometry fails.
  gpzef::ConnectedTable flights = connectedTable(u"flights");
  CompressParameters attributes(2304);
  attributes.addPhysicalField(PhysicalField(LogicalField(kFieldInteger, u"DELAY", 2304), 2304, 0, 0));
  host::script().startLog();
  EXPECT_EQ(report(flights, attributes, gpzef::kResolutionsOfCompressedData), std::vector<std::string>{});
  EXPECT_TRUE(host::script().log().empty());

  // A shape field that is not the first of its physical field is no shape
  // field either.
  PhysicalField grouped(LogicalField(kFieldInteger, u"ID", 2304), 2304, 0, 0);
  grouped.addLogicalField(LogicalField(kFieldShape, u"SHAPE", 2304));
  grouped.getCompressor().set_param("gridsize", 7.0);
  attributes.addPhysicalField(grouped);
  EXPECT_EQ(report(flights, attributes, gpzef::kResolutionsOfCompressedData), std::vector<std::string>{});
}

TEST_F(ResolutionReport, AFailedDescriptionPassesOnAndAMissingSinkHearsNothing) {
  // Parameters with a shape field against a table without one.
  CompressParameters coarser = withGrid(5, 0.01, kUnset);
  gpzef::ConnectedTable flights = connectedTable(u"flights");
  EXPECT_EQ(failureOf([&] {
              gpzef::reportResolutionDifferences(nullptr, *flights.connection, flights.tableName, coarser,
                                                 gpzef::kResolutionsOfCompressedData);
            }),
            "QUERY_DESCRIBE_GEOMETRY query failed (Can't open table)");

  gpzef::ConnectedTable counties = connectedTable(u"counties");
  gpzef::reportResolutionDifferences(nullptr, *counties.connection, counties.tableName, coarser,
                                     gpzef::kResolutionsOfCompressedData);
}

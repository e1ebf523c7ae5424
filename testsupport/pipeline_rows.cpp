#include "testsupport/pipeline_rows.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "dataconn/description_results.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/host/sqlite_db.h"
#include "platform/rereri/zef_container_reader.h"
#include "platform/rereri/zef_field_values.h"
#include "platform/win/codepage.h"
#include "platform/win/synch.h"
#include "sources/compress/GpZefCompressExternalUtils.h"
#include "sources/compress/GpZefDataCompressorQueries.h"
#include "testsupport/block_rows.h"

namespace testsupport {

namespace {

gpzef::RefPtr<gpzef::IResultTableDescription> describeTable(const gpzef::ConnectedTable& table) {
  gpzef::RefPtr<gpzef::IQuery> query;
  table.connection->createQuery(query, gpzefcompress::QUERY_DESCRIBE_TABLE, false);
  gpzef::RefPtr<gpzef::IQueryTable>(query)->setTableName(table.tableName);
  table.connection->execute(query);
  gpzef::RefPtr<gpzef::IResultTableDescription> description(query->getResult());
  WaitForSingleObject(description->getCompletionEvent(), INFINITE);
  if (!description->isSucceeded()) throw std::runtime_error(win::fromUtf16(description->getErrorText()));
  return description;
}

decore::shp_t storedShape(host::Korvane& korvane, const host::DatasetInfo& dataset, int position, std::int64_t oid) {
  host::Statement row(korvane.db(), "SELECT " + host::Korvane::column(dataset, position) + " FROM " +
                                        host::Korvane::rowsTable(dataset.id) + " WHERE oid = ?1");
  row.bind(1, oid);
  decore::shp_t shape;
  if (row.step() && !row.isNull(0)) shape.assignBytes(row.blob(0), static_cast<std::uint32_t>(row.bytes(0)));
  return shape;
}

// The differences of one shape, each a line.
class ShapeCheck {
 public:
  ShapeCheck(double grid, double gridZ) : halfCell_(grid / 2), halfCellZ_(gridZ / 2) {}

  std::string differences(const decore::shp_t& stored, const decore::gis_variant_t& value) const {
    std::ostringstream out;
    if (stored.size() == 0) {
      if (!value.IsNull()) out << "a null shape read back as type " << value.TypeIndex();
      return out.str();
    }
    const decore::shp_t* read = value.GetPtr<decore::shp_t>();
    if (!read) return "a shape read back as type " + std::to_string(value.TypeIndex());
    // An empty shape's Z and M flags carry nothing.
    const bool sameKinds = stored.pointCount() == 0 || (read->hasZ() == stored.hasZ() && read->hasM() == stored.hasM());
    if (read->generalType() != stored.generalType() || read->pointCount() != stored.pointCount() ||
        read->partCount() != stored.partCount() || !sameKinds) {
      out << "shape of type " << stored.generalType() << " with " << stored.partCount() << " parts and "
          << stored.pointCount() << " points read back as type " << read->generalType() << " with " << read->partCount()
          << " parts and " << read->pointCount() << " points";
      return out.str();
    }
    for (std::uint32_t p = 0; p < stored.partCount(); ++p) {
      if (read->part(p) != stored.part(p)) out << "part " << p << " starts at " << read->part(p) << "; ";
    }
    if (stored.generalType() != decore::kShapePoint && stored.pointCount() == 0) return out.str();
    for (std::uint32_t i = 0; i < stored.pointCount(); ++i) {
      near(out, "x", i, stored.x(i), read->x(i), halfCell_);
      near(out, "y", i, stored.y(i), read->y(i), halfCell_);
      if (stored.hasZ()) near(out, "z", i, stored.z(i), read->z(i), halfCellZ_);
      if (stored.hasM()) near(out, "m", i, stored.m(i), read->m(i), 0);
    }
    return out.str();
  }

 private:
  static void near(std::ostringstream& out, const char* axis, std::uint32_t point, double stored, double read,
                   double tolerance) {
    if (std::isnan(stored) && std::isnan(read)) return;
    if (std::fabs(stored - read) <= tolerance * (1 + 1e-9)) return;
    out.precision(17);
    out << axis << " of point " << point << ": " << stored << " read back as " << read << "; ";
  }

  double halfCell_;
  double halfCellZ_;
};

}  // namespace

gpzefparams::CompressParameters describedParameters(const gpzef::ConnectedTable& table) {
  using namespace gpzefparams;
  gpzef::RefPtr<gpzef::IResultTableDescription> description = describeTable(table);
  std::uint32_t shapeType = 0;
  std::int32_t rasterKind = 0;
  for (unsigned i = 0; i < description->getFieldCount(); ++i) {
    if (description->getFieldType(i) == kFieldShape) {
      shapeType =
          static_cast<std::uint32_t>(gpzef::describeGeometry(*table.connection, table.tableName)->getShapeType());
    }
    if (description->getFieldType(i) == kFieldRaster) {
      rasterKind = gpzef::describeRaster(*table.connection, table.tableName)->getRasterKind();
    }
  }
  CompressParameters parameters(kFormatVersion2304);
  for (unsigned i = 0; i < description->getFieldCount(); ++i) {
    LogicalField field(description->getFieldType(i), description->getFieldName(i), kFormatVersion2304);
    if (description->getFieldWidth(i) > 0) field.setWidth(description->getFieldWidth(i));
    field.setNullable(description->isFieldNullable(i));
    parameters.addPhysicalField(PhysicalField(field, kFormatVersion2304, shapeType, rasterKind));
  }
  const int shape = parameters.findShapeField();
  if (shape >= 0) {
    gpzef::RefPtr<gpzef::IResultGeometryDescription> geometry =
        gpzef::describeGeometry(*table.connection, table.tableName);
    double xy = 0, z = 0, m = 0;
    geometry->getResolutions(xy, z, m);
    gpzef::applyResolution(parameters.getPhysicalField(static_cast<std::size_t>(shape)), xy, z, -1,
                           geometry->getExtent(), true);
  }
  return parameters;
}

ContainerRows readContainerRows(const std::filesystem::path& main) {
  std::filesystem::path index = main;
  index.replace_extension(".zei");
  const zefdb::ZefContainer container =
      std::filesystem::exists(index) ? zefdb::ZefContainer::read(main, index) : zefdb::ZefContainer::read(main);
  const zefdb::ZefMainFile& file = container.main();
  ContainerRows rows;
  for (const zefdb::ZefLogField& field : file.logFields()) {
    rows.names.emplace_back(reinterpret_cast<const char16_t*>(field.description.data()), field.description.size() / 2);
  }
  for (std::size_t b = 0; b < file.blocks().size(); ++b) {
    const std::uint32_t records = file.blocks()[b].recordCount;
    rows.blockRecordCounts.push_back(records);
    std::vector<std::vector<decore::gis_variant_t>> columns;
    for (std::size_t f = 0; f < file.logFields().size(); ++f) columns.push_back(container.values(f, b));
    for (std::uint32_t r = 0; r < records; ++r) {
      std::vector<decore::gis_variant_t>& row = rows.rows.emplace_back();
      for (const auto& column : columns) row.push_back(column.at(r));
    }
  }
  if (container.index() && !container.index()->descriptors().empty()) {
    rows.gridSize = container.index()->descriptors()[0].scale;
    zefdb_utils::shapeParmStruct shape{};
    if (zefdb::readFieldFormatter(file, container.descriptorLogField(0))->getShapeParams(&shape)) {
      rows.gridSizeZ = shape.gridSizeZ;
    }
  }
  return rows;
}

std::vector<std::string> hostRowDifferences(const std::shared_ptr<host::Korvane>& korvane,
                                            const host::DatasetInfo& dataset, const ContainerRows& container,
                                            std::size_t limit) {
  std::vector<std::string> differences;
  auto differ = [&](const std::string& text) {
    if (differences.size() < limit) differences.push_back(text);
  };
  const std::u16string& oidName = dataset.fields.at(static_cast<std::size_t>(dataset.oidField())).name;
  const auto oidColumn = static_cast<std::size_t>(std::find(container.names.begin(), container.names.end(), oidName) -
                                                  container.names.begin());
  if (oidColumn == container.names.size()) return {"the container holds no object IDs"};
  StoredRows stored(korvane, dataset, container.names);
  const ShapeCheck shapes(container.gridSize, container.gridSizeZ);
  std::set<std::int64_t> seen;
  for (std::size_t r = 0; r < container.rows.size(); ++r) {
    const std::vector<decore::gis_variant_t>& row = container.rows[r];
    const std::int64_t id = row[oidColumn].Get<int>();
    const std::string where = "record " + std::to_string(r) + " (object ID " + std::to_string(id) + ")";
    if (!seen.insert(id).second) differ(where + ": the object ID comes twice");
    if (!stored.find(id)) {
      differ(where + ": the table has no such row");
      continue;
    }
    for (std::size_t f = 0; f < container.names.size(); ++f) {
      const int position = dataset.findField(container.names[f]);
      const std::string field = win::fromUtf16(container.names[f]);
      if (dataset.fields[static_cast<std::size_t>(position)].type == host::kFieldGeometry) {
        std::string shape = shapes.differences(storedShape(*korvane, dataset, position, id), row[f]);
        if (!shape.empty()) differ(where + ", " + field + ": " + shape);
      } else if (std::string read = readText(row[f]), host = stored.text(f); read != host) {
        differ(where + ", " + field + ": " + host + " read back as " + read);
      }
    }
  }
  if (seen.size() != stored.objectIds().size()) {
    differ(std::to_string(seen.size()) + " records of the table's " + std::to_string(stored.objectIds().size()));
  }
  return differences;
}

}  // namespace testsupport

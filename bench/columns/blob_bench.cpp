// BLOB (9.x) over the shape records of the counties (polygons, as the host
// stores them) taken as byte buffers (measured as value_kinds.h says; zstd
// reads the records' bytes one after another). Every record must read back
// byte for byte. Keys as DOUBLE's.
#include <simdjson.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/columns/families.h"
#include "bench/columns/value_kinds.h"
#include "core/blob.h"
#include "platform/host/geojson_geometry.h"
#include "platform/rereri/blob_reader.h"

namespace bench {

namespace {

constexpr GUID kBlob = {0xEE15BFD1, 0xB078, 0x48C0, {0xB9, 0x90, 0x24, 0x0F, 0x3B, 0x80, 0xD6, 0x03}};

// The shape record of every feature of the file, in file order.
std::vector<decore::blob_t> readShapeRecords(const char* file) {
  const std::filesystem::path path = std::filesystem::path(GPZEF_DATA_DIR) / file;
  simdjson::dom::parser parser;
  simdjson::dom::document_stream features;
  if (parser.load_many(path.string()).get(features)) throw std::runtime_error("cannot read " + path.string());
  std::vector<decore::blob_t> records;
  host::ParsedGeometry geometry;
  std::uint64_t line = 0;
  for (simdjson::dom::element feature : features) {
    const host::InputPlace place{&path, ++line, {}};
    simdjson::dom::element shape;
    const std::optional<simdjson::dom::element> given =
        feature["geometry"].get(shape) ? std::nullopt : std::optional<simdjson::dom::element>(shape);
    host::readGeometry(given, place, geometry);
    decore::shp_t record;
    host::buildShape(geometry, host::ShapeClass{geometry.kind, geometry.hasZ, false}, nullptr, place, record);
    records.emplace_back(record.data(), record.size());
  }
  return records;
}

std::vector<std::uint8_t> rawRecords(const std::vector<decore::blob_t>& block) {
  std::vector<std::uint8_t> raw;
  for (const decore::blob_t& record : block) raw.insert(raw.end(), record.data(), record.data() + record.size());
  return raw;
}

}  // namespace

void benchBlob() {
  const std::vector<decore::blob_t> values = readShapeRecords("counties.geojsonl");
  const auto blocks = blocksOf(values);
  auto decoder = std::make_shared<zefdb::BlobColumnDecoder>();
  auto decoded = std::make_shared<zefdb::StringColumn>();
  const BlockReader reader{
      [=, &blocks](std::size_t i, std::span<const std::uint8_t> stream) {
        decoder->decode(stream, blocks[i].size(), *decoded);
      },
      [=, &blocks](std::size_t i) {
        for (std::size_t k = 0; k < blocks[i].size(); ++k) {
          const auto bytes = decoded->value(k);
          if (decoded->isNull(k) || bytes.size() != blocks[i][k].size() ||
              std::memcmp(bytes.data(), blocks[i][k].data(), bytes.size()) != 0)
            return false;
        }
        return true;
      }};
  const ValueKind<decore::blob_t> kind{"BLOB", kBlob, zefdb_utils::Layout::v9x, [](zefdb_utils::VekParamSet&) {}};
  const KindFigures figures = measureValueKind(kind, blocks, {rawRecords}, reader);
  JsonLine line = valueLine("BLOB", "counties shape records", values.size(), figures, kind.layout);
  addFigures(line, figures);
  line.print();
}

}  // namespace bench

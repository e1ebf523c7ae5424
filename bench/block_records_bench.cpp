// Records per second through the block-record result (QUERY_GET_BLOCKRECORDS)
// on the whole of cities and borders, one thread, against a plain SQLite
// read of the same rows in the same order: the floor, what the host's
// storage costs without the connection. Every field of the dataset is read,
// object ID and shape included. One JSON line per dataset and reading:
//   {"dataset":"cities","reading":"blocks","records":135233,"blocks":136,
//    "result_seconds":...,"result_records_per_second":...,
//    "sqlite_seconds":...,"sqlite_records_per_second":...,
//    "ratio":...,"verified":true}
//   reading "table"   the table in object-ID order through one record query
//                     (windows of 1000 on one host cursor), against
//                     SELECT ... ORDER BY oid
//   reading "blocks"  every block of a blocking index, made by the writing
//                     queries from a grid over the shapes (1000 records a
//                     block), read in pieces of 1000 as the data compressor
//                     reads them, against one SELECT ... WHERE oid IN (...)
//                     ORDER BY oid for the object IDs of each piece, as the
//                     host reads a selection
//   ratio             result records per second / SQLite records per second
// Times are the best of several passes, in the thread's processor time.
// Before timing, every value read through the result is checked against the
// stored row (verified); the program exits 1 when one differs.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/shp.h"
#include "dataconn/GpZefBlockingIndex.h"
#include "dataconn/query_kinds.h"
#include "dataconn/record_results.h"
#include "platform/host/geojson_import.h"
#include "platform/host/host_objects.h"
#include "platform/host/korvane.h"
#include "platform/win/codepage.h"
#include "sources/Wot/WotConnectionManager.h"
#include "testsupport/block_rows.h"

namespace {

using gpzef::RefPtr;

constexpr int kPasses = 7;
constexpr std::uint32_t kRecordsPerBlock = 1000;
constexpr int kGridCells = 64;
constexpr GUID QUERY_GET_EXISTINGBLOCKS = {
    0x9775B143, 0x7469, 0x42FC, {0xA6, 0xFD, 0x35, 0x6C, 0x12, 0x62, 0x1E, 0x54}};
constexpr GUID QUERY_GET_BLOCKRECORDS = {0x285DD4B7, 0xB9E5, 0x48FD, {0xB3, 0xD7, 0x69, 0x7F, 0xCC, 0x6A, 0x52, 0x14}};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "block_records_bench: %s\n", what.c_str());
  std::exit(1);
}

// What a reader does with every value, so that no read is left out.
struct Sink {
  std::uint64_t sum = 0;
  void take(std::uint64_t v) { sum = sum * 31 + v; }
};

// The thread's processor time: the machine may be busy with other work,
// which wall time would count.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Pass>
double bestSeconds(Pass pass) {
  double best = 1e300;
  for (int p = 0; p < kPasses; ++p) {
    const double start = threadSeconds();
    pass();
    best = std::min(best, threadSeconds() - start);
  }
  return best;
}

std::vector<decore::str_t> fieldNames(const host::DatasetInfo& dataset) {
  std::vector<decore::str_t> names;
  for (const host::FieldInfo& field : dataset.fields) names.emplace_back(field.name.c_str());
  return names;
}

template <class Kind>
RefPtr<Kind> newQuery(gpzef::IConnection& connection, REFGUID kind) {
  RefPtr<gpzef::IQuery> query;
  connection.createQuery(query, kind, false);
  RefPtr<Kind> typed(query);
  if (!typed) fail("the connection does not serve a block query");
  return typed;
}

void check(gpzef::IResult& result) {
  if (!result.isSucceeded()) fail("a query failed: " + win::fromUtf16(result.getErrorText()));
}

// ---------------------------------------------------------------------------
// Through the result

template <class OnRow>
void readTable(gpzef::IConnection& connection, const decore::str_t& table, const std::vector<decore::str_t>& fields,
               OnRow&& onRow) {
  auto query = newQuery<gpzef::IQueryGetBlockRecords>(connection, QUERY_GET_BLOCKRECORDS);
  RefPtr<gpzef::IResultGetBlockRecords> rows(query->getResult());
  query->setTableName(table);
  query->setColumns(decore::str_t(), fields);
  query->execute();
  check(*rows);
  while (rows->next()) onRow(*rows);
}

std::vector<decore::str_t> existingBlocks(gpzef::IConnection& connection, const decore::str_t& table,
                                          const decore::str_t& blockingFile) {
  auto query = newQuery<gpzef::IQueryGetExistingBlocks>(connection, QUERY_GET_EXISTINGBLOCKS);
  RefPtr<gpzef::IResultGetExistingBlocks> blocks(query->getResult());
  query->setTableName(table);
  query->setBlockingFile(blockingFile);
  query->execute();
  check(*blocks);
  std::vector<decore::str_t> names;
  decore::gis_variant_t name;
  while (blocks->next() && blocks->getValue(name)) names.push_back(name.Get<decore::str_t>());
  return names;
}

// As the data compressor reads: one record query for all pieces of all
// blocks, each piece counted, ranged and checked.
template <class OnRow>
void readBlocks(gpzef::IConnection& connection, const decore::str_t& table, const decore::str_t& blockingFile,
                const std::vector<decore::str_t>& fields, const std::vector<decore::str_t>& blocks,
                const std::vector<std::uint32_t>& blockSizes, OnRow&& onRow) {
  auto query = newQuery<gpzef::IQueryGetBlockRecords>(connection, QUERY_GET_BLOCKRECORDS);
  RefPtr<gpzef::IResultGetBlockRecords> rows(query->getResult());
  query->setTableName(table);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (std::uint32_t first = 0; first < blockSizes[b]; first += kRecordsPerBlock) {
      query->setColumns(blockingFile, fields);
      query->setBlock(blocks[b], true);
      query->setRange(first, std::min(kRecordsPerBlock, blockSizes[b] - first));
      query->execute();
      check(*rows);
      while (rows->next()) onRow(*rows);
    }
  }
}

void takeValues(gpzef::IResultGetBlockRecords& rows, unsigned fields, Sink& sink) {
  decore::gis_variant_t value;
  for (unsigned i = 0; i < fields; ++i) {
    rows.getValueAt(i, value);
    sink.take(static_cast<std::uint64_t>(value.TypeIndex()));
    if (const decore::str_t* text = value.GetPtr<decore::str_t>()) sink.take(text->length());
    if (const decore::shp_t* shape = value.GetPtr<decore::shp_t>()) sink.take(shape->size());
    if (const int* number = value.GetPtr<int>()) sink.take(static_cast<std::uint64_t>(*number));
  }
}

// ---------------------------------------------------------------------------
// Plain SQLite

std::string selectList(const host::DatasetInfo& dataset) {
  std::string sql = "SELECT oid";
  for (std::size_t i = 0; i < dataset.fields.size(); ++i) {
    sql += ", " + host::Korvane::column(dataset, static_cast<int>(i));
  }
  return sql + " FROM " + host::Korvane::rowsTable(dataset.id);
}

void takeStored(const host::Statement& row, const host::DatasetInfo& dataset, Sink& sink) {
  for (std::size_t i = 0; i < dataset.fields.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    if (row.isNull(column)) {
      sink.take(0);
      continue;
    }
    switch (dataset.fields[i].type) {
      case host::kFieldString:
        sink.take(row.text(column).size());
        break;
      case host::kFieldGeometry:
        sink.take(static_cast<std::uint64_t>(row.bytes(column)));
        sink.take(static_cast<const std::uint8_t*>(row.blob(column))[0]);
        break;
      case host::kFieldDouble:
        sink.take(static_cast<std::uint64_t>(row.real(column)));
        break;
      default:
        sink.take(static_cast<std::uint64_t>(row.integer(column)));
        break;
    }
  }
}

void scanTable(host::Korvane& korvane, const host::DatasetInfo& dataset, Sink& sink) {
  host::Statement rows(korvane.db(), selectList(dataset) + " ORDER BY oid");
  while (rows.step()) takeStored(rows, dataset, sink);
}

// The rows of each piece of each block, in one statement a piece, as the
// host reads a selection.
void readPieces(host::Korvane& korvane, const host::DatasetInfo& dataset, const std::vector<std::uint32_t>& ids,
                const std::vector<std::uint32_t>& blockSizes, Sink& sink) {
  host::Statement rows(korvane.db(),
                       selectList(dataset) + " WHERE oid IN (SELECT value FROM json_each(?1)) ORDER BY oid");
  std::size_t next = 0;
  std::string list;
  for (std::uint32_t size : blockSizes) {
    for (std::uint32_t first = 0; first < size; first += kRecordsPerBlock) {
      list = "[";
      for (std::uint32_t i = first; i < std::min(size, first + kRecordsPerBlock); ++i) {
        list += (i > first ? "," : "") + std::to_string(ids[next++]);
      }
      rows.reset();
      rows.bind(1, list + "]");
      while (rows.step()) takeStored(rows, dataset, sink);
    }
  }
}

// ---------------------------------------------------------------------------
// The blocks: a grid over the shapes' boxes, its cells in row order, cut
// into blocks of 1000 records.

testsupport::BlockRecords gridBlocks(host::Korvane& korvane, const host::DatasetInfo& dataset) {
  struct Placed {
    int cell;
    std::uint32_t id;
  };
  host::Statement rows(korvane.db(), "SELECT oid, " + host::Korvane::column(dataset, dataset.shapeField()) + " FROM " +
                                         host::Korvane::rowsTable(dataset.id) + " ORDER BY oid");
  std::vector<std::pair<std::uint32_t, decore::bbox_t>> boxes;
  double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
  while (rows.step()) {
    decore::shp_t shape;
    shape.assignBytes(rows.blob(1), static_cast<std::uint32_t>(rows.bytes(1)));
    decore::bbox_t box = shape.getExtent();
    boxes.emplace_back(static_cast<std::uint32_t>(rows.integer(0)), box);
    xmin = std::min(xmin, box.xmin), ymin = std::min(ymin, box.ymin);
    xmax = std::max(xmax, box.xmax), ymax = std::max(ymax, box.ymax);
  }
  auto cellOf = [&](double v, double low, double high) {
    return std::clamp(static_cast<int>((v - low) / (high - low) * kGridCells), 0, kGridCells - 1);
  };
  std::vector<Placed> placed;
  for (const auto& [id, box] : boxes) {
    placed.push_back({cellOf(box.ymin, ymin, ymax) * kGridCells + cellOf(box.xmin, xmin, xmax), id});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.cell < b.cell; });
  testsupport::BlockRecords blocks;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const std::string name = "b." + std::to_string(i / kRecordsPerBlock + 1);
    blocks[decore::str_t(name.c_str())].push_back(placed[i].id);
  }
  return blocks;
}

// The object IDs of the blocks in the order the blocks are listed and their
// records are read: ascending within each block.
std::vector<std::uint32_t> blockOrder(const decore::str_t& blockingFile, const std::vector<decore::str_t>& blocks,
                                      std::vector<std::uint32_t>& blockSizes) {
  gpzef::GpZefBlockingIndex index;
  index.open(blockingFile);
  std::vector<std::uint32_t> ids;
  for (const decore::str_t& block : blocks) {
    std::size_t before = ids.size();
    for (auto& records = index.firstRecordOfBlock(block); !records.atEnd(); records.nextRecord()) {
      ids.push_back(records.currentRecordId());
    }
    blockSizes.push_back(static_cast<std::uint32_t>(ids.size() - before));
  }
  index.close();
  return ids;
}

// ---------------------------------------------------------------------------
// Checking

// Every row read through the result, in order, against the stored row of
// the object ID expected at its place.
class RowChecker {
 public:
  RowChecker(testsupport::StoredRows& stored, const std::vector<std::uint32_t>& expectedIds)
      : stored_(stored), expected_(expectedIds) {}

  void operator()(gpzef::IResultGetBlockRecords& rows) {
    if (!ok_) return;
    const std::uint32_t id = rows.getRecordId();
    if (next_ >= expected_.size() || expected_[next_] != id || !stored_.find(id)) return failAt(id, "object ID");
    ++next_;
    decore::gis_variant_t value;
    for (unsigned i = 0; i < rows.getFieldCount(); ++i) {
      rows.getValueAt(i, value);
      if (testsupport::readText(value) != stored_.text(i)) return failAt(id, "value");
    }
  }
  bool passed() const { return ok_ && next_ == expected_.size(); }

 private:
  void failAt(std::uint32_t id, const char* what) {
    std::fprintf(stderr, "block_records_bench: record %u differs (%s)\n", id, what);
    ok_ = false;
  }

  testsupport::StoredRows& stored_;
  const std::vector<std::uint32_t>& expected_;
  std::size_t next_ = 0;
  bool ok_ = true;
};

void printLine(const char* dataset, const char* reading, std::size_t records, std::size_t blocks, double resultSeconds,
               double sqliteSeconds, bool verified) {
  std::printf(
      "{\"dataset\":\"%s\",\"reading\":\"%s\",\"records\":%zu,\"blocks\":%zu,\"result_seconds\":%.4f,"
      "\"result_records_per_second\":%.0f,\"sqlite_seconds\":%.4f,\"sqlite_records_per_second\":%.0f,"
      "\"ratio\":%.3f,\"verified\":%s}\n",
      dataset, reading, records, blocks, resultSeconds, records / resultSeconds, sqliteSeconds, records / sqliteSeconds,
      sqliteSeconds / resultSeconds, verified ? "true" : "false");
  std::fflush(stdout);
}

bool benchDataset(const char* name, const std::filesystem::path& work) {
  const std::filesystem::path folder = work / (std::string(name) + ".kvn");
  std::shared_ptr<host::Korvane> korvane = host::Korvane::create(folder);
  host::ImportOptions options;
  options.name = win::toUtf16(name);
  host::importGeoJson(*korvane, std::filesystem::path(GPZEF_DATA_DIR) / (std::string(name) + ".geojsonl"), options);
  const host::DatasetInfo dataset = korvane->findDataset(options.name).value();
  const decore::str_t table(options.name.c_str());
  const std::vector<decore::str_t> fields = fieldNames(dataset);
  std::vector<std::u16string> fieldTexts;
  for (const host::FieldInfo& field : dataset.fields) fieldTexts.push_back(field.name);
  testsupport::StoredRows stored(korvane, dataset, fieldTexts);

  win::ComPtr<host::IWorkspace> workspace = host::openWorkspace(folder);
  RefPtr<gpzef::IConnection> connection = gpzef::getConnectionManager()->getConnection(u"WOTABLE", workspace.get());
  if (!connection) fail("no connection");
  const decore::str_t blockingFile((work / (std::string(name) + ".blk")).u16string().c_str());
  testsupport::writeBlocks(*connection, table, blockingFile, gridBlocks(*korvane, dataset));
  const std::vector<decore::str_t> blocks = existingBlocks(*connection, table, blockingFile);
  std::vector<std::uint32_t> blockSizes;
  const std::vector<std::uint32_t> blockIds = blockOrder(blockingFile, blocks, blockSizes);
  const std::vector<std::uint32_t> tableIds = stored.objectIds();

  RowChecker tableCheck(stored, tableIds);
  readTable(*connection, table, fields, tableCheck);
  RowChecker blocksCheck(stored, blockIds);
  readBlocks(*connection, table, blockingFile, fields, blocks, blockSizes, blocksCheck);
  const bool tableVerified = tableCheck.passed() && tableIds.size() == blockIds.size();
  const bool blocksVerified = blocksCheck.passed();

  Sink sink;
  const auto count = static_cast<unsigned>(fields.size());
  auto take = [&](gpzef::IResultGetBlockRecords& rows) { takeValues(rows, count, sink); };
  double resultTable = bestSeconds([&] { readTable(*connection, table, fields, take); });
  double sqliteTable = bestSeconds([&] { scanTable(*korvane, dataset, sink); });
  printLine(name, "table", tableIds.size(), 1, resultTable, sqliteTable, tableVerified);
  double resultBlocks =
      bestSeconds([&] { readBlocks(*connection, table, blockingFile, fields, blocks, blockSizes, take); });
  double sqliteBlocks = bestSeconds([&] { readPieces(*korvane, dataset, blockIds, blockSizes, sink); });
  printLine(name, "blocks", blockIds.size(), blocks.size(), resultBlocks, sqliteBlocks, blocksVerified);
  if (sink.sum == 42) std::fprintf(stderr, " ");  // keeps the sink's work
  return tableVerified && blocksVerified;
}

}  // namespace

int main() {
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("block_records_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  bool verified = true;
  for (const char* name : {"cities", "borders"}) verified = benchDataset(name, work) && verified;
  std::filesystem::remove_all(work);
  return verified ? 0 : 1;
}

/*
 * Writes blocks through a connection's queries and turns values from two sources into texts that
 * can be compared. writeBlocks runs one query that makes the index and then one per block, each
 * created by newQuery and checked by run. readText picks the format by the type a variant holds,
 * StoredRows::text by the host type of the field; both use the same small formatters, so a
 * difference in text means a difference in value. find has to make a row current before text is
 * called.
 */
#include "testsupport/block_rows.h"

#include <cstdio>
#include <stdexcept>

#include "core/datetime.h"
#include "core/exception.h"
#include "core/guid.h"
#include "dataconn/query_kinds.h"
#include "dataconn/result_check.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/win/codepage.h"
#include "platform/win/ole_date.h"
#include "testsupport/row_texts.h"

namespace testsupport {

namespace {

// Copies of the connection's kind GUIDs; its tests hold them to its table.
constexpr GUID QUERY_CREATE_BLOCKINGINFO = {
    0x0715276B, 0xDDB3, 0x420F, {0xBE, 0x4E, 0x4E, 0x22, 0x45, 0x82, 0x08, 0xF6}};
constexpr GUID QUERY_WRITE_BLOCKINFO = {0xC7F143A3, 0xC722, 0x4BC5, {0xBF, 0x49, 0x3E, 0x83, 0xBC, 0x26, 0x29, 0x16}};

const decore::src_location_t kHere(u"testsupport\\block_rows", 0);

// Creates the query by its GUID and converts it to the typed interface. An empty conversion
// throws, so callers use the result without a check.
template <class Kind>
gpzef::RefPtr<Kind> newQuery(gpzef::IConnection& connection, REFGUID kind) {
  gpzef::RefPtr<gpzef::IQuery> query;
  connection.createQuery(query, kind, false);
  gpzef::RefPtr<Kind> typed(query);
  if (!typed) throw std::logic_error("the connection does not serve a block query");
  return typed;
}

// The outcome is read from the query's result after execution, and a failure there becomes an
// exception.
void run(gpzef::IConnection& connection, gpzef::IQuery& query) {
  connection.execute(gpzef::RefPtr<gpzef::IQuery>(&query));
  gpzef::checkResult(*query.getResult(), kHere);
}

std::string quoted(const decore::str_t& text) { return "\"" + win::fromUtf16(text.c_str()) + "\""; }

std::string dateText(const decore::datetime_t& date) {
  char text[48];
  // Nothing is padded: 2 March 2004, 05:06:07 and 8 milliseconds gives "2004-3-2 5:6:7.8", so the
  // last part is a count and not a decimal fraction.
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d.%d", date.year(), date.month(), date.day(), date.hour(),
                date.minute(), date.second(), date.millisecond());
  return text;
}

std::string bytesText(const void* bytes, std::size_t size) {
  return hexBytes(static_cast<const std::uint8_t*>(bytes), size);
}

}  // namespace

void writeBlocks(gpzef::IConnection& connection, const decore::str_t& table, const decore::str_t& blockingFile,
                 const BlockRecords& blocks) {
  auto create = newQuery<gpzef::IQueryCreateBlockingInfo>(connection, QUERY_CREATE_BLOCKINGINFO);
  create->setTableName(table);
  create->setBlockingFile(blockingFile, true);
  // The index has to exist before any block is written to it.
  run(connection, *create);
  for (const auto& [block, records] : blocks) {
    auto write = newQuery<gpzef::IQueryWriteBlockInfo>(connection, QUERY_WRITE_BLOCKINFO);
    write->setTableName(table);
    write->setRecordMove(blockingFile, decore::str_t(), block, records);
    run(connection, *write);
  }
}

std::string readText(const decore::gis_variant_t& value) {
  if (value.IsNull()) return kNull;
  if (auto v = value.GetPtr<short>()) return number(*v);
  if (auto v = value.GetPtr<int>()) return number(*v);
  if (auto v = value.GetPtr<std::int64_t>()) return number(*v);
  if (auto v = value.GetPtr<float>()) return exact(*v);
  if (auto v = value.GetPtr<double>()) return exact(*v);
  if (auto v = value.GetPtr<decore::str_t>()) return quoted(*v);
  if (auto v = value.GetPtr<decore::datetime_t>()) return dateText(*v);
  if (auto v = value.GetPtr<decore::guid_t>()) return win::fromUtf16(v->toString().c_str());
  if (auto v = value.GetPtr<decore::shp_t>()) return bytesText(v->data(), v->size());
  if (auto v = value.GetPtr<decore::blob_t>()) return bytesText(v->data(), v->size());
  // A type without a format gets a marker that no stored value's text equals, so it shows up as a
  // mismatch.
  return "<alternative " + number(value.TypeIndex()) + ">";
}

// row_ is initialised last, as it is declared last: its lambda fills positions_ and uses korvane_,
// which must exist by then. Two fields give "SELECT oid, a, b FROM ... WHERE oid = ?1".
StoredRows::StoredRows(std::shared_ptr<host::Korvane> korvane, const host::DatasetInfo& dataset,
                       const std::vector<std::u16string>& fields)
    : korvane_(std::move(korvane)), dataset_(dataset), row_(korvane_->db(), [&] {
        std::string sql = "SELECT oid";
        for (const std::u16string& name : fields) {
          int position = dataset.findField(name);
          if (position < 0) throw std::invalid_argument("no field " + win::fromUtf16(name));
          positions_.push_back(position);
          sql += ", " + host::Korvane::column(dataset, position);
        }
        return sql + " FROM " + host::Korvane::rowsTable(dataset.id) + " WHERE oid = ?1";
      }()) {}

std::vector<std::uint32_t> StoredRows::objectIds() {
  // A statement of its own, so the row made current by find stays current.
  host::Statement ids(korvane_->db(), "SELECT oid FROM " + host::Korvane::rowsTable(dataset_.id) + " ORDER BY oid");
  std::vector<std::uint32_t> found;
  while (ids.step()) found.push_back(static_cast<std::uint32_t>(ids.integer(0)));
  return found;
}

bool StoredRows::find(std::int64_t oid) {
  // SQLite refuses to bind to a statement that has been stepped and not reset.
  row_.reset();
  row_.bind(1, oid);
  return row_.step();
}

std::string StoredRows::text(std::size_t field) const {
  // Column 0 is the object ID, so field 0 is read from column 1.
  const int column = static_cast<int>(field) + 1;
  if (row_.isNull(column)) return kNull;
  const host::FieldInfo& info = dataset_.fields[positions_[field]];
  switch (info.type) {
    case host::kFieldSmallInteger:
    case host::kFieldInteger:
    case host::kFieldOID:
      return number(row_.integer(column));
    case host::kFieldSingle:
      // SQLite keeps reals as doubles; narrowing first gives the same exact text as a float read
      // through the connection.
      return exact(static_cast<float>(row_.real(column)));
    case host::kFieldDouble:
      return exact(row_.real(column));
    case host::kFieldString:
      return "\"" + std::string(row_.text(column)) + "\"";
    case host::kFieldDate: {
      SYSTEMTIME time{};
      if (!VariantTimeToSystemTime(row_.real(column), &time)) return "<no date>";
      return dateText(decore::datetime_t(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                                         time.wMilliseconds));
    }
    case host::kFieldGUID:
    case host::kFieldGlobalID:
      // The detour through guid_t gives the spelling that readText produces, however the stored
      // text is written.
      return win::fromUtf16(decore::guid_t(decore::str_t(std::string(row_.text(column)).c_str())).toString().c_str());
    case host::kFieldGeometry:
    case host::kFieldBlob:
      return bytesText(row_.blob(column), static_cast<std::size_t>(row_.bytes(column)));
    case host::kFieldRaster: {
      const std::int64_t id = row_.integer(column);
      // Only a raster known to be unmanaged is shown by name; without raster information the ID is
      // used.
      if (info.raster && !info.raster->managed) return quoted(korvane_->rasterName(id).c_str());
      return number(id);
    }
    default:
      return "<host type " + number(info.type) + ">";
  }
}

}  // namespace testsupport

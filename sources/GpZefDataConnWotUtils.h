// The data connection's face towards the rest of the system: the
// connection to a host table, and wrappers that run one query in the
// calling thread and turn a failed result into an exception.
#pragma once

#include "core/ref_ptr.h"
#include "core/str.h"
#include "dataconn/connection.h"
#include "dataconn/description_results.h"
#include "platform/host/catalog_interfaces.h"

namespace gpzef {

struct ConnectedTable {
  RefPtr<IConnection> connection;
  decore::str_t tableName;
};

// A WOTABLE connection over the table's workspace, and the table's name.
// Its own failures raise std::runtime_error ("Cannot create connection.
// Invalid table", "... Invalid datasource", "... getConnectionManager
// FAILED", "... getConnection FAILED"); the connection's pass on.
ConnectedTable openTableConnection(host::IHostTable* table);

// A completed, succeeded description; otherwise decore::Exception
// "QUERY_DESCRIBE_GEOMETRY query failed (<the result's text>)", and the
// same for QUERY_DESCRIBE_RASTER.
RefPtr<IResultGeometryDescription> describeGeometry(IConnection& connection, const decore::str_t& tableName);
RefPtr<IResultRasterDescription> describeRaster(IConnection& connection, const decore::str_t& tableName);

// The records of the whole table; a cancelled count raises the
// cancellation, any other failure decore::Exception with the result's text.
int countRecords(IConnection& connection, const decore::str_t& tableName);

}  // namespace gpzef

// What the connection's queries and results share: the field-type code of
// a host field type, a described field, and the completion of a text
// result.
#pragma once

#include "core/str.h"
#include "dataconn/query_execution.h"
#include "dataconn/value_results.h"
#include "platform/win/types.h"

namespace wot_connection {

// Host field types 0 to 11 give the field-type codes 1 SmallInt, 2 Integer,
// 3 Float, 4 Double, 5 String, 7 Date, 13 OID, 8 Shape, 6 Blob, 9 Raster,
// 12 GUID, 14 GlobalID; any other type -1.
int mapHostFieldType(LONG hostType);

struct FieldDescription {
  decore::str_t name;
  int type = -1;  // field-type code
  int width = 0;
  int precision = 0;
  bool nullable = true;
};

// Stores the text (kept only on success, else empty), the code and the
// message, then completes the result.
void completeString(CWotStringResult& result, const decore::str_t& text, const gpzef::QueryOutcome& outcome);

}  // namespace wot_connection

// Every query kind a WOTABLE connection knows, in the order createQuery
// compares them: its name, its GUID (stored in the standard layout: a
// little-endian u32, two little-endian u16, then eight bytes as written)
// and how to make it. A kind whose class is not built yet has no maker, so
// createQuery answers it, as any kind it does not serve, with a null query;
// building the class is filling in its row.
//
// Callers of createQuery keep copies of the GUIDs they use; the tests hold
// every copy to this table.
#pragma once

#include "dataconn/query.h"
#include "platform/win/guid.h"

namespace wot_connection {

class CWotConnection;

struct QueryKind {
  const char* name;
  GUID guid;
  // A new query with its first reference; null when the kind is not built.
  gpzef::IQuery* (*create)(CWotConnection& connection, bool async);
};

extern const QueryKind kQueryKinds[18];

}  // namespace wot_connection

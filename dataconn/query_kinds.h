// The kind interfaces of the queries that add setters of their own to the
// framework's table and column queries (query.h).
#pragma once

#include "core/str.h"
#include "dataconn/query.h"

namespace gpzef {

// The column name it takes does not change the answer: the description is
// that of the table's shape field.
class IQueryDescribeGeometry : public IQueryColumn {};

class IQueryCountBlockRecords : public IQueryTable {
 public:
  // The blocking index and the block whose records are counted; an empty
  // path or name counts the whole table. The flag is kept, never read.
  virtual void setBlocking(const decore::str_t& blockingFile, const decore::str_t& block, bool flag) = 0;
};

}  // namespace gpzef

// QUERY_GET_PRIMARYKEYFIELDNAME: the primary-key field of the first
// relationship class of the workspace, in the host's order, whose origin
// (primary-key side) is the table; names are compared with regard to case.
// No such relationship class gives the empty text with success.
#pragma once

#include "dataconn/query.h"
#include "dataconn/value_results.h"
#include "sources/Wot/WotConnectionImpl.h"

namespace wot_connection {

class CWotQueryGetPrimaryKeyFieldName : public gpzef::QueryTableImpl<gpzef::IQueryTable, CWotStringResult>,
                                        public CWotConnectionHelper {
 public:
  CWotQueryGetPrimaryKeyFieldName(CWotConnection& connection, bool async);
  void execute() override;

 private:
  void findPrimaryKey(decore::str_t& fieldName);
};

}  // namespace wot_connection

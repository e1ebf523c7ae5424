// QUERY_GET_SPATIALREFERENCESTRING: the spatial reference of a feature
// class in the host's exported text form, passed on unchanged (the
// container's projection file holds it). A spatial reference of an unknown
// coordinate system, and one whose text is empty, give the empty text with
// success. The result is completed whatever happens, so a caller may wait
// for it without time limit.
#pragma once

#include "dataconn/query.h"
#include "dataconn/value_results.h"
#include "sources/Wot/WotConnectionImpl.h"

namespace wot_connection {

class CWotQueryGetSpatialRefString : public gpzef::QueryTableImpl<gpzef::IQueryTable, CWotStringResult>,
                                     public CWotConnectionHelper {
 public:
  CWotQueryGetSpatialRefString(CWotConnection& connection, bool async);
  void execute() override;

 private:
  gpzef::QueryOutcome exportText(decore::str_t& text);
};

}  // namespace wot_connection

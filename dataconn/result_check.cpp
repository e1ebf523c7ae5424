/*
 * Throws for a result that did not succeed, testing the cancellation code first so that cancelling
 * raises its own exception type.
 */
#include "dataconn/result_check.h"

#include "core/tool_utils.h"
#include "dataconn/result_codes.h"

namespace gpzef {

void checkResult(IResult& result, const decore::src_location_t& location) {
  if (result.isSucceeded()) return;
  if (result.getErrorCode() == result_code::kCancelled) throw gpzef_utils::OperationCancelledException();
  location.raise(decore::str_t(result.getErrorText()));
}

}  // namespace gpzef

// How a caller turns a failed query result back into an exception: code
// 10000 into the cancellation, anything else into a decore::Exception whose
// message is the result's text.
#pragma once

#include "core/exception.h"
#include "dataconn/result.h"

namespace gpzef {

// Returns when the result succeeded. location is the caller's.
void checkResult(IResult& result, const decore::src_location_t& location);

}  // namespace gpzef

/*
 * Asks the host's tracker whether to go on, and recovers that tracker from a general checker.
 */
#include "sources/tools/GpZefWoCancelChecker.h"

#include "core/com_check.h"

namespace gpzef {

bool WoCancelChecker::isCancelled() {
  // Without a tracker, work is never cancelled.
  if (!tracker_) return false;
  VARIANT_BOOL goOn = VARIANT_TRUE;
  utils::checkHResult(tracker_->Continue(&goOn), "sources\\tools\\GpZefWoCancelChecker", __LINE__);
  return goOn == VARIANT_FALSE;
}

// Empty for null or another kind of checker.
win::ComPtr<host::IHostTrackCancel> getTrackCancel(gpzef_utils::CancelChecker* checker) {
  auto* host = dynamic_cast<WoCancelChecker*>(checker);
  return host ? win::ComPtr<host::IHostTrackCancel>(host->tracker()) : nullptr;
}

}  // namespace gpzef

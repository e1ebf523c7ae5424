// gpzef::WoCancelChecker: the host's cancel tracker behind the tool
// utilities' cancel checker. Without a tracker nothing is ever cancelled; a
// failing poll throws decore::Exception (source
// "sources\tools\GpZefWoCancelChecker").
#pragma once

#include "core/tool_utils.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/win/com_ptr.h"

namespace gpzef {

class WoCancelChecker : public gpzef_utils::CancelChecker {
 public:
  explicit WoCancelChecker(host::IHostTrackCancel* tracker) : tracker_(tracker) {}
  // True once the tracker's continue flag is false.
  bool isCancelled() override;
  host::IHostTrackCancel* tracker() const { return tracker_.get(); }

 private:
  win::ComPtr<host::IHostTrackCancel> tracker_;
};

// The tracker a WoCancelChecker holds, for host calls that take one; null
// for another kind of checker or one without tracker.
win::ComPtr<host::IHostTrackCancel> getTrackCancel(gpzef_utils::CancelChecker* checker);

}  // namespace gpzef

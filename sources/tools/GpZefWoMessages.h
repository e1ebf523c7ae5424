// gpzef::WoMessages: the host's message list behind the tool utilities'
// message sink. Without a list the texts go nowhere; a failing addition
// throws decore::Exception (source "sources\tools\GpZefWoMessages").
#pragma once

#include "core/tool_utils.h"
#include "platform/host/gp/framework_interfaces.h"
#include "platform/win/com_ptr.h"

namespace gpzef {

class WoMessages : public gpzef_utils::Messages {
 public:
  explicit WoMessages(host::IGPMessages* messages) : messages_(messages) {}
  void addWarning(const decore::str_t& text) override;
  void addMessage(const decore::str_t& text) override;

 private:
  win::ComPtr<host::IGPMessages> messages_;
};

}  // namespace gpzef

/*
 * Hands each text to the held host list as a BSTR and checks the HRESULT, so a failed addition
 * throws with this source name and line.
 */
#include "sources/tools/GpZefWoMessages.h"

#include "core/com_check.h"

namespace gpzef {

namespace {
constexpr const char* kSource = "sources\\tools\\GpZefWoMessages";
}  // namespace

void WoMessages::addWarning(const decore::str_t& text) {
  if (messages_) utils::checkHResult(messages_->AddWarning(text.bstr()), kSource, __LINE__);
}

void WoMessages::addMessage(const decore::str_t& text) {
  if (messages_) utils::checkHResult(messages_->AddMessage(text.bstr()), kSource, __LINE__);
}

}  // namespace gpzef

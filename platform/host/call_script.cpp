/*
 * Keeps a process-wide list of faults, removed interfaces and logged calls, which host calls
 * consult through enter and lacks. Setting up any of them arms the script, and only clear disarms
 * it. One mutex guards the lists; the armed flag is read without it, so that an unarmed call costs
 * one atomic load.
 */
#include "platform/host/call_script.h"

#include "platform/win/bstr.h"
#include "platform/win/codepage.h"
#include "platform/win/unknown.h"

namespace host {

void CallScript::fail(std::string call, HRESULT hr, int skip, int times, std::string argument) {
  std::lock_guard lock(mutex_);
  faults_.push_back({std::move(call), std::move(argument), hr, false, skip, times});
  armed_ = true;
}

void CallScript::returnNull(std::string call, int skip, int times) {
  std::lock_guard lock(mutex_);
  faults_.push_back({std::move(call), {}, S_OK, true, skip, times});
  armed_ = true;
}

void CallScript::removeInterface(std::string name) {
  std::lock_guard lock(mutex_);
  removed_.push_back(std::move(name));
  armed_ = true;
}

void CallScript::startLog() {
  std::lock_guard lock(mutex_);
  logging_ = true;
  armed_ = true;
}

std::vector<std::string> CallScript::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void CallScript::clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  removed_.clear();
  log_.clear();
  logging_ = false;
  armed_ = false;
}

HRESULT CallScript::enter(std::string_view call, std::string_view argument) {
  if (!armed_.load(std::memory_order_relaxed)) return S_OK;
  std::lock_guard lock(mutex_);
  if (logging_) log_.push_back(std::string(call) + "(" + std::string(argument) + ")");
  for (Fault& fault : faults_) {
    // An empty argument in the fault matches every argument; otherwise both texts must be equal.
    if (fault.call != call || (!fault.argument.empty() && fault.argument != argument)) continue;
    // With skip 1 and times 2 the first matching call passes, the second and third fail and the
    // fourth passes. A fault that fires ends the search, so later faults on the same call do not
    // count that call as seen.
    if (fault.seen++ < fault.skip || fault.times == 0) continue;
    if (fault.times > 0) --fault.times;
    // S_FALSE is a success code, so callers must compare for it; FAILED alone would miss it.
    return fault.returnsNull ? S_FALSE : fault.hr;
  }
  return S_OK;
}

bool CallScript::lacks(std::string_view interfaceName) {
  if (!armed_.load(std::memory_order_relaxed)) return false;
  std::lock_guard lock(mutex_);
  for (const std::string& name : removed_) {
    if (name == interfaceName) return true;
  }
  return false;
}

CallScript& script() {
  static CallScript* instance = new CallScript;  // host objects may outlive static destruction
  return *instance;
}

std::string argumentText(const WCHAR* text) {
  return text ? win::fromUtf16(std::u16string_view(text)) : std::string("null");
}

std::string argumentText(long long number) { return std::to_string(number); }

std::string guidText(const GUID& guid) {
  if (IsEqualGUID(guid, IID_IUnknown)) return "IUnknown";
  // A GUID in braces takes 38 characters and the terminator one more.
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return argumentText(text);
}

}  // namespace host

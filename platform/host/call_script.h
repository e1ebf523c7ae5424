// The call script of the host objects: tests make any named host call fail
// with an HRESULT or hand out null, take any interface away, and read the
// log of the calls the system made, in order.
//
// A call is named "Interface.Method" ("IHostCursor.NextRow"), an interface
// by its name ("IGeoDataset"). The log holds one line a call, the name and
// its arguments in parentheses: "IHostTableOpener.OpenTable(cities)";
// QueryInterface is logged with the interface asked for. The
// script is process-wide, as the host's state is; tests clear it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/guid.h"
#include "platform/win/hresult.h"
#include "platform/win/types.h"

namespace host {

class CallScript {
 public:
  // The call fails with hr from its (skip + 1)-th time on, times times
  // (-1: for good). argument, when not empty, limits the fault to calls
  // logged with that argument text.
  void fail(std::string call, HRESULT hr, int skip = 0, int times = -1, std::string argument = {});
  // The call succeeds and hands out null, as fail otherwise.
  void returnNull(std::string call, int skip = 0, int times = -1);
  // QueryInterface for it answers E_NOINTERFACE on every object.
  void removeInterface(std::string name);
  void startLog();
  std::vector<std::string> log() const;
  // Forgets every fault, removal and logged call, and stops the log.
  void clear();

  // What a host call does on entry: S_OK to go on, a failure to return it,
  // or S_FALSE when it is to hand out null.
  HRESULT enter(std::string_view call, std::string_view argument = {});
  // As enter; the argument text is made only when the script is armed.
  template <class MakeArgument>
  HRESULT enterWith(std::string_view call, MakeArgument&& makeArgument) {
    if (!armed_.load(std::memory_order_relaxed)) return S_OK;
    return enter(call, makeArgument());
  }
  bool lacks(std::string_view interfaceName);

 private:
  struct Fault {
    std::string call;
    std::string argument;
    HRESULT hr;
    bool returnsNull;
    int skip;
    int times;
    int seen = 0;
  };

  mutable std::mutex mutex_;
  std::atomic<bool> armed_{false};  // anything to do at all; the fast path reads only this
  bool logging_ = false;
  std::vector<Fault> faults_;
  std::vector<std::string> removed_;
  std::vector<std::string> log_;
};

CallScript& script();

// The text of arguments for the log.
std::string argumentText(const WCHAR* text);
std::string argumentText(long long number);
std::string guidText(const GUID& guid);  // "IUnknown" for IID_IUnknown

}  // namespace host

// The process-wide connection manager. It serves one connection type,
// "WOTABLE" (compared exactly, case included): a connection over the host
// workspace given as the parameter (WotConnectionImpl.h). The first
// request, of any type, starts the process's task manager with 20 workers.
// Connections are made one at a time under the process-wide connection
// mutex.
#pragma once

#include <mutex>

#include "core/ref_ptr.h"
#include "dataconn/connection.h"
#include "dataconn/task_manager.h"

namespace gpzef {

class CConnectionManager : public RefCounterImpl<IConnectionManager> {
 public:
  // Another type: null with last error 100 "Unsupported connection type.".
  // A parameter that is no host workspace raises decore::Exception.
  RefPtr<IConnection> getConnection(const decore::str_t& type, IUnknown* parameter) override;
  int getLastErrorCode() override;
  decore::str_t getLastErrorText() override;

 private:
  RefPtr<IConnection> createWotConnection(IUnknown* parameter, RefPtr<ITaskManager> taskManager);
  void setLastError(int code, const decore::str_t& text);

  // Guards the fields: requests may come from any thread.
  std::mutex mutex_;
  RefPtr<ITaskManager> taskManager_;
  int lastErrorCode_ = 0;
  decore::str_t lastErrorText_;
};

// The manager, made by the first call, with a reference for the caller; it
// lives until the process ends. Null only when it cannot be made.
RefPtr<IConnectionManager> getConnectionManager();

}  // namespace gpzef

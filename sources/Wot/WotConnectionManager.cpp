/*
 * Hands out connections by type name and keeps the last error for callers that get null.
 * getConnection fetches the shared task manager, checks the type and leaves the rest to
 * createWotConnection, which demands a host workspace. Two locks are at work: mutex_ guards the
 * fields and is held only briefly, while the process-wide connection mutex is held for the whole
 * making of a connection.
 */
#include "sources/Wot/WotConnectionManager.h"

#include <new>

#include "core/exception.h"
#include "dataconn/connection_mutex.h"
#include "dataconn/locks.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/win/com_wrappers.h"
#include "sources/Wot/WotConnectionImpl.h"

namespace gpzef {

namespace {
constexpr int kWorkerCount = 20;
constexpr int kUnsupportedType = 100;
}  // namespace

RefPtr<IConnection> CConnectionManager::getConnection(const decore::str_t& type, IUnknown* parameter) {
  RefPtr<ITaskManager> taskManager;
  {
    std::lock_guard hold(mutex_);
    if (!taskManager_) taskManager_ = getTaskManager(kWorkerCount);
    // Copied under the lock, so the rest of the request runs without it; setLastError takes the
    // same non-recursive mutex.
    taskManager = taskManager_;
  }
  if (!type.equals(u"WOTABLE", true)) {
    setLastError(kUnsupportedType, u"Unsupported connection type.");
    return RefPtr<IConnection>();
  }
  RefPtr<IConnection> connection;
  try {
    connection = createWotConnection(parameter, std::move(taskManager));
  } catch (const std::bad_alloc&) {
    // A lack of memory shares code 100 with an unsupported type, but carries no text.
    setLastError(kUnsupportedType, decore::str_t());
  }
  return connection;
}

// A successful request does not reset the code, so it tells something only after getConnection has
// returned null.
int CConnectionManager::getLastErrorCode() {
  std::lock_guard hold(mutex_);
  return lastErrorCode_;
}

decore::str_t CConnectionManager::getLastErrorText() {
  std::lock_guard hold(mutex_);
  return lastErrorText_;
}

void CConnectionManager::setLastError(int code, const decore::str_t& text) {
  std::lock_guard hold(mutex_);
  lastErrorCode_ = code;
  lastErrorText_ = text;
}

RefPtr<IConnection> CConnectionManager::createWotConnection(IUnknown* parameter, RefPtr<ITaskManager> taskManager) {
  MutexLock hold(connectionMutex());
  win::ComPtr<host::IWorkspace> workspace;
  if (parameter) workspace = win::queryInterface<host::IWorkspace>(parameter);
  if (!workspace) {
    decore::src_location_t(u"sources\\Wot\\WotConnectionManager", __LINE__)
        .raise(u"CWotConnection parameter must have IWorkspace interface");
  }
  return RefPtr<IConnection>(new wot_connection::CWotConnection(std::move(workspace), std::move(taskManager)),
                             adoptRef);
}

RefPtr<IConnectionManager> getConnectionManager() {
  static IConnectionManager* manager;
  static std::once_flag made;
  // A failed allocation still completes the call_once, so every later call returns null as well
  // and none tries again.
  std::call_once(made, [] { manager = new (std::nothrow) CConnectionManager; });
  return RefPtr<IConnectionManager>(manager);
}

}  // namespace gpzef

/*
 * Makes queries by GUID, runs or queues them, and lends them the host workspace's table opener.
 * createQuery looks the kind up in kQueryKinds and passes this connection to the row's factory.
 * When the query runs, its frame calls open, which takes the opener from the workspace; openTable
 * and openFeatureClass then fetch it through getWorkspace. One mutex guards the opener across
 * open, close and getWorkspace.
 */
#include "sources/Wot/WotConnectionImpl.h"

#include "core/exception.h"
#include "dataconn/locks.h"
#include "platform/win/com_wrappers.h"
#include "platform/win/synch.h"
#include "platform/win/threads.h"
#include "sources/Wot/WotQueryKinds.h"

namespace wot_connection {

CWotConnection::CWotConnection(win::ComPtr<host::IWorkspace> workspace, gpzef::RefPtr<gpzef::ITaskManager> taskManager)
    : workspace_(std::move(workspace)),
      taskManager_(std::move(taskManager)),
      openMutex_(CreateMutexW(nullptr, FALSE, nullptr)),
      creatorThread_(GetCurrentThreadId()) {}

CWotConnection::~CWotConnection() {
  close();
  CloseHandle(openMutex_);
}

void CWotConnection::createQuery(gpzef::RefPtr<gpzef::IQuery>& query, REFGUID kind, bool async) {
  // Cleared first, so the caller's earlier query does not survive a call that finds or makes
  // nothing.
  query = nullptr;
  if (IsEqualGUID(kind, GUID_NULL)) return;
  for (const QueryKind& row : kQueryKinds) {
    if (!IsEqualGUID(kind, row.guid)) continue;
    // A row without a factory is a listed kind that is not served.
    if (!row.create) return;
    // Only a lack of memory is turned into null; any other exception from the factory reaches the
    // caller.
    try {
      query = gpzef::RefPtr<gpzef::IQuery>(row.create(*this, async), gpzef::adoptRef);
    } catch (const std::bad_alloc&) {
      // Null, as for a kind not served.
    }
    return;
  }
}

void CWotConnection::execute(gpzef::RefPtr<gpzef::IQuery> query) {
  if (!query) return;
  // A synchronous query has finished when this returns; an asynchronous one has only been queued.
  if (!query->isAsync()) {
    query->execute();
  } else {
    taskManager_->addTask(gpzef::RefPtr<gpzef::ITask>(query.get()));
  }
}

void CWotConnection::terminate(gpzef::RefPtr<gpzef::IQuery> query, int value) {
  taskManager_->terminateTask(gpzef::RefPtr<gpzef::ITask>(query.get()), 0, value);
}

bool CWotConnection::open() {
  gpzef::MutexLock hold(openMutex_);
  // Tested before the thread, so that other threads see an already open connection as open.
  if (open_) return true;
  if (GetCurrentThreadId() != creatorThread_) return false;
  openedWorkspace_ = win::queryInterface<host::IHostTableOpener>(workspace_);
  open_ = static_cast<bool>(openedWorkspace_);
  return open_;
}

void CWotConnection::close() {
  gpzef::MutexLock hold(openMutex_);
  openedWorkspace_ = nullptr;
}

win::ComPtr<host::IHostTableOpener> CWotConnection::getWorkspace() {
  if (GetCurrentThreadId() != creatorThread_) {
    decore::src_location_t(u"sources\\Wot\\WotConnectionImpl", __LINE__)
        .raise(u"Getting of workspace for secondary thread is not supported");
  }
  gpzef::MutexLock hold(openMutex_);
  return openedWorkspace_;
}

win::ComPtr<host::IHostTable> CWotConnectionHelper::openTable(const decore::str_t& name) const {
  win::ComPtr<host::IHostTable> table;
  win::checkCall(win::require(connection_->getWorkspace())->OpenTable(name.bstr(), table.put()));
  return table;
}

win::ComPtr<host::IHostFeatureClass> CWotConnectionHelper::openFeatureClass(const decore::str_t& name) const {
  win::ComPtr<host::IHostFeatureClass> featureClass;
  win::checkCall(win::require(connection_->getWorkspace())->OpenFeatureClass(name.bstr(), featureClass.put()));
  return featureClass;
}

}  // namespace wot_connection

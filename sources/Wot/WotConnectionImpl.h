// The WOTABLE connection: queries over the tables of one host workspace.
//
// Host objects may be used only on the thread that made the connection. So
// the connection opens lazily, when its first query runs, and only on that
// thread (on any other open answers false, and the query reports code 1);
// once it is open, open answers true on every thread, but getWorkspace
// still refuses all but the creator. The system's queries are synchronous
// and run in the caller's thread, so in its own use every host call is made
// on the host's calling thread.
#pragma once

#include <atomic>
#include <utility>

#include "core/ref_ptr.h"
#include "dataconn/connection.h"
#include "dataconn/query_execution.h"
#include "dataconn/task_manager.h"
#include "platform/host/data_interfaces.h"
#include "platform/win/com_ptr.h"
#include "platform/win/handles.h"

namespace wot_connection {

class CWotConnection : public gpzef::RefCounterImpl<gpzef::IConnection> {
 public:
  // Made by the connection manager, on the thread that becomes the
  // creator.
  CWotConnection(win::ComPtr<host::IWorkspace> workspace, gpzef::RefPtr<gpzef::ITaskManager> taskManager);
  ~CWotConnection() override;
  CWotConnection(const CWotConnection&) = delete;
  CWotConnection& operator=(const CWotConnection&) = delete;

  // A kind of the query-kind table (WotQueryKinds.h) that this connection
  // serves; null for any other GUID, the all-zero one included.
  void createQuery(gpzef::RefPtr<gpzef::IQuery>& query, REFGUID kind, bool async) override;
  void execute(gpzef::RefPtr<gpzef::IQuery> query) override;
  // Terminates at once: wait time 0.
  void terminate(gpzef::RefPtr<gpzef::IQuery> query, int value) override;

  // True when open. Opens only on the creator thread, taking the
  // workspace's table opener; a workspace without one stays closed.
  bool open();
  void close();
  bool isOpen() const { return open_; }
  // The table opener, null before the first open. Raises decore::Exception
  // on any thread but the creator.
  win::ComPtr<host::IHostTableOpener> getWorkspace();

 private:
  const win::ComPtr<host::IWorkspace> workspace_;
  const gpzef::RefPtr<gpzef::ITaskManager> taskManager_;
  std::atomic<bool> open_{false};
  const HANDLE openMutex_;
  const DWORD creatorThread_;
  win::ComPtr<host::IHostTableOpener> openedWorkspace_;
};

// The second base of every query and result that reaches the host: it
// holds the connection for as long as they live.
class CWotConnectionHelper {
 public:
  explicit CWotConnectionHelper(CWotConnection& connection) : connection_(&connection) {}
  virtual ~CWotConnectionHelper() = default;

 protected:
  CWotConnection& connection() const { return *connection_; }
  // Through the connection's workspace: null when the host has no such
  // table (or no such feature class). A failing host call raises.
  win::ComPtr<host::IHostTable> openTable(const decore::str_t& name) const;
  win::ComPtr<host::IHostFeatureClass> openFeatureClass(const decore::str_t& name) const;

  // The execution frame of a query's work over this connection: the
  // connection opens or the work is skipped with code 1, and what the work
  // throws is folded as runQuery folds it. The work returns the outcome it
  // reached: {} for success, or a failure it met without an exception.
  template <class Work>
  gpzef::QueryOutcome runOnConnection(Work&& work) {
    gpzef::QueryOutcome reached;
    gpzef::QueryOutcome outcome =
        gpzef::runQuery([&] { return connection_->open(); }, [&] { reached = std::forward<Work>(work)(); });
    return outcome.ok ? reached : outcome;
  }

 private:
  gpzef::RefPtr<CWotConnection> connection_;
};

}  // namespace wot_connection

// Connections: the objects through which queries reach a data source. The
// process-wide connection manager makes them by type name; a connection
// makes queries by their kind's GUID and runs them, in the caller's thread
// or, when asynchronous, on the task manager (task_manager.h).
#pragma once

#include "core/ref_ptr.h"
#include "core/str.h"
#include "dataconn/query.h"
#include "dataconn/ref_counter.h"
#include "platform/win/guid.h"
#include "platform/win/unknown.h"

namespace gpzef {

class IConnection : public IRefCounter {
 public:
  // A new query of the kind, its first reference passed to the caller; null
  // for a kind the connection does not serve. Raises nothing.
  virtual void createQuery(RefPtr<IQuery>& query, REFGUID kind, bool async) = 0;
  // A synchronous query runs before this returns; an asynchronous one is
  // handed to the task manager.
  virtual void execute(RefPtr<IQuery> query) = 0;
  // Asks the task manager to end the query at once; the value is passed on
  // unused.
  virtual void terminate(RefPtr<IQuery> query, int value) = 0;
};

class IConnectionManager : public IRefCounter {
 public:
  // A new connection of the type over the parameter, or null with the last
  // error set.
  virtual RefPtr<IConnection> getConnection(const decore::str_t& type, IUnknown* parameter) = 0;
  // What the latest failure of any thread left; 0 and empty before the
  // first.
  virtual int getLastErrorCode() = 0;
  virtual decore::str_t getLastErrorText() = 0;
};

}  // namespace gpzef

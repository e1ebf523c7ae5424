/*
 * Builds the text of each task manager fault and raises it through one helper that takes the
 * caller's line number.
 */
#include "dataconn/task_manager_errors.h"

#include "core/exception.h"

namespace gpzef {

namespace {
[[noreturn]] void raise(int line, const decore::str_t& text) {
  decore::src_location_t(u"dataconn\\task_manager", line).raise(text);
}
}  // namespace

void raiseWorkerCountOutOfRange(int count, int limit) {
  decore::str_t text;
  text.format(u"Task manager: %d worker threads asked for, 0 to %d possible", count, limit);
  // __LINE__ expands here, so the fault carries this function's line, not the helper's.
  raise(__LINE__, text);
}

void raiseWorkerThreadNotStarted() { raise(__LINE__, u"Task manager: a worker thread could not be started"); }

}  // namespace gpzef

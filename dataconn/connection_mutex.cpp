/*
 * Ties the handle to a static object's lifetime, so static initialisers in other files must not
 * call connectionMutex().
 */
#include "dataconn/connection_mutex.h"

#include "platform/win/synch.h"

namespace gpzef {

namespace {
struct ConnectionMutex {
  const HANDLE handle = CreateMutexW(nullptr, FALSE, nullptr);
  ~ConnectionMutex() { CloseHandle(handle); }
} theConnectionMutex;
}  // namespace

HANDLE connectionMutex() { return theConnectionMutex.handle; }

}  // namespace gpzef

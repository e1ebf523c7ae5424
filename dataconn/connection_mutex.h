// The process-wide mutex that serialises the creation of connections. It is
// created, unnamed and not owned, when the library is loaded, and closed
// when it is unloaded.
#pragma once

#include "platform/win/handles.h"

namespace gpzef {
HANDLE connectionMutex();
}  // namespace gpzef

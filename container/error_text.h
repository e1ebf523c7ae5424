// The one way the container layer formats an error text that carries
// numbers: the Windows C formatting rules (win::vformat) into a text of the
// calling thread, so that writers on different threads never overwrite each
// other's messages. The text stays valid until the thread formats the next.
#pragma once

namespace zefdb_utils {

const char* formatErrorText(const char* format, ...);

}  // namespace zefdb_utils

// zefdb_utils::createCompressor: a column compressor from its class GUID.
#pragma once

#include "Compressor/zeftypes.h"
#include "platform/win/guid.h"

class genMemManager;

namespace zefdb_utils {

// A new compressor with reference count 1 and the default parameters; null
// for a GUID that names no kind.
IVekCompressor* createCompressor(GUID guid);
// The same, with the page source of a string coder's dictionary: the
// string kinds draw their pages from manager (their own when it is null),
// every other kind ignores it.
IVekCompressor* createCompressorWithMemManager(GUID guid, genMemManager* manager);

}  // namespace zefdb_utils

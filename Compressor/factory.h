// zefdb_utils::createCompressor: a column compressor from its class GUID.
#pragma once

#include "Compressor/zeftypes.h"
#include "platform/win/guid.h"

namespace zefdb_utils {

// A new compressor with reference count 1 and the default parameters; null
// for a GUID that names no kind. A kind that this build does not hold yet
// raises decore::Exception naming it.
IVekCompressor* createCompressor(GUID guid);

}  // namespace zefdb_utils

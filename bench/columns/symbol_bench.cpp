// SYMBOL (9.x) over the real text columns, one line per column as
// text_kinds.h gives it, the reader decoding block after block into one
// reused column.
#include "bench/columns/families.h"
#include "bench/columns/text_kinds.h"

namespace bench {

void benchSymbol() {
  const TextKind kinds[] = {
      {"SYMBOL",
       {0x8DF92473, 0x4CD6, 0x4BB5, {0xBE, 0x23, 0x9B, 0x2B, 0x08, 0xED, 0x8D, 0xBF}},
       [] { return symbolDecoder(zefdb::SymbolKind::symbol); }},
  };
  benchTextKinds(kinds);
}

}  // namespace bench

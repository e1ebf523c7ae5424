// SYMBOL and RLESYMBOL (9.x) over the real text columns, one line per kind
// and column as text_kinds.h gives it, the reader decoding block after
// block into one reused column.
#include "bench/columns/families.h"
#include "bench/columns/text_kinds.h"

namespace bench {

void benchSymbol() {
  const TextKind kinds[] = {
      {"SYMBOL",
       {0x8DF92473, 0x4CD6, 0x4BB5, {0xBE, 0x23, 0x9B, 0x2B, 0x08, 0xED, 0x8D, 0xBF}},
       [] { return symbolDecoder(zefdb::SymbolKind::symbol); }},
      {"RLESYMBOL",
       {0xC05B437A, 0xF77B, 0x4CF9, {0x84, 0x1D, 0xB5, 0xA0, 0xFF, 0x26, 0x48, 0xD8}},
       [] { return symbolDecoder(zefdb::SymbolKind::rleSymbol); }},
  };
  benchTextKinds(kinds);
}

}  // namespace bench

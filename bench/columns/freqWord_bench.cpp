// FREQWORD and RLEFREQWORD (9.x) over the real text columns, one line per
// kind and column as text_kinds.h gives it (FREQWORD is the kind the tools
// choose for every text field).
#include "bench/columns/families.h"
#include "bench/columns/text_kinds.h"

namespace bench {

void benchFreqWord() {
  const TextKind kinds[] = {
      {"FREQWORD",
       {0xD3B0716B, 0xA9EB, 0x4AC1, {0x84, 0xED, 0x2F, 0x13, 0xF4, 0x59, 0xCC, 0xE0}},
       [] { return symbolDecoder(zefdb::SymbolKind::freqWord); }},
      {"RLEFREQWORD",
       {0xF247BC09, 0x278F, 0x4D3B, {0xA4, 0x6E, 0x87, 0x78, 0x12, 0x19, 0x94, 0x8E}},
       [] { return symbolDecoder(zefdb::SymbolKind::rleFreqWord); }},
  };
  benchTextKinds(kinds);
}

}  // namespace bench

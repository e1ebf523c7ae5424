// The symbol and frequent-word coders: golden streams and refusals. The
// examples of symbol.cpp and the all-null streams are worked out by hand;
// the others are pinned as written and proven by the round trips
// (string_roundtrip_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "core/blob.h"
#include "core/exception.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::gis_variant_t;
using decore::str_t;

namespace {

// Ties the name a coder uses in its messages to the GUID by which the factory creates it;
// expectRefusal puts the name in place of %s.
struct Kind {
  const char* name;
  GUID guid;
};
const Kind kSymbol{"SYMBOL", {0x8DF92473, 0x4CD6, 0x4BB5, {0xBE, 0x23, 0x9B, 0x2B, 0x08, 0xED, 0x8D, 0xBF}}};
const Kind kRleSymbol{"RLESYMBOL", {0xC05B437A, 0xF77B, 0x4CF9, {0x84, 0x1D, 0xB5, 0xA0, 0xFF, 0x26, 0x48, 0xD8}}};
const Kind kSepSymbol{"SEPSYMBOL", {0xC502389F, 0xF7EA, 0x4F9A, {0xBB, 0xED, 0x0D, 0xF8, 0x13, 0xB4, 0xA5, 0x16}}};
const Kind kFreqWord{"FREQWORD", {0xD3B0716B, 0xA9EB, 0x4AC1, {0x84, 0xED, 0x2F, 0x13, 0xF4, 0x59, 0xCC, 0xE0}}};
const Kind kRleFreqWord{"RLEFREQWORD", {0xF247BC09, 0x278F, 0x4D3B, {0xA4, 0x6E, 0x87, 0x78, 0x12, 0x19, 0x94, 0x8E}}};
// The order matters: ANullSymbolOfTheAtomZeroIsRefusedInV2 picks out SEPSYMBOL by its index 2.
const Kind kAllKinds[] = {kSymbol, kRleSymbol, kSepSymbol, kFreqWord, kRleFreqWord};

// Filled by position in the cases below, so a new field belongs at the end. compress writes all
// three to the coder on each call, which keeps the expected streams independent of the coder's own
// defaults for them.
struct Params {
  std::uint32_t atomSize = 2;
  std::uint32_t nullSymbol = 1;
  // 32 is the space, which parts the words in texts such as "ab cd".
  std::uint32_t separatorValue = 32;
};

gis_variant_t text(const char16_t* units) { return gis_variant_t(str_t(units)); }
// The length is given, not measured, so the bytes may contain zeros at any place, which a text
// built from a pointer cannot.
gis_variant_t bytes(const char* b, std::uint32_t n) { return gis_variant_t(decore::blob_t(b, n)); }
const gis_variant_t kNull;

// Goes through the factory by GUID, with a new coder for each call. The cells come by value and
// are moved into the accessor, which has to live until compressed() returns.
Bytes compress(const Kind& kind, std::vector<gis_variant_t> cells, Layout layout, const Params& params = {}) {
  CompressorPtr coder(zefdb_utils::createCompressor(kind.guid));
  zefdb_utils::VekParamSet* set = coder->getParamSet();
  set->atomSize = params.atomSize;
  set->nullSymbol = params.nullSymbol;
  set->separatorValue = params.separatorValue;
  VariantColumn column(std::move(cells));
  return compressed(*coder, &column, layout);
}

// ---------------------------------------------------------------------------
// Golden streams
// ---------------------------------------------------------------------------

struct Golden {
  const char* name;
  Kind kind;
  Layout layout;
  std::vector<gis_variant_t> cells;
  // Hexadecimal bytes parted by spaces, the form that hex() reads.
  const char* bytes;
  Params params = {};
};

// Each case is a full stream compared byte for byte, so a change in how these columns are written
// shows here, even one that coder and reader would agree on and a round trip would let through.
TEST(SymbolCoders, GoldenStreams) {
  const std::vector<gis_variant_t> example{text(u"ab"), text(u"a")};
  const std::vector<gis_variant_t> threeNulls{kNull, kNull, kNull};
  // In V2 the null is coded as a text of its own and stands between the first two "ab", so there
  // too no value repeats its neighbour.
  const std::vector<gis_variant_t> noRuns{text(u"ab"), kNull, text(u"ab"), text(u"ab cd"), text(u"cd"), text(u"ab")};
  const Golden cases[] = {
      // Worked out in symbol.cpp.
      {"the worked example", kSymbol, Layout::v9x, example, "F9 01 25 00 84 61 80 3C 0C 00 00 40 0C 00 25"},
      {"the worked example", kSepSymbol, Layout::v9x, example,
       "F9 01 06 00 02 00 00 00 1A 00 00 00 1B 00 00 00 84 61 80 3C 0C 00 00 40 0C 00 05 01"},
      {"the worked example", kSymbol, Layout::v2, example, "04 C1 20 44 63 38 08 83 00 00 00 10 06 00 10 03 28 01"},
      {"the worked example", kSepSymbol, Layout::v2, example,
       "02 00 00 00 1D 00 00 00 1E 00 00 00 04 C1 20 44 63 38 08 83 00 00 00 10 06 00 10 03 00 05 01"},
      {"the worked example", kRleSymbol, Layout::v9x, example, "08 02 25 00 10 04 08 C3 00 79 18 00 00 80 18 00 25"},
      {"the worked example", kRleSymbol, Layout::v2, example, "30 08 10 04 83 10 8D E1 20 0C 02 00 00 40 18 00 40 0C A0 04"},
      // 1, varUint5 2, varUint5 0, the raw mask head 0, varUint5 0 | the
      // mask 111.
      {"all null", kSymbol, Layout::v9x, threeNulls, "05 00 07 00 05 00 00 07"},
      {"all null", kFreqWord, Layout::v9x, threeNulls, "05 00 07 00 05 00 00 07"},
      // 0 0 0 0, varUint5 0 first.
      {"all null", kRleSymbol, Layout::v9x, {kNull}, "14 00 01 00 00 14 00 00 01"},
      {"all null", kSymbol, Layout::v2, threeNulls, "85 60 20 04 A9 20 08 02 00 00 40 00 80 06"},
      // The run-length prefix holds the single run of length 1: mean 0.
      {"all null", kRleSymbol, Layout::v2, {kNull}, "04 0C 02 84 60 20 04 A9 20 08 02 00 00 40 00 40"},
      {"all null", kFreqWord, Layout::v2, threeNulls, "85 60 40 08 52 41 10 02 00 10 00 A0 01"},
      {"all null", kSepSymbol, Layout::v2, threeNulls, "03 00 00 00 1D 00 00 00 1E 00 00 00 1F 00 00 00 84 60 20 04 A9 20 08 02 00 00 40 00 00 01 01 01"},
      {"nulls in the mask", kSymbol, Layout::v9x, {text(u"a"), kNull, text(u"a")}, "A9 00 52 00 05 81 00 1D 06 00 00 00 52"},
      {"a word and an atom", kFreqWord, Layout::v9x, {bytes("ab", 2), bytes("ab", 2), bytes("ab", 2), bytes("c", 1)},
       "A9 05 CF 00 82 A3 18 D4 C1 29 45 60 04 20 8C 98 B1 10 00 B6 19", Params{1, 1, 32}},
      {"a rare text of a frequent word", kFreqWord, Layout::v9x,
       {text(u"ab"), text(u"ab"), text(u"ab"), text(u"ab cd"), text(u"x  y"), text(u"")}, "AE 07 51 02 84 27 21 C8 F8 01 E3 AC 68 24 11 94 00 00 80 00 08 03 20 06 60 0C 00 19 00 3C 00 79 00 75 01 33 B3 32 70 C9 00"},
      {"a rare text of a frequent word", kRleFreqWord, Layout::v2,
       {text(u"ab"), text(u"ab"), text(u"ab"), text(u"ab cd"), text(u"x  y"), text(u"")}, "30 08 10 0A 12 22 08 34 48 52 C5 9C C5 9A 7B 10 30 CE 8A 46 12 41 09 00 00 08 80 30 00 62 00 C6 00 90 01 C0 03 90 07 50 D7 CC AC 0C 5C 32 00"},
      // No run of two values (in 9.x a null between two equal texts parts
      // their runs): the run form is never built, the plain form is written.
      {"no run of two values", kRleFreqWord, Layout::v9x, noRuns,
       "79 07 0A 01 10 04 0A 0D 64 A0 F8 E1 97 53 10 41 09 00 00 08 80 30 00 62 00 C6 00 90 01 64 4A 0E 42 44 3E 46 00"},
      {"no run of two values", kRleFreqWord, Layout::v2, noRuns,
       "30 08 10 8A 81 84 08 02 0D 92 8A 39 6A B1 E6 1E 84 43 2B 1A 89 44 58 02 00 10 00 00 04 40 18 00 31 00 63 00 C8 00 72 A3 32 C9 1C A5 0C"},
  };
  for (const Golden& golden : cases) {
    // Both sides pass through toHex, which evens out spacing and letter case and lets a mismatch
    // print as readable text.
    EXPECT_EQ(toHex(compress(golden.kind, golden.cells, golden.layout, golden.params)), toHex(hex(golden.bytes)))
        << golden.name << ", " << golden.kind.name << ", " << layoutName(golden.layout);
  }
}

// ---------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------

struct Refusal {
  // Compared as a whole, so row numbers and sizes are written out in it; only the kind's name is
  // filled in.
  const char* message;  // %s: the kind's name
  std::vector<Kind> kinds;
  std::vector<Layout> layouts;
  std::vector<gis_variant_t> cells;
  Params params = {};
};

// Runs each kind with each layout and wants the same refusal from all of them. Only
// decore::Exception is caught; an exception of an unrelated type leaves the function and fails the
// test there.
void expectRefusal(const Refusal& refusal) {
  for (const Kind& kind : refusal.kinds) {
    for (Layout layout : refusal.layouts) {
      const str_t expected = str_t().format(refusal.message, kind.name);
      try {
        compress(kind, refusal.cells, layout, refusal.params);
        // Reached only if compress returned. ADD_FAILURE neither throws nor returns, so the
        // remaining pairs are still tried.
        ADD_FAILURE() << kind.name << ", " << layoutName(layout) << ": no exception for: " << refusal.message;
      } catch (const decore::Exception& e) {
        EXPECT_EQ(e.getMessage(), expected) << kind.name << ", " << layoutName(layout);
        // The location is part of the check: a refusal raised under another file name fails even
        // with the right text.
        EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\genString");
      }
    }
  }
}

const std::vector<Kind> kEvery(std::begin(kAllKinds), std::end(kAllKinds));
const std::vector<Layout> kBoth(std::begin(kLayouts), std::end(kLayouts));

// A value holding the atom 0 would be cut there on reading, and the rest of
// the stream misread: refused, naming its row, before anything is written.
TEST(SymbolCoders, AValueHoldingTheAtomZeroIsRefused) {
  // Rows count from 0. The buffer is 41 00 00 00, the atoms 0041 and 0000. The texts contain zero
  // bytes as well, "a" being 61 00, but no zero atom, so they must not be the ones reported.
  expectRefusal({"%s value of row 2 holds the atom 0, which the coder writes as the end of a value: such values need "
                 "a coder that stores their bytes",
                 kEvery, kBoth, {text(u"a"), text(u"a"), bytes("A\0\0\0", 4), text(u"b")}});
  // Past a null run, and in a key that only a frequent word's cut would
  // reach in the middle.
  expectRefusal({"%s value of row 4 holds the atom 0, which the coder writes as the end of a value: such values need "
                 "a coder that stores their bytes",
                 {kSymbol, kRleSymbol, kFreqWord, kRleFreqWord}, kBoth,
                 {text(u"a b"), kNull, kNull, text(u"a b"), bytes("a\0 \0\0\0b\0", 8)}});
  // In atoms of 1 the zero is the last atom: it is refused even where nothing of the value follows
  // it.
  expectRefusal({"%s value of row 0 holds the atom 0, which the coder writes as the end of a value: such values need "
                 "a coder that stores their bytes",
                 kEvery, kBoth, {bytes("xyz\0", 4)}, Params{1, 1, 32}});
  // Row 0, 01 00 00 00, is a single atom of 4 bytes and passes in spite of its three zero bytes;
  // row 1 starts with a zero atom, and the message has to name that row.
  expectRefusal({"%s value of row 1 holds the atom 0, which the coder writes as the end of a value: such values need "
                 "a coder that stores their bytes",
                 kEvery, kBoth, {bytes("\1\0\0\0", 4), bytes("\0\0\0\0\2\0\0\0", 8)}, Params{4, 1, 32}});
}

// The V2 null text is the low atom of nullSymbol: 0 would be the terminator.
TEST(SymbolCoders, ANullSymbolOfTheAtomZeroIsRefusedInV2) {
  // The 2 in the text is the atom size that both refused cases use.
  const char* message =
      "%s nullSymbol: its low 2 bytes, the null text, are the atom 0, which the coder writes as the end of a value";
  // 0x10000 is not 0, but its low two bytes are: the check has to look at the atom that would be
  // written, not at the whole number.
  expectRefusal({message, kEvery, {Layout::v2}, {text(u"a"), kNull}, Params{2, 0x10000, 32}});
  // The same for a column of nulls alone, with a symbol that is 0 as a whole.
  expectRefusal({message, kEvery, {Layout::v2}, {kNull, kNull}, Params{2, 0, 32}});
  // Unused without nulls, and in 9.x.
  for (const Kind& kind : kAllKinds) {
    EXPECT_NO_THROW(compress(kind, {text(u"a")}, Layout::v2, Params{2, 0x10000, 32})) << kind.name;
    // Index 2 is SEPSYMBOL, which refuses nulls in 9.x whatever the symbol is. Addresses are
    // compared, so the loop must run over kAllKinds itself and bind by reference; a copy would
    // match no element.
    if (&kind != &kAllKinds[2]) {
      EXPECT_NO_THROW(compress(kind, {text(u"a"), kNull}, Layout::v9x, Params{2, 0x10000, 32})) << kind.name;
    }
  }
}

TEST(SymbolCoders, SeparatedSymbolsRefuseNullsIn9x) {
  // Two columns, because the refusal is expected from two places: one for a null after a value,
  // one for nulls alone.
  for (const auto& cells : {std::vector<gis_variant_t>{text(u"a"), kNull}, std::vector<gis_variant_t>{kNull, kNull}}) {
    try {
      compress(kSepSymbol, cells, Layout::v9x);
      ADD_FAILURE() << "no exception";
    } catch (const decore::Exception& e) {
      // This text does not contain the kind's short name and the line is checked too, so the test
      // does its own catching and leaves expectRefusal aside.
      EXPECT_EQ(e.getMessage(), str_t(u"Null values in \"VEK Separated Symbol\" compressor does not supported"));
      EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\genString");
      // The line tells the two places apart: 1214 for the column that starts with a null, 569 for
      // the other. Both are fixed numbers and have to match what the coder reports.
      EXPECT_EQ(e.getLocation().getLine(), cells[0].IsNull() ? 1214 : 569);
    }
  }
}

// The frequent-word coders compare atoms with the separator: one wider than
// an atom would never be met (the scan then ran past the key).
TEST(SymbolCoders, ASeparatorWiderThanAnAtomIsRefused) {
  // 0x10020 is 65568. Its low two bytes are 0020, the space, so a separator cut down to one atom
  // would seem to work on these texts; the refusal has to come from the full value.
  expectRefusal({"%s separatorValue 65568 is no atom of 2 bytes: the separator must be below 65536",
                 {kFreqWord, kRleFreqWord}, kBoth, {text(u"a b"), text(u"a b"), text(u"c d")}, Params{2, 1, 0x10020}});
  // 256 is the first value that no longer fits one byte. In atoms of 1 the text "a b" is 61 00 20
  // 00 62 00 and holds the atom 0 as well, so the expected message also fixes that the separator
  // is checked before the values.
  expectRefusal({"%s separatorValue 256 is no atom of 1 bytes: the separator must be below 256",
                 {kFreqWord, kRleFreqWord}, kBoth, {text(u"a b")}, Params{1, 1, 256}});
  // The symbol coders have no separator.
  EXPECT_NO_THROW(compress(kSymbol, {text(u"a b")}, Layout::v9x, Params{2, 1, 0x10020}));
}

TEST(SymbolCoders, BadInputIsRefusedByRowAndType) {
  // Three bytes make one and a half atoms; row 0 has two bytes and passes.
  expectRefusal({"%s value of row 1 holds 3 bytes: not a whole number of 2-byte atoms", kEvery, kBoth,
                 {text(u"a"), bytes("abc", 3)}});
  // The null in row 1 counts as a row. SEPSYMBOL refuses nulls in 9.x, yet the type is what has to
  // be reported here, so the type check must come before that refusal.
  expectRefusal({"%s value of row 2 is of type 32-bit integer: the column takes texts, byte buffers and GUIDs", kEvery,
                 kBoth, {text(u"a"), kNull, gis_variant_t(7)}});
}

// A refusal leaves the coder as good as new, the thread's atom table too.
TEST(SymbolCoders, CoderServesTheNextColumnAfterARefusal) {
  for (const Kind& kind : kAllKinds) {
    // One coder serves both columns; a new one for the good column would hide state left behind by
    // the refusal.
    CompressorPtr coder(zefdb_utils::createCompressor(kind.guid));
    // Row 1 is 71 00 00 00, whose second atom is 0, and it stands behind a row that is acceptable.
    VariantColumn bad({text(u"a b"), bytes("q\0\0\0", 4)});
    EXPECT_THROW(compressed(*coder, &bad, Layout::v9x), decore::Exception);
    VariantColumn good({text(u"ab"), text(u"a")});
    // compress supplies the stream of a fresh coder. The coder here keeps its default parameters
    // while compress sets those of Params, so the two sets must lead to the same stream.
    EXPECT_EQ(compressed(*coder, &good, Layout::v9x), compress(kind, {text(u"ab"), text(u"a")}, Layout::v9x))
        << kind.name;
  }
}

}  // namespace

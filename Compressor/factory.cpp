/*
 * Turns a class GUID into a newly allocated column compressor. A constant table pairs each GUID
 * with an instantiation of one creation template, and both public functions end in the same scan
 * over that table. The code keeps no mutable state, so calls do not depend on each other or on any
 * order.
 */
#include "Compressor/factory.h"

#include <type_traits>

#include "Compressor/compressor_guids.h"
#include "Compressor/double.h"
#include "Compressor/fixed.h"
#include "Compressor/line.h"
#include "Compressor/freqWord.h"
#include "Compressor/numlen.h"
#include "Compressor/point.h"
#include "Compressor/rangeCompressor.h"
#include "Compressor/rlenumlen.h"
#include "Compressor/symbol.h"
#include "Compressor/timeDate.h"
#include "Compressor/vekBlob.h"
#include "Compressor/word.h"
#include "Compressor/zips.h"

namespace zefdb_utils {

namespace {

// The string kinds take the page source of their dictionary.
template <typename T>
IVekCompressor* make(genMemManager* manager) {
  // The choice is made at compile time from T's constructors, not from the value of manager. The
  // branch not taken is never instantiated, so a kind without such a constructor still compiles:
  // VekDblCompressor, with only its default one, goes to new T and the manager is dropped.
  if constexpr (std::is_constructible_v<T, genMemManager*>)
    return new T(manager);
  else
    return new T;
}

struct Kind {
  const char* name;
  GUID guid;
  // Being a reference, this must be bound in every row, so the lookup can call it without a null
  // test.
  IVekCompressor* (&create)(genMemManager* manager);
};

// In the order the GUIDs are compared. The blob kind has no registry name.
constexpr Kind kKinds[] = {
    {"NUMLEN32", kNumlen32CompressorGuid, make<VekNL32compressor>},
    {"RLENUMLEN", kRleNumlenCompressorGuid, make<VekRleNL32compressor>},
    {"NUMLEN64", kNumlen64CompressorGuid, make<VekNL64compressor>},
    {"RLENUMLEN64", kRleNumlen64CompressorGuid, make<VekRleNL64compressor>},
    {"FIXED", kFixedCompressorGuid, make<VekFixCompressor>},
    {"POINT", kPointCompressorGuid, make<VekPointCompressor<intType>>},
    {"POINT64", kPoint64CompressorGuid, make<VekPointCompressor<int64Type>>},
    {"ZIPS", kZipsCompressorGuid, make<VekZipCompressor>},
    {"SYMBOL", kSymbolCompressorGuid, make<VekGenSymbolCompressor>},
    {"RLESYMBOL", kRleSymbolCompressorGuid, make<VekGenRleSymbolCompressor>},
    {"WORD", kWordCompressorGuid, make<VekGenWordCompressor>},
    {"RLEWORD", kRleWordCompressorGuid, make<VekGenRleWordCompressor>},
    {"FREQWORD", kFreqWordCompressorGuid, make<VekGenFreqWordCompressor>},
    {"RLEFREQWORD", kRleFreqWordCompressorGuid, make<VekGenRleFreqWordCompressor>},
    {"LINE", kLineCompressorGuid, make<VekLineCompressor>},
    {"LINE64", kLine64CompressorGuid, make<VekLine64Compressor>},
    {"SEPLINE64", kSepLine64CompressorGuid, make<VekSepLine64Compressor>},
    {"BBLINE64", kBBLine64CompressorGuid, make<VekBBox64Compressor>},
    {"DOUBLE", kDoubleCompressorGuid, make<VekDblCompressor>},
    {"DATETIME", kDateTimeCompressorGuid, make<VekTimeCompressor>},
    {"SEPLINE", kSepLineCompressorGuid, make<VekSepLineCompressor>},
    {"BBLINE", kBBLineCompressorGuid, make<VekBBoxCompressor>},
    {"RANGE", kRangeCompressorGuid, make<VekRangeCompressor>},
    {"SEPSYMBOL", kSepSymbolCompressorGuid, make<VekGenSepSymbolCompressor>},
    {"BLOB", kBlobCompressorGuid, make<VekBlobCompressor>},
};

}  // namespace

IVekCompressor* createCompressorWithMemManager(GUID guid, genMemManager* manager) {
  for (const Kind& kind : kKinds) {
    // The GUID alone decides, and the first match wins: a second row with the same GUID would
    // never be reached.
    if (!IsEqualGUID(kind.guid, guid)) continue;
    return kind.create(manager);
  }
  // Nothing has been allocated at this point; callers must test the result before using it.
  return nullptr;
}

// A null manager still reaches the constructor that takes one, since make selects by type.
IVekCompressor* createCompressor(GUID guid) { return createCompressorWithMemManager(guid, nullptr); }

}  // namespace zefdb_utils

// What every string coder's stream shares.
//
// Values. A value is a byte string read as atoms of atomSize bytes (1 to 4;
// the pipeline takes 2 for texts, so that an atom is one UTF-16 code unit):
// a text is its UTF-16 code units, little-endian, without terminator; a byte
// buffer its bytes; a GUID its 32 lower-case hexadecimal digits (Data1 in 8,
// Data2 and Data3 in 4 each, then the 8 bytes of Data4 in 2 each), one byte
// per digit. Lengths in a stream are in atoms. Unpaired surrogates stay as
// they are: a text is code units, not characters. An empty text is a value
// of no atoms, not a null.
//
// Runs and dictionary. The column is cut into runs of equal values (same
// type, equal value; adjacent nulls form one run). The dictionary holds the
// distinct values ordered shorter first, equal lengths by unsigned bytes.
//
// Nulls.
//   V2   a null is the one-atom text of the low atomSize bytes of nullSymbol
//        (nullSymbol is reduced to them in the parameter block at the start
//        of every call); it joins the dictionary as any value, merged with
//        an equal present value.
//   9.x  nulls stay nulls; each coder says how it places them.
//
// Run coding. With repeatMode (plain coders: V2 and repeatBit set; RLE
// coders: always) the coder prices a second code weighted by runs plus the
// cost of the runs: one repeat bit per value (plain) or the run-length coder
// of numlen.cpp over the run lengths - 1, its table included (RLE). WORD
// takes the run code only when strictly cheaper; then repeatMode is
// cleared and every value is coded on its own.
//   values with repeatMode, RLE:   per run: value code, run length - 1 coded
//                                  by the run-length coder (encodeNext)
//   values with repeatMode, plain: per run: bit 0, value code, then
//                                  run length - 1 one-bits (a reader takes
//                                  one bit before every value: 1 repeats
//                                  the previous value, 0 brings a new one)
//   values without repeatMode:     per value: value code
//
// Run-length prefix: the first field of every RLE coder's stream.
//   repeatMode set:     the run-length coder's header, 9.x form
//                       (numlen.cpp), in V2 the embedded var-symbols form
//   repeatMode cleared: a header of the single length class 0, whose code
//                       has no bits: 0, 0, 0 (delta), 0, [V2: 1], varUint5 1,
//                       varUint5 1, bit 0 (one leaf, width 1, symbol 0)
//
// Frame: 9.x streams start with the block header (zeftypes.h): u16 byte sum
// of the header part, u16 byte sum of the values part, each part ending on
// a byte boundary. V2 streams have no block header and no sums.
#include "Compressor/genString.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Compressor/iterators.h"
#include "core/blob.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

[[noreturn]] void throwNotAString(const char* kind, std::uint32_t row, const decore::gis_variant_t& cell) {
  decore::str_t message;
  message.format("%s value of row %u is of type %s: the column takes texts, byte buffers and GUIDs", kind, row,
                 variantTypeName(cell));
  decore::src_location_t(u"Compressor\\genString", __LINE__).raise(message);
}

[[noreturn]] void throwPartialAtom(const char* kind, std::uint32_t row, std::uint32_t length,
                                   std::uint32_t atomSize) {
  decore::str_t message;
  message.format("%s value of row %u holds %u bytes: not a whole number of %u-byte atoms", kind, row, length,
                 atomSize);
  decore::src_location_t(u"Compressor\\genString", __LINE__).raise(message);
}

[[noreturn]] void throwAtomSize(const char* kind, std::uint32_t atomSize) {
  decore::str_t message;
  message.format("%s atom size %u: an atom is 1 to 4 bytes", kind, atomSize);
  decore::src_location_t(u"Compressor\\genString", __LINE__).raise(message);
}

}  // namespace

// ---------------------------------------------------------------------------
// StringAccessorIterator
// ---------------------------------------------------------------------------

void StringAccessorIterator::reset() {
  accessor_->reset();
  row_ = 0;
  type_ = -1;
}

bool StringAccessorIterator::fetch(ByteString& value) {
  current_ ^= 1;
  decore::gis_variant_t& cell = cells_[current_];
  accessor_->getValue(&cell);
  accessor_->next();
  previousType_ = type_;
  type_ = cell.TypeIndex();
  const std::uint32_t row = row_++;
  if (const decore::str_t* text = cell.GetPtr<decore::str_t>()) {
    value = bytesOf(*text);
    return true;
  }
  if (const decore::blob_t* bytes = cell.GetPtr<decore::blob_t>()) {
    value = bytesOf(*bytes);
    return true;
  }
  if (const decore::guid_t* guid = cell.GetPtr<decore::guid_t>()) {
    const decore::str_t digits = guid->toHex32();
    for (unsigned i = 0; i < 32; ++i) text_[current_][i] = static_cast<std::uint8_t>(digits[i]);
    value = {32, text_[current_]};
    return true;
  }
  if (cell.IsNull()) return false;
  throwNotAString(kind_, row, cell);
}

// ---------------------------------------------------------------------------
// Collecting the runs
// ---------------------------------------------------------------------------

VekGenStringCompressor::VekGenStringCompressor(genMemManager* manager, const char* kind)
    : pool(manager != nullptr ? manager : this), dictionary(&pool), kind(kind) {}

// Fills the runs and the dictionary and the counters; false when every
// value is null, after writing the all-null stream. A value continues a run
// when it has the type and the bytes of the run's value: the equality of
// texts, byte buffers and GUIDs themselves. Only a value that starts a run
// reaches the dictionary, and its run is counted there when it ends.
template <typename Source>
bool VekGenStringCompressor::collectRuns(Source& source, Layout layout) {
  pool.freeAll();
  const std::uint32_t n = valueCount = source.getCount();
  dictionary.clear(n);
  if (n > UINT32_MAX / sizeof(StringRun)) throw std::bad_alloc();
  StringRun* const all = reinterpret_cast<StringRun*>(runs_.reserve(n * sizeof(StringRun)));
  const std::uint32_t runWeight = repeatMode ? 1 : 0;
  // Atoms are mostly UTF-16 units: a bit test instead of a division per run.
  const auto partialAtom = [this](std::uint32_t length) {
    return atomSize == 2 ? (length & 1) != 0 : length % atomSize != 0;
  };

  std::uint32_t runs = 0;
  std::uint32_t nulls = 0;
  std::uint32_t nullRunsSeen = 0;
  std::uint32_t total = 0;  // the stream holds the byte total in 32 bits
  std::uint32_t longest = 0;
  source.reset();
  ByteString value;
  bool present = source.fetch(value);
  for (std::uint32_t row = 0; row != n;) {
    KeyNode* node = nullptr;
    if (present) {
      if (partialAtom(value.length)) throwPartialAtom(kind, row, value.length, atomSize);
      node = dictionary.insert(value.length, value.bytes, 0, 0, true);
    }
    const ByteString key = node != nullptr ? ByteString{node->length, node->bytes} : ByteString{0, nullptr};
    std::uint32_t repeats = 0;
    while (++row != n) {
      present = source.fetch(value);
      if (present != (node != nullptr) || !source.sameTypeAsPrevious() || (present && !equalByteString(value, key)))
        break;
      ++repeats;
    }
    all[runs++] = {repeats, node};
    if (node == nullptr) {
      ++nullRunsSeen;
      nulls += repeats + 1;
      continue;
    }
    node->count += repeats + 1;
    node->runs += runWeight;
    total += (repeats + 1) * key.length;
    longest = std::max(longest, key.length);
  }
  runCount = runs;
  nullCount = nulls;
  nullRuns = nullRunsSeen;

  if (nullCount == valueCount) {
    writeAllNull(layout);
    return false;
  }
  if (nullCount != 0 && layout == Layout::v2) {
    const KeyNode* nullNode = dictionary.insert(atomSize, nullText(), nullCount, nullRuns * runWeight, true);
    for (std::uint32_t k = 0; k < runs; ++k)
      if (all[k].key == nullptr) all[k].key = nullNode;
    total += nullCount * atomSize;
    longest = std::max(longest, atomSize);
  }
  totalAtoms = total / atomSize;
  maxAtoms = longest / atomSize;
  return true;
}

int VekGenStringCompressor::compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) {
  if (atomSize < 1 || atomSize > 4) throwAtomSize(kind, atomSize);
  maskLowBytes(&nullSymbol, static_cast<int>(atomSize));
  stream = out;
  setMode(layout);
  const std::uint32_t n = column->getCount();
  if (n == 0) throwNoValues(kind, decore::src_location_t(u"Compressor\\genString", __LINE__));

  bool present;
  auto* texts = dynamic_cast<CTypeAccessor<decore::str_t>*>(column);
  auto* blobs = dynamic_cast<CTypeAccessor<decore::blob_t>*>(column);
  if (texts != nullptr && texts->getData() != nullptr) {
    ArraySource<decore::str_t> source(texts->getData(), n);
    present = collectRuns(source, layout);
  } else if (blobs != nullptr && blobs->getData() != nullptr) {
    ArraySource<decore::blob_t> source(blobs->getData(), n);
    present = collectRuns(source, layout);
  } else {
    StringAccessorIterator source(column, kind);
    present = collectRuns(source, layout);
  }
  if (present) encodeColumn(layout);
  pool.freeAll();
  return 0;
}

// ---------------------------------------------------------------------------
// Run coding and the run-length prefix
// ---------------------------------------------------------------------------

std::uint32_t VekGenStringCompressor::runCost(Layout layout) {
  if (!runLengthMode) return valueCount;
  runLengthCoder.analyseStrided(reinterpret_cast<const std::int32_t*>(&runs()->repeats), runCount,
                                sizeof(StringRun));
  return runLengthCoder.getCost(layout);
}

void VekGenStringCompressor::writeRunLengthHeader(Layout layout) {
  if (!repeatMode) {
    putSingleClassHeader(layout, false, 0);
    return;
  }
  runLengthCoder.stream = stream;
  if (layout == Layout::v9x)
    runLengthCoder.writeHeader(Layout::v9x);
  else
    runLengthCoder.writeHeaderVarSymbols();
}

void VekGenStringCompressor::putSingleClassHeader(Layout layout, bool offset, std::uint32_t mean) {
  stream->putBit(0);
  stream->putBit(0);
  stream->putBit(offset);
  if (offset) stream->putVarUint5(mean);
  stream->putBit(0);
  if (layout == Layout::v2) stream->putBit(1);
  putOneLeafTable();
}

void VekGenStringCompressor::putOneLeafTable() {
  stream->putVarUint5(1);
  stream->putVarUint5(1);
  stream->putBit(0);
}

}  // namespace zefdb_utils

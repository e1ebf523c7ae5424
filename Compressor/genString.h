// The frame of the string coders (WORD and RLEWORD in word.h; the symbol
// and frequent-word coders build on it too): the column read as byte
// strings, cut into runs of equal values with a dictionary of the distinct
// values, the null rules of both layouts, the choice between coding every
// value and coding runs, the run-length prefix and the frame of the stream
// (layout in genString.cpp).
#pragma once

#include <cstdint>

#include "Compressor/genKeyTree.h"
#include "Compressor/genMemPool.h"
#include "Compressor/grid.h"
#include "Compressor/numlen.h"
#include "Compressor/zeftypes.h"
#include "core/blob.h"
#include "core/str.h"
#include "core/variant.h"

namespace zefdb_utils {

// A run of equal values: its first value and `repeats` more.
struct StringRun {
  std::uint32_t repeats;
  // The value's dictionary node; null for a run of nulls in the 9.x layout
  // (in V2 a null run takes the node of the null-symbol text).
  const KeyNode* key;
};

// A column read through its accessor, value by value: a text as its UTF-16
// code units (two bytes each), a byte buffer as its bytes, a GUID as the 32
// lower-case hexadecimal digits of guid_t::toHex32, one byte each; an empty
// variant is a null. A value of any other type is refused with a fault
// naming the coder (kind), the row and the type.
class StringAccessorIterator {
 public:
  StringAccessorIterator(IVekDataAccessor* accessor, const char* kind) : accessor_(accessor), kind_(kind) {}

  std::uint32_t getCount() const { return accessor_->getCount(); }
  void reset();
  // The next value's bytes, valid until the next fetch but one; false for
  // a null.
  bool fetch(ByteString& value);
  // The value fetched last holds the type of the one before it.
  bool sameTypeAsPrevious() const { return type_ == previousType_; }

 private:
  IVekDataAccessor* accessor_;
  const char* kind_;
  // The value fetched last and the one before it, in turn.
  decore::gis_variant_t cells_[2];
  int current_ = 0;
  // The type indexes of the values fetched last and before it.
  int type_ = -1;
  int previousType_ = -1;
  std::uint32_t row_ = 0;
  std::uint8_t text_[2][32];
};

// The bytes of a text (its UTF-16 code units) and of a byte buffer. An
// empty text has no bytes to point at.
inline ByteString bytesOf(const decore::str_t& text) {
  const unsigned length = text.length();
  return {2 * length, length == 0 ? nullptr : reinterpret_cast<const std::uint8_t*>(text.c_str())};
}
inline ByteString bytesOf(const decore::blob_t& bytes) { return {bytes.size(), bytes.data()}; }

// The array of a typed accessor of texts or byte buffers, with the
// operations of StringAccessorIterator: every element is present, and all
// are of one type.
template <typename T>
class ArraySource {
 public:
  ArraySource(const T* data, std::uint32_t count) : data_(data), count_(count) {}
  std::uint32_t getCount() const { return count_; }
  void reset() { next_ = 0; }
  bool fetch(ByteString& value) {
    value = bytesOf(data_[next_++]);
    return true;
  }
  bool sameTypeAsPrevious() const { return true; }

 private:
  const T* data_;
  std::uint32_t count_;
  std::uint32_t next_ = 0;
};

class VekGenStringCompressor : public CBaseVekCompressor, public genMemManager {
 public:
  // Reads the column once into runs and the dictionary, then writes the
  // stream of the coder's kind. Refuses a column of no values, an atom size
  // outside 1 to 4, a value of a type the coder cannot take and a byte
  // string that is not a whole number of atoms; nothing is written then.
  int compress(IVekDataAccessor* column, Layout layout, VekBitStream* out) final;

 protected:
  // manager: the page source of the dictionary; null for the coder's own.
  // kind names the coder in its fault texts.
  VekGenStringCompressor(genMemManager* manager, const char* kind);

  // Sets repeatMode and runLengthMode for the call.
  virtual void setMode(Layout layout) = 0;
  // Builds the code and writes the whole stream of a column that holds at
  // least one present value.
  virtual void encodeColumn(Layout layout) = 0;
  // Writes the whole stream of a column of nulls only.
  virtual void writeAllNull(Layout layout) = 0;

  // The frame of every stream of the family: the header part, in 9.x its
  // byte sum, the values part, in 9.x its byte sum into the block header.
  template <typename Header, typename Values>
  void writeFrame(Layout layout, std::uint32_t allocateBytes, Header&& header, Values&& values) {
    stream->allocate(allocateBytes);
    header();
    const std::uint32_t headerSum = layout == Layout::v9x ? stream->alignAndSum() : 0;
    values();
    if (layout == Layout::v9x)
      stream->setHeader(static_cast<std::uint16_t>(headerSum), static_cast<std::uint16_t>(stream->alignAndSum()));
    stream->finish();
  }

  // The bits of coding the runs beside the codes: one repeat bit per value
  // (plain coders) or the run-length coder's codes and table (RLE coders).
  std::uint32_t runCost(Layout layout);
  // The first field of an RLE coder's stream: the run-length coder's
  // header, or with repeatMode cleared the header of a coder whose run
  // lengths are all 0.
  void writeRunLengthHeader(Layout layout);
  // A run-length coder header of the single length class 0 (its code has
  // no bits): in delta mode, or in offset mode around mean.
  void putSingleClassHeader(Layout layout, bool offset, std::uint32_t mean);
  // The table of one leaf, symbol 0.
  void putOneLeafTable();

  // The values part: encode(run, out) writes the code of a run's value by
  // out.add(bits, length), the same bits for every value of the run.
  // Without repeatMode every value is coded (a run's code repeats + 1
  // times); with it an RLE coder writes each run's code and its run length,
  // a plain coder a 0 bit, the code and `repeats` one-bits.
  template <typename Encode>
  void writeRuns(Encode&& encode) {
    const StringRun* const all = runs();
    BitBatch out(stream);
    if (repeatMode && runLengthMode) {
      // The run lengths go into the same batch, by the run-length coder's
      // codes of its analysis.
      const LengthCodes<std::uint32_t> lengths(runLengthCoder.codes);
      runLengthCoder.resetPrevious();
      for (std::uint32_t k = 0; k < runCount; ++k) {
        encode(all[k], out);
        runLengthCoder.encodeNext(out, lengths, static_cast<std::int32_t>(all[k].repeats), k);
      }
      out.flush();
      return;
    }
    for (std::uint32_t k = 0; k < runCount; ++k) {
      if (!repeatMode && all[k].repeats == 0) {
        encode(all[k], out);
        continue;
      }
      if (!repeatMode) {
        // A code of up to 32 bits is taken once and written as many copies
        // at a time as fill a word.
        RunCode code;
        encode(all[k], code);
        if (code.length <= 32) {
          out.addRepeated(static_cast<std::uint32_t>(code.bits), code.length, all[k].repeats + 1);
          continue;
        }
        for (std::uint32_t i = 0; i <= all[k].repeats; ++i) encode(all[k], out);
        continue;
      }
      out.add(0, 1);
      encode(all[k], out);
      out.addOnes(all[k].repeats);
    }
    out.flush();
  }

  StringRun* runs() const { return reinterpret_cast<StringRun*>(runs_.data); }
  // The low atomSize bytes of nullSymbol, the V2 null text.
  const std::uint8_t* nullText() const { return reinterpret_cast<const std::uint8_t*>(&nullSymbol); }

  VekBitStream* stream = nullptr;
  genMemPool pool;
  genKeyTree dictionary;
  VekNL32compressor runLengthCoder;
  ScratchBuffer codeBuffer;

  std::uint32_t maxAtoms = 0;    // longest value
  std::uint32_t totalAtoms = 0;  // all values, repeats included
  std::uint32_t valueCount = 0;
  std::uint32_t runCount = 0;
  std::uint32_t nullRuns = 0;
  std::uint32_t nullCount = 0;  // null values
  bool repeatMode = false;
  bool runLengthMode = false;
  const char* kind;

 private:
  // The bits that encode writes for one value, as far as 64 of them.
  struct RunCode {
    std::uint64_t bits = 0;
    std::uint32_t length = 0;
    void add(std::uint32_t v, std::uint32_t n) {
      if (length < 64) bits |= std::uint64_t(v) << length;
      length += n;
    }
  };

  template <typename Source>
  bool collectRuns(Source& source, Layout layout);

  ScratchBuffer runs_;
};

}  // namespace zefdb_utils

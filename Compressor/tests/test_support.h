// What the compressor tests share: hex vectors, the bytes of a finished
// stream, and column accessors of every form over one column description.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Compressor/zeftypes.h"
#include "core/variant.h"
#include "platform/rereri/bit_reader.h"

namespace compressor_test {

using Bytes = std::vector<std::uint8_t>;

// Splits at white space, so each byte must stand alone: "F9 01" gives two bytes, but "F901" is one
// number of which only the low byte 01 stays. A word that does not start as a hexadecimal number
// makes stoul throw.
inline Bytes hex(const char* text) {
  Bytes bytes;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

inline std::string toHex(const Bytes& bytes) {
  std::string text;
  // Room for exactly a space, two digits and the closing zero. The first byte gets no space, as
  // text is still empty then.
  char part[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(part, sizeof part, "%s%02X", text.empty() ? "" : " ", b);
    text += part;
  }
  return text;
}

// Returns a copy, which outlives the stream. Call it once the coder is done, as it asks for the
// final length.
inline Bytes finishedBytes(zefdb_utils::VekBufStream& stream) {
  return Bytes(stream.getData(), stream.getData() + stream.getFinalLength());
}

struct StreamDeleter {
  // Gives up the reference that StreamPtr holds; the stream is not deleted directly.
  void operator()(zefdb_utils::VekBufStream* stream) const { stream->release(); }
};
using StreamPtr = std::unique_ptr<zefdb_utils::VekBufStream, StreamDeleter>;
inline StreamPtr newStream(bool withHeader) { return StreamPtr(zefdb_utils::createBufStream(withHeader)); }
inline StreamPtr newStream(zefdb_utils::Layout layout) { return StreamPtr(zefdb_utils::createBufStream(layout)); }

using zefdb_utils::Layout;
constexpr Layout kLayouts[] = {Layout::v9x, Layout::v2};
inline const char* layoutName(Layout layout) { return layout == Layout::v9x ? "9.x" : "V2"; }
// The same layout as the reader names it.
inline zefdb::Layout readerLayout(Layout layout) {
  // Coder and reader each have a Layout type of their own, so the values are matched by name and
  // not cast.
  return layout == Layout::v9x ? zefdb::Layout::v9x : zefdb::Layout::v2;
}

// One compress call, as the pipeline makes it.
template <typename Coder>
Bytes compressed(Coder& coder, zefdb_utils::IVekDataAccessor* column, Layout layout) {
  // Released on return, after finishedBytes has copied the bytes out.
  StreamPtr stream = newStream(layout);
  stream->rewind();
  coder.compress(column, layout, stream.get());
  return finishedBytes(*stream);
}

template <typename Int>
using Column = std::vector<std::optional<Int>>;
// Wide values of a column before they are narrowed to the coder's width.
using Values = Column<std::int64_t>;

template <typename Int>
Column<Int> narrow(const Values& values) {
  Column<Int> column;
  // Nulls stay nulls, and a value outside Int is cut, not refused: 300 becomes 44 in eight
  // unsigned bits.
  for (const auto& v : values) column.push_back(v ? std::optional<Int>(static_cast<Int>(*v)) : std::nullopt);
  return column;
}

// The input forms of an integer column.
enum class Form { variants, flaggedArray, plainArray };
inline const char* formName(Form form) {
  return form == Form::variants ? "variants" : form == Form::flaggedArray ? "flagged array" : "plain array";
}

// Values as the pipeline hands them: one variant per row, empty for a null.
class VariantColumn final : public zefdb_utils::IVekDataAccessor {
 public:
  explicit VariantColumn(std::vector<decore::gis_variant_t> cells) : cells_(std::move(cells)) {}
  template <typename Int>
  static VariantColumn of(const Column<Int>& column) {
    std::vector<decore::gis_variant_t> cells;
    for (const auto& value : column) cells.push_back(value ? decore::gis_variant_t(*value) : decore::gis_variant_t());
    return VariantColumn(std::move(cells));
  }

  // The accessor belongs to whoever declared it, so the count is a fixed 1 and release() destroys
  // nothing.
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return static_cast<std::uint32_t>(cells_.size()); }
  void reset() override { position_ = 0; }
  // Row 0 is current from the start and after reset(), so a reader calls getValue before next.
  // With 2 rows the first next gives true and the second false, and then no row is current until
  // reset().
  bool next() override { return ++position_ < cells_.size(); }
  bool getValue(decore::gis_variant_t* out) override {
    *out = cells_[position_];
    return cells_[position_].IsNull() != nullptr;
  }

 private:
  std::vector<decore::gis_variant_t> cells_;
  std::size_t position_ = 0;
};

// A typed accessor whose array is followed by one flag byte per value.
template <typename Int>
class FlaggedArrayAccessor final : public zefdb_utils::CTypeAccessor<Int> {
 public:
  // One block holds the values and then the flags: 3 values of 4 bytes take the bytes 0 to 11,
  // their flags 12 to 14, 15 bytes in all.
  explicit FlaggedArrayAccessor(const Column<Int>& column)
      : count_(static_cast<std::uint32_t>(column.size())), raw_(column.size() * (sizeof(Int) + 1)) {
    for (std::size_t i = 0; i < column.size(); ++i) {
      // A null row holds 0 in the value array; only its flag, 1, tells it from a real 0.
      Int value = column[i].value_or(0);
      std::memcpy(raw_.data() + i * sizeof(Int), &value, sizeof(Int));
      raw_[count_ * sizeof(Int) + i] = column[i] ? 0 : 1;
    }
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return count_; }
  void reset() override {}
  // The row-by-row calls yield nothing here: the values are reached through getData(), and the
  // flags start getCount() values after that pointer.
  bool next() override { return false; }
  bool getValue(decore::gis_variant_t*) override { return false; }
  const Int* getData() override { return reinterpret_cast<const Int*>(raw_.data()); }
  bool hasNullFlags() override { return true; }
  // Ignored, since the constructor has already laid out the values together with their flags.
  void setData(const Int*, std::uint32_t) override {}

 private:
  std::uint32_t count_;
  std::vector<std::uint8_t> raw_;
};

// Nulls become 0 and are not dropped, so there is one value per row and positions still match the
// column.
template <typename Int>
std::vector<Int> presentValues(const Column<Int>& column) {
  std::vector<Int> values;
  for (const auto& value : column) values.push_back(value.value_or(0));
  return values;
}

}  // namespace compressor_test

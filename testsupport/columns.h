// Integer columns in tests and benchmarks: a column description with its
// nulls, and column accessors of every input form over it.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "Compressor/zeftypes.h"
#include "core/variant.h"

namespace testsupport {

template <typename Int>
using Column = std::vector<std::optional<Int>>;
// Wide values of a column before they are narrowed to the coder's width.
using Values = Column<std::int64_t>;

template <typename Int>
Column<Int> narrow(const Values& values) {
  Column<Int> column;
  for (const auto& v : values) column.push_back(v ? std::optional<Int>(static_cast<Int>(*v)) : std::nullopt);
  return column;
}

template <typename Int>
bool hasNulls(const Column<Int>& column) {
  for (const auto& v : column)
    if (!v) return true;
  return false;
}

// The values with 0 for a null, as a plain or flagged array holds them.
template <typename Int>
std::vector<Int> presentValues(const Column<Int>& column) {
  std::vector<Int> values;
  for (const auto& value : column) values.push_back(value.value_or(Int{}));
  return values;
}

// The input forms of an integer column.
enum class InputForm { variants, flaggedArray, plainArray };
const char* inputFormName(InputForm form);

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

  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return static_cast<std::uint32_t>(cells_.size()); }
  void reset() override { position_ = 0; }
  bool next() override { return ++position_ < cells_.size(); }
  bool getValue(decore::gis_variant_t* out) override;

 private:
  std::vector<decore::gis_variant_t> cells_;
  std::size_t position_ = 0;
};

// A typed accessor whose array is followed by one flag byte per value.
template <typename Int>
class FlaggedArrayAccessor final : public zefdb_utils::CTypeAccessor<Int> {
 public:
  explicit FlaggedArrayAccessor(const Column<Int>& column)
      : count_(static_cast<std::uint32_t>(column.size())), raw_(column.size() * (sizeof(Int) + 1)) {
    for (std::size_t i = 0; i < column.size(); ++i) {
      Int value = column[i].value_or(Int{});
      std::memcpy(raw_.data() + i * sizeof(Int), &value, sizeof(Int));
      raw_[count_ * sizeof(Int) + i] = column[i] ? 0 : 1;
    }
  }
  std::uint32_t addRef() override { return 1; }
  std::uint32_t release() override { return 1; }
  std::uint32_t getCount() override { return count_; }
  void reset() override {}
  bool next() override { return false; }
  bool getValue(decore::gis_variant_t*) override { return false; }
  const Int* getData() override { return reinterpret_cast<const Int*>(raw_.data()); }
  bool hasNullFlags() override { return true; }
  void setData(const Int*, std::uint32_t) override {}

 private:
  std::uint32_t count_;
  std::vector<std::uint8_t> raw_;
};

}  // namespace testsupport

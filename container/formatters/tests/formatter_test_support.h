// What the formatter tests share: formatters released at the end of a test,
// serialized parameters as bytes, hex texts, and decoded columns built from
// values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/columns.h"
#include "testsupport/streams.h"
#include "container/formatters/formatter_factory.h"
#include "container/formatters/formatter_guids.h"
#include "container/formatters/vek_column.h"
#include "container/formatters/vek_formatter.h"

namespace formatter_test {

using namespace zefdb_utils;
using Bytes = std::vector<std::uint8_t>;

struct Release {
  void operator()(VekFormatter* formatter) const { formatter->release(); }
};
using Formatter = std::unique_ptr<VekFormatter, Release>;

inline Formatter byGuid(const GUID& guid, std::uint32_t version, std::uint32_t codePage = 1023) {
  Formatter formatter(createFormatterByGuid(version, guid, codePage));
  EXPECT_NE(formatter, nullptr);
  return formatter;
}

inline Formatter byPair(std::uint32_t version, const char16_t* physical, const char16_t* logical) {
  return Formatter(createFormatter(version, physical, logical));
}

using testsupport::hex;
using testsupport::toHex;

inline const Bytes kNullGuidBytes(16, 0);

// The serialized parameters alone.
inline Bytes paramsOf(VekFormatter& formatter) {
  Bytes buffer(formatter.getSerializedSize());
  SpecInfo info{};
  formatter.serialize(&info, buffer.data());
  return Bytes(info.params, info.params + info.paramsLength);
}

// The common head: flags (one byte here), the null GUID, then the rest.
inline Bytes headed(std::uint8_t flags, const Bytes& rest) {
  Bytes bytes{flags};
  bytes.insert(bytes.end(), kNullGuidBytes.begin(), kNullGuidBytes.end());
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// A formatter of the same class and version that reads the parameters back.
inline Formatter readBack(VekFormatter& written, const Bytes& params, std::uint32_t codePage = 1023) {
  Formatter read = byGuid(*written.getGuid(), written.getFormatVersion(), codePage);
  ParamReader in(params.data(), params.size());
  EXPECT_EQ(read->readParams(in, nullptr), 0);
  EXPECT_EQ(in.left(), 0u);
  return read;
}

// The text a call throws as a plain narrow text, or "nothing thrown".
template <typename Call>
std::string thrownText(Call call) {
  try {
    call();
  } catch (const char* text) {
    return text;
  }
  return "nothing thrown";
}

// A one-row column of a text or blob entry over the caller's bytes.
inline VekColumn entryColumn(std::uint32_t type, const Bytes& bytes) {
  VekColumn column;
  column.type = type;
  column.count = 1;
  column.valueSize = sizeof(VekTextEntry);
  column.data = decore::blob_t(sizeof(VekTextEntry));
  storeValue(column.data.data(), VekTextEntry{static_cast<std::int32_t>(bytes.size()), bytes.data()});
  column.data.makeShareable();
  return column;
}

// Columns of values, each row's null when the value is absent.
template <typename T>
VekColumn columnOf(std::uint32_t type, const std::vector<std::optional<T>>& values, std::uint32_t perRow = 1) {
  VekColumn column;
  column.type = type;
  column.count = static_cast<std::uint32_t>(values.size() / perRow);
  column.valueSize = sizeof(T) * perRow;
  bool nulls = false;
  for (const auto& v : values) nulls = nulls || !v;
  column.flags = nulls ? kVekColumnNullBytes : 0;
  column.data = decore::blob_t(static_cast<std::uint32_t>(values.size() * (sizeof(T) + (nulls ? 1 : 0))));
  BYTE* out = column.data.data();
  for (std::size_t i = 0; i < values.size(); ++i) {
    storeValue(out + i * sizeof(T), values[i].value_or(T{}));
    if (nulls) out[values.size() * sizeof(T) + i] = values[i] ? 0 : 1;
  }
  column.data.makeShareable();
  return column;
}

// A text column: each text in UTF-16 with its terminator, null texts with
// length 0. The bytes live in `store`, which must outlive the column.
inline VekColumn textColumn(const std::vector<std::optional<std::u16string>>& texts,
                            std::vector<std::u16string>& store) {
  store.clear();
  for (const auto& text : texts) store.push_back(text.value_or(u""));
  VekColumn column;
  column.type = kVekString;
  column.count = static_cast<std::uint32_t>(texts.size());
  column.valueSize = sizeof(VekTextEntry);
  column.data = decore::blob_t(static_cast<std::uint32_t>(texts.size() * sizeof(VekTextEntry)));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto length = texts[i] ? static_cast<std::int32_t>(2 * (store[i].size() + 1)) : 0;
    storeValue(column.data.data() + i * sizeof(VekTextEntry),
               VekTextEntry{length, reinterpret_cast<const BYTE*>(store[i].c_str())});
  }
  column.data.makeShareable();
  return column;
}

// The texts of a converted text column; nullopt for length 0.
inline std::vector<std::optional<std::u16string>> textsOf(const VekColumn& column) {
  std::vector<std::optional<std::u16string>> texts;
  for (std::uint32_t i = 0; i < column.count; ++i) {
    const auto entry = loadValue<VekTextEntry>(column.values() + std::size_t(i) * column.valueSize);
    if (entry.length == 0) {
      texts.push_back(std::nullopt);
      continue;
    }
    std::u16string text(static_cast<std::size_t>(entry.length) / 2, u'\0');
    std::memcpy(text.data(), entry.bytes, static_cast<std::size_t>(entry.length));
    EXPECT_EQ(text.back(), u'\0') << "row " << i << " has no terminator";
    text.pop_back();
    texts.push_back(text);
  }
  return texts;
}

// The values of a converted column of T; nullopt where the null byte is set.
template <typename T>
std::vector<std::optional<T>> valuesOf(const VekColumn& column) {
  std::vector<std::optional<T>> values;
  EXPECT_EQ(column.valueSize, sizeof(T));
  for (std::uint32_t i = 0; i < column.count; ++i) {
    if (column.isNull(i)) {
      values.push_back(std::nullopt);
    } else {
      values.push_back(loadValue<T>(column.values() + std::size_t(i) * sizeof(T)));
    }
  }
  return values;
}

// Row `row` of a column as a one-row column of its own, for getValue.
inline VekColumn rowOf(const VekColumn& column, std::uint32_t row) {
  VekColumn one;
  one.type = column.type;
  one.count = 1;
  one.valueSize = column.valueSize;
  one.flags = column.flags;
  const std::uint32_t perRow = column.nullBytesPerRow();
  one.data = decore::blob_t(column.valueSize + (column.hasNullBytes() ? perRow : 0));
  std::memcpy(one.data.data(), column.values() + std::size_t(row) * column.valueSize, column.valueSize);
  if (column.hasNullBytes()) {
    std::memcpy(one.data.data() + column.valueSize, column.nullBytes() + std::size_t(row) * perRow, perRow);
  }
  one.data.makeShareable();
  return one;
}

}  // namespace formatter_test

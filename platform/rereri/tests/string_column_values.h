// A decoded string column as the tests compare it: one value per row, the
// row's bytes or nullopt for a null (which must hold no bytes).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/rereri/genstring_reader.h"
#include "platform/rereri/tests/word_stream_builder.h"

namespace zefdb::test {

inline std::vector<Value> valuesOf(const StringColumn& column) {
  std::vector<Value> values;
  for (std::size_t i = 0; i < column.size(); ++i) {
    const auto bytes = column.value(i);
    if (column.isNull(i)) {
      EXPECT_TRUE(bytes.empty()) << "null " << i << " has bytes";
      values.push_back(std::nullopt);
    } else {
      values.push_back(Bytes(bytes.begin(), bytes.end()));
    }
  }
  return values;
}

}  // namespace zefdb::test

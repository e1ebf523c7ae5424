// The batch sort against a stable sort of the same entries: keys that need
// no pass, one byte, or every byte of both parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Bixx/key_batch.h"

namespace {

using zef2x0ixx::IxxKeyRecord;

// The four-iterator form of std::equal also fails on batches of different length, and recordId is
// compared so that two equal keys in swapped order count as a difference.
bool sameEntries(const std::vector<IxxKeyRecord>& a, const std::vector<IxxKeyRecord>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const IxxKeyRecord& x, const IxxKeyRecord& y) {
    return x.high == y.high && x.low == y.low && x.recordId == y.recordId;
  });
}

TEST(KeyBatch, SortsByHighThenLowAndKeepsTheOrderOfEqualKeys) {
  const std::uint32_t start = 20240607;
  std::mt19937_64 random(start);
  struct Shape {
    std::uint64_t highMask;
    std::uint64_t lowMask;
  };
  // With both masks 0 all keys are equal and the expected result is the input itself. The masks
  // 0x3 and 0x10000 leave 4 x 2 = 8 different keys for 5000 entries, so long ties must keep their
  // order; the last shape sets top bits, which a signed comparison would put first.
  for (const Shape shape : {Shape{0, 0}, Shape{0, 0xFF}, Shape{0xFF, 0}, Shape{0x3, 0x10000},
                            Shape{~0ull, ~0ull}, Shape{0x8000000000000000, 0x8000000000000001}}) {
    std::vector<IxxKeyRecord> batch;
    // The ids rise in input order, so among equal keys a stable result has rising ids.
    for (std::uint32_t id = 0; id < 5000; ++id) batch.push_back({random() & shape.highMask, random() & shape.lowMask, id});
    std::vector<IxxKeyRecord> expected = batch;
    std::stable_sort(expected.begin(), expected.end(), [](const IxxKeyRecord& x, const IxxKeyRecord& y) {
      return x.high != y.high ? x.high < y.high : x.low < y.low;
    });
    std::vector<IxxKeyRecord> spare;
    zef2x0ixx::sortKeyBatch(batch, spare);
    EXPECT_TRUE(sameEntries(batch, expected)) << "random state " << start << ", masks " << shape.highMask << " "
                                              << shape.lowMask;
  }
}

}  // namespace

/*
 * Checks the variable-length integers, which split a value into groups of 7 bits per byte or 15
 * bits per 16-bit word, lowest group first, the top bit saying that more follow. Fixed byte
 * strings pin the format, round trips cover the values around each power of two, and cut or
 * oversized input checks the refusals. The decoders take their cursor by reference: it moves past
 * the number on success and stays put on failure.
 */
#include "container/vluint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zefdb_utils {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encode7(std::uint64_t value) {
  std::uint8_t out[kMaxVluintBytes];
  int n = encodeVluint7(value, out);
  return Bytes(out, out + n);
}

Bytes encode15(std::uint64_t value) {
  // The array is counted in words, but the encoder returns bytes, so n applies to the byte view
  // below.
  std::uint16_t out[kMaxVluintBytes / 2];
  int n = encodeVluint15(value, out);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
  return Bytes(bytes, bytes + n);
}

// 300 splits into 44 and 2: the low group gets the top bit and becomes 0xAC. In words, 40000
// leaves 0x1C40 and a carry of 1, giving 0x9C40 and 0x0001.
TEST(Vluint, GoldenBytes) {
  EXPECT_EQ(encode7(0), (Bytes{0x00}));
  EXPECT_EQ(encode7(127), (Bytes{0x7F}));
  EXPECT_EQ(encode7(128), (Bytes{0x80, 0x01}));
  EXPECT_EQ(encode7(300), (Bytes{0xAC, 0x02}));
  EXPECT_EQ(encode7(UINT64_MAX),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
  EXPECT_EQ(encode15(0), (Bytes{0x00, 0x00}));
  EXPECT_EQ(encode15(32767), (Bytes{0xFF, 0x7F}));
  EXPECT_EQ(encode15(32768), (Bytes{0x00, 0x80, 0x01, 0x00}));
  EXPECT_EQ(encode15(40000), (Bytes{0x40, 0x9C, 0x01, 0x00}));
  EXPECT_EQ(encode15(UINT64_MAX),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}));
}

// Every group edge: 2^k - 1, 2^k and 2^k + 1 for each k, and the largest.
std::vector<std::uint64_t> edgeValues() {
  // The largest values are listed by hand because 2^64 can't be formed by the shift below.
  // Repeated values, such as 3 for k = 1 and k = 2, do no harm.
  std::vector<std::uint64_t> values = {0, 1, UINT64_MAX - 1, UINT64_MAX};
  for (int k = 1; k < 64; ++k) {
    std::uint64_t p = std::uint64_t{1} << k;
    values.insert(values.end(), {p - 1, p, p + 1});
  }
  return values;
}

// Counts groups by shifting, independently of the encoder. The test against 64 comes first because
// a shift by 64 or more is undefined; it ends the largest value at 10 groups of 7 bits or 5 of 15.
int expectedLength(std::uint64_t value, int groupBits) {
  int groups = 1;
  while (groups * groupBits < 64 && (value >> (groups * groupBits)) != 0) ++groups;
  return groups;
}

TEST(Vluint, RoundTripsEveryGroupEdge) {
  for (std::uint64_t value : edgeValues()) {
    for (int groupBits : {7, 15}) {
      Bytes bytes = groupBits == 7 ? encode7(value) : encode15(value);
      int unit = groupBits == 7 ? 1 : 2;
      EXPECT_EQ(bytes.size(), static_cast<std::size_t>(unit * expectedLength(value, groupBits)))
          << value;
      const std::uint8_t* p = bytes.data();
      std::uint64_t decoded = 0;
      VluintStatus status = groupBits == 7
                                ? decodeVluint7(p, bytes.data() + bytes.size(), decoded)
                                : decodeVluint15(p, bytes.data() + bytes.size(), decoded);
      ASSERT_EQ(status, VluintStatus::Ok) << value;
      EXPECT_EQ(decoded, value);
      EXPECT_EQ(p, bytes.data() + bytes.size());
    }
  }
}

TEST(Vluint, EveryTruncatedPrefixIsTruncated) {
  for (std::uint64_t value : edgeValues()) {
    for (int groupBits : {7, 15}) {
      Bytes bytes = groupBits == 7 ? encode7(value) : encode15(value);
      // Starts with empty input; for words the odd cuts also leave half a word at the end.
      for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::uint8_t* p = bytes.data();
        std::uint64_t decoded = 0;
        VluintStatus status = groupBits == 7 ? decodeVluint7(p, bytes.data() + cut, decoded)
                                             : decodeVluint15(p, bytes.data() + cut, decoded);
        EXPECT_EQ(status, VluintStatus::Truncated) << value << " cut at " << cut;
        EXPECT_EQ(p, bytes.data());
      }
    }
  }
}

TEST(Vluint, MoreBitsThanFitIn64AreCorrupted) {
  struct Case {
    Bytes bytes;
    bool fifteen;
  };
  // Nine full bytes carry 63 bits, so a tenth may add just one; four full words carry 60, so a
  // fifth may add four, up to 0x000F.
  Bytes nine(9, 0xFF);
  // Takes the head by value, so the shared prefixes stay unchanged between rows.
  auto with = [](Bytes head, std::initializer_list<std::uint8_t> tail) {
    head.insert(head.end(), tail);
    return head;
  };
  Bytes eight(8, 0xFF);
  const Case cases[] = {
      {with(nine, {0x81, 0x00}), false},  // a tenth byte that says "more"
      {with(nine, {0x02}), false},        // a tenth byte with bit 64
      {with(eight, {0x00, 0x80, 0x00, 0x00}), true},  // a fifth word that says "more"
      {with(eight, {0x10, 0x00}), true},              // a fifth word with bit 64
  };
  for (const Case& c : cases) {
    const std::uint8_t* p = c.bytes.data();
    std::uint64_t decoded = 0;
    const std::uint8_t* end = c.bytes.data() + c.bytes.size();
    VluintStatus status = c.fifteen ? decodeVluint15(p, end, decoded) : decodeVluint7(p, end, decoded);
    EXPECT_EQ(status, VluintStatus::Corrupted);
    EXPECT_EQ(p, c.bytes.data());
  }
}

// Rounds up: 8 bits fill one byte and a ninth needs a second.
TEST(Vluint, BitsToBytes) {
  EXPECT_EQ(bitsToBytes(0), 0u);
  EXPECT_EQ(bitsToBytes(1), 1u);
  EXPECT_EQ(bitsToBytes(8), 1u);
  EXPECT_EQ(bitsToBytes(9), 2u);
}

}  // namespace
}  // namespace zefdb_utils

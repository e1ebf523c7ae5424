/*
 * Checks the two variable-length integer decoders against fixed byte tables. checkTable runs a
 * decoder over each entry, first whole with a byte after it, then cut to every shorter length. The
 * later tests cover last groups that continue or overflow, and small values in longer forms.
 */
#include "platform/rereri/zef_varint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using zefdb::readVluint15;
using zefdb::readVluint7;
using zefdb::VluintStatus;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Encoding {
  Bytes bytes;
  std::uint64_t value;
};

// Seven value bits a byte, lowest group first, the top bit announcing another byte: 80 01 is 0 +
// (1 << 7) = 128.
const Encoding kVluint7[] = {
    {{0x00}, 0},
    {{0x7F}, 127},
    {{0x80, 0x01}, 128},
    {{0xFF, 0x7F}, 16383},
    {{0x80, 0x80, 0x01}, 16384},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0x07}, 0x7FFFFFFF},
    {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, std::uint64_t(1) << 63},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, ~std::uint64_t(0)},
};

// Fifteen value bits per little-endian 16-bit unit: 00 80 01 00 is 0x8000, 0x0001, so 0 + (1 <<
// 15) = 32768.
const Encoding kVluint15[] = {
    {{0x00, 0x00}, 0},
    {{0xFF, 0x7F}, 32767},
    {{0x00, 0x80, 0x01, 0x00}, 32768},
    {{0xFF, 0xFF, 0xFF, 0x7F}, (std::uint64_t(1) << 30) - 1},
    {{0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x08, 0x00}, std::uint64_t(1) << 63},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, ~std::uint64_t(0)},
};

template <typename Read, std::size_t N>
void checkTable(Read read, const Encoding (&table)[N]) {
  for (const Encoding& e : table) {
    Bytes withTail = e.bytes;
    withTail.push_back(0xAA);  // what follows is not taken
    const auto got = read(withTail);
    EXPECT_EQ(got.status, VluintStatus::ok) << e.value;
    EXPECT_EQ(got.value, e.value);
    EXPECT_EQ(got.length, e.bytes.size()) << e.value;
    for (std::size_t n = 0; n < e.bytes.size(); ++n) {
      EXPECT_EQ(read(std::span(e.bytes).first(n)).status, VluintStatus::truncated) << e.value << " cut to " << n;
    }
  }
}

}  // namespace

TEST(ZefVarint, Vluint7DecodesTheTableAndRefusesEveryTruncation) {
  checkTable([](std::span<const std::uint8_t> in) { return readVluint7(in); }, kVluint7);
}

TEST(ZefVarint, Vluint15DecodesTheTableAndRefusesEveryTruncation) {
  checkTable([](std::span<const std::uint8_t> in) { return readVluint15(in); }, kVluint15);
}

TEST(ZefVarint, LastGroupMayNeitherContinueNorCarryBitsAbove63) {
  // Nine groups of 7 bits fill 63, so the tenth byte has room for bit 63 alone: 81 holds a valid
  // bit but continues, 02 would be bit 64.
  const Bytes tenthContinues{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x00};
  const Bytes tenthTooLarge{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02};
  EXPECT_EQ(readVluint7(tenthContinues).status, VluintStatus::tooLong);
  EXPECT_EQ(readVluint7(tenthTooLarge).status, VluintStatus::tooLarge);

  // Four groups of 15 bits fill 60, so the fifth holds four bits: 0x0F is its maximum, 0x10 would
  // be bit 64.
  const Bytes fifthContinues{0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x01, 0x80, 0x00, 0x00};
  const Bytes fifthTooLarge{0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x10, 0x00};
  EXPECT_EQ(readVluint15(fifthContinues).status, VluintStatus::tooLong);
  EXPECT_EQ(readVluint15(fifthTooLarge).status, VluintStatus::tooLarge);
}

TEST(ZefVarint, LongerFormsOfSmallValuesAreRead) {
  // length counts the bytes taken, not those of the shortest form: 2 for 80 00.
  const Bytes zero7{0x80, 0x00};
  const Bytes zero15{0x00, 0x80, 0x00, 0x00};
  EXPECT_EQ(readVluint7(zero7).value, 0u);
  EXPECT_EQ(readVluint7(zero7).length, 2u);
  EXPECT_EQ(readVluint15(zero15).value, 0u);
  EXPECT_EQ(readVluint15(zero15).length, 4u);
}

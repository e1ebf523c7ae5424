/*
 * Tests the bit reader and the block header's byte sums on small streams whose bits are numbered
 * from the least significant bit of the first byte. Expected values come from bytes worked out by
 * hand, from streams packed by BitPacker, or from a plain loop that picks single bits out of the
 * bytes. Many reads are followed by a check of the position, so a wrong advance shows even where
 * the value is right. The fault tests compare whole messages, bit positions and counts included,
 * so a reworded message or a changed order of checks fails them.
 */
#include "platform/rereri/bit_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rereri/tests/stream_builder.h"

namespace zefdb::test {
namespace {

// 8D is 1000 1101: the low three bits give 5 and bit 3 gives 1. The number starts at bit 4 with
// the group 8 and its continuation bit, then the group 1 from bit 10, so it is 8 + 1 * 32 = 40. It
// ends on bit 16, a byte boundary, where aligning skips nothing.
TEST(BitReaderGolden, FieldsThenVarUint5) {
  const Bytes bytes = hexBytes("8D 06");
  BitReader in(bytes, "test stream");
  EXPECT_EQ(in.getBits(3), 5u);
  EXPECT_EQ(in.getBit(), 1u);
  EXPECT_EQ(in.getVarUint5(), 40u);
  EXPECT_EQ(in.bitPosition(), 16u);
  in.alignToByte();
  EXPECT_EQ(in.bytesLeft(), 0u);
}

TEST(BitReaderVarUint5, GroupBoundaries) {
  // 31 is one group; 32 is the groups 32 and 1, bit 5 of the first set.
  const Bytes one = hexBytes("1F");
  BitReader a(one, "test stream");
  EXPECT_EQ(a.getVarUint5(), 31u);
  EXPECT_EQ(a.bitPosition(), 6u);
  // Bits 0 to 4 are zero and bit 5 says that another group follows; bit 6 is the lowest bit of
  // that group, worth 32.
  const Bytes two = hexBytes("60 00");
  BitReader b(two, "test stream");
  EXPECT_EQ(b.getVarUint5(), 32u);
  EXPECT_EQ(b.bitPosition(), 12u);

  struct Case {
    std::uint64_t value;
    unsigned groups;
  };
  // A group carries five bits, so the count steps up at multiples of five: 1023 fills 10 bits in
  // two groups, 1024 needs 11 and a third. A 64-bit value takes 13 groups, whose 65 bits leave one
  // to spare.
  for (const Case& c : {Case{0, 1}, Case{1023, 2}, Case{1024, 3}, Case{0x3FFFFFFF, 6}, Case{0x40000000, 7},
                        Case{0xFFFFFFFF, 7}, Case{std::uint64_t(1) << 32, 7}, Case{std::uint64_t(1) << 60, 13},
                        Case{~std::uint64_t(0), 13}}) {
    SCOPED_TRACE(c.value);
    BitPacker packed;
    packed.varUint5(c.value);
    BitReader in(packed.bytes(), "test stream");
    // The 32-bit getter refuses larger values, so those go through the 64-bit one.
    if (c.value <= 0xFFFFFFFF) {
      EXPECT_EQ(in.getVarUint5(), c.value);
    } else {
      EXPECT_EQ(in.getVarUint5x64(), c.value);
    }
    EXPECT_EQ(in.bitPosition(), 6u * c.groups);
  }
}

// Mixed field widths across every refill case, checked against reading the
// bytes one bit at a time.
TEST(BitReaderFields, MatchBitByBitReading) {
  // A fixed seed gives std::mt19937 the same sequence on every run, so the round named in a
  // failure can be repeated.
  const unsigned start = 1923;
  std::mt19937 random(start);
  for (int round = 0; round < 200; ++round) {
    Bytes bytes(random() % 40);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    auto bitAt = [&](std::size_t k) { return std::uint64_t(bytes[k / 8] >> (k % 8)) & 1; };
    BitReader in(bytes, "test stream");
    std::size_t pos = 0;
    for (;;) {
      const unsigned n = random() % 65;
      // The round ends at the first width that does not fit, so no read here may throw. An empty
      // `bytes` still gets its zero-width reads.
      if (pos + n > bytes.size() * 8) break;
      std::uint64_t expected = 0;
      for (unsigned i = 0; i < n; ++i) expected |= bitAt(pos + i) << i;
      std::uint64_t got;
      switch (random() % 4) {
        case 0:
          got = in.getBits64(n);
          break;
        case 1:
          got = n <= 32 ? in.getBits(n) : in.getBits64(n);
          break;
        case 2: {
          // A peek is tested up to 32 bits, so the wider draw is cut: n = 40 gives m = 7.
          // `expected` keeps its low 7 bits, and `pos` goes back by 33 so that the common `pos +=
          // n` below nets 7. The unsigned wrap this may cause on the way cancels out.
          const unsigned m = n % 33;
          got = in.peekBits(m);
          in.skipBits(m);
          expected &= (std::uint64_t(1) << m) - 1;
          pos -= n - m;
          break;
        }
        default: {  // as the decoding loops do: refill, then up to all that is buffered
          in.refill();
          // Half the draws take the whole buffer, which leaves it empty for the next read, the
          // state most likely to upset a refill.
          const unsigned m = random() % 2 ? in.bitsBuffered() : std::min(n, in.bitsBuffered());
          ASSERT_LT(m, 64u);
          // The window may hold more than m bits, so it is masked. Zero has its own branch because
          // a shift by 64 would be undefined.
          got = m == 0 ? 0 : in.window() & (~std::uint64_t(0) >> (64 - m));
          in.skipBitsFast(m);
          // m can exceed n here, so the value built for n bits is no use and is built anew, while
          // `pos` is still the position before the read.
          expected = 0;
          for (unsigned i = 0; i < m; ++i) expected |= bitAt(pos + i) << i;
          pos += m;
          pos -= n;
        }
      }
      ASSERT_EQ(got, expected) << "random start " << start << ", round " << round << ", bit " << pos;
      pos += n;
      ASSERT_EQ(in.bitPosition(), pos);
      ASSERT_EQ(in.bitsLeft(), bytes.size() * 8 - pos);
    }
  }
}

// As the decoding loops hand back the position they reached on their own,
// from any state of the buffer.
TEST(BitReaderPosition, ReadsGoOnFromTheSetPosition) {
  const unsigned start = 2304;
  std::mt19937 random(start);
  Bytes bytes(21);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  auto bitsAt = [&](std::size_t pos, unsigned n) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= std::uint64_t(bytes[(pos + i) / 8] >> ((pos + i) % 8) & 1) << i;
    return v;
  };
  // The bits read first set the buffer's state: untouched, just begun, or nearly a whole 64-bit
  // word used. With 61 bits read, targets below 61 also move the reader backwards.
  for (unsigned before : {0u, 3u, 61u}) {
    for (std::size_t to = 0; to <= bytes.size() * 8; ++to) {
      BitReader in(bytes, "test stream");
      in.getBits64(before);
      in.setBitPosition(to);
      ASSERT_EQ(in.bitPosition(), to);
      ASSERT_EQ(in.bitsLeft(), bytes.size() * 8 - to);
      // At the last position, bit 168, n is 0 and the read must give 0 without a fault.
      const auto n = static_cast<unsigned>(std::min<std::size_t>(64, bytes.size() * 8 - to));
      ASSERT_EQ(in.getBits64(n), bitsAt(to, n))
          << "random start " << start << ", after " << before << " bits, to bit " << to;
    }
  }
}

TEST(BitReaderPeek, BitsPastTheEndReadAsZeroButCannotBeTaken) {
  const Bytes bytes = hexBytes("FF");
  BitReader in(bytes, "test stream");
  in.skipBits(5);
  // Three one bits are left, so ten peeked bits read as 7. Taking four is one too many.
  EXPECT_EQ(in.peekBits(10), 0x7u);
  EXPECT_THROW(in.skipBits(4), CorruptStream);
}

TEST(BitReaderFaults, TextsNameTheStreamAndTheNumbers) {
  struct Case {
    const char* name;
    Bytes bytes;
    void (*read)(BitReader&);
    std::string text;
  };
  // Positions are those of the part that failed: 41 bits from a 40-bit stream are reported as 9
  // wanted at bit 32, since the low 32 had been taken. Overlong numbers are reported at their
  // first bit instead. Six full groups hold 30 bits, so a seventh group of 4 sets bit 32, one past
  // the range.
  const Case cases[] = {
      {"field past the end", hexBytes("FF 01"), [](BitReader& in) {
         in.getBits(10);
         in.getBits(7);
       },
       "Truncated test stream: 7 bits wanted at bit 10, 6 left"},
      {"64-bit field past the end", hexBytes("00 00 00 00 00"), [](BitReader& in) { in.getBits64(41); },
       "Truncated test stream: 9 bits wanted at bit 32, 8 left"},
      {"varUint5 without its last group", BitPacker().bits(32, 6).bytes(), [](BitReader& in) { in.getVarUint5(); },
       "Truncated test stream: 6 bits wanted at bit 6, 2 left"},
      {"varUint5 above 32 bits", BitPacker().bits(63, 6).bits(63, 6).bits(63, 6).bits(63, 6).bits(63, 6).bits(63, 6).bits(4, 6).bytes(),
       [](BitReader& in) { in.getVarUint5(); }, "Corrupt test stream: variable-length number at bit 0 exceeds 32 bits"},
      {"varUint5 of eight groups", BitPacker().bit(1).varUint5(std::uint64_t(32) << 30).bytes(),
       [](BitReader& in) {
         in.getBit();
         in.getVarUint5();
       },
       "Corrupt test stream: variable-length number at bit 1 exceeds 32 bits"},
      {"varUint5x64 above 64 bits", BitPacker().ones(72).bits(16, 6).bytes(),
       [](BitReader& in) { in.getVarUint5x64(); },
       "Corrupt test stream: variable-length number at bit 0 exceeds 64 bits"},
      {"varUint5 ending in an empty group", BitPacker().bits(33, 6).bits(0, 6).bytes(),
       [](BitReader& in) { in.getVarUint5(); },
       "Corrupt test stream: variable-length number at bit 0 ends in an empty group"},
      {"varUint5x64 ending in an empty group", BitPacker().bit(0).ones(18).bits(0, 6).bytes(),
       [](BitReader& in) {
         in.getBit();
         in.getVarUint5x64();
       },
       "Corrupt test stream: variable-length number at bit 1 ends in an empty group"},
      {"padding not zero", hexBytes("25"), [](BitReader& in) {
         // 25 is 0010 0101, so bit 5 is still set among the padding after the first three bits.
         in.getBits(3);
         in.alignToByte();
       },
       "Corrupt test stream: padding bits at bit 3 are not zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitReader in(c.bytes, "test stream");
    EXPECT_EQ(faultText([&] { c.read(in); }), c.text);
  }
}

TEST(BlockHeader, SumsAreLittleEndianAndCheckedPerSection) {
  const Bytes bytes = hexBytes("05 01 03 00 FF 06 01 02");
  BitReader in(bytes, "test stream");
  const BlockHeader header = readBlockHeader(in);
  EXPECT_EQ(header.headerSum, 0x105);
  EXPECT_EQ(header.valueSum, 3);
  in.skipBits(16);
  // The section runs from byte 4 up to the reader's position, byte 6, hence the skip before it: FF
  // + 06 = 0x105.
  checkSectionSum(in, 4, header.headerSum, "header section");
  in.skipBits(16);
  EXPECT_EQ(faultText([&] { checkSectionSum(in, 6, 4, "value section"); }),
            "Corrupt test stream: value section byte sum is 3, the block header says 4");
}

// The sum runs sixteen bytes at a time, then eight at a time in 16-bit
// lanes; long runs of 0xFF bytes would overflow a lane that is not folded
// in time, and a section may start at any byte.
TEST(BlockHeader, SumsOfLongSectionsWrapAt65536) {
  std::mt19937 random(5);
  // The sizes lie around the 8 and 16 byte steps and around 1024; 70000 bytes of FF add up to
  // 17850000, far past 16 bits.
  for (std::size_t size : {0, 7, 8, 9, 15, 16, 17, 31, 33, 1023, 1024, 1025, 1031, 2051, 70000}) {
    for (std::size_t begin : {0, 3}) {
      for (bool ones : {true, false}) {
        SCOPED_TRACE(std::to_string(size) + (ones ? " bytes of FF" : " random bytes") + " from byte " +
                     std::to_string(begin));
        // With `begin` 3 the leading 5A bytes lie outside the section and would add 270 if they
        // were summed by mistake.
        Bytes bytes(begin + size, 0x5A);
        unsigned sum = 0;
        for (std::size_t i = begin; i < bytes.size(); ++i)
          sum += bytes[i] = ones ? 0xFF : static_cast<std::uint8_t>(random());
        BitReader in(bytes, "test stream");
        for (std::size_t i = 0; i < bytes.size(); ++i) in.skipBits(8);
        checkSectionSum(in, begin, static_cast<std::uint16_t>(sum), "value section");
        EXPECT_THROW(checkSectionSum(in, begin, static_cast<std::uint16_t>(sum + 1), "value section"), CorruptStream);
      }
    }
  }
}

}  // namespace
}  // namespace zefdb::test

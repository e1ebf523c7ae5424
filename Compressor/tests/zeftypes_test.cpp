#include "Compressor/zeftypes.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "core/variant.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::VekBufStream;

namespace {

Bytes written(bool withHeader, const std::function<void(VekBufStream&)>& puts) {
  StreamPtr stream = newStream(withHeader);
  stream->allocate(64);
  puts(*stream);
  stream->finish();
  return finishedBytes(*stream);
}

struct PutCase {
  const char* name;
  std::function<void(VekBufStream&)> puts;
  const char* bytes;
};

}  // namespace

TEST(VekBufStream, GoldenBytes) {
  const PutCase cases[] = {
      {"bits, bit and varUint5 40",
       [](VekBufStream& s) {
         s.putBits(5, 3);
         s.putBit(1);
         s.putVarUint5(40);
       },
       "8D 06"},
      {"putBits ignores bits above n",
       [](VekBufStream& s) {
         s.putBits(0, 4);
         s.putBits(0x1FF, 8);
         s.putBit(0);
       },
       "F0 0F"},
      {"33 bits across a word boundary",
       [](VekBufStream& s) {
         s.putBits(0, 31);
         s.putBits64(0x123456789ull, 33);
         s.putBits(1, 1);
       },
       "00 00 00 80 C4 B3 A2 91 01"},
      {"64 bits at an odd position",
       [](VekBufStream& s) {
         s.putBits(1, 4);
         s.putBits64(0xF0E1D2C3B4A59687ull, 64);
       },
       "71 68 59 4A 3B 2C 1D 0E 0F"},
      {"varUint5 31 is one group", [](VekBufStream& s) { s.putVarUint5(31); }, "1F"},
      {"varUint5 32 is the groups 32 and 1", [](VekBufStream& s) { s.putVarUint5(32); }, "60 00"},
      {"varUint5x64 of 2^35",
       [](VekBufStream& s) { s.putVarUint5x64(1ull << 35); },
       // seven groups of 32 (no value bits, continued), then 1
       "20 08 82 20 08 06"},
      {"varUint7 300", [](VekBufStream& s) { s.putVarUint7(300); }, "AC 02"},
      {"bytes reversed",
       [](VekBufStream& s) {
         const std::uint8_t p[] = {1, 2, 3, 4};
         s.putBytesReversed(p);
       },
       "04 03 02 01"},
      {"bytes at an odd position",
       [](VekBufStream& s) {
         const std::uint8_t p[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
         s.putBits(0xF, 4);
         s.putBytes(p, 6);
       },
       "1F 21 32 43 54 65 06"},
      {"two dwords",
       [](VekBufStream& s) { s.putTwoDwords(0x04030201, 0x08070605); },
       "01 02 03 04 05 06 07 08"},
      {"ones past a word", [](VekBufStream& s) { s.putOnes(40); }, "FF FF FF FF FF"},
      {"aligning at a boundary adds nothing",
       [](VekBufStream& s) {
         s.putBits(0xAB, 8);
         s.alignToByte();
         s.putBits(0xCD, 8);
       },
       "AB CD"},
      {"nine bits leave seven zero bits", [](VekBufStream& s) { s.putBits(0x1FF, 9); }, "FF 01"},
      {"zero bytes from an odd byte",
       [](VekBufStream& s) {
         s.putBits(0xFF, 8);
         s.putZeroBytes(5);
         s.putBits(0xAB, 8);
       },
       "FF 00 00 00 00 00 AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(toHex(written(false, c.puts)), toHex(hex(c.bytes))) << c.name;
}

TEST(VekBufStream, AlignmentAndLengths) {
  StreamPtr stream = newStream(true);
  stream->allocate(16);
  stream->putBits(0, 30);
  stream->alignToByte();
  EXPECT_EQ(stream->getByteLength(), 4u + 4u);
  stream->putBits(1, 9);
  EXPECT_EQ(stream->getByteLength(), 4u + 5u);  // the partial byte is not counted
  stream->finish();
  EXPECT_EQ(stream->getFinalLength(), 4u + 6u);
  stream->finish();
  EXPECT_EQ(stream->getFinalLength(), 4u + 6u);
}

TEST(VekBufStream, ByteSumsOfTheBlockHeader) {
  StreamPtr stream = newStream(true);
  stream->allocate(16);
  const std::uint8_t p[] = {1, 2, 3};
  stream->putBytes(p, 3);
  EXPECT_EQ(stream->alignAndSum(), 6u);
  EXPECT_EQ(stream->alignAndSum(), 0u);
  stream->putBit(1);
  EXPECT_EQ(stream->alignAndSum(), 1u);
  stream->setHeader(0x1234, 0xABCD);
  stream->finish();
  EXPECT_EQ(toHex(finishedBytes(*stream)), "34 12 CD AB 01 02 03 01");

  // Sums wrap at 16 bits.
  stream->allocate(400);
  for (int i = 0; i < 300; ++i) stream->putBits(0xFF, 8);
  EXPECT_EQ(stream->alignAndSum(), (300u * 255u) & 0xFFFF);

  // Sections longer than the summing takes at once, at every length and
  // start within a word.
  for (std::uint32_t lead : {0u, 1u, 3u}) {
    for (std::uint32_t n : {1023u, 1024u, 1025u, 5001u}) {
      stream->allocate(lead + n + 8);
      for (std::uint32_t i = 0; i < lead; ++i) stream->putBits(7, 8);
      stream->alignAndSum();
      std::uint32_t expected = 0;
      for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t b = i % 3 == 0 ? 0xFF : (i * 37) & 0xFF;
        stream->putBits(b, 8);
        expected += b;
      }
      EXPECT_EQ(stream->alignAndSum(), expected & 0xFFFF) << lead << " + " << n;
    }
  }
}

// putBytes gives the bits of its bytes put one by one, at every bit offset
// and for every length up to a few whole words.
TEST(VekBufStream, PutBytesAtEveryOffset) {
  std::uint8_t bytes[21];
  for (std::uint32_t i = 0; i < 21; ++i) bytes[i] = static_cast<std::uint8_t>(0x9D * (i + 1));
  StreamPtr together = newStream(false), apart = newStream(false);
  for (std::uint32_t offset = 0; offset < 32; ++offset) {
    for (std::uint32_t n = 0; n <= 21; ++n) {
      together->allocate(64);
      apart->allocate(64);
      together->putBits(0x5A5A5A5A, offset);
      apart->putBits(0x5A5A5A5A, offset);
      together->putBytes(bytes, n);
      for (std::uint32_t i = 0; i < n; ++i) apart->putBits(bytes[i], 8);
      together->putBit(1);
      apart->putBit(1);
      together->finish();
      apart->finish();
      ASSERT_EQ(finishedBytes(*together), finishedBytes(*apart)) << offset << " bits, then " << n << " bytes";
    }
  }
}

// Every field width, copy count and start offset: the copies written at
// once are the bits of the copies written one by one.
TEST(BitBatch, RepeatedFieldsAreTheFieldsOneByOne) {
  StreamPtr together = newStream(false), apart = newStream(false);
  for (std::uint32_t n = 0; n <= 32; ++n) {
    const std::uint32_t v = n == 32 ? 0xC3A55A3Cu : 0xC3A55A3Cu & ((1u << n) - 1);
    for (std::uint32_t times : {0u, 1u, 2u, 3u, 31u, 32u, 33u, 100u}) {
      for (std::uint32_t offset : {0u, 1u, 13u, 31u}) {
        together->allocate(512);
        apart->allocate(512);
        zefdb_utils::BitBatch batch(together.get()), single(apart.get());
        const std::uint32_t lead = offset % 7;
        batch.add(0x2Bu & ((1u << lead) - 1), lead);
        single.add(0x2Bu & ((1u << lead) - 1), lead);
        batch.addOnes(offset);
        single.addOnes(offset);
        batch.addRepeated(v, n, times);
        for (std::uint32_t i = 0; i < times; ++i) single.add(v, n);
        batch.flush();
        single.flush();
        together->finish();
        apart->finish();
        ASSERT_EQ(finishedBytes(*together), finishedBytes(*apart)) << n << " bits x " << times << " after " << offset;
      }
    }
  }
}

TEST(VekBufStream, WithoutHeaderNothingIsSummed) {
  StreamPtr stream = newStream(false);
  stream->allocate(16);
  stream->putBits(0x42, 8);
  EXPECT_EQ(stream->alignAndSum(), 0u);
  stream->finish();
  EXPECT_EQ(toHex(finishedBytes(*stream)), "42");
}

TEST(VekBufStream, RewindReusesTheBufferAndKeepsTheHeader) {
  StreamPtr fresh = newStream(true);
  EXPECT_TRUE(fresh->rewind());  // never allocated
  fresh->allocate(8);
  fresh->putBits(0x55, 8);
  fresh->setHeader(1, 2);
  fresh->finish();
  const std::uint8_t* before = fresh->getData();
  ASSERT_TRUE(fresh->rewind());
  fresh->putBits(0x3, 2);
  fresh->finish();
  EXPECT_EQ(fresh->getData(), before);
  EXPECT_EQ(toHex(finishedBytes(*fresh)), "01 00 02 00 03");
}

TEST(VekBufStream, WriteAtPatchesWrittenBytes) {
  StreamPtr stream = newStream(true);
  stream->allocate(16);
  stream->setHeader(0, 0);
  stream->putDword(0);
  stream->putBits(0xEE, 8);
  const std::uint8_t patch[] = {0xAA, 0xBB};
  stream->writeAt(5, patch, 2);
  stream->putBits(0x77, 8);
  stream->finish();
  EXPECT_EQ(toHex(finishedBytes(*stream)), "00 00 00 00 00 AA BB 00 EE 77");
}

// The limit lies n + 100 bytes past the buffer start; a put that moves the
// cursor beyond it raises, naming its own line.
TEST(VekBufStream, OverflowIsRaisedByThePutThatCrossesTheLimit) {
  struct Case {
    const char* name;
    std::uint32_t bitsPerPut;
    std::function<void(VekBufStream&)> put;
    int line;
  };
  const Case cases[] = {
      {"putBit", 1, [](VekBufStream& s) { s.putBit(1); }, 124},
      {"putBits", 32, [](VekBufStream& s) { s.putBits(7, 32); }, 156},
      {"putBits64", 64, [](VekBufStream& s) { s.putBits64(7, 64); }, 186},
      {"putDword", 32, [](VekBufStream& s) { s.putDword(7); }, 211},
  };
  for (bool withHeader : {false, true}) {
    for (const auto& c : cases) {
      StreamPtr stream = newStream(withHeader);
      stream->allocate(0);
      // The cursor passes the limit when it reaches word 26 of the buffer.
      const std::uint32_t bitsToCross = (26 - (withHeader ? 1 : 0)) * 32;
      std::uint32_t bits = 0;
      try {
        for (; bits < 4096; bits += c.bitsPerPut) c.put(*stream);
        ADD_FAILURE() << c.name << ": no overflow";
      } catch (const decore::Exception& e) {
        EXPECT_EQ(e.getMessage(), u"compressor buffer overflow") << c.name;
        EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\zeftypes") << c.name;
        EXPECT_EQ(e.getLocation().getLine(), c.line) << c.name;
        EXPECT_LT(bits, bitsToCross) << c.name << " header " << withHeader;
        EXPECT_GE(bits + c.bitsPerPut, bitsToCross) << c.name << " header " << withHeader;
      }
    }
  }
}

// Puts that do not test the limit themselves still cannot run past the
// reserved space.
TEST(VekBufStream, LongRunsCannotPassTheSlack) {
  StreamPtr ones = newStream(false);
  ones->allocate(0);
  EXPECT_THROW(ones->putOnes(100000), decore::Exception);
  StreamPtr zeros = newStream(false);
  zeros->allocate(0);
  EXPECT_THROW(zeros->putZeroBytes(100000), decore::Exception);
}

TEST(ScratchBuffer, GrowsOnlyAndDropsItsContentsWhenItDoes) {
  zefdb_utils::ScratchBuffer buffer;
  EXPECT_EQ(buffer.capacity, 0u);
  EXPECT_EQ(buffer.data, nullptr);
  std::uint8_t* first = buffer.reserve(10);
  EXPECT_EQ(buffer.capacity, 10u);
  first[0] = 0x5A;
  EXPECT_EQ(buffer.reserve(10), first);
  EXPECT_EQ(buffer.reserve(3), first);
  EXPECT_EQ(buffer.capacity, 10u);
  EXPECT_EQ(first[0], 0x5A);
  buffer.reserve(5000);
  EXPECT_EQ(buffer.capacity, 5000u);
}

TEST(VekParamSet, DefaultsOfAFreshBlock) {
  zefdb_utils::VekParamSet p;
  EXPECT_EQ(p.atomSize, 2u);
  EXPECT_EQ(p.separatorValue, 32u);
  EXPECT_EQ(p.precision, 15u);
  EXPECT_EQ(p.nullSymbol, 1u);
  EXPECT_EQ(p.intNullValue, 0x7FFFFFFFFFFFFFFF);
  EXPECT_EQ(p.repeatBit, 1);
  EXPECT_EQ(p.hasMillisecs, 0);
  EXPECT_EQ(p.baseOnCenterFlag, 0);
  EXPECT_EQ(p.firstPrevFlag, 0);
  EXPECT_EQ(p.firstPointBasedOnFlag, 0);
}

TEST(CGenTypeAccessor, WalksItsArrayWithoutTouchingTheVariant) {
  const int values[] = {4, 5, 6};
  zefdb_utils::IVekDataAccessor* accessor = zefdb_utils::createIntAccessor(values, 3);
  auto* typed = dynamic_cast<zefdb_utils::CTypeAccessor<int>*>(accessor);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->getData(), values);
  EXPECT_FALSE(typed->hasNullFlags());
  EXPECT_EQ(accessor->getCount(), 3u);
  accessor->reset();
  decore::gis_variant_t variant(17);
  std::vector<bool> more;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(accessor->getValue(&variant));
    more.push_back(accessor->next());
  }
  EXPECT_EQ(more, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(variant.Get<int>(), 17);
  EXPECT_EQ(accessor->addRef(), 2u);
  EXPECT_EQ(accessor->release(), 1u);
  EXPECT_EQ(accessor->release(), 0u);

  zefdb_utils::IVekDataAccessor* empty = zefdb_utils::createInt64Accessor(nullptr, 0);
  empty->reset();
  EXPECT_FALSE(empty->next());
  empty->release();
}

// The divisor cracker at the edges of the key sizes, its record, and the
// substrings of a text.
#include <gtest/gtest.h>

#include "Bixx/div_cracker.h"
#include "Bixx/substringer.h"
#include "Bixx/tests/encoder_fixtures.h"
#include "core/exception.h"

namespace {

using namespace zef2x0ixx;
using Bytes = std::vector<std::uint8_t>;

struct Split {
  std::uint64_t high;
  std::uint64_t low;
  bool operator==(const Split&) const = default;
};

// Both parts start at marker values, so a crack that writes nothing shows up as {0xAAAA, 0xBBBB}.
Split crackWith(ICracker& cracker, std::uint64_t key) {
  Split s{0xAAAA, 0xBBBB};
  cracker.crack(key, s.high, s.low);
  return s;
}

TEST(DivCracker, SplitsKeysAtTheEdgesOfEveryKeySize) {
  struct Case {
    const char16_t* divisor;
    std::uint64_t key;
    Split split;
  };
  // Each split is key / divisor and key % divisor. For 2^63 - 1 the largest key is 2 x (2^63 - 1)
  // + 1, hence {2, 1}. Leading blanks are skipped and parsing stops at the first non-digit:
  // "12abc" is 12, and 125 = 10 x 12 + 5.
  const Case cases[] = {
      {u"256", 0x1234, {0x12, 0x34}},
      {u"256", 0xFFFF, {0xFF, 0xFF}},
      {u"256", 0x10000, {0x100, 0}},
      {u"1000", 123456, {123, 456}},
      {u"1", 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFFFFFFFFFF, 0}},
      {u"  65536", 0xFFFFFFFF, {0xFFFF, 0xFFFF}},
      {u"4294967296", 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFF, 0xFFFFFFFF}},
      {u"9223372036854775807", 0xFFFFFFFFFFFFFFFF, {2, 1}},
      {u"4611686018427387904", 0xFFFFFFFFFFFFFFFF, {3, 0x3FFFFFFFFFFFFFFF}},  // 2^62
      {u"3", 0xFFFFFFFFFFFFFFFF, {0x5555555555555555, 0}},
      // a negative divisor is the unsigned number it is: -2 is 2^64 - 2
      {u"-2", 0xFFFFFFFFFFFFFFFF, {1, 1}},
      {u"12abc", 125, {10, 5}},
  };
  for (const Case& c : cases) {
    // The trace shows only the length of the divisor text, so cases with texts of equal length
    // share a label.
    SCOPED_TRACE(std::u16string(c.divisor).size());
    DivCracker cracker;
    ASSERT_TRUE(cracker.init(kKeySize64, c.divisor));
    Split s = crackWith(cracker, c.key);
    EXPECT_EQ(s.high, c.split.high);
    EXPECT_EQ(s.low, c.split.low);
  }
  // 2^63 - 1 saturation makes the divisor of "9223372036854775808" odd.
  DivCracker saturated;
  ASSERT_TRUE(saturated.init(kKeySize64, u"9223372036854775808"));
  // 2^63 = 1 x (2^63 - 1) + 1 gives {1, 1}; an unsaturated divisor of 2^63 would give {1, 0}.
  EXPECT_EQ(crackWith(saturated, 0x8000000000000000), (Split{1, 1}));
}

TEST(DivCracker, RefusesZeroMinusOneAndNoTextAndThenWritesNothing) {
  for (const char16_t* text : {u"0", u"-1", u"", u"x"}) {
    DivCracker cracker;
    EXPECT_FALSE(cracker.init(kKeySize32, text));
    EXPECT_EQ(crackWith(cracker, 0x1234), (Split{0xAAAA, 0xBBBB})) << "parts untouched";
  }
}

using CrackerRecords = bixx_test::EncoderFileTest;

TEST_F(CrackerRecords, SaveAndLoadKeepTheDivisor) {
  DivCracker cracker;
  ASSERT_TRUE(cracker.init(kKeySize32, u"256"));
  zefdb_utils::CBufferedFileWriter out;
  ASSERT_TRUE(out.create(path("cracker"), path("cracker.tmp")));
  cracker.save(out);
  DivCracker notReady;
  // A cracker without a divisor adds no bytes: the contents expected below hold one record only.
  notReady.save(out);
  out.flush();
  out.close();
  ASSERT_TRUE(out.commit());
  // After the 16 GUID bytes come the length 2 and the divisor as a little-endian word, 00 01 =
  // 256.
  EXPECT_EQ(contents("cracker"), bixx_test::concat({bixx_test::guidBytes(kDivCrackerGuid), {0x02, 0x00, 0x01}}));

  zefdb_utils::CCachedFileReader in;
  ASSERT_TRUE(in.open(path("cracker")));
  GUID classGuid;
  // The class GUID is read here and not by load, because it decides which class createCracker
  // makes; load then starts at the length byte.
  readGuid(in, classGuid);
  std::unique_ptr<ICracker> loaded = createCracker(classGuid);
  ASSERT_NE(loaded, nullptr);
  loaded->load(in);
  // The key size is not in the record, so a loaded cracker gets it from initLoaded before it can
  // split keys.
  ASSERT_TRUE(loaded->initLoaded(kKeySize32));
  EXPECT_EQ(crackWith(*loaded, 0x1234), (Split{0x12, 0x34}));
}

TEST_F(CrackerRecords, ALoadedDivisorOfZeroIsRefused) {
  // No class GUID in front, since load is called directly: length 2, then a divisor word of 0.
  put("zero", bixx_test::concat({{0x02, 0x00, 0x00}}));
  zefdb_utils::CCachedFileReader in;
  ASSERT_TRUE(in.open(path("zero")));
  DivCracker cracker;
  cracker.load(in);
  // load itself accepts the zero; initLoaded refuses it, and crack then leaves both parts alone.
  EXPECT_FALSE(cracker.initLoaded(kKeySize32));
  EXPECT_EQ(crackWith(cracker, 5), (Split{0xAAAA, 0xBBBB}));
}

std::vector<std::u16string> substringsOf(const decore::str_t& text) {
  Substringer substringer;
  substringer.init(text);
  std::vector<std::u16string> out;
  decore::str_t part;
  while (substringer.next(part)) out.push_back(part.c_str());
  // One more call after the loop checks that the end is permanent and not reported just once.
  EXPECT_FALSE(substringer.next(part)) << "stays done";
  return out;
}

TEST(Substringer, WholeTextThenEachWord) {
  using Parts = std::vector<std::u16string>;
  EXPECT_EQ(substringsOf(u"  Main  Street "), (Parts{u"Main  Street", u"Main", u"Street"}));
  EXPECT_EQ(substringsOf(u"Main"), (Parts{u"Main"}));
  EXPECT_EQ(substringsOf(u""), (Parts{u""}));
  // A text of blanks alone still yields one substring, the empty one, exactly as the empty text
  // does.
  EXPECT_EQ(substringsOf(u" \t\r\n "), (Parts{u""}));
  // Only U+0020 separates words, so the tab stays inside "Rue\tde", although a tab at either end
  // of the text would be trimmed.
  EXPECT_EQ(substringsOf(u"Rue\tde la Paix"), (Parts{u"Rue\tde la Paix", u"Rue\tde", u"la", u"Paix"}));
}

TEST(Substringer, Misuse) {
  Substringer substringer;
  decore::str_t part;
  try {
    substringer.next(part);
    FAIL();
  } catch (const decore::RootException& e) {
    EXPECT_EQ(e.getMessage(), u"The object is not initialized");
    EXPECT_EQ(e.getLocation().getFile(), u"Bixx\\Substringer");
  }
  // The refused next changed nothing, so the same object can still be initialised.
  substringer.init(u"a");
  try {
    substringer.init(u"b");
    FAIL();
  } catch (const decore::RootException& e) {
    EXPECT_EQ(e.getMessage(), u"The object is already initialized");
  }
}

}  // namespace

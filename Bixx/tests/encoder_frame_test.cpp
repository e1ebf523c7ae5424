// What every encoder shares: the factory, the outcomes before the key rule,
// and the records written into the .ixx Header and loaded back.
#include <gtest/gtest.h>

#include "Bixx/tests/encoder_fixtures.h"

namespace {

using namespace zef2x0ixx;
using bixx_test::concat;
using bixx_test::guidBytes;
using bixx_test::kFieldId;
using Bytes = std::vector<std::uint8_t>;

TEST(EncoderFactory, MakesEveryBuiltClassAndNothingElse) {
  for (const GUID& classGuid : {kUintEncoderGuid, kCharCodeEncoderGuid, kSlEncoderGuid, kSlvEncoderGuid,
                                kPostCodeEncoderGuid}) {
    std::unique_ptr<IEncoder> encoder = createEncoder(classGuid, 0);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->getLocale(), kDefaultLocale);
    EXPECT_EQ(encoder->getKeyFlags(), 0u);
  }
  // A locale of 0 selects the default, as above; another value is kept as given.
  EXPECT_EQ(createEncoder(kUintEncoderGuid, 0x03A40411)->getLocale(), 0x03A40411u);
  EXPECT_EQ(createEncoder(GUID_NULL, 0), nullptr);
  // Encoders and crackers have separate factories, and each returns null for a class GUID of the
  // other kind.
  EXPECT_EQ(createEncoder(kDivCrackerGuid, 0), nullptr);
  EXPECT_NE(createCracker(kDivCrackerGuid), nullptr);
  EXPECT_EQ(createCracker(kUintEncoderGuid), nullptr);
}

TEST(EncoderFrame, OutcomesBeforeTheKeyRule) {
  std::unique_ptr<IEncoder> fresh = createEncoder(kPostCodeEncoderGuid, 0);
  const bixx_test::Encoded notReady = bixx_test::encodeValue(*fresh, decore::str_t(u"12345"));
  EXPECT_EQ(notReady.outcome, kNotInitialised);
  EXPECT_EQ(bixx_test::encodeRecordValue(*fresh, kFieldText, decore::str_t(u"1")).outcome, kNotInitialised);
  std::uint64_t key = 7;
  decore::str_t text;
  // The missing record set is reported first: this encoder is not initialised either, yet the
  // outcome is kNoRecordSet.
  EXPECT_EQ(fresh->encodeRecord(nullptr, key, text), kNoRecordSet);

  auto ready = bixx_test::readyEncoder(kPostCodeEncoderGuid, kFieldText, kKeySize32);
  const bixx_test::Encoded null = bixx_test::encodeValue(*ready, decore::gis_variant_t());
  EXPECT_EQ(null.outcome, kNullValue);
  EXPECT_EQ(null.key, 0xDEADu) << "a NULL leaves the key";
  // No value at all is an error with a message in the text argument, unlike the NULL value above,
  // which has an outcome of its own.
  EXPECT_EQ(ready->encode(nullptr, 0, key, text), kEncodingError);
  EXPECT_EQ(text, u"Failed to get a string value");

  // A failed init leaves a ready encoder not initialised.
  bixx_test::RecordStub number(kFieldInt32);
  // The post code encoder refuses an Int32 field. The encoder was ready before this call, so the
  // next line shows that the earlier state is gone as well.
  EXPECT_FALSE(ready->init(kKeySize32, u"", &number));
  EXPECT_EQ(bixx_test::encodeValue(*ready, decore::str_t(u"1")).outcome, kNotInitialised);
}

using EncoderRecords = bixx_test::EncoderFileTest;

// One encoder class with the parameters it is initialised from, the bytes they become in the
// record and a value to encode before and after loading.
struct RecordCase {
  GUID classGuid;
  const char16_t* parameters;
  Bytes own;  // the bytes after the field id
  decore::str_t probe;
};

TEST_F(EncoderRecords, SaveWritesTheRecordAndLoadGivesTheSameKeys) {
  const RecordCase cases[] = {
      {kPostCodeEncoderGuid, u"", {}, u"AB1"},
      {kCharCodeEncoderGuid, u"<params>2</params>", {0x02}, u"AB"},
      // shift 4, limit 65535 = 0x7FFF + 0x8000: words FFFF 0001
      {kSlEncoderGuid, u"<params>4;65535</params>", {0x04, 0xFF, 0xFF, 0x01, 0x00}, u"123456"},
      {kSlvEncoderGuid, u"<params>4294967295</params>", {0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00}, u"123456"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(std::u16string(c.parameters).size());
    auto encoder = bixx_test::readyEncoder(c.classGuid, kFieldText, kKeySize32, c.parameters);
    const Bytes bytes = savedBytes(*encoder);
    // The length byte counts the field id and the class's own bytes but not the class GUID: with 5
    // own bytes it is 16 + 5 = 21.
    const Bytes head = {static_cast<std::uint8_t>(16 + c.own.size())};
    EXPECT_EQ(bytes, concat({guidBytes(c.classGuid), head, guidBytes(kFieldId), c.own}));
    // The variable hides the fixture method of the same name, even in its own initialiser, so the
    // call needs this->.
    auto loaded = this->loaded(bytes, kKeySize32);
    GUID fieldId;
    loaded->getFieldGuid(fieldId);
    EXPECT_TRUE(IsEqualGUID(fieldId, kFieldId));
    // Equal bytes do not prove that load restores the parameters; equal keys for the probe show
    // that they take effect again.
    EXPECT_EQ(bixx_test::encodeValue(*loaded, c.probe).key, bixx_test::encodeValue(*encoder, c.probe).key);
  }

  auto uint = bixx_test::readyEncoder(kUintEncoderGuid, kFieldInt32, kKeySize32);
  const Bytes bytes = savedBytes(*uint);
  EXPECT_EQ(bytes, concat({guidBytes(kUintEncoderGuid), {0x10}, guidBytes(kFieldId)}));
  // The key size comes from the flags given after loading, not from the record: saved under 32
  // bits and loaded under 16, 70000 becomes 70000 - 65536 = 4464.
  EXPECT_EQ(bixx_test::encodeValue(*loaded(bytes, kKeySize16), 70000).key, 4464u);
}

TEST_F(EncoderRecords, ACutRecordFailsToLoad) {
  auto encoder = bixx_test::readyEncoder(kPostCodeEncoderGuid, kFieldText, kKeySize32);
  Bytes bytes = savedBytes(*encoder);
  // 16 bytes of class GUID, 1 length byte and 16 bytes of field id; this class has no bytes of its
  // own, so the cut below hits the field id.
  ASSERT_EQ(bytes.size(), 33u);
  bytes.pop_back();
  put("cut", bytes);
  zefdb_utils::CCachedFileReader file;
  ASSERT_TRUE(file.open(path("cut")));
  GUID classGuid;
  // The class GUID is still whole, so this read succeeds and the failure has to come from load.
  readGuid(file, classGuid);
  std::unique_ptr<IEncoder> loaded = createEncoder(classGuid, 0);
  try {
    loaded->load(file);
    FAIL() << "a cut field id loads";
  } catch (const char* text) {
    // The reader throws a plain string literal, so the handler catches const char* and not an
    // exception class.
    EXPECT_STREQ(text, "readGuid: end of file");
  }
}

}  // namespace

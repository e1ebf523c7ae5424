// The unsigned-number encoder: integers cut to the key width, floats and
// numeric text rounded and range-checked, the record path by field type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Bixx/tests/encoder_fixtures.h"

namespace {

using namespace zef2x0ixx;
using bixx_test::encodeRecordValue;
using bixx_test::encodeValue;
using bixx_test::readyEncoder;
using decore::gis_variant_t;

// The messages are spelled out again here instead of being shared with the encoder, so a change of
// wording there fails these tests.
constexpr const char16_t* kNegative = u"The numeric field value is negative";
constexpr const char16_t* kNot16 = u"The numeric field value does not fit into a 16-bit key";
constexpr const char16_t* kNot32 = u"The numeric field value does not fit into a 32-bit key";
constexpr const char16_t* kNot64 = u"The numeric field value does not fit into a 64-bit key";
constexpr const char16_t* kNotANumber = u"The numeric field value is not a number";

struct UintCase {
  std::uint32_t width;
  gis_variant_t value;
  EncodingOutcome outcome;
  // Compared when the outcome is kKeyProduced; for other outcomes expectCases wants 0xDEAD and
  // this field is ignored.
  std::uint64_t key;
  const char16_t* text;
};

// Runs the rows through one of the two paths. fieldType is given to init and, on the record path,
// also to the record that carries the value.
void expectCases(const std::vector<UintCase>& cases, bool throughRecord, std::uint32_t fieldType) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const UintCase& c = cases[i];
    // The index counts from 0 within the table passed in, so each call of expectCases starts again
    // at case 0.
    SCOPED_TRACE("case " + std::to_string(i));
    auto encoder = readyEncoder(kUintEncoderGuid, fieldType, c.width);
    const bixx_test::Encoded e =
        throughRecord ? encodeRecordValue(*encoder, fieldType, c.value) : encodeValue(*encoder, c.value);
    EXPECT_EQ(e.outcome, c.outcome);
    EXPECT_EQ(e.key, c.outcome == kKeyProduced ? c.key : 0xDEAD);
    // Rows with a key or a null value expect an empty text, so a message left behind on those
    // paths is a failure too.
    EXPECT_EQ(e.text, c.text);
  }
}

TEST(UintEncoder, EncodeByTheValuesAlternative) {
  // Some rows sit on either side of a rule. 65535.4 gives floor(65535.9) = 65535 and fits, while
  // 4294967295.5 rounds to 4294967296 and does not. -0.2 is refused although it would round to 0,
  // because the sign is tested first; -0.0 is not below 0 and passes. Text is read up to the first
  // character that cannot belong to a number, and text without a number counts as 0.
  const std::vector<UintCase> cases = {
      // integers: cut to the width, no range or sign test
      {kKeySize16, 70000, kKeyProduced, 4464, u""},
      {kKeySize16, short(-1), kKeyProduced, 0xFFFF, u""},
      {kKeySize32, -5, kKeyProduced, 0xFFFFFFFB, u""},
      {kKeySize32, std::int64_t(2147483648), kKeyProduced, 2147483648u, u""},
      {kKeySize64, std::int64_t(-5), kKeyProduced, 0xFFFFFFFFFFFFFFFB, u""},
      {kKeySizeNone, std::int64_t(-5), kKeyProduced, 0xFFFFFFFFFFFFFFFB, u""},
      // floats and text: rounded half up, refused when negative or too big
      {kKeySize16, 70000.0, kInvalidValue, 0, kNot16},
      {kKeySize16, 65535.4, kKeyProduced, 65535, u""},
      {kKeySize32, 2.5, kKeyProduced, 3, u""},
      {kKeySize32, 2.4, kKeyProduced, 2, u""},
      {kKeySize32, 2.5f, kKeyProduced, 3, u""},
      {kKeySize32, 65535.5, kKeyProduced, 65536, u""},
      {kKeySize32, -0.2, kInvalidValue, 0, kNegative},
      {kKeySize32, -0.0, kKeyProduced, 0, u""},
      {kKeySize32, 4294967295.4, kKeyProduced, 4294967295u, u""},
      {kKeySize32, 4294967295.5, kInvalidValue, 0, kNot32},
      {kKeySize32, decore::str_t(u"12.7"), kKeyProduced, 13, u""},
      {kKeySize32, decore::str_t(u"  7e2 rooms"), kKeyProduced, 700, u""},
      {kKeySize32, decore::str_t(u"no number"), kKeyProduced, 0, u""},
      {kKeySize32, decore::str_t(u"-3"), kInvalidValue, 0, kNegative},
      {kKeySize64, 0x1p62, kKeyProduced, std::uint64_t(1) << 62, u""},
      // 2^63 and more, infinity and NaN have no 64-bit key
      {kKeySize64, 0x1p63, kInvalidValue, 0, kNot64},
      {kKeySizeNone, 0x1p63, kInvalidValue, 0, kNot64},
      {kKeySizeNone, std::numeric_limits<double>::infinity(), kInvalidValue, 0, kNot64},
      {kKeySize32, std::numeric_limits<double>::infinity(), kInvalidValue, 0, kNot32},
      {kKeySize64, std::numeric_limits<double>::quiet_NaN(), kInvalidValue, 0, kNotANumber},
      {kKeySize16, decore::str_t(u"nan"), kInvalidValue, 0, kNotANumber},
      // neither a number nor a text
      {kKeySize32, decore::guid_t(), kEncodingError, 0, u"UintEncoder error: Inconsistent data type"},
      {kKeySize32, gis_variant_t(), kNullValue, 0, u""},
  };
  // kFieldDouble merely lets init succeed. keyOf goes by the type held in the variant, so the
  // integer and text rows run under it as well.
  expectCases(cases, false, kFieldDouble);
}

TEST(UintEncoder, EncodeRecordByTheFieldType) {
  // The int64 value 2147483648 has a 32-bit key in the test above and none here, since recordKeyOf
  // compares with 2147483647. Nothing is masked on this path, so -5 keeps its upper 32 bits even
  // for a 32-bit key. The text row fails in integerOf, which finds no integer in the variant.
  expectCases(
      {
          // a 64-bit value above the signed 32-bit range is refused here
          {kKeySize32, std::int64_t(2147483648), kInvalidValue, 0, kNot32},
          {kKeySize32, std::int64_t(2147483647), kKeyProduced, 2147483647, u""},
          {kKeySize16, std::int64_t(65536), kInvalidValue, 0, kNot16},
          // negative integers pass with all 64 bits
          {kKeySize32, std::int64_t(-5), kKeyProduced, 0xFFFFFFFFFFFFFFFB, u""},
          {kKeySize64, std::int64_t(-1), kKeyProduced, ~std::uint64_t(0), u""},
          {kKeySize32, decore::str_t(u"1"), kEncodingError, 0, u"Failed to get a value"},
          {kKeySize32, gis_variant_t(), kNullValue, 0, u""},
      },
      true, kFieldInt64);
  // Narrower integers are sign-extended to 64 bits first, so an int of -5 gives the same key as
  // the 64-bit one; the short below does likewise.
  expectCases({{kKeySize32, -5, kKeyProduced, 0xFFFFFFFFFFFFFFFB, u""}}, true, kFieldInt32);
  expectCases({{kKeySize16, short(-1), kKeyProduced, 0xFFFFFFFFFFFFFFFF, u""}}, true, kFieldInt16);
  // Unlike a negative integer, a negative double is refused: this field type goes through
  // roundedKey.
  expectCases({{kKeySize32, 2.5, kKeyProduced, 3, u""}, {kKeySize32, -1.0, kInvalidValue, 0, kNegative}}, true,
              kFieldDouble);
  expectCases({{kKeySize32, 7.5f, kKeyProduced, 8, u""}}, true, kFieldFloat);
}

TEST(UintEncoder, EncodeRecordOfATextFieldFails) {
  // init would refuse a text field, so the encoder is prepared with a double. The record then
  // brings kFieldText, and that type is the one recordKeyOf switches on.
  auto encoder = readyEncoder(kUintEncoderGuid, kFieldDouble, kKeySize32);
  const bixx_test::Encoded e = encodeRecordValue(*encoder, kFieldText, decore::str_t(u"12"));
  EXPECT_EQ(e.outcome, kEncodingError);
  EXPECT_EQ(e.text, u"UintEncoder error: Unknown field type");
}

TEST(UintEncoder, InitTakesOneNumericField) {
  for (std::uint32_t type : {kFieldInt16, kFieldInt32, kFieldInt64, kFieldFloat, kFieldDouble}) {
    bixx_test::RecordStub field(type);
    EXPECT_TRUE(createEncoder(kUintEncoderGuid, 0)->init(kKeySize32, u"", &field)) << type;
  }
  bixx_test::RecordStub text(kFieldText);
  // An int32 field is accepted above, so the count of 2 is the sole reason for this refusal.
  bixx_test::RecordStub twoFields(kFieldInt32, 2);
  EXPECT_FALSE(createEncoder(kUintEncoderGuid, 0)->init(kKeySize32, u"", &text));
  EXPECT_FALSE(createEncoder(kUintEncoderGuid, 0)->init(kKeySize32, u"", &twoFields));
  // initOwn looks at nothing but the field type; the null record, like the record of two fields,
  // has to be turned down outside it.
  EXPECT_FALSE(createEncoder(kUintEncoderGuid, 0)->init(kKeySize32, u"", nullptr));
}

}  // namespace

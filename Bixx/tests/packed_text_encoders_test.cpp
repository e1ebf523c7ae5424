// The packed text encoders: postal codes, character codes and shift-left
// packing, and the parameter texts their init refuses.
#include <gtest/gtest.h>

#include "Bixx/tests/encoder_fixtures.h"
#include "core/exception.h"

namespace {

using namespace zef2x0ixx;
using decore::str_t;

// One row: the encoder to make, the width and parameter text for its init, and the key expected of
// both the value path and the record path.
struct PackedCase {
  GUID classGuid;
  std::uint32_t width;
  const char16_t* parameters;
  const char16_t* text;
  std::uint64_t key;
};

TEST(PackedTextEncoders, KeysOfHandWorkedTexts) {
  // Postal codes take a digit as 4 bits and a letter as 8: AB1 is 0x41, 0x42, 1, hence 0x41421,
  // and lower case gives the same key. Five characters count, the space among them, so SW1A 2AA
  // ends after 0x20. A 16-bit key keeps the low bits: 0x12345 becomes 0x2345. In the row 123456
  // with limit 65535 the sixth digit is left out: five digits already make 0x12345 = 74565, which
  // is above the limit. The last row packs seven digits at 2 bits each: 01 10 01 10 01 10 01 is
  // 0x1999.
  const PackedCase cases[] = {
      {kPostCodeEncoderGuid, kKeySize32, u"", u"12345", 0x12345},
      {kPostCodeEncoderGuid, kKeySize32, u"", u"9021", 0x9021},
      {kPostCodeEncoderGuid, kKeySize32, u"", u"AB1", 0x41421},
      {kPostCodeEncoderGuid, kKeySize32, u"", u"ab1", 0x41421},
      {kPostCodeEncoderGuid, kKeySize32, u"", u"1234567", 0x12345},
      {kPostCodeEncoderGuid, kKeySize32, u"", u"", 0},
      {kPostCodeEncoderGuid, kKeySize16, u"", u"12345", 0x2345},
      {kPostCodeEncoderGuid, kKeySize64, u"", u"SW1A 2AA", 0x535714120},
      {kCharCodeEncoderGuid, kKeySize16, u"<params>2</params>", u"AB", 0x4142},
      {kCharCodeEncoderGuid, kKeySize16, u"<params>2</params>", u"ABC", 0x4142},
      {kCharCodeEncoderGuid, kKeySize32, u"<params>4</params>", u"\u00e9t\u00e9", 0xE974E9},
      {kCharCodeEncoderGuid, kKeySize32, u"<params>0</params>", u"AB", 0},
      {kSlEncoderGuid, kKeySize32, u"<params>4;65535</params>", u"123", 0x123},
      {kSlEncoderGuid, kKeySize32, u"<params>4;65535</params>", u"12345", 0x12345},
      {kSlEncoderGuid, kKeySize32, u"<params>4;65535</params>", u"123456", 0x12345},
      {kSlEncoderGuid, kKeySize32, u"<params>4;65535</params>", u"A7", 0x17},
      {kSlEncoderGuid, kKeySize16, u"<params>4;65535</params>", u"12345", 0x2345},
      // a shift of 64 or more leaves only the last character
      {kSlEncoderGuid, kKeySize64, u"<params>64;18446744073709551615</params>", u"98", 8},
      {kSlvEncoderGuid, kKeySize32, u"<params>4294967295</params>", u"1234", 0x1234},
      // shift 3: the digits become octal digits
      {kSlvEncoderGuid, kKeySize32, u"<params>4294967295</params>", u"123456", 0123456},
      {kSlvEncoderGuid, kKeySize32, u"<params>4294967295</params>", u"1212121", 0x1999},
  };
  for (const PackedCase& c : cases) {
    // The label is built by narrowing each char16_t to one char, which suffices for these texts:
    // their largest character is 0xE9.
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    // Class, width and parameters change from row to row, so each row gets an encoder of its own
    // and no setting carries over.
    auto encoder = bixx_test::readyEncoder(c.classGuid, kFieldText, c.width, c.parameters);
    const bixx_test::Encoded e = bixx_test::encodeValue(*encoder, str_t(c.text));
    EXPECT_EQ(e.outcome, kKeyProduced);
    EXPECT_EQ(e.key, c.key);
    // The record path has to reach the same key as the direct one; a row that passes above and
    // fails here points at the record handling.
    EXPECT_EQ(bixx_test::encodeRecordValue(*encoder, kFieldText, str_t(c.text)).key, c.key);
  }
}

// The number 12345 would make a fine postal code as text. The type of the value decides, not its
// digits, and the failed call must give 0xDEAD instead of a packed key.
TEST(PackedTextEncoders, ANonTextValueFails) {
  auto encoder = bixx_test::readyEncoder(kPostCodeEncoderGuid, kFieldText, kKeySize32);
  const bixx_test::Encoded e = bixx_test::encodeValue(*encoder, 12345);
  EXPECT_EQ(e.outcome, kEncodingError);
  EXPECT_EQ(e.text, u"Failed to get a string value");
  EXPECT_EQ(e.key, 0xDEADu);
}

// The text init throws, or "" when it returns false.
std::u16string initFailure(const GUID& classGuid, std::uint32_t flags, const str_t& parameters,
                           std::uint32_t fieldType = kFieldText) {
  // The encoder is created directly because init is expected to fail here, and its result and
  // exception are what the helper looks at.
  std::unique_ptr<IEncoder> encoder = createEncoder(classGuid, 0);
  bixx_test::RecordStub field(fieldType);
  try {
    // This check is what catches an init that succeeds: the helper would still return an empty
    // text, which equals the expectation of the rows that want false.
    EXPECT_FALSE(encoder->init(flags, parameters, &field)) << "init succeeds";
  } catch (const decore::RootException& e) {
    // The return type is std::u16string, so the characters are copied before the exception object
    // is destroyed.
    return e.getMessage().c_str();
  }
  return u"";
}

TEST(PackedTextEncoders, InitRefusesParameters) {
  struct Refused {
    GUID classGuid;
    std::uint32_t width;
    const char16_t* parameters;
    // Empty when init is expected to return false without throwing.
    const char16_t* message;
  };
  // Rows near a limit show which side it is on: 65536 is the first value above a 16-bit key, and 3
  // characters of 8 bits need 24 bits where 16 are there. The rows with kKeySizeNone carry
  // parameters that are well formed, so the width alone is the reason for the refusal.
  const Refused cases[] = {
      {kSlEncoderGuid, kKeySize32, u"<p>4</p>",
       u"SlEncoder error: Invalid Encoder parameter string (number conversion failed)"},
      {kSlEncoderGuid, kKeySize32, u"<p>4;</p>", u"SlEncoder error: Invalid Encoder parameter string (no UpperLimit)"},
      {kSlEncoderGuid, kKeySize32, u"<p>4;0</p>",
       u"SlEncoder error: Invalid Encoder parameter string (UpperLimit is zero)"},
      {kSlEncoderGuid, kKeySize16, u"<p>4;70000</p>",
       u"SlEncoder error: Invalid Encoder parameter string (UpperLimit is greater than max key)"},
      {kSlvEncoderGuid, kKeySize32, u"<p>0</p>",
       u"SlvEncoder error: Invalid Encoder parameter string (UpperLimit is zero)"},
      {kSlvEncoderGuid, kKeySize16, u"<p>65536</p>",
       u"SlvEncoder error: Invalid Encoder parameter string (UpperLimit is greater than max key)"},
      {kCharCodeEncoderGuid, kKeySize16, u"<p>3</p>",
       u"CharCodeEncoder error: Too many characters required for that key size"},
      {kCharCodeEncoderGuid, kKeySize64, u"<p>-1</p>",
       u"CharCodeEncoder error: Too many characters required for that key size"},
      {kCharCodeEncoderGuid, kKeySizeNone, u"<p>1</p>", u"CharCodeEncoder error: Unknown key size flag value"},
      {kPostCodeEncoderGuid, kKeySizeNone, u"", u"PostCodeEncoder error: Unknown key size flag value"},
      {kSlEncoderGuid, kKeySizeNone, u"<p>4;5</p>", u"SlEncoder error: Unknown key size flag value"},
      {kSlvEncoderGuid, kKeySizeNone, u"<p>5</p>", u"SlvEncoder error: Unknown key size flag value"},
      // false: not XML, no parameters, or not a text field
      {kSlEncoderGuid, kKeySize32, u"4;65535", u""},
      {kSlvEncoderGuid, kKeySize32, u"", u""},
      {kCharCodeEncoderGuid, kKeySize32, u"<p>2", u""},
  };
  for (const Refused& c : cases) {
    // The trace shows the length of the parameter text, not the text itself.
    SCOPED_TRACE(std::u16string(c.parameters).size());
    EXPECT_EQ(initFailure(c.classGuid, c.width, c.parameters), c.message);
  }
  // The same class, width and empty parameters are accepted with a text field in the first test,
  // so the integer field type alone makes init return false.
  EXPECT_EQ(initFailure(kPostCodeEncoderGuid, kKeySize32, u"", kFieldInt32), u"");
}

TEST(PackedTextEncoders, SetKeySizeGivesTheMaskOrRefusesTheWidth) {
  // No init is called on this encoder: setKeySize by itself has to leave it ready to encode a
  // value.
  std::unique_ptr<IEncoder> encoder = createEncoder(kPostCodeEncoderGuid, 0);
  EXPECT_TRUE(encoder->setKeySize(kKeySize16));
  EXPECT_EQ(bixx_test::encodeValue(*encoder, str_t(u"12345")).key, 0x2345u);
  try {
    encoder->setKeySize(kKeySizeNone);
    // FAIL records the failure and returns from the test; it does not throw, so the catch below
    // cannot swallow it.
    FAIL() << "the width 12 is taken";
  } catch (const decore::RootException& e) {
    EXPECT_EQ(e.getMessage(), u"PostCodeEncoder error: Unknown key size flag value");
    // The source name carried by the exception is pinned as well, not just its message.
    EXPECT_EQ(e.getLocation().getFile(), u"Bixx\\PostCodeEncoder");
  }
}

}  // namespace

// The Soundex calculators: each method's bytes for hand-worked names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bixx/formula/soundex_calc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes codeOf(St_Sndx_::CSndxCalcI& calculator, std::u16string_view text, std::uint32_t size = 16) {
  std::vector<std::uint8_t> out(size, 0xAA);
  std::uint32_t count = size;
  EXPECT_EQ(calculator.calc(text, out.data(), count), 2u);
  for (std::uint32_t i = count; i < size; ++i) EXPECT_EQ(out[i], 0) << "byte " << i << " beyond the code is cleared";
  out.resize(count);
  return out;
}

Bytes methodCode(std::u16string_view method, std::u16string_view text, std::uint32_t size = 16) {
  St_Sndx_::CSndxCalcI* calculator = St_Sndx_::calculatorForMethod(method);
  if (calculator == nullptr) {
    ADD_FAILURE() << "no calculator";
    return {};
  }
  return codeOf(*calculator, text, size);
}

struct SoundexCase {
  const char16_t* method;
  const char16_t* text;
  Bytes code;
};

TEST(SoundexCalculator, MethodCodesOfHandWorkedNames) {
  const SoundexCase cases[] = {
      // 0 11001 | 001 110 011 | 0
      {u"CENSUS-16", u"ROBERT", {0x64, 0xE6}},
      {u"CENSUS-16", u"RUPERT", {0x64, 0xE6}},
      {u"CENSUS-16", u"robert", {0x64, 0xE6}},
      // flag and index only
      {u"CENSUS-16", u"R", {0x64}},
      // a digit is no letter: 1 00001, and the code of 1 is skipped: 101 011
      {u"CENSUS-16", u"123", {0x86, 0xB0}},
      // H separates the two 2s: 0 00000 010 010 110
      {u"CENSUS-16", u"ASHCRAFT", {0x01, 0x2C}},
      // the first character's code is remembered: F after P is not written
      {u"CENSUS-16", u"PFISTER", {0x25, 0x3C}},
      // W 00111, then 2 5 2 (16 bits) or 2 5 2 3 5 (32 bits and long)
      {u"CENSUS-16", u"WASHINGTON", {0x1D, 0x54}},
      {u"CENSUS-32", u"WASHINGTON", {0x1D, 0x54, 0xE8}},
      {u"CENSUS-L", u"WASHINGTON", {0x1D, 0x54, 0xE8}},
      // padding 0, R 011011, B 3, R 1, T 3
      {u"EXT-FR-16", u"ROBERT", {0x36, 0xCB}},
      // LL is one code (greedy): 0 000100 011
      {u"EXT-FR-16", u"BELLE", {0x08, 0xC0}},
      // É is a first letter of its own (9), after upper-casing too
      {u"EXT-FR-16", u"\u00C9LAN", {0x12, 0xE8}},
      {u"EXT-FR-16", u"\u00E9lan", {0x12, 0xE8}},
      // two padding bits: 00 011011 011 001 011
      {u"EXT-FR-32", u"ROBERT", {0x1B, 0x65, 0x80}},
      // no padding: 011011 011 001 011
      {u"EXT-FR-L", u"ROBERT", {0x6D, 0x96}},
      {u"CENSUS-16", u"", {}},
      {u"EXT-FR-16", u"", {}},
      {u"EXT-FR-32", u"", {}},
  };
  for (const SoundexCase& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(methodCode(c.method, c.text), c.code);
  }
}

TEST(SoundexCalculator, CodeLengthsFollowTheMethod) {
  // B then 19 alternating codes (census 3 1 3 ...; French 3 for B and D,
  // which are different letters and so never one greedy code).
  const std::u16string text = u"BDBDBDBDBDBDBDBDBDBD";
  EXPECT_EQ(methodCode(u"CENSUS-16", text).size(), 2u);  // 15 bits
  EXPECT_EQ(methodCode(u"CENSUS-32", text).size(), 4u);  // 27 bits
  EXPECT_EQ(methodCode(u"CENSUS-L", text).size(), 8u);   // 6 + 19 x 3 = 63 bits
  EXPECT_EQ(methodCode(u"EXT-FR-16", text).size(), 2u);
  EXPECT_EQ(methodCode(u"EXT-FR-32", text).size(), 4u);
  EXPECT_EQ(methodCode(u"EXT-FR-L", text).size(), 8u);
  EXPECT_EQ(methodCode(u"EXT-FR-L", text), (Bytes{0x11, 0xB6, 0xDB, 0x6D, 0xB6, 0xDB, 0x6D, 0xB6}));
}

TEST(SoundexCalculator, ShortBufferGetsTheFirstBytes) {
  EXPECT_EQ(methodCode(u"CENSUS-16", u"ROBERT", 1), Bytes{0x64});
  EXPECT_EQ(methodCode(u"CENSUS-16", u"ROBERT", 0), Bytes{});
}

TEST(SoundexCalculator, WithoutRulesUsesTheCensus32Rules) {
  St_Sndx_::CSndxVLCalc calculator;
  EXPECT_EQ(calculator.getKind(), 10u);
  EXPECT_EQ(codeOf(calculator, u"WASHINGTON"), methodCode(u"CENSUS-32", u"WASHINGTON"));
  EXPECT_EQ(calculator.getKind(), 1u);
}

TEST(SoundexCalculator, MethodNamesAreExact) {
  EXPECT_EQ(St_Sndx_::calculatorForMethod(u"census-16"), nullptr);
  EXPECT_EQ(St_Sndx_::calculatorForMethod(u"CENSUS-64"), nullptr);
  EXPECT_NE(St_Sndx_::calculatorForMethod(u"EXT-FR-L"), nullptr);
}

TEST(SoundexRules, NamesCountsAndPaddingByLength) {
  std::unique_ptr<St_Sndx_::SndxRuleSet> rules;
  EXPECT_FALSE(St_Sndx_::buildCensusRules(rules, 8));
  EXPECT_FALSE(St_Sndx_::buildFrenchRules(rules, 8));
  EXPECT_EQ(rules, nullptr);

  ASSERT_TRUE(St_Sndx_::buildCensusRules(rules, 4294967295u));
  EXPECT_EQ(rules->name, u"CENSUS-L");
  EXPECT_EQ(rules->groups.back().maxCodes, 1431655763u);
  ASSERT_TRUE(St_Sndx_::buildCensusRules(rules, 32));
  EXPECT_EQ(rules->groups.back().maxCodes, 7u);

  struct French {
    std::uint32_t bits;
    const char16_t* name;
    std::size_t groups;
    std::uint32_t firstWidth;
    std::uint32_t codes;
  };
  for (const French f : {French{16, u"EXT-FR-16", 3, 1, 3}, French{32, u"EXT-FR-32", 3, 2, 8},
                         French{4294967295u, u"EXT-FR-L", 2, 6, 1431655763u}}) {
    ASSERT_TRUE(St_Sndx_::buildFrenchRules(rules, f.bits));
    EXPECT_EQ(rules->name, f.name);
    EXPECT_EQ(rules->kind, 1u);
    EXPECT_EQ(rules->groups.size(), f.groups);
    EXPECT_EQ(rules->groups.front().width, f.firstWidth);
    EXPECT_EQ(rules->groups.back().maxCodes, f.codes);
  }
}

}  // namespace

/*
 * Builds the stage lists that turn a text into phonetic bits, for the census and the French
 * method. Each builder checks the size, works out how many 3-bit codes fit, appends the groups in
 * the order of their output bits and hands the set over at the end, so a refused size leaves out
 * untouched. Groups also carry the state of a running calculation, which resetState prepares.
 */
#include "Bixx/formula/soundex_rules.h"

#include <initializer_list>

namespace St_Sndx_ {

namespace {

// Six leading bits plus one 3-bit code; below 6 the unsigned bits - 6 would wrap to a huge count.
constexpr std::uint32_t kMinBits = 9;

SndxRule code(std::u16string characters, std::uint8_t value) {
  return SndxRule{std::move(characters), SndxRule::Kind::code, value};
}
SndxRule skip(std::u16string characters) { return SndxRule{std::move(characters), SndxRule::Kind::skip, 0}; }

SndxRuleGroup group(std::uint32_t width, std::uint32_t maxCodes, std::uint32_t initialSkip, bool greedy, bool dedupe,
                    bool advance, std::vector<SndxRule> rules) {
  SndxRuleGroup g;
  g.width = width;
  g.maxCodes = maxCodes;
  g.initialSkip = initialSkip;
  g.greedy = greedy;
  g.dedupe = dedupe;
  g.advance = advance;
  g.rules = std::move(rules);
  return g;
}

// One rule per set, coded by its position from `first` on, then "any
// other" with the next code.
std::vector<SndxRule> indexRules(std::initializer_list<const char16_t*> sets, std::uint8_t first) {
  // The order of the sets is the code table: in the census list u"0A" gets 0 and u"V" gets 10.
  std::vector<SndxRule> rules;
  std::uint8_t next = first;
  for (const char16_t* set : sets) rules.push_back(code(set, next++));
  rules.push_back(code(u"", next));
  return rules;
}

std::u16string methodName(const char16_t* family, std::uint32_t bits) {
  if (bits == 16) return std::u16string(family) + u"-16";
  if (bits == 32) return std::u16string(family) + u"-32";
  return std::u16string(family) + u"-L";
}

}  // namespace

void SndxRuleGroup::resetState() {
  skipLeft = initialSkip;
  active = maxCodes > 0;
  codesWritten = 0;
  // No code is negative, so the first one can't pass for a repeat.
  lastCode = -1;
}

bool buildCensusRules(std::unique_ptr<SndxRuleSet>& out, std::uint32_t bits) {
  if (bits < kMinBits) return false;
  // For 32 the general formula would give 8; the fixed 7 makes 1 + 5 + 21 = 27 bits.
  const std::uint32_t n = bits == 16 ? 3 : bits == 32 ? 7 : (bits - 6) / 3;
  auto rules = std::make_unique<SndxRuleSet>();
  rules->name = methodName(u"CENSUS", bits);
  rules->groups.push_back(group(1, 1, 0, false, false, false, {code(u"QWERTYUIOPASDFGHJKLZXCVBNM", 0), code(u"", 1)}));
  rules->groups.push_back(group(5, 1, 0, false, false, false,
                                indexRules({u"0A", u"1E", u"2I", u"3U", u"4Y", u"5O", u"6H", u"7W", u"8B", u"9P", u"V",
                                            u"F", u"D", u"T", u"M", u"N", u"C", u"S", u"Z", u"K", u"G", u"J", u"Q",
                                            u"X", u"L", u"R"},
                                           0)));
  // The groups before don't advance, so this one starts at the first character again and its
  // initial skip of 1 keeps that character's code out.
  rules->groups.push_back(group(3, n, 1, false, true, true,
                                {skip(u"AEHIOUWY01"), code(u"BFPV8", 1), code(u"CGJKQSXZ56", 2), code(u"DT3", 3),
                                 code(u"L4", 4), code(u"MN2", 5), code(u"R7", 6), code(u"", 7)}));
  out = std::move(rules);
  return true;
}

bool buildFrenchRules(std::unique_ptr<SndxRuleSet>& out, std::uint32_t bits) {
  if (bits < kMinBits) return false;
  const std::uint32_t n = (bits - 6) / 3;
  // This is the remainder of (bits - 6) / 3: for 16, n is 3 and 9 % 8 = 1, so 1 + 6 + 9 fills 16
  // bits.
  const std::uint32_t padding = (bits - 3 * n + 2) % 8;
  auto rules = std::make_unique<SndxRuleSet>();
  rules->name = methodName(u"EXT-FR", bits);
  if (padding > 0) rules->groups.push_back(group(padding, 1, 0, false, false, false, {code(u"", 0)}));
  rules->groups.push_back(group(6, 1, 0, false, false, true,
                                indexRules({u"A", u"\u00C0", u"\u00C2", u"B", u"C", u"\u00C7", u"D", u"E", u"\u00C9",
                                            u"\u00C8", u"\u00CA", u"F", u"G", u"H", u"I", u"\u00CE", u"\u00CF", u"J",
                                            u"K", u"L", u"M", u"N", u"O", u"\u00D4", u"P", u"Q", u"R", u"S", u"T",
                                            u"U", u"\u00DB", u"V", u"W", u"X", u"Y", u"Z"},
                                           1)));
  rules->groups.push_back(group(3, n, 0, true, false, true,
                                {skip(u"AEHIOUWY\u00C0"), skip(u"\u00C2\u00C7\u00C8\u00C9\u00CA\u00CE\u00CF\u00D4\u00DB"),
                                 code(u"RVF", 1), code(u"CKQ", 2), code(u"BPDTL", 3), code(u"XZS", 4), code(u"MN", 5),
                                 code(u"GJ", 6), code(u"", 7)}));
  out = std::move(rules);
  return true;
}

}  // namespace St_Sndx_

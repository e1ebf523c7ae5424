#include "Bixx/formula/soundex_calc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "platform/win/wide_ctype.h"

namespace St_Sndx_ {

namespace {

constexpr std::uint32_t kDone = 2;
constexpr std::uint32_t kNoRules = 0;
constexpr std::uint32_t kKindWithoutRules = 10;
constexpr std::uint32_t kLongBits = 4294967295u;

struct Match {
  std::size_t consumed = 0;
  bool hasCode = false;
  std::uint8_t code = 0;
};

Match matchRule(const SndxRule& rule, std::u16string_view rest, bool greedy) {
  const WCHAR upper = towupper(rest[0]);
  if (!rule.characters.empty() && rule.characters.find(upper) == std::u16string::npos) return {};
  if (rule.kind == SndxRule::Kind::skip) return {1, false, 0};
  std::size_t consumed = 1;
  if (greedy)
    while (consumed < rest.size() && towupper(rest[consumed]) == upper) ++consumed;
  return {consumed, true, rule.code};
}

}  // namespace

// ---------------------------------------------------------------------------
// Bit buffer
// ---------------------------------------------------------------------------

void SndxBitBuffer::restart(std::uint32_t reserve) {
  bytes_.clear();
  bytes_.reserve(reserve);
  partial_ = 0;
  bitsUsed_ = 0;
}

void SndxBitBuffer::put(std::uint32_t code, std::uint32_t width) {
  for (std::uint32_t bit = width; bit-- > 0;) {
    partial_ |= ((code >> bit) & 1u) << (7 - bitsUsed_);
    if (++bitsUsed_ == 8) {
      bytes_.push_back(static_cast<std::uint8_t>(partial_));
      partial_ = 0;
      bitsUsed_ = 0;
    }
  }
}

std::uint32_t SndxBitBuffer::copyTo(std::uint8_t* out, std::uint32_t max) const {
  std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(bytes_.size(), max));
  if (n > 0) std::memcpy(out, bytes_.data(), n);
  if (bitsUsed_ > 0 && n < max) out[n++] = static_cast<std::uint8_t>(partial_);
  return n;
}

// ---------------------------------------------------------------------------
// Calculator
// ---------------------------------------------------------------------------

std::uint32_t CSndxVLCalc::getKind() { return rules_ ? rules_->kind : kKindWithoutRules; }

bool CSndxVLCalc::setRules(SndxRuleSet* rules) {
  rules_ = rules;
  return true;
}

std::size_t CSndxVLCalc::runGroupStep(SndxRuleGroup& group, std::u16string_view rest) {
  Match match;
  for (const SndxRule& rule : group.rules) {
    match = matchRule(rule, rest, group.greedy);
    if (match.consumed > 0) break;
  }
  // Every rule set ends its groups with a rule for any character; a group
  // that consumes nothing would otherwise never end.
  if (match.consumed == 0) {
    group.active = false;
    return 0;
  }
  if (match.hasCode) {
    if ((!group.dedupe || match.code != group.lastCode) && group.skipLeft == 0) {
      bits_.put(match.code, group.width);
      ++group.codesWritten;
    }
    group.lastCode = match.code;
  } else {
    group.lastCode = 0;
  }
  if (group.skipLeft > 0) --group.skipLeft;
  const std::size_t moved = group.advance ? match.consumed : 0;
  if (moved == rest.size() || group.codesWritten >= group.maxCodes) group.active = false;
  return moved;
}

std::uint32_t CSndxVLCalc::calc(std::u16string_view text, std::uint8_t* out, std::uint32_t& count) {
  if (rules_ == nullptr) {
    if (!buildCensusRules(ownRules_, 32)) return kNoRules;
    rules_ = ownRules_.get();
  }
  for (SndxRuleGroup& group : rules_->groups) group.resetState();
  bits_.restart(count);
  std::size_t position = 0;
  for (SndxRuleGroup& group : rules_->groups) {
    if (position == text.size()) break;
    while (group.active && position < text.size()) position += runGroupStep(group, text.substr(position));
  }
  if (count > 0) std::memset(out, 0, count);
  count = bits_.copyTo(out, count);
  return kDone;
}

// ---------------------------------------------------------------------------
// The six calculators
// ---------------------------------------------------------------------------

namespace {

struct MethodCalculator {
  std::u16string_view name;
  bool (*build)(std::unique_ptr<SndxRuleSet>&, std::uint32_t);
  std::uint32_t bits;
  CSndxVLCalc calculator;
  std::unique_ptr<SndxRuleSet> rules;
};

std::array<MethodCalculator, 6>& methodCalculators() {
  static std::array<MethodCalculator, 6> calculators{{
      {u"CENSUS-16", buildCensusRules, 16, {}, {}},
      {u"CENSUS-32", buildCensusRules, 32, {}, {}},
      {u"CENSUS-L", buildCensusRules, kLongBits, {}, {}},
      {u"EXT-FR-16", buildFrenchRules, 16, {}, {}},
      {u"EXT-FR-32", buildFrenchRules, 32, {}, {}},
      {u"EXT-FR-L", buildFrenchRules, kLongBits, {}, {}},
  }};
  return calculators;
}

}  // namespace

CSndxCalcI* calculatorForMethod(std::u16string_view methodName) {
  static std::once_flag rulesGiven;
  std::call_once(rulesGiven, [] {
    for (MethodCalculator& entry : methodCalculators()) {
      entry.build(entry.rules, entry.bits);
      entry.calculator.setRules(entry.rules.get());
    }
  });
  for (MethodCalculator& entry : methodCalculators())
    if (entry.name == methodName) return &entry.calculator;
  return nullptr;
}

}  // namespace St_Sndx_

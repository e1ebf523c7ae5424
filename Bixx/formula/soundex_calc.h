// The Soundex calculators: a text becomes a phonetic code, a string of bits
// made of the codes that the stages of a rule set (soundex_rules.h) write.
// Six process-wide calculators, one per method name:
//   "CENSUS-16"  15 bits in 2 bytes    "EXT-FR-16"  16 bits
//   "CENSUS-32"  27 bits in 4 bytes    "EXT-FR-32"  32 bits
//   "CENSUS-L"   6 bits + 3 per coded character, the same for "EXT-FR-L"
// A calculator keeps its per-call state in itself: one calc at a time per
// calculator.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Bixx/formula/soundex_rules.h"

namespace St_Sndx_ {

class CSndxCalcI {
 public:
  virtual ~CSndxCalcI() = default;
  // The rule set's kind word; 10 without a rule set.
  virtual std::uint32_t getKind() = 0;
  // count: in, the size of out; back, the bytes written. Returns 2, or 0
  // when no rule set could be made.
  virtual std::uint32_t calc(std::u16string_view text, std::uint8_t* out, std::uint32_t& count) = 0;
  // The rule set is not owned; it must outlive the calculator's use.
  virtual bool setRules(SndxRuleSet* rules) = 0;
};

// Codes of up to 8 bits, appended most significant bit first: the first
// code takes the highest bits of byte 0.
class SndxBitBuffer {
 public:
  void restart(std::uint32_t reserve);
  void put(std::uint32_t code, std::uint32_t width);
  // The complete bytes, then the partial byte with its unused low bits 0;
  // at most max bytes. Returns the bytes copied.
  std::uint32_t copyTo(std::uint8_t* out, std::uint32_t max) const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t partial_ = 0;
  std::uint32_t bitsUsed_ = 0;
};

class CSndxVLCalc final : public CSndxCalcI {
 public:
  std::uint32_t getKind() override;
  // Without a rule set, builds and keeps the census 32-bit rules first.
  std::uint32_t calc(std::u16string_view text, std::uint8_t* out, std::uint32_t& count) override;
  bool setRules(SndxRuleSet* rules) override;

 private:
  // Returns the characters consumed.
  std::size_t runGroupStep(SndxRuleGroup& group, std::u16string_view rest);

  SndxRuleSet* rules_ = nullptr;
  std::unique_ptr<SndxRuleSet> ownRules_;
  SndxBitBuffer bits_;
};

// The process-wide calculator of a method name (exact case), or null for
// another name. The six rule sets are given at the first call.
CSndxCalcI* calculatorForMethod(std::u16string_view methodName);

}  // namespace St_Sndx_

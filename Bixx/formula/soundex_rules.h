// The rule sets of the Soundex calculators (soundex_calc.h). A rule set is
// a list of stages (rule groups); each stage reads characters of the text,
// looks each up in its rules and appends codes of its bit width to the
// output, most significant bit first.
//
// Census rules, groups in order (n = 3 for 16 bits, 7 for 32, else
// (bits - 6) / 3):
//   group            width max  skip greedy dedupe advance
//   letter flag      1     1    0    no     no     no       A-Z 0, other 1
//   first character  5     1    0    no     no     no       0/A 0 ... R 25, other 26
//   codes            3     n    1    no     yes    yes      vowels, H W Y 0 1 skip;
//                                                           BFPV8 1, CGJKQSXZ56 2,
//                                                           DT3 3, L4 4, MN2 5, R7 6,
//                                                           other 7
// CENSUS-16 of ROBERT: 0 11001 001 110 011 and one zero bit, 0x64 0xE6.
//
// French rules (n = (bits - 6) / 3, padding p = (bits - 3n + 2) mod 8):
//   padding          p     1    0    no     no     no       any 0 (only when p > 0)
//   first letter     6     1    0    no     no     yes      A 1, À 2, ... Z 36, other 37
//   codes            3     n    0    yes    no     yes      vowels, H W Y and the
//                                                           accented letters skip;
//                                                           RVF 1, CKQ 2, BPDTL 3,
//                                                           XZS 4, MN 5, GJ 6, other 7
// EXT-FR-16 of ROBERT: 0 011011 011 001 011, 0x36 0xCB; of BELLE (LL one
// code, greedy): 0 000100 011, 0x08 0xC0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace St_Sndx_ {

struct SndxRule {
  enum class Kind { code, skip };
  // Upper-case characters; the empty set matches any character.
  std::u16string characters;
  Kind kind = Kind::code;
  std::uint8_t code = 0;
};

struct SndxRuleGroup {
  std::uint32_t width = 0;         // bits per code, at most 8
  std::uint32_t maxCodes = 0;      // codes written before the group ends
  std::uint32_t initialSkip = 0;   // leading consumed characters whose code is not written
  bool greedy = false;             // a code rule also consumes the repeats of its character
  bool dedupe = false;             // a code equal to the last one is not written
  bool advance = false;            // the group moves past what it consumed
  std::vector<SndxRule> rules;

  // State of one calc.
  std::uint32_t skipLeft = 0;
  bool active = false;
  std::uint32_t codesWritten = 0;
  int lastCode = -1;

  void resetState();
};

struct SndxRuleSet {
  std::uint32_t kind = 1;
  std::vector<SndxRuleGroup> groups;
  std::u16string name;  // the method name
};

// False, and nothing built, for fewer than 9 bits.
bool buildCensusRules(std::unique_ptr<SndxRuleSet>& out, std::uint32_t bits);
bool buildFrenchRules(std::unique_ptr<SndxRuleSet>& out, std::uint32_t bits);

}  // namespace St_Sndx_

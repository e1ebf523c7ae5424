// UTF-7 (RFC 2152): direct characters stand for themselves; any other text
// goes in a run that starts with "+", carries the 16-bit units in base64
// (6 bits a character, padded with zero bits at the end) and ends at the
// first character outside base64, a "-" there being eaten. "+-" is "+".
// Example: "Hi Mom -+Jjo--!" is "Hi Mom -", U+263A, "-!".
#include <array>

#include "container/utf_codecs.h"

namespace zefdb_utils {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kDirect[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:? \t\r\n";
constexpr char kOptionalDirect[] = "!\"#$%&*;<=>@[]^_`{|}";

enum CharClass : BYTE { kNone = 0, kDirectChar = 1, kOptionalChar = 2 };

// Both arrays have 128 entries, so an index must be checked against 128 before reading, as
// base64Value and isDirect do. base64Value is signed char because -1 marks a character outside the
// alphabet, and plain char may be unsigned.
struct Tables {
  std::array<signed char, 128> base64Value{};
  std::array<BYTE, 128> charClass{};
};

constexpr Tables makeTables() {
  Tables t;
  for (auto& v : t.base64Value) v = -1;
  for (int i = 0; kBase64[i]; ++i) t.base64Value[static_cast<BYTE>(kBase64[i])] = static_cast<signed char>(i);
  for (int i = 0; kDirect[i]; ++i) t.charClass[static_cast<BYTE>(kDirect[i])] = kDirectChar;
  // Characters in neither list, among them backslash, ~ and zero, keep kNone, so the encoder puts
  // them in a run: a zero unit becomes "+AAA-".
  for (int i = 0; kOptionalDirect[i]; ++i) t.charClass[static_cast<BYTE>(kOptionalDirect[i])] = kOptionalChar;
  return t;
}

constexpr Tables kTables = makeTables();

int base64Value(unsigned c) { return c < 128 ? kTables.base64Value[c] : -1; }

bool isDirect(WCHAR u, bool optionalDirect) {
  if (u >= 128) return false;
  BYTE c = kTables.charClass[u];
  return c == kDirectChar || (optionalDirect && c == kOptionalChar);
}

// With a null destination, counts without limit.
int decode(const BYTE*& source, const BYTE* sourceEnd, WCHAR*& destination,
           WCHAR* destinationEnd, int& count) {
  const BYTE* s = source;
  WCHAR* d = destination;
  bool malformed = false;
  bool full = false;
  // A refused unit leaves d and count as they were. With a null d the limit test is skipped, which
  // lets utf7Length share this loop.
  auto put = [&](WCHAR unit) {
    if (d && d == destinationEnd) {
      full = true;
      return false;
    }
    if (d) *d++ = unit;
    ++count;
    return true;
  };
  while (s < sourceEnd) {
    if (*s != '+') {
      if (*s >= 0x80) malformed = true;
      // The cursor moves only after the unit is accepted, so a full destination leaves source at
      // the byte not yet converted.
      if (!put(*s)) break;
      ++s;
      continue;
    }
    const BYTE* run = s + 1;
    if (run < sourceEnd && *run == '-') {
      if (!put(u'+')) break;
      s = run + 1;
      continue;
    }
    // Fewer than 16 bits are pending before each character, so adding 6 cannot overflow the 32-bit
    // word.
    std::uint32_t bits = 0;
    int bitCount = 0;
    bool produced = false;
    const BYTE* p = run;
    for (; p < sourceEnd; ++p) {
      int value = base64Value(*p);
      if (value < 0) break;
      bits = (bits << 6) | static_cast<std::uint32_t>(value);
      bitCount += 6;
      if (bitCount >= 16) {
        bitCount -= 16;
        // "Jjo" has the values 9, 35 and 40, 18 bits in all: the top 16 form 0x263A and two zero
        // bits stay behind.
        if (!put(static_cast<WCHAR>(bits >> bitCount))) break;
        produced = true;
        bits &= (1u << bitCount) - 1;
      }
    }
    if (full) {
      s = p;
      break;
    }
    // A run must yield a unit and may leave only zero bits. A lone "+" at the end of the input
    // yields nothing, so it counts as malformed.
    if (!produced || bits != 0) malformed = true;
    s = (p < sourceEnd && *p == '-') ? p + 1 : p;
  }
  source = s;
  destination = d;
  // Full takes precedence, so a malformed byte met before the stop is not reported by this call.
  if (full) return kUtf7DestinationFull;
  return malformed ? kUtf7Malformed : kUtf7Complete;
}

}  // namespace

// decode takes both cursors by reference, so it moves the caller's own pointers.
int utf7ToUtf16(const BYTE** source, const BYTE* sourceEnd, WCHAR** destination,
                WCHAR* destinationEnd) {
  int count = 0;
  return decode(*source, sourceEnd, *destination, destinationEnd, count);
}

// The result code is dropped: malformed input still gets a count, never -1.
int utf7Length(const BYTE* source, int sourceBytes) {
  int count = 0;
  WCHAR* none = nullptr;
  decode(source, source + sourceBytes, none, nullptr, count);
  return count;
}

int utf16ToUtf7(const WCHAR** source, const WCHAR* sourceEnd, BYTE** destination,
                BYTE* destinationEnd, bool optionalDirect, bool alwaysClose) {
  const WCHAR* s = *source;
  BYTE* d = *destination;
  bool inRun = false;
  std::uint32_t bits = 0;
  int bitCount = 0;
  // "-" after a run is needed before a base64 character or "-", or always.
  auto needsMinus = [&](const WCHAR* next) {
    return alwaysClose || (next < sourceEnd && *next < 128 &&
                           (base64Value(*next) >= 0 || *next == u'-'));
  };
  // Must count exactly the bytes closeRun writes, because the room check for direct characters
  // relies on it.
  auto closeSize = [&](const WCHAR* next) { return (bitCount ? 1 : 0) + (needsMinus(next) ? 1 : 0); };
  auto closeRun = [&](const WCHAR* next) {
    // Pending bits move to the top of a 6-bit group. After U+263A the bits 1010 remain, become
    // 101000 = 40 and are written as "o".
    if (bitCount) *d++ = static_cast<BYTE>(kBase64[(bits << (6 - bitCount)) & 0x3F]);
    if (needsMinus(next)) *d++ = '-';
    inRun = false;
    bits = 0;
    bitCount = 0;
  };
  int result = kUtf7Complete;
  for (; s < sourceEnd; ++s) {
    WCHAR u = *s;
    if (u == u'+' || isDirect(u, optionalDirect)) {
      // A "+" takes two bytes, "+-". After a run the closing "-" still comes first, since "+" is
      // itself a base64 character: U+263A and "+" give "+Jjo-+-".
      int size = u == u'+' ? 2 : 1;
      if (destinationEnd - d < (inRun ? closeSize(s) : 0) + size) {
        result = kUtf7DestinationFull;
        break;
      }
      if (inRun) closeRun(s);
      *d++ = static_cast<BYTE>(u);
      if (u == u'+') *d++ = '-';
      continue;
    }
    // Room for "+" when the run starts, the complete groups, and the
    // closing pad character and "-".
    int total = bitCount + 16;
    // U+263A starting a run needs 1 for "+", 16 / 6 = 2 full groups, 1 for the pad and 1 for "-":
    // 5 bytes, the length of "+Jjo-".
    if (destinationEnd - d < (inRun ? 0 : 1) + total / 6 + (total % 6 ? 1 : 0) + 1) {
      result = kUtf7DestinationFull;
      break;
    }
    if (!inRun) *d++ = '+';
    inRun = true;
    // At most 4 bits are left over from the previous unit, so no more than 20 are in use.
    bits = (bits << 16) | u;
    bitCount = total;
    while (bitCount >= 6) {
      bitCount -= 6;
      *d++ = static_cast<BYTE>(kBase64[(bits >> bitCount) & 0x3F]);
    }
    bits &= (1u << bitCount) - 1;
  }
  // This also runs after a stop on a full destination; the room was reserved when the run's last
  // unit was written.
  if (inRun) closeRun(s);
  *source = s;
  *destination = d;
  return result;
}

}  // namespace zefdb_utils

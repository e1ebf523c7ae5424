/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Both calls check their arguments,
 * settle the source length and hand convert a loop that emits units through put, so measuring and
 * writing share the same code. The win helpers call twice, first for the size and then for the
 * text. Failure returns 0 and sets the last error.
 */
#include "platform/win/codepage.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isUtf8Page(UINT codePage) {
  return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// Decodes one UTF-8 sequence starting at s[i]; advances i past it (or past
// the first byte of an invalid sequence) and returns the code point.
char32_t decodeUtf8(const unsigned char* s, int length, int& i) {
  unsigned char lead = s[i++];
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  // Smallest code point allowed for this sequence length, used below to refuse overlong forms.
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  // A separate index, so that a bad sequence leaves i just past its lead byte and decoding resumes
  // at the next one: E0 80 80 yields three U+FFFD.
  int j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= length || (s[j] & 0xC0) != 0x80) return kReplacement;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (s[j] & 0x3F);
  }
  // Surrogate values are refused too, as they are not characters in UTF-8.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  i = j;
  return cp;
}

// Counts or writes; returns the units needed, or -1 when the target is short.
template <typename Unit, typename Emit>
int convert(int sourceLength, Unit* target, int targetLength, Emit&& each) {
  // Without a target every unit is just counted. With one, units that fit are written before the
  // overflow is noticed, so after -1 the target holds a partial result.
  int written = 0;
  bool overflow = false;
  auto put = [&](Unit unit) {
    if (target) {
      if (written >= targetLength) {
        overflow = true;
        return;
      }
      target[written] = unit;
    }
    ++written;
  };
  each(put);
  return overflow ? -1 : written;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        WCHAR* target, int targetLength) {
  if (!isUtf8Page(codePage) || !source || sourceLength < -1 || targetLength < 0 ||
      (target == nullptr && targetLength != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int length = sourceLength == -1 ? static_cast<int>(std::strlen(source)) + 1 : sourceLength;
  if (length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  // A target length of 0 drops the target, which turns the call into a size query even when a
  // pointer was given.
  int result = convert<WCHAR>(length, targetLength ? target : nullptr, targetLength, [&](auto& put) {
    for (int i = 0; i < length;) {
      char32_t cp = decodeUtf8(bytes, length, i);
      if (cp >= 0x10000) {
        // Beyond the 16-bit range two units are needed: U+1F600 leaves 0xF600, which splits into
        // D83D and DE00.
        cp -= 0x10000;
        put(static_cast<WCHAR>(0xD800 + (cp >> 10)));
        put(static_cast<WCHAR>(0xDC00 + (cp & 0x3FF)));
      } else {
        put(static_cast<WCHAR>(cp));
      }
    }
  });
  if (result < 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return result;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar) {
  // UTF-8 has no default character: Windows refuses one for CP_UTF8.
  if (!isUtf8Page(codePage) || !source || sourceLength < -1 || targetLength < 0 ||
      (target == nullptr && targetLength != 0) || defaultChar || usedDefaultChar) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int length = sourceLength;
  if (length == -1) {
    length = 0;
    while (source[length]) ++length;
    // Counts the terminator, so the output is terminated as well and an empty string still has
    // length 1.
    ++length;
  }
  if (length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int result = convert<char>(length, targetLength ? target : nullptr, targetLength, [&](auto& put) {
    for (int i = 0; i < length; ++i) {
      char32_t cp = source[i];
      // A high surrogate pairs only with a low one inside the given length; any other surrogate
      // becomes U+FFFD.
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && source[i + 1] >= 0xDC00 &&
          source[i + 1] <= 0xDFFF) {
        // The increment consumes the low surrogate: D83D DE00 gives U+1F600, written below as F0
        // 9F 98 80.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (source[++i] - 0xDC00);
      } else if (cp >= 0xD800 && cp <= 0xDFFF) {
        cp = kReplacement;
      }
      if (cp < 0x80) {
        put(static_cast<char>(cp));
      } else if (cp < 0x800) {
        put(static_cast<char>(0xC0 | (cp >> 6)));
        put(static_cast<char>(0x80 | (cp & 0x3F)));
      } else if (cp < 0x10000) {
        put(static_cast<char>(0xE0 | (cp >> 12)));
        put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        put(static_cast<char>(0x80 | (cp & 0x3F)));
      } else {
        put(static_cast<char>(0xF0 | (cp >> 18)));
        put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        put(static_cast<char>(0x80 | (cp & 0x3F)));
      }
    }
  });
  if (result < 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return result;
}

namespace win {

std::u16string toUtf16(std::string_view text, UINT codePage) {
  std::u16string wide;
  if (text.empty()) return wide;
  const int length = static_cast<int>(text.size());
  // The explicit length means no terminator is counted. If the call fails, as for an unsupported
  // code page, the size is 0 and the result empty.
  wide.resize(MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0));
  MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string fromUtf16(std::u16string_view text, UINT codePage) {
  std::string narrow;
  if (text.empty()) return narrow;
  const int length = static_cast<int>(text.size());
  narrow.resize(WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr));
  WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                      nullptr);
  return narrow;
}

}  // namespace win

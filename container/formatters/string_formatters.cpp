/*
 * Turns columns of text or numbers into UTF-16 text columns, and keeps, compares and serializes
 * the parameters that steer this. The bits of flags_ are the shared state: setStringParams and
 * readParams settle them, and comparison, sizing, writing and conversion branch on the same bits.
 * A converted row goes through numberText or storedText, which cut it to maxSize_ characters; then
 * the entries and their texts are packed into one block. Parameters have to be in place before a
 * conversion.
 */
#include "container/formatters/string_formatters.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "container/code_pages.h"
#include "container/formatters/formatter_guids.h"
#include "platform/win/format.h"
#include "platform/win/strings.h"

namespace zefdb_utils {

namespace {

constexpr std::uint32_t kUtf16Le = 1023;

// The first byte is the lowest on a little-endian host, so a short character gives a small number
// and a short Vluint7: a UTF-16 blank, 20 00 and six zeros, becomes 32.
std::uint64_t numberOf(const BYTE (&bytes)[8]) {
  std::uint64_t value;
  std::memcpy(&value, bytes, 8);
  return value;
}

void setNumber(BYTE (&bytes)[8], std::uint64_t value) { std::memcpy(bytes, &value, 8); }

// The length of a character without its trailing zero bytes.
std::uint32_t significantLength(const BYTE (&bytes)[8], std::uint32_t size) {
  size = std::min<std::uint32_t>(size, 8);
  while (size > 0 && bytes[size - 1] == 0) --size;
  return size;
}

// Equal over at most `size` bytes, and as soon as both hold the same zero byte.
bool sameChar(const BYTE (&a)[8], const BYTE (&b)[8], std::uint32_t size) {
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(size, 8); ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

void copyChar(BYTE (&to)[8], const BYTE (&from)[8], std::uint32_t size) {
  std::memcpy(to, from, std::min<std::uint32_t>(size, 8));
}

// The narrow runtime's white space and case of the "C" locale.
bool isBlank(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
WCHAR upper(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c; }
WCHAR lower(WCHAR c) { return c >= u'A' && c <= u'Z' ? WCHAR(c - u'A' + u'a') : c; }

// The MSB-first CRC-32 table of the polynomial 0x04C11DB7.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i << 24;
    // Folds in the polynomial when a one bit leaves the top. For i = 1 that happens on the last
    // shift, so entry 1 is the polynomial itself.
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000) ? (c << 1) ^ 0x04C11DB7 : c << 1;
    table[i] = c;
  }
  return table;
}();

}  // namespace

// Over the text's bytes, padded with zeros to whole little-endian words;
// only the low byte of each word reaches the table, and there is no final
// XOR.
std::uint32_t textHash(const WCHAR* units, std::size_t count) {
  std::uint32_t h = 0xFFFFFFFF;
  for (std::size_t i = 0; i < count; i += 2) {
    // An odd last unit is paired with zero. The second unit sits in the upper half, which the
    // table index drops, so "ab" and "ac" hash alike and an equal hash does not prove equal texts.
    // An empty text gives 0xFFFFFFFF.
    const std::uint32_t word = units[i] | (i + 1 < count ? std::uint32_t{units[i + 1]} << 16 : 0);
    h = (h << 8) ^ kCrcTable[((h >> 24) ^ word) & 0xFF];
  }
  return h;
}

CI32StrFormatter::CI32StrFormatter(const GUID& guid, std::uint32_t codePage, std::uint32_t version)
    : CStringFormatter(version == kNewFormatVersion ? guid : kStrStrFormatterGuid, codePage, true,
                       version == kNewFormatVersion ? 0 : kFlagCarried) {}

// ---------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------

void CStringFormatter::setStringParams(StringParams params) {
  // Zero means no code page of the field's own: codePage_ keeps its value, but getStringParams
  // answers 0. Where the page does change, charWidth_ must follow, because storedText divides by
  // the width.
  if (params.codePage != 0) {
    codePage_ = params.codePage;
    charWidth_ = widthOf(codePage_);
    flags_ |= kFlagOwnCodePage;
  } else {
    flags_ &= ~kFlagOwnCodePage;
  }
  flags_ |= params.caseRule & kFlagCaseRule;
  std::int32_t size = !isNewFormat() ? static_cast<std::int32_t>(params.nullLength) : 0;
  // One size serves the null and pad characters, so the longest wins: null length 1 and before
  // length 2 give 2.
  size =
      std::max({size, static_cast<std::int32_t>(params.beforeLength), static_cast<std::int32_t>(params.afterLength)});
  charSize_ = static_cast<std::uint32_t>(size);
  // Without a character there is nothing to pad with, so both justification bits go too. The
  // nullable bit is left alone, which is why compareParams and readParams check for a nullable
  // field with character size 0.
  if (size <= 0) {
    charSize_ = 0;
    flags_ &= ~(kFlagCharSize | kFlagLeftJustified | kFlagRightJustified);
    return;
  }
  flags_ |= kFlagCharSize;
  if (!isNewFormat()) {
    if (params.nullLength != 0) {
      copyChar(nullValue_, params.nullValue, charSize_);
      flags_ |= kFlagNullable;
    } else {
      flags_ &= ~kFlagNullable;
    }
  }
  // A before character decides for right justification even when an after character is given as
  // well. Both are stored in either case, because writeParams puts out the pair.
  if (params.beforeLength != 0) {
    flags_ |= kFlagRightJustified;
    copyChar(before_, params.beforeChar, charSize_);
    copyChar(after_, params.afterChar, charSize_);
  } else if (params.afterLength != 0) {
    copyChar(before_, params.beforeChar, charSize_);
    copyChar(after_, params.afterChar, charSize_);
    flags_ |= kFlagLeftJustified;
  } else {
    flags_ &= ~(kFlagLeftJustified | kFlagRightJustified);
  }
}

bool CStringFormatter::getStringParams(StringParams* params) const {
  *params = StringParams{};
  params->codePage = (flags_ & kFlagOwnCodePage) ? codePage_ : 0;
  params->caseRule = flags_ & kFlagCaseRule;
  if (charSize_ == 0) return true;
  if (!isNewFormat() && isNullable()) {
    params->nullLength = significantLength(nullValue_, charSize_);
    std::memcpy(params->nullValue, nullValue_, 8);
  }
  if (hasPadChars()) {
    params->beforeLength = significantLength(before_, charSize_);
    std::memcpy(params->beforeChar, before_, 8);
    params->afterLength = significantLength(after_, charSize_);
    std::memcpy(params->afterChar, after_, 8);
  }
  return true;
}

std::int32_t CStringFormatter::getFieldInfo(VekFieldInfo* info) const {
  VekFormatter::getFieldInfo(info);
  info->valueSize = static_cast<std::int32_t>(maxSize_);
  return 0;
}

void CStringFormatter::setCodePage(std::uint32_t codePage) {
  if ((flags_ & kFlagOwnCodePage) == 0) {
    VekFormatter::setCodePage(codePage);
    return;
  }
  // This method does not assign the new page to a field that has its own; it only hands both on to
  // recode the description. Zero is dealt with last, after that work.
  recodeDescription(codePage_, codePage);
  charWidth_ = widthOf(codePage_);
  if (codePage == 0) throwCodePageUndefined();
}

// Stops at the first difference, leaves a message through fail and answers -1; 0 means equal.
std::int32_t CStringFormatter::compareParams(const IVekFormatter9x0* other) {
  if (VekFormatter::compareParams(other) != 0) return -1;
  // The GUID names the class family, whose members share every operation.
  const auto& that = static_cast<const CStringFormatter&>(*other);
  if (codePage_ != that.codePage_) {
    fail(u"different codePages");
    return -1;
  }
  const bool sized = (flags_ & kFlagCharSize) != 0;
  if (sized != ((that.flags_ & kFlagCharSize) != 0)) {
    fail(u"different char_size properties");
    return -1;
  }
  // The message says max_size, but what differs is the character size; maxSize_ and the case rule
  // are not looked at in these checks.
  if (sized && charSize_ != that.charSize_) {
    fail(u"different max_size");
    return -1;
  }
  if (!isNewFormat()) {
    if (isNullable() != that.isNullable()) {
      fail(u"different nullFlags");
      return -1;
    }
    if (isNullable() && !skipNullCompare_) {
      // sameChar over 0 bytes would find any two values equal, hence the error.
      if (charSize_ == 0) {
        fail(u"'max_size' parameter is 0");
        return -1;
      }
      if (!sameChar(nullValue_, that.nullValue_, charSize_)) {
        fail(u"different null values");
        return -1;
      }
    }
  }
  if (justification() != that.justification()) {
    fail(u"different 'justification rules'");
    return -1;
  }
  // Pad characters have no effect without justification, so leftovers in before_ and after_ must
  // not cause a mismatch.
  if (justification() == kNone) return 0;
  if (charSize_ == 0) {
    fail(u"'max_size' parameter is 0");
    return -1;
  }
  if (!sameChar(before_, that.before_, charSize_)) {
    fail(u"different 'before char'");
    return -1;
  }
  if (!sameChar(after_, that.after_, charSize_)) {
    fail(u"different 'after char'");
    return -1;
  }
  return 0;
}

// Must follow the same conditions as writeParams, which writes without checking the room. The
// example in string_formatters.h takes 4 bytes after the head: one for character size 2, two for
// the pad characters 32 and 0, one for maximum size 20.
std::uint32_t CStringFormatter::getParamsSize() const {
  std::uint32_t size = headSize();
  if (flags_ & kFlagOwnCodePage) size += vluint7Size(codePage_);
  if (flags_ & kFlagCharSize) size += vluint7Size(charSize_);
  if (!isNewFormat() && isNullable()) size += vluint7Size(numberOf(nullValue_));
  if (hasPadChars()) size += vluint7Size(numberOf(before_)) + vluint7Size(numberOf(after_));
  return size + vluint7Size(maxSize_);
}

void CStringFormatter::writeParams(BYTE* out) {
  out = writeHead(out);
  if (flags_ & kFlagOwnCodePage) out = putVluint7(out, codePage_);
  if (flags_ & kFlagCharSize) out = putVluint7(out, charSize_);
  if (!isNewFormat() && isNullable()) out = putVluint7(out, numberOf(nullValue_));
  if (hasPadChars()) {
    out = putVluint7(out, numberOf(before_));
    out = putVluint7(out, numberOf(after_));
  }
  putVluint7(out, maxSize_);
}

std::int32_t CStringFormatter::readParams(ParamReader& in, const GUID* physFieldGuid) {
  // The head comes first because its flags tell which of the following numbers are present.
  VekFormatter::readParams(in, physFieldGuid);
  if (flags_ & kFlagOwnCodePage) {
    codePage_ = static_cast<std::uint32_t>(in.vluint7());
    charWidth_ = widthOf(codePage_);
  }
  // The fallback is the code page's width, so charWidth_ has to be renewed before this step.
  charSize_ =
      (flags_ & kFlagCharSize) ? static_cast<std::uint32_t>(in.vluint7()) : static_cast<std::uint32_t>(charWidth());
  if (!isNewFormat() && isNullable()) {
    if (charSize_ == 0) return -1;
    setNumber(nullValue_, in.vluint7());
  }
  if (hasPadChars()) {
    setNumber(before_, in.vluint7());
    setNumber(after_, in.vluint7());
  }
  maxSize_ = static_cast<std::uint32_t>(in.vluint7());
  return 0;
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

std::uint32_t CStringFormatter::getValue(const VekColumn* row, decore::gis_variant_t& value) {
  const auto entry = loadValue<VekTextEntry>(row->values());
  if (entry.length <= 0) {
    value.reset();
    return 0;
  }
  std::u16string units(static_cast<std::size_t>(entry.length) + 1, u'\0');
  const int bytes = codePageToUtf16(entry.bytes, codePage_, units.data(), entry.length, entry.length);
  // The count is in bytes and takes in the terminator: 3 units come back as 8, and 8 / 2 - 1 = 3.
  // The floor of 0 keeps a result of 0 from giving a negative size.
  units.resize(std::max(bytes / 2 - 1, 0));
  value = decore::str_t(units.c_str());
  return textHash(units.data(), units.size());
}

WCHAR CStringFormatter::padChar() const {
  const std::uint32_t mode = justification();
  if (mode == kNone) return 0;
  WCHAR units[2] = {};
  // The pad is held in the field's code page and decoded here; the arrays hold 8 bytes, hence the
  // cap.
  codePageToUtf16(mode == kRight ? before_ : after_, codePage_, units, static_cast<int>(std::min(charSize_, 8u)), 1);
  return units[0];
}

bool CStringFormatter::numberText(const VekColumn& source, std::uint32_t row, std::u16string& text) const {
  const BYTE* value = source.values() + std::size_t(row) * source.valueSize;
  std::uint32_t nullIndex = row;
  // Several integers share a row in these types, and offset_ is the byte position of this field's
  // one. With offset_ 8, row 3 and 4 null bytes per row, the null byte is 8 / 4 + 3 * 4 = 14.
  if (source.type == kVekInt32Pair || source.type == kVekInt32Quad) {
    value += offset_;
    nullIndex = offset_ / 4 + row * source.nullBytesPerRow();
  }
  if (source.hasNullBytes() && source.nullBytes()[nullIndex] != 0) return false;
  WCHAR digits[512];
  int length;
  if (source.type == kVekInt64) {
    length = _snwprintf(digits, std::size(digits), u"%I64d", loadValue<std::int64_t>(value));
  } else if (source.type == kVekFloat64) {
    length = _snwprintf(digits, std::size(digits), u"%lf", loadValue<double>(value));
  } else {
    length = _snwprintf(digits, std::size(digits), u"%d", loadValue<std::int32_t>(value));
  }
  // _snwprintf answers a negative length when the text does not fit, and leaves no terminator, so
  // the whole buffer is taken and copied by length.
  if (length < 0) length = static_cast<int>(std::size(digits));
  const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(length), maxSize_);
  text.assign(digits, kept);
  return true;
}

bool CStringFormatter::storedText(const VekTextEntry& entry, WCHAR pad, std::u16string& text) {
  const std::int64_t width = charWidth();
  const std::int64_t length = std::int64_t{entry.length} - offset_;
  if (length < width) return false;
  const BYTE* bytes = entry.bytes + offset_;
  const std::uint32_t page = codePageNumber(codePage_);
  const int n = codePageStrLen(bytes, page, static_cast<int>(length));
  // A text is null only when it is exactly one character long and matches; a longer text that
  // starts with the null value is kept.
  if (isNullable() && n == width &&
      std::memcmp(bytes, nullValue_, static_cast<std::size_t>(std::min<std::int64_t>(width, 8))) == 0) {
    return false;
  }
  // Counts characters, not bytes: 6 bytes of width 2 with maxSize_ 5 give 3 taken and 2 missing,
  // which become pads if the field is justified.
  const std::int64_t taken = std::min<std::int64_t>(n / width, maxSize_);
  const std::size_t missing = static_cast<std::size_t>(maxSize_ - taken);
  text.assign(justification() == kRight ? missing : 0, pad);
  if (taken > 0) {
    const int takenBytes = static_cast<int>(taken * width);
    std::u16string units(static_cast<std::size_t>(takenBytes) + 1, u'\0');
    const int written = codePageToUtf16(bytes, codePage_, units.data(), takenBytes, takenBytes);
    units.resize(std::max(written / 2 - 1, 0));
    text += units;
  }
  // Pads in front pass through the case rule, those behind are added after it. With pad '*', size
  // 4 and rule 3, a right-justified "ab" stays "**ab", because the first '*' counts as the start
  // of the word.
  applyCaseRule(text);
  if (justification() == kLeft) text.append(missing, pad);
  return true;
}

void CStringFormatter::applyCaseRule(std::u16string& text) const {
  // 1 is all upper, 2 all lower, 3 a capital on the first word, 4 on each word: "hELLO wORLD"
  // gives "Hello world" under 3 and "Hello World" under 4. Other values change nothing.
  const std::uint32_t rule = (flags_ & kFlagCaseRule) >> 8;
  if (rule == 1) {
    std::transform(text.begin(), text.end(), text.begin(), upper);
  } else if (rule == 2) {
    std::transform(text.begin(), text.end(), text.begin(), lower);
  } else if (rule == 3 || rule == 4) {
    bool wordStart = true;
    bool seenWord = false;
    for (WCHAR& c : text) {
      if (isBlank(c)) {
        wordStart = rule == 4 || !seenWord;
        continue;
      }
      c = wordStart ? upper(c) : lower(c);
      wordStart = false;
      seenWord = true;
    }
  }
}

bool CStringFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  switch (source->type) {
    case kVekInt32:
    case kVekInt64:
    case kVekFloat64:
    case kVekInt32Pair:
    case kVekInt32Quad:
    case kVekString:
      break;
    default:
      return false;
  }
  destination->valueSize = sizeof(VekTextEntry);
  if (VekFormatter::convertColumnImpl(source, destination)) return true;
  const std::size_t count = source->count;
  const std::uint64_t entryBytes = std::uint64_t{count} * sizeof(VekTextEntry);
  // Padded texts fill the maximum size; all must fit in a column's data.
  if (entryBytes > kMaxColumnBytes) return false;
  // Refuses before any text is built: 20 characters take (20 + 1) * 2 = 42 bytes a row. The
  // subtraction cannot wrap, since larger entries have already returned above.
  if (justification() != kNone && (std::uint64_t{maxSize_} + 1) * 2 * count > kMaxColumnBytes - entryBytes) {
    return false;
  }
  const WCHAR pad = padChar();
  std::u16string texts;  // every text with its terminator
  std::vector<std::int32_t> lengths(count, 0);
  std::u16string text;
  for (std::size_t row = 0; row < count; ++row) {
    bool present;
    if (source->type == kVekString) {
      present = storedText(loadValue<VekTextEntry>(source->values() + row * source->valueSize), pad, text);
    } else {
      present = numberText(*source, static_cast<std::uint32_t>(row), text);
      // Numbers are padded here and skip the case rule; storedText does both itself.
      if (present && text.size() < maxSize_) {
        const std::size_t missing = maxSize_ - text.size();
        if (justification() == kRight) text.insert(0, missing, pad);
        if (justification() == kLeft) text.append(missing, pad);
      }
    }
    // The length stays 0, which marks a row without text. An empty text still gets its terminator
    // and so length 2.
    if (!present) continue;
    texts += text;
    texts += u'\0';
    lengths[row] = static_cast<std::int32_t>(2 * (text.size() + 1));
  }
  // Unpadded texts show their total only now, so the limit is checked again before the sum is
  // narrowed to 32 bits.
  if (2 * std::uint64_t{texts.size()} > kMaxColumnBytes - entryBytes) return false;
  decore::blob_t data(static_cast<std::uint32_t>(entryBytes + 2 * texts.size()));
  BYTE* out = data.data();
  BYTE* textOut = out + entryBytes;
  if (!texts.empty()) std::memcpy(textOut, texts.data(), 2 * texts.size());
  for (std::size_t row = 0; row < count; ++row) {
    // Entries point into the block that holds them, so they are valid only while it stays in
    // place. For "ab", no text and "c" the lengths are 6, 0 and 4, and the two texts start 0 and 6
    // bytes after the entries.
    storeValue(out + row * sizeof(VekTextEntry), VekTextEntry{lengths[row], lengths[row] ? textOut : nullptr});
    textOut += lengths[row];
  }
  data.makeShareable();
  destination->data = data;
  // The rows without text have length 0; no null bytes follow the entries.
  destination->flags &= ~kVekColumnNullBytes;
  return true;
}

}  // namespace zefdb_utils

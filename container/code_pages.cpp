/*
 * Converts text between code pages and UTF-16 in two separate ways. convertCodePage() and
 * icuConvert() go through ICU by converter name, with UTF-16 as the middle step; the other
 * conversions find a row in kCodePageRows, which selects a byte table, the page's own codec or
 * ICU. Both tables are searched by bisection, so they must stay sorted by number. A number without
 * a row gives a zero result, while a row that cannot be served ends in one of the throw helpers.
 * The lookup structures derived from the tables are built on first use and then only read.
 */
#include "container/code_pages.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "container/code_page_rows.h"
#include "container/error_text.h"
#include "container/icu_codec.h"
#include "container/utf_codecs.h"
#include "core/exception.h"

namespace zefdb_utils {

namespace {

struct Charset {
  UINT number;
  const char* name;
};

// Sorted by number. 932 names the EUC converter, not a Shift-JIS one, and
// 21866 the KOI8-R one; the names are the system's.
constexpr Charset kCharsets[] = {
    {255, "UTF-7"},          {437, "IBM437"},         {511, "UTF-8"},
    {708, "ASMO-708"},       {709, "windows-709"},    {710, "windows-710"},
    {720, "windows-720"},    {737, "windows-737"},    {767, "UTF-16BE"},
    {775, "windows-775"},    {850, "IBM850"},         {852, "IBM852"},
    {855, "IBM855"},         {857, "IBM857"},         {860, "IBM860"},
    {861, "IBM861"},         {862, "IBM862"},         {863, "IBM863"},
    {864, "IBM864"},         {865, "IBM865"},         {866, "IBM866"},
    {869, "IBM869"},         {874, "windows-874"},    {932, "EUC-JP"},
    {936, "windows-936"},    {949, "windows-949"},    {950, "windows-950"},
    {1023, "UTF-16LE"},      {1200, "x-utf-16le"},    {1250, "windows-1250"},
    {1251, "windows-1251"},  {1252, "windows-1252"},  {1253, "windows-1253"},
    {1254, "windows-1254"},  {1255, "windows-1255"},  {1256, "windows-1256"},
    {1257, "windows-1257"},  {1258, "windows-1258"},  {1279, "UTF-32BE"},
    {1361, "windows-1361"},  {1535, "UTF-32LE"},      {1791, "UTF-16"},
    {2047, "UTF-32"},        {20000, "windows-20000"}, {20001, "windows-20001"},
    {20002, "windows-20002"}, {20003, "windows-20003"}, {20004, "windows-20004"},
    {20005, "windows-20005"}, {20127, "US-ASCII"},     {20261, "windows-20261"},
    {20269, "windows-20269"}, {20866, "ibm-878_P100-1996"}, {21027, "*windows-21027"},
    {21866, "KOI8R"},        {28591, "ISO-8859-1"},   {28592, "iso-8859-2"},
    {28593, "iso-8859-3"},   {28594, "iso-8859-4"},   {28595, "iso-8859-5"},
    {28596, "iso-8859-6"},   {28597, "iso-8859-7"},   {28598, "iso-8859-8"},
    {28599, "iso-8859-9"},   {29001, "windows-29001"},
};

// The charset-table number under which unicodeToCodePage() passes UTF-16 text to ICU. Its name is
// used there without a null check, so this number must keep its row in kCharsets.
constexpr UINT kUtf16Le = 1023;
constexpr WCHAR kReplacement = 0xFFFD;  // a byte a table page leaves unassigned

// --- Errors ---------------------------------------------------------------

template <typename... Args>
[[noreturn]] void raiseFormatted(int line, const char* format, Args... args) {
  // The line is a parameter because __LINE__ written here would report the same place for every
  // error.
  decore::src_location_t(u"container\\code_pages", line).raise(decore::str_t(formatErrorText(format, args...)));
}

[[noreturn]] void throwNoConverter(UINT number, const char* charset) {
  raiseFormatted(__LINE__, "Code page %u is not supported here: ICU has no converter \"%s\"", number,
        charset);
}

[[noreturn]] void throwNoConverterName(UINT number) {
  raiseFormatted(__LINE__, "Code page %u is not supported here: it has no converter name", number);
}

[[noreturn]] void throwNoTable(UINT number) {
  raiseFormatted(__LINE__, "Code page %u is not supported here: it has no mapping table", number);
}

[[noreturn]] void throwDoesNotFit(int needed, int capacity) {
  raiseFormatted(__LINE__, "Converted text takes %d bytes, the destination holds %d", needed, capacity);
}

[[noreturn]] void throwInvalidText(UINT number) {
  raiseFormatted(__LINE__, "Text is not valid in code page %u", number);
}

// --- Words and rows -------------------------------------------------------

UINT wordToNumber(DWORD word) {
  // Tells the three word forms apart. For example 0x000004E3 is returned as it is, and 0x04E30419
  // gives its high half, 0x04E3 or 1251; only words whose high half is set and whose low byte is
  // 0xFF reach the switch.
  if ((word >> 16) == 0) return word;
  if ((word & 0xFF) != 0xFF) return word >> 16;
  switch (word & 0xFFFF) {
    case 0x00FF:
      return 65000;
    case 0x01FF:
      return 65001;
    default:
      // Zero has no row in kCharsets, so convertCodePage() returns 0 for such a word instead of
      // raising an error.
      return 0;
  }
}

const CodePageRow* codePageRow(UINT codePage) {
  int row = findCodePage(codePage);
  return row < 0 ? nullptr : &kCodePageRows[row];
}

// The table of a Table row; refuses a page that has none.
const WCHAR* tableOf(const CodePageRow& row) {
  if (!row.table) throwNoTable(row.page);
  return row.table;
}

// The converter name of an ICU row; refuses a page that has none.
const char* charsetOf(UINT codePage) {
  const char* charset = codePageCharset(codePage);
  if (!charset) throwNoConverterName(codePage);
  return charset;
}

std::u16string decodeWithIcu(UINT number, const char* charset, const void* source,
                             int sourceLength) {
  std::u16string units;
  // A false result is reported as a missing converter, so callers need no check of their own on
  // the returned units.
  if (!icuDecode(charset, source, sourceLength, units)) throwNoConverter(number, charset);
  return units;
}

// --- Reverse entries of the table pages -----------------------------------

struct ReverseEntry {
  std::uint16_t row;
  WCHAR unit;
  BYTE byte;
};

// The byte comes last in the order so that several bytes with the same unit stand together, lowest
// first. byteOf() searches with this same order, so the two must change together.
bool operator<(const ReverseEntry& a, const ReverseEntry& b) {
  if (a.row != b.row) return a.row < b.row;
  if (a.unit != b.unit) return a.unit < b.unit;
  return a.byte < b.byte;
}

// Sorted by row and unit; the lowest byte of a unit comes first.
const std::vector<ReverseEntry>& reverseEntries() {
  // One list serves all the table pages. A static local is initialised once even when several
  // threads arrive together, and the list is const after that, so byteOf() needs no lock.
  static const std::vector<ReverseEntry> entries = [] {
    std::vector<ReverseEntry> all;
    for (int row = 0; row < kCodePageRowCount; ++row) {
      const WCHAR* table = kCodePageRows[row].table;
      if (!table) continue;
      for (int byte = 0; byte < 256; ++byte) {
        // Unassigned bytes stay out of the list, so U+FFFD itself finds no entry and is written as
        // "?".
        if (table[byte] == kReplacement) continue;
        all.push_back({static_cast<std::uint16_t>(row), table[byte], static_cast<BYTE>(byte)});
      }
    }
    std::sort(all.begin(), all.end());
    return all;
  }();
  return entries;
}

BYTE byteOf(int row, WCHAR unit) {
  const auto& entries = reverseEntries();
  // Byte 0 is the smallest possible, so the search lands on the first entry of this row and unit.
  // If bytes 0x41 and 0x80 both stood for one unit, 0x41 would be returned.
  ReverseEntry key{static_cast<std::uint16_t>(row), unit, 0};
  auto it = std::lower_bound(entries.begin(), entries.end(), key);
  if (it == entries.end() || it->row != row || it->unit != unit) return '?';
  return it->byte;
}

// --- ICU conversion between charset pages ---------------------------------

int convertWithIcu(const void* source, UINT sourceNumber, const char* sourceCharset,
                   void* destination, UINT destinationNumber, const char* destinationCharset,
                   int sourceLength, int destinationBytes) {
  // Zero means "measure the text", not "empty text", so the source must then end with a zero unit
  // of its page's width.
  if (sourceLength == 0) {
    sourceLength = codePageStrLen(source, sourceNumber, std::numeric_limits<int>::max());
  }
  std::u16string units = decodeWithIcu(sourceNumber, sourceCharset, source, sourceLength);
  std::string bytes;
  if (!icuEncode(destinationCharset, units.data(), static_cast<int>(units.size()), bytes)) {
    throwNoConverter(destinationNumber, destinationCharset);
  }
  // The terminator is added after encoding, in bytes of the destination page. Two letters into
  // page 1023 give 4 bytes plus 2, so 6; a source whose counted length already includes its zero
  // gets no second one.
  if (units.empty() || units.back() != 0) {
    int width = codePageCharWidth(destinationNumber);
    bytes.append(width > 0 ? width : 1, '\0');
  }
  int size = static_cast<int>(bytes.size());
  // The size is checked before the copy, so a destination that is too small stays untouched. With
  // a null destination the capacity is not looked at, and the caller learns the size to allocate.
  if (destination) {
    if (size > destinationBytes) throwDoesNotFit(size, destinationBytes);
    std::memcpy(destination, bytes.data(), bytes.size());
  }
  return size;
}

}  // namespace

// --- Charset table --------------------------------------------------------

int codePageIndex(UINT number) {
  // lower_bound gives the first row not below the number, which may be a different page, so the
  // number is compared again before the index is used.
  auto it = std::lower_bound(std::begin(kCharsets), std::end(kCharsets), number,
                             [](const Charset& row, UINT n) { return row.number < n; });
  if (it == std::end(kCharsets) || it->number != number) return -1;
  return static_cast<int>(it - std::begin(kCharsets));
}

const char* codePageCharset(UINT number) {
  int row = codePageIndex(number);
  return row < 0 ? nullptr : kCharsets[row].name;
}

UINT codePageFromCharset(const char* name) {
  static const std::map<std::string, UINT> numbers = [] {
    std::map<std::string, UINT> map;
    for (const auto& row : kCharsets) map.emplace(row.name, row.number);
    return map;
  }();
  // Checked before the lookup, because find() would build a std::string from the pointer. The
  // match is exact and case-sensitive: "IBM437" gives 437, "ibm437" gives 0.
  if (!name) return 0;
  auto it = numbers.find(name);
  return it == numbers.end() ? 0 : it->second;
}

bool toWindowsCodePage(DWORD word, UINT& number) {
  // A bare number is refused even when it names a real page: 1251 gives false, while 0x04E30419
  // gives true and 1251.
  number = (word >> 16) == 0 ? 0 : wordToNumber(word);
  return number != 0;
}

int codePageCharWidth(UINT number) {
  switch (number) {
    case 255:
    case 511:
      return 1;
    case 767:
    case 1023:
    case 1791:
      return 2;
    case 1279:
    case 1535:
    case 2047:
      return 4;
    default:
      // Numbers ending in 0xFF are kept for the Unicode forms, so one that is not listed above has
      // no width. Callers must be ready for -1 before they divide or allocate by it.
      return (number & 0xFF) < 0xFF ? 1 : -1;
  }
}

int codePageStrLen(const void* text, UINT number, int maxBytes) {
  int width = std::max(codePageCharWidth(number), 1);
  // Cutting to whole units keeps the inner loop from reading past the limit: 7 bytes of a 2-byte
  // page are searched as 6. A zero counts only when it fills a unit on its boundary, so the zero
  // halves of UTF-16 letters do not end the text.
  int limit = maxBytes - maxBytes % width;
  const auto* bytes = static_cast<const BYTE*>(text);
  int length = 0;
  while (length < limit) {
    bool zero = true;
    for (int i = 0; i < width; ++i) zero = zero && bytes[length + i] == 0;
    if (zero) break;
    length += width;
  }
  return length;
}

int convertCodePage(const void* source, DWORD sourceWord, void* destination,
                    DWORD destinationWord, int sourceLength, int destinationBytes) {
  UINT sourceNumber = wordToNumber(sourceWord);
  UINT destinationNumber = wordToNumber(destinationWord);
  const char* sourceCharset = codePageCharset(sourceNumber);
  const char* destinationCharset = codePageCharset(destinationNumber);
  if (!sourceCharset || !destinationCharset) return 0;
  return convertWithIcu(source, sourceNumber, sourceCharset, destination, destinationNumber,
                        destinationCharset, sourceLength, destinationBytes);
}

int icuConvert(const void* source, const char* sourceCharset, void* destination,
               const char* destinationCharset, int sourceLength, int destinationBytes) {
  if (!sourceCharset || !destinationCharset) return 0;
  // The numbers supply only the unit widths and the error text; the conversion itself goes by the
  // names. A name outside the table has number 0, which counts as one byte per unit.
  return convertWithIcu(source, codePageFromCharset(sourceCharset), sourceCharset, destination,
                        codePageFromCharset(destinationCharset), destinationCharset,
                        sourceLength, destinationBytes);
}

// --- Code-page table ------------------------------------------------------

int findCodePage(UINT codePage) {
  const CodePageRow* end = kCodePageRows + kCodePageRowCount;
  const CodePageRow* it = std::lower_bound(
      kCodePageRows, end, codePage,
      [](const CodePageRow& row, UINT page) { return row.page < page; });
  if (it == end || it->page != codePage) return -1;
  return static_cast<int>(it - kCodePageRows);
}

int codePageToUnicode(const void* source, UINT codePage, int sourceLength, WCHAR* destination,
                      int destinationBytes) {
  const CodePageRow* row = codePageRow(codePage);
  if (!row) return 0;
  int capacity = destinationBytes / 2;
  if (row->kind == CodePageKind::Table) {
    const WCHAR* table = tableOf(*row);
    const auto* bytes = static_cast<const BYTE*>(source);
    // Source bytes and destination units are compared directly because a table page turns each
    // byte into exactly one unit.
    int n = std::min(sourceLength, capacity);
    int i = 0;
    for (; i < n && bytes[i] != 0; ++i) destination[i] = table[bytes[i]];
    return 2 * i;
  }
  // The page's own codec comes before ICU, so charsetOf() is asked, and may throw, only for pages
  // without one.
  if (const CodecRecord* codec = findCodec(codePage)) {
    return codec->decode(static_cast<const BYTE*>(source), sourceLength, destination,
                         destinationBytes);
  }
  std::u16string units = decodeWithIcu(codePage, charsetOf(codePage), source, sourceLength);
  int n = std::min(static_cast<int>(units.size()), capacity);
  std::copy_n(units.data(), n, destination);
  return 2 * n;
}

int codePageUnicodeLength(const void* source, UINT codePage, int sourceLength) {
  const CodePageRow* row = codePageRow(codePage);
  if (!row) return 0;
  if (row->kind == CodePageKind::Table) {
    tableOf(*row);  // refuses a page without one
    // This is an upper bound, not a scan: for "AB", a zero and "C" with length 4 it gives 4, while
    // codePageToUnicode() stops after 2 units. The first byte is read whatever the length, so the
    // source must hold at least one.
    return static_cast<const BYTE*>(source)[0] == 0 ? 0 : sourceLength;
  }
  if (const CodecRecord* codec = findCodec(codePage)) {
    return codec->length(static_cast<const BYTE*>(source), sourceLength);
  }
  return static_cast<int>(decodeWithIcu(codePage, charsetOf(codePage), source, sourceLength).size());
}

int codePageToUtf16(const void* source, DWORD word, WCHAR* destination, int sourceLength,
                    int destinationUnits) {
  if (destinationUnits == 0 || sourceLength == 0) return 0;
  UINT number = wordToNumber(word);
  int bytes = codePageToUnicode(source, number, sourceLength, destination, 2 * destinationUnits);
  if (bytes < 0) throwInvalidText(number);
  // Handled first because the check below reads the last unit written, which does not exist here.
  // A page without a row also ends here, giving an empty text of 2 bytes.
  if (bytes == 0) {
    destination[0] = 0;
    return 2;
  }
  // A text that brought its own zero is not given another. Otherwise the terminator may land one
  // unit past destinationUnits: 3 units filled out of 3 give 6 bytes, the zero goes to index 3 and
  // 8 is returned.
  if (destination[bytes / 2 - 1] == 0) return bytes;
  destination[bytes / 2] = 0;
  return bytes + 2;
}

int codePageTextLength(const void* source, DWORD word, int sourceLength) {
  UINT number = wordToNumber(word);
  int units = codePageUnicodeLength(source, number, sourceLength);
  if (units < 0) throwInvalidText(number);
  return units;
}

int unicodeToCodePage(const WCHAR* source, UINT codePage, int sourceBytes, void* destination,
                      int destinationBytes) {
  // An empty source must stop here, since convertWithIcu() would take length 0 as an order to
  // measure the source.
  if (sourceBytes == 0) return 0;
  int row = findCodePage(codePage);
  if (row < 0) return 0;
  const CodePageRow& entry = kCodePageRows[row];
  if (entry.kind == CodePageKind::Table) {
    tableOf(entry);  // refuses a page without one; the bytes come from the reverse entries
    auto* bytes = static_cast<BYTE*>(destination);
    int n = std::min(sourceBytes / 2, destinationBytes);
    int written = 0;
    for (; written < n && source[written] != 0; ++written) {
      bytes[written] = byteOf(row, source[written]);
    }
    // The terminator is left out when the text fills the destination: "AB" into 2 bytes returns 2
    // without a zero, into 3 bytes it returns 3 with one.
    if (written < destinationBytes && (written == 0 || bytes[written - 1] != 0)) {
      bytes[written++] = 0;
    }
    return written;
  }
  if (const CodecRecord* codec = findCodec(codePage)) {
    return codec->encode(source, sourceBytes, static_cast<BYTE*>(destination), destinationBytes);
  }
  const char* charset = charsetOf(codePage);
  return convertWithIcu(source, kUtf16Le, codePageCharset(kUtf16Le), destination, codePage,
                        charset, sourceBytes, destinationBytes);
}

}  // namespace zefdb_utils

// Code pages: what a code-page word means and how text converts between a
// code page and UTF-16.
//
// A code-page word (u32) has three forms:
//   high 16 bits zero:         the word is the code-page number;
//   high 16 bits set, low byte not 0xFF: the high 16 bits are the number and
//                              the low 16 bits a language, ignored here;
//   high 16 bits set, low byte 0xFF: low 16 bits 0x00FF mean 65000 (UTF-7),
//                              0x01FF 65001 (UTF-8), anything else 0; no table
//                              holds these numbers, so they convert nothing.
// Pseudo numbers name the Unicode forms: 255 UTF-7, 511 UTF-8, 767/1023
// UTF-16 BE/LE, 1279/1535 UTF-32 BE/LE, 1791 UTF-16 and 2047 UTF-32 with a
// byte-order mark.
//
// Two tables, searched by number: the charset table names the ICU converter
// of a page (convertCodePage and icuConvert use it alone); the code-page
// table gives a page a byte table, its own codec, or ICU (the other
// conversions use it). A number without a row converts nothing and is no
// error. A page with a row that cannot be served here (ICU lacks its
// converter, or no table was built for it) raises decore::Exception; the
// README lists those pages.
#pragma once

#include "platform/win/types.h"

namespace zefdb_utils {

// Charset table: row of the number or -1; its ICU converter name or null.
int codePageIndex(UINT number);
const char* codePageCharset(UINT number);
// The number of a converter name of the charset table, 0 for another name.
UINT codePageFromCharset(const char* name);

// The second and third word forms: true with the Windows page (or 65000,
// 65001); false with 0 for the first form and the unknown third ones.
bool toWindowsCodePage(DWORD word, UINT& number);

// Bytes per code unit: 1, 2 or 4, or -1 for a pseudo number without a codec.
int codePageCharWidth(UINT number);

// Bytes of a zero-terminated text in units of the page's width (a page
// without a width counts bytes), at most maxBytes cut to whole units.
int codePageStrLen(const void* text, UINT number, int maxBytes);

// Converts through ICU between two charset-table pages, given by their
// words (convertCodePage) or their converter names (icuConvert). A source
// length of 0 measures the zero-terminated source. The result is the bytes
// of the converted text plus one terminating unit of the destination page
// (unless the text already ends with a zero unit). A null destination only
// measures; otherwise the result must fit in destinationBytes, or
// decore::Exception is raised and nothing is written. A page without a
// converter name gives 0.
int convertCodePage(const void* source, DWORD sourceWord, void* destination,
                    DWORD destinationWord, int sourceLength, int destinationBytes);
int icuConvert(const void* source, const char* sourceCharset, void* destination,
               const char* destinationCharset, int sourceLength, int destinationBytes);

// Code-page table: row of the page or -1.
int findCodePage(UINT codePage);

// UTF-16 of a text in a page, no terminator added: a byte table stops at a
// zero byte, the codecs at their own end, all at destinationBytes. Returns
// the bytes written, or -1 when the page's codec rejects the text.
int codePageToUnicode(const void* source, UINT codePage, int sourceLength, WCHAR* destination,
                      int destinationBytes);
// The UTF-16 units that text yields, or -1 when the codec rejects it. For a
// byte table: 0 when the first byte is zero, else the source length.
int codePageUnicodeLength(const void* source, UINT codePage, int sourceLength);

// The text of a word's page as zero-terminated UTF-16: at most
// destinationUnits units and then the terminator, so the destination holds
// destinationUnits + 1 units. Returns the bytes written with the terminator;
// 0 for an empty source or destination. Text the page's codec rejects
// raises decore::Exception.
int codePageToUtf16(const void* source, DWORD word, WCHAR* destination, int sourceLength,
                    int destinationUnits);
// The UTF-16 units of a word's text; rejected text raises decore::Exception.
int codePageTextLength(const void* source, DWORD word, int sourceLength);

// UTF-16 into a page. A byte table stops at a zero unit, turns a unit it
// lacks into "?" and ends the text with a zero byte when there is room; a
// codec stops when the destination is full; an ICU page converts as
// convertCodePage does, raising decore::Exception when the text does not fit.
int unicodeToCodePage(const WCHAR* source, UINT codePage, int sourceBytes, void* destination,
                      int destinationBytes);

}  // namespace zefdb_utils

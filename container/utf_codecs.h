// The system's own codecs for the Unicode pseudo code pages (255 UTF-7,
// 511 UTF-8, 767/1023 UTF-16 BE/LE, 1279/1535 UTF-32 BE/LE, 1791 UTF-16 and
// 2047 UTF-32 with a byte-order mark). They work on 16-bit values only:
// decoding keeps the low 16 bits of a larger value and never forms
// surrogate pairs; encoding takes each unit, surrogates included, alone.
#pragma once

#include "platform/win/types.h"

namespace zefdb_utils {

// One record per pseudo code page. decode and length answer -1 for input
// the codec rejects; encode never fails and stops when the destination is
// full. Sizes are in bytes; length counts UTF-16 units.
struct CodecRecord {
  int (*decode)(const BYTE* source, int sourceBytes, WCHAR* destination, int destinationBytes);
  int (*length)(const BYTE* source, int sourceBytes);
  int (*encode)(const WCHAR* source, int sourceBytes, BYTE* destination, int destinationBytes);
};

// The codec of a pseudo code page, or null.
const CodecRecord* findCodec(UINT codePage);

// UTF-8 (utf8.cpp). A lead byte announces 1 to 5 continuation bytes; a zero
// value is stored but ends decoding uncounted. With a null destination
// nothing is stored and there is no limit; a destination below 2 bytes
// decodes nothing. *source moves past what was read, and stays put on -1
// (bad lead or continuation byte, or a sequence cut off by the end).
int utf8ToUtf16(WCHAR* destination, const BYTE** source, int sourceBytes, int destinationBytes);
int utf8Length(const BYTE* source, int sourceBytes);
// Every unit, zeros included, in 1 to 3 bytes; a sequence of two or three
// bytes is written only while the total stays below destinationBytes.
// No terminator. *source moves past the units written.
int utf16ToUtf8(BYTE* destination, const WCHAR** source, int sourceUnits, int destinationBytes);

// UTF-7, RFC 2152 (utf7.cpp). Result codes:
constexpr int kUtf7Complete = 0;
constexpr int kUtf7Malformed = 1;  // a byte outside UTF-7, an empty run or leftover bits
constexpr int kUtf7DestinationFull = 2;
// Malformed input is decoded anyway (bytes of 0x80 and up are copied).
// Both cursors end where conversion stopped.
int utf7ToUtf16(const BYTE** source, const BYTE* sourceEnd, WCHAR** destination,
                WCHAR* destinationEnd);
int utf7Length(const BYTE* source, int sourceBytes);
// optionalDirect: the optional direct characters (!"#$%&*;<=>@[]^_`{|})
// go unencoded; alwaysClose: every base64 run ends with "-". A unit is
// written only with room left to close its run, so the output always decodes.
int utf16ToUtf7(const WCHAR** source, const WCHAR* sourceEnd, BYTE** destination,
                BYTE* destinationEnd, bool optionalDirect, bool alwaysClose);

}  // namespace zefdb_utils

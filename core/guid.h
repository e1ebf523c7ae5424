// The two 16-byte GUID values and their texts. Each text form below has
// readers that rely on its exact case, braces and separators:
//   decore::guid_t::toString     {6b2e5c34-1a2b-4c3d-8e9f-a0b1c2d3e4f5}
//   decore::guid_t::toHex32      6b2e5c341a2b4c3d8e9fa0b1c2d3e4f5
//   decore::guid_t::toNarrowText 6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4F5
//   utils::Guid::toString        {6b2e5c34-1a2b-4c3d-8e9f-a0b1c2d3e4f5}
//   utils::guidToString          {6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E4F5}
#pragma once

#include "core/str.h"
#include "platform/win/guid.h"

namespace decore {

// The variant's GUID value. Equality and order are those of the 16 bytes
// in memory order.
class guid_t : public GUID {
 public:
  guid_t() : GUID(GUID_NULL) {}
  guid_t(const GUID& guid) : GUID(guid) {}
  // 16-bit text with or without a leading "{"; text that is no GUID gives
  // the null GUID.
  explicit guid_t(const str_t& text);

  str_t toString() const;
  str_t toHex32() const;
  // Writes 36 characters and a terminator into buffer (37 bytes or more);
  // returns 36.
  int toNarrowText(char* buffer) const;
  // Reads the first 32 characters as hex digits into out. False at the
  // first character that is no hex digit; the fields read before it are
  // stored.
  static bool fromHex32(const char* text, GUID& out);
};

bool operator==(const guid_t& a, const guid_t& b);
inline bool operator!=(const guid_t& a, const guid_t& b) { return !(a == b); }
bool operator<(const guid_t& a, const guid_t& b);

}  // namespace decore

namespace utils {

// The GUID of the compression parameters (compressor and formatter classes).
// Equality and order are those of its four 32-bit words.
class Guid : public GUID {
 public:
  Guid() : GUID(GUID_NULL) {}
  Guid(const GUID& guid) : GUID(guid) {}
  // parseGuid; throws std::runtime_error "Incorrect GUID format." when it
  // fails. The empty text gives the null GUID.
  explicit Guid(const decore::str_t& text);

  bool isNull() const;
  decore::str_t toString() const;
};

bool operator==(const Guid& a, const Guid& b);
inline bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }
bool operator<(const Guid& a, const Guid& b);

// "{" 0-8 hex digits "-" 0-4 "-" 0-4 "-" 2x2 "-" 6x2 "}", nothing after it.
// Returns 0, or -1 at the first deviation (guid zeroed first, the fields
// read so far kept). The empty text gives the null GUID and 0.
int parseGuid(const decore::str_t& text, GUID& guid);

// The COM text: 38 characters, upper case, in braces.
decore::str_t guidToString(const GUID& guid);

}  // namespace utils

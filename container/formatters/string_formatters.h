// The text formatters: logical STRING fields, whatever the physical column
// holds (text, or numbers that become text when the column is read). They
// carry the character size, an optional own code page, a one-character null
// value (old format only), a justification with its pad character and a
// case rule. The four classes differ only at construction.
//
// Class part of the serialized parameters, after the common head
// (vek_formatter.h):
//   Vluint7   code page, when flag bit 3 is set
//   Vluint7   character size, when flag bit 5 is set; else the code page's
//             character width is the size
//   Vluint7   the 8 null-value bytes as a little-endian number, only below
//             format version 2304 when the field is nullable (bit 2)
//   Vluint7   the 8 before-character bytes, then
//   Vluint7   the 8 after-character bytes, both only when bit 12 or 13 is set
//   Vluint7   maximum size (characters)
// Example: a version-2304 field of 20 characters, right-justified with a
// blank in UTF-16 (character size 2): A0 40 | 16 GUID bytes | 02 | 20 00 | 14
// (flags 0x2020, the before character 32, no after character).
//
//   class              physical  null values compared  flags at construction
//   CStrStrFormatter   text      yes                   0
//   CDblStrFormatter   double    no                    0
//   CI64StrFormatter   INT64     no                    0
//   CI32StrFormatter   INT32     no                    0; for a format version
//                      other than exactly 2304: 2, and the GUID of
//                      CStrStrFormatter, so that the field is stored as a
//                      plain text field
#pragma once

#include <string>

#include "container/formatters/vek_formatter.h"

namespace zefdb_utils {

class CStringFormatter : public VekFormatter {
 public:
  std::uint32_t getFieldType() const override { return kVekString; }
  void setStringParams(StringParams params) override;
  bool getStringParams(StringParams* params) const override;
  std::int32_t getFieldInfo(VekFieldInfo* info) const override;
  std::int32_t compareParams(const IVekFormatter9x0* other) override;
  std::int32_t mergeParams(const IVekFormatter9x0* other) override { return mergeSizeAndNullable(other); }
  std::uint32_t getValue(const VekColumn* row, decore::gis_variant_t& value) override;
  void setCodePage(std::uint32_t codePage) override;
  std::uint32_t getParamsSize() const override;
  void writeParams(BYTE* out) override;
  std::int32_t readParams(ParamReader& in, const GUID* physFieldGuid) override;
  bool convertColumnImpl(VekColumn* source, VekColumn* destination) override;

  std::uint32_t getCharSize() const { return charSize_; }

 protected:
  CStringFormatter(const GUID& guid, std::uint32_t codePage, bool skipNullCompare, std::uint32_t flags = 0)
      : VekFormatter(guid, codePage, flags), skipNullCompare_(skipNullCompare) {}

 private:
  enum Justification : std::uint32_t { kNone = 0, kLeft = 1, kRight = 2 };
  std::uint32_t justification() const { return (flags_ >> 12) & 3; }
  bool hasPadChars() const { return (flags_ & (kFlagLeftJustified | kFlagRightJustified)) != 0; }
  WCHAR padChar() const;
  // The text of one row, without terminator; false for a row without text.
  // Stored text comes padded (before its case rule when right-justified).
  bool numberText(const VekColumn& source, std::uint32_t row, std::u16string& text) const;
  bool storedText(const VekTextEntry& entry, WCHAR pad, std::u16string& text);
  void applyCaseRule(std::u16string& text) const;

  std::uint32_t charSize_ = 0;
  BYTE nullValue_[8] = {};
  BYTE before_[8] = {};
  BYTE after_[8] = {};
  bool skipNullCompare_;
};

class CStrStrFormatter final : public CStringFormatter {
 public:
  CStrStrFormatter(const GUID& guid, std::uint32_t codePage) : CStringFormatter(guid, codePage, false) {}
};

class CDblStrFormatter final : public CStringFormatter {
 public:
  CDblStrFormatter(const GUID& guid, std::uint32_t codePage) : CStringFormatter(guid, codePage, true) {}
};

class CI64StrFormatter final : public CStringFormatter {
 public:
  CI64StrFormatter(const GUID& guid, std::uint32_t codePage) : CStringFormatter(guid, codePage, true) {}
};

class CI32StrFormatter final : public CStringFormatter {
 public:
  CI32StrFormatter(const GUID& guid, std::uint32_t codePage, std::uint32_t version);
};

// The 32-bit hash of a text's UTF-16 units that getValue answers.
std::uint32_t textHash(const WCHAR* units, std::size_t count);

}  // namespace zefdb_utils

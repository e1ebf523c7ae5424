// Keys made by packing the characters of a text field into an integer, cut
// to the key width by the key mask (0xFFFF, 0xFFFFFFFF or all ones).
// Shifts and products are unsigned 64-bit, upper bits dropped; a shift of
// 64 or more leaves 0.
//
//   encoder          params (the params element's text)  per character c, key from 0
//   PostCodeEncoder  none               digit: key x 16 + its value; else
//                                       (key << 8) + c (a-z made upper case);
//                                       at most 5 characters
//   CharCodeEncoder  n                  key x 256 + c (16-bit code); n characters
//   SlEncoder        shift;upperLimit   (key << shift) + (low byte of c & 15); stops
//                                       right after the key passed the limit
//   SlvEncoder       upperLimit         as SlEncoder, shift 4 for up to 4
//                                       characters, 3 for 5-6, 2 for 7-8, else 1
// PostCodeEncoder, 32-bit key: AB1 -> 0x41421; SlEncoder "4;65535": 123456
// -> 0x12345 (stopped at the fifth character).
//
// Records (after the class GUID):
//   PostCodeEncoder  Vluint7 16, field id
//   CharCodeEncoder  Vluint7 16 + |Vluint7 n|, field id, Vluint7 n
//   SlEncoder        Vluint7 16 + |Vluint7 shift| + |Vluint15 limit|, field id,
//                    Vluint7 shift, Vluint15 limit
//   SlvEncoder       Vluint7 16 + |Vluint15 limit|, field id, Vluint15 limit
#pragma once

#include "Bixx/encoder_frame.h"

namespace zef2x0ixx {

class PackedTextEncoder : public EncoderFrame {
 public:
  bool setKeySize(std::uint32_t keySizeFlags) override;

 protected:
  // name: the member's name in its failure texts ("SlEncoder").
  PackedTextEncoder(const GUID& classGuid, const WCHAR* name);

  // The key mask of the kept key width; the width 12 throws.
  void takeKeyMask();
  // The upper limit of the shift-left members: 0 and more than the key
  // mask throw.
  std::uint64_t upperLimitOf(const decore::str_t& text) const;
  // decore::Exception "<name> error: <what>" at the member's source.
  [[noreturn]] void fail(const WCHAR* what, int line) const;
  EncodingOutcome keyOf(const decore::gis_variant_t& value, std::uint64_t& key, decore::str_t& errorText) final;
  virtual std::uint64_t packedKeyOf(const decore::str_t& text) const = 0;

 private:
  const WCHAR* name_;
  std::uint64_t keyMask_ = 0;
};

class PostCodeEncoder final : public PackedTextEncoder {
 public:
  PostCodeEncoder() : PackedTextEncoder(kPostCodeEncoderGuid, u"PostCodeEncoder") {}

 private:
  bool initOwn(const decore::str_t& parameters) override;
  std::uint64_t packedKeyOf(const decore::str_t& text) const override;
};

class CharCodeEncoder final : public PackedTextEncoder {
 public:
  CharCodeEncoder() : PackedTextEncoder(kCharCodeEncoderGuid, u"CharCodeEncoder") {}
  void save(zefdb_utils::CBufferedFileWriter& file) override;
  void load(zefdb_utils::CCachedFileReader& file) override;

 private:
  bool initOwn(const decore::str_t& parameters) override;
  std::uint64_t packedKeyOf(const decore::str_t& text) const override;

  std::uint32_t characters_ = 0;
};

class SlEncoder final : public PackedTextEncoder {
 public:
  SlEncoder() : PackedTextEncoder(kSlEncoderGuid, u"SlEncoder") {}
  void save(zefdb_utils::CBufferedFileWriter& file) override;
  void load(zefdb_utils::CCachedFileReader& file) override;

 private:
  bool initOwn(const decore::str_t& parameters) override;
  std::uint64_t packedKeyOf(const decore::str_t& text) const override;

  std::uint64_t upperLimit_ = 0;
  std::uint32_t shift_ = 0;
};

class SlvEncoder final : public PackedTextEncoder {
 public:
  SlvEncoder() : PackedTextEncoder(kSlvEncoderGuid, u"SlvEncoder") {}
  void save(zefdb_utils::CBufferedFileWriter& file) override;
  void load(zefdb_utils::CCachedFileReader& file) override;

 private:
  bool initOwn(const decore::str_t& parameters) override;
  std::uint64_t packedKeyOf(const decore::str_t& text) const override;

  std::uint64_t upperLimit_ = 0;
};

}  // namespace zef2x0ixx

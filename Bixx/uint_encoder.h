// zef2x0ixx::UintEncoder: the key of a numeric field. Integers are taken as
// they are, cut to the key width; floats and numeric text are rounded to
// the nearest integer (floor(x + 0.5)) and refused as invalid when negative
// or beyond the key width (or not a number). encodeRecord goes by the
// field's type instead: integers above the signed 16- or 32-bit range are
// refused and negative ones pass with all 64 bits. Record: the
// parameterless one (class GUID, Vluint7 16, field id).
//   16-bit key: integer 70000 -> 4464; double 70000.0 -> invalid
//   32-bit key: 2.5 -> 3, 2.4 -> 2, text "12.7" -> 13, -0.2 -> invalid
#pragma once

#include "Bixx/encoder_frame.h"

namespace zef2x0ixx {

class UintEncoder final : public EncoderFrame {
 public:
  UintEncoder() : EncoderFrame(kUintEncoderGuid, u"Failed to get a value") {}

 private:
  bool initOwn(const decore::str_t& parameters) override;
  EncodingOutcome keyOf(const decore::gis_variant_t& value, std::uint64_t& key, decore::str_t& errorText) override;
  EncodingOutcome recordKeyOf(const decore::gis_variant_t& value, std::uint64_t& key,
                              decore::str_t& errorText) override;
  EncodingOutcome roundedKey(double x, std::uint64_t& key, decore::str_t& errorText) const;
};

}  // namespace zef2x0ixx

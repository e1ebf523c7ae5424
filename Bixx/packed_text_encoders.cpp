/*
 * Turns a text into an integer key by one of four packing schemes behind a shared frame. initOwn
 * reads a scheme's parameters and takes the key mask from the kept key width; keyOf then has the
 * scheme pack the text and cuts the result with that mask. The mask starts at 0, which would make
 * every key 0, so it has to be taken before the first key. An unsuitable field type or unreadable
 * parameter XML makes initOwn return false, while parameter values out of range throw.
 */
#include "Bixx/packed_text_encoders.h"

#include <algorithm>

#include "Bixx/parameter_xml.h"
#include "container/file_input.h"
#include "container/file_output.h"
#include "core/exception.h"
#include "platform/win/wide_to_number.h"

namespace zef2x0ixx {

namespace {

// C++ leaves a 64-bit shift by 64 or more undefined, and the shift can come from a parameter or a
// stored record, so it is tested first.
std::uint64_t shiftLeft(std::uint64_t key, std::uint32_t shift) { return shift >= 64 ? 0 : key << shift; }

// The shift-left packing of SlEncoder and SlvEncoder.
std::uint64_t shiftPacked(const decore::str_t& text, std::uint32_t shift, std::uint64_t upperLimit) {
  std::uint64_t key = 0;
  for (unsigned i = 0; i < text.length(); ++i) {
    // With a shift below 4 neighbouring characters overlap and are added with carry: "19" at shift
    // 3 gives 8 + 9 = 17.
    key = shiftLeft(key, shift) + (text[i] & 0x0F);
    // Tested after the addition, so the key that passed the limit is returned and later characters
    // are ignored: under "4;65535" both 123456 and 123457 give 0x12345.
    if (key > upperLimit) break;
  }
  return key;
}

std::int32_t signedOf(const decore::str_t& text) { return win::wcstol(text.c_str(), nullptr, 10); }

}  // namespace

// ---------------------------------------------------------------------------
// The frame of the family
// ---------------------------------------------------------------------------

PackedTextEncoder::PackedTextEncoder(const GUID& classGuid, const WCHAR* name)
    : EncoderFrame(classGuid, u"Failed to get a string value"), name_(name) {}

void PackedTextEncoder::fail(const WCHAR* what, int line) const {
  decore::str_t message(name_);
  message += u" error: ";
  message += what;
  decore::src_location_t(decore::str_t(u"Bixx\\") + name_, line).raise(message);
}

void PackedTextEncoder::takeKeyMask() {
  switch (keyWidth()) {
    case kKeySize16:
      keyMask_ = 0xFFFF;
      break;
    case kKeySize32:
      keyMask_ = 0xFFFFFFFF;
      break;
    case kKeySize64:
      keyMask_ = ~std::uint64_t(0);
      break;
    default:
      fail(u"Unknown key size flag value", __LINE__);
  }
}

// Needs the key mask already taken, as the limit is checked against it: 70000 throws with 16-bit
// keys. A text without a leading number converts to 0 and fails the zero test.
std::uint64_t PackedTextEncoder::upperLimitOf(const decore::str_t& text) const {
  const std::uint64_t limit = _wcstoui64(text.c_str(), nullptr, 10);
  if (limit == 0) fail(u"Invalid Encoder parameter string (UpperLimit is zero)", __LINE__);
  if (limit > keyMask_) fail(u"Invalid Encoder parameter string (UpperLimit is greater than max key)", __LINE__);
  return limit;
}

// The width must be kept before the mask is derived from it. The width 12 throws in between, so
// setInitialised is not reached.
bool PackedTextEncoder::setKeySize(std::uint32_t keySizeFlags) {
  setKeyWidth(keySizeFlags);
  takeKeyMask();
  setInitialised();
  return true;
}

EncodingOutcome PackedTextEncoder::keyOf(const decore::gis_variant_t& value, std::uint64_t& key, decore::str_t&) {
  // The mask keeps the low bits, hence the last characters packed: post code AB123 packs to
  // 0x4142123 and a 16-bit key keeps 0x2123.
  key = packedKeyOf(value.Get<decore::str_t>()) & keyMask_;
  return kKeyProduced;
}

// ---------------------------------------------------------------------------
// PostCodeEncoder
// ---------------------------------------------------------------------------

bool PostCodeEncoder::initOwn(const decore::str_t&) {
  if (fieldType() != kFieldText) return false;
  takeKeyMask();
  return true;
}

// A digit takes 4 bits and any other character 8, so different texts can share a key: "A" and "41"
// both give 0x41.
std::uint64_t PostCodeEncoder::packedKeyOf(const decore::str_t& text) const {
  std::uint64_t key = 0;
  const unsigned n = std::min(text.length(), 5u);
  for (unsigned i = 0; i < n; ++i) {
    WCHAR c = text[i];
    if (c >= u'0' && c <= u'9') {
      key = key * 16 + (c - u'0');
    } else {
      if (c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
      key = (key << 8) + c;
    }
  }
  return key;
}

// ---------------------------------------------------------------------------
// CharCodeEncoder
// ---------------------------------------------------------------------------

bool CharCodeEncoder::initOwn(const decore::str_t& parameters) {
  if (fieldType() != kFieldText) return false;
  decore::str_t text;
  if (!documentElementText(parameters, text)) return false;
  const std::int32_t n = signedOf(text);
  std::int32_t most = 0;
  switch (keyWidth()) {
    case kKeySize16:
      most = 2;
      break;
    case kKeySize32:
      most = 4;
      break;
    case kKeySize64:
      most = 8;
      break;
    default:
      takeKeyMask();  // throws for the width 12
  }
  // The limit is the key width in bytes, so 3 characters throw with 16-bit keys. 0 is accepted and
  // gives every text the key 0.
  if (n < 0 || n > most) fail(u"Too many characters required for that key size", __LINE__);
  characters_ = static_cast<std::uint32_t>(n);
  takeKeyMask();
  return true;
}

// Short texts are not padded, so keys do not follow alphabetical order: "B" gives 0x42, below "AA"
// with 0x4141. Case is kept, unlike in PostCodeEncoder.
std::uint64_t CharCodeEncoder::packedKeyOf(const decore::str_t& text) const {
  std::uint64_t key = 0;
  const unsigned n = std::min<unsigned>(text.length(), characters_);
  for (unsigned i = 0; i < n; ++i) key = key * 256 + text[i];
  return key;
}

void CharCodeEncoder::save(zefdb_utils::CBufferedFileWriter& file) {
  // The record head takes the byte length of the parameters after it, so a parameter added here
  // must be counted too, and read in load in the same order.
  writeRecordHead(file, vluint7Length(characters_));
  file.writeVluint7(characters_);
}

void CharCodeEncoder::load(zefdb_utils::CCachedFileReader& file) {
  readRecordHead(file);
  characters_ = static_cast<std::uint32_t>(file.readVluint7());
}

// ---------------------------------------------------------------------------
// SlEncoder
// ---------------------------------------------------------------------------

bool SlEncoder::initOwn(const decore::str_t& parameters) {
  if (fieldType() != kFieldText) return false;
  // Comes before upperLimitOf, which compares the limit with this mask.
  takeKeyMask();
  decore::str_t text;
  if (!documentElementText(parameters, text)) return false;
  decore::str_t shiftText;
  decore::str_t limitText;
  if (!text.split(u';', shiftText, limitText))
    fail(u"Invalid Encoder parameter string (number conversion failed)", __LINE__);
  // A negative number becomes a huge unsigned shift, for which shiftLeft drops the key built so
  // far at each character.
  shift_ = static_cast<std::uint32_t>(signedOf(shiftText));
  if (limitText.isEmpty()) fail(u"Invalid Encoder parameter string (no UpperLimit)", __LINE__);
  upperLimit_ = upperLimitOf(limitText);
  return true;
}

std::uint64_t SlEncoder::packedKeyOf(const decore::str_t& text) const { return shiftPacked(text, shift_, upperLimit_); }

void SlEncoder::save(zefdb_utils::CBufferedFileWriter& file) {
  writeRecordHead(file, vluint7Length(shift_) + vluint15Length(upperLimit_));
  file.writeVluint7(shift_);
  file.writeVluint15(upperLimit_);
}

void SlEncoder::load(zefdb_utils::CCachedFileReader& file) {
  readRecordHead(file);
  shift_ = static_cast<std::uint32_t>(file.readVluint7());
  upperLimit_ = file.readVluint15();
}

// ---------------------------------------------------------------------------
// SlvEncoder
// ---------------------------------------------------------------------------

bool SlvEncoder::initOwn(const decore::str_t& parameters) {
  if (fieldType() != kFieldText) return false;
  takeKeyMask();
  if (parameters.isEmpty()) return false;
  decore::str_t text;
  if (!documentElementText(parameters, text)) return false;
  upperLimit_ = upperLimitOf(text);
  return true;
}

// The shift depends on the length of the whole text: "12345" has 5 characters, so shift 3, and
// packs through 1, 10, 83 and 668 to 5349.
std::uint64_t SlvEncoder::packedKeyOf(const decore::str_t& text) const {
  const unsigned length = text.length();
  const std::uint32_t shift = length <= 4 ? 4 : length <= 6 ? 3 : length <= 8 ? 2 : 1;
  return shiftPacked(text, shift, upperLimit_);
}

// Only the limit is stored, since the shift is worked out anew from each text.
void SlvEncoder::save(zefdb_utils::CBufferedFileWriter& file) {
  writeRecordHead(file, vluint15Length(upperLimit_));
  file.writeVluint15(upperLimit_);
}

void SlvEncoder::load(zefdb_utils::CCachedFileReader& file) {
  readRecordHead(file);
  upperLimit_ = file.readVluint15();
}

}  // namespace zef2x0ixx

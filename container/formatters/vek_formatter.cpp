/*
 * Keeps what the formatter classes share: the class GUID, flags, offset, maximum size and
 * description of one field, and the common head of its serialized parameters. serialize and
 * convertColumnImpl reach the class-specific part through the virtual getParamsSize, writeParams
 * and getFieldType. Reading, sizing and writing the head all hinge on flag bit 0, which
 * setFieldParams keeps in step with offset_. The code page governs both the description's encoding
 * and the character width valueText works with, so setCodePage changes them together.
 */
#include "container/formatters/vek_formatter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "container/code_pages.h"
#include "core/exception.h"

namespace zefdb_utils {

// A word with an empty upper half is already a page number and comes back unchanged, 0 included.
// Otherwise number starts at 0, so that a conversion that stores nothing reads as no page.
std::uint32_t codePageNumber(std::uint32_t word) {
  if ((word >> 16) == 0) return word;
  UINT number = 0;
  toWindowsCodePage(word, number);
  return number;
}

namespace {

constexpr std::uint32_t kUtf16Le = 1023;
// Stored numbers and GUIDs are read as narrow text of this page.
constexpr std::uint32_t kNarrowTextPage = 437;

// The description as UTF-16 units, from its page. A formatter whose page is
// still undefined holds the description as it was given: the field name
// in UTF-16LE.
std::u16string descriptionUnits(const std::vector<BYTE>& description, std::uint32_t page) {
  if (description.empty()) return {};
  if (page == 0 || page == kUtf16Le) {
    // Halving drops an odd last byte: 7 bytes give 3 units, and the copy below takes 6.
    std::u16string units(description.size() / 2, u'\0');
    std::memcpy(units.data(), description.data(), 2 * units.size());
    return units;
  }
  const int size = static_cast<int>(description.size());
  std::u16string units(description.size() + 1, u'\0');
  const int bytes = codePageToUtf16(description.data(), page, units.data(), size, size);
  // The returned byte count includes the terminator: 10 bytes are 5 units, of which 4 are kept. A
  // result of 0 would give -1, which max turns into an empty text.
  units.resize(std::max(bytes / 2 - 1, 0));  // without the terminator
  return units;
}

// The units in a page, without a terminator; nothing for a page that
// converts nothing.
std::vector<BYTE> encodeUnits(const std::u16string& units, std::uint32_t page) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(units.data());
  const int size = static_cast<int>(2 * units.size());
  if (page == kUtf16Le || size == 0) return std::vector<BYTE>(bytes, bytes + size);
  const int measured = convertCodePage(bytes, kUtf16Le, nullptr, page, size, 0);
  if (measured <= 0) return {};
  std::vector<BYTE> encoded(measured);
  convertCodePage(bytes, kUtf16Le, encoded.data(), page, size, measured);
  // The terminator is as wide as one character of the target page. An unknown width counts as 1,
  // and the min below keeps the erase inside a result shorter than that.
  const int width = codePageCharWidth(codePageNumber(page));
  // The terminator off by erase, which cannot grow the vector as a resize
  // could for all the compiler knows (it warns of a huge fill).
  const std::size_t terminator = std::min<std::size_t>(encoded.size(), width > 0 ? width : 1);
  encoded.erase(encoded.end() - static_cast<std::ptrdiff_t>(terminator), encoded.end());
  return encoded;
}

}  // namespace

VekFormatter::VekFormatter(const GUID& guid, std::uint32_t codePage, std::uint32_t flags, std::uint32_t maxSize)
    : codePage_(codePage), guid_(guid), flags_(flags), maxSize_(maxSize), charWidth_(widthOf(codePage)) {
  // Stored decimal texts may use either separator; atof reads the locale's.
  const bool pointLocale = std::atof("0.25") == 0.25;
  // In a comma locale atof stops at the point and returns 0, so pointLocale is false and the comma
  // becomes the local separator.
  localDecimal_ = pointLocale ? '.' : ',';
  foreignDecimal_ = pointLocale ? ',' : '.';
}

std::uint32_t VekFormatter::release() {
  // The count is held in a local because no member may be read once the object has deleted itself.
  const std::uint32_t left = --refCount_;
  if (left == 0) delete this;
  return left;
}

void VekFormatter::setFieldParams(bool nullable, std::int32_t offset, GUID physFieldGuid, std::uint32_t maxSize) {
  setFlag(kFlagNullable, nullable);
  offset_ = static_cast<std::uint32_t>(offset);
  // An offset of 0 clears the bit, and the head then leaves the offset out altogether; readParams
  // restores it as 0.
  setFlag(kFlagOffset, offset != 0);
  physGuid_ = physFieldGuid;
  maxSize_ = maxSize;
}

std::int32_t VekFormatter::getFieldInfo(VekFieldInfo* info) const {
  info->type = static_cast<std::int32_t>(getFieldType());
  info->nullable = isNullable();
  info->valueSize = info->secondSize = info->precision = info->shapeType = -1;
  info->nullValue.reset();
  info->physFieldGuid = physGuid_;
  return -1;
}

std::int32_t VekFormatter::compareParams(const IVekFormatter9x0* other) {
  lastMessage_ = decore::str_t();
  // The cast gives null both for a null argument and for an implementation not derived from
  // VekFormatter. The message was cleared before, so a successful comparison leaves it empty.
  const auto* that = dynamic_cast<const VekFormatter*>(other);
  if (that == nullptr || !IsEqualGUID(guid_, that->guid_)) {
    fail(u"different formatters");
    return -1;
  }
  if (version_ != that->version_) {
    fail(u"different versions");
    return -1;
  }
  return 0;
}

std::int32_t VekFormatter::mergeParams(const IVekFormatter9x0* other) { return compareParams(other) == 0 ? 0 : -1; }

std::int32_t VekFormatter::mergeFlags(const IVekFormatter9x0* other) {
  if (compareParams(other) != 0) return -1;
  flags_ |= other->getFlags();
  return 0;
}

// The comparison must come first: its type check is what makes the static_cast valid, and an
// override of compareParams has to keep that check. Sizes 20 and 50 merge to 50.
std::int32_t VekFormatter::mergeSizeAndNullable(const IVekFormatter9x0* other) {
  if (compareParams(other) != 0) return -1;
  const auto& that = static_cast<const VekFormatter&>(*other);
  maxSize_ = std::max(maxSize_, that.maxSize_);
  if (!isNewFormat()) flags_ |= that.flags_ & kFlagNullable;
  return 0;
}

std::uint32_t VekFormatter::getValue(const VekColumn*, decore::gis_variant_t& value) {
  value.reset();
  return 0;
}

void VekFormatter::setParamBlob(const BYTE* bytes, std::uint32_t length) { description_.assign(bytes, bytes + length); }

std::uint32_t VekFormatter::getSerializedSize() const {
  return static_cast<std::uint32_t>(description_.size()) + getParamsSize();
}

// The size of the buffer comes from getSerializedSize, so getParamsSize must match exactly what
// writeParams writes. The buffer has to outlive the use of info, which takes no copy.
void VekFormatter::serialize(SpecInfo* info, BYTE* buffer) {
  if (!description_.empty()) std::memcpy(buffer, description_.data(), description_.size());
  info->descriptionLength = static_cast<std::int32_t>(description_.size());
  info->description = buffer;
  info->formatterGuid = guid_;
  info->paramsLength = static_cast<std::int32_t>(getParamsSize());
  info->params = buffer + description_.size();
  writeParams(info->params);
}

void VekFormatter::setCodePage(std::uint32_t codePage) {
  // The old page is needed to decode the description after codePage_ has been overwritten. If it
  // was 0, the bytes are taken as UTF-16LE.
  const std::uint32_t from = codePage_;
  codePage_ = codePage;
  recodeDescription(from, codePage);
  charWidth_ = widthOf(codePage);
  if (codePage == 0) throwCodePageUndefined();
}

void VekFormatter::recodeDescription(std::uint32_t from, std::uint32_t to) {
  description_ = encodeUnits(descriptionUnits(description_, from), to);
}

std::int32_t VekFormatter::readParams(ParamReader& in, const GUID* physFieldGuid) {
  flags_ = static_cast<std::uint32_t>(in.vluint7());
  if (physFieldGuid != nullptr) {
    physGuid_ = *physFieldGuid;
    // The stored GUID is passed over even when it is not used, since the reader must stand at the
    // offset or the class part next.
    in.skip(sizeof(GUID));
  } else {
    in.raw(&physGuid_, sizeof(GUID));
  }
  offset_ = (flags_ & kFlagOffset) ? static_cast<std::uint32_t>(in.vluint7()) : 0;
  return 0;
}

bool VekFormatter::convertColumnImpl(VekColumn* source, VekColumn* destination) {
  destination->shapes.clear();
  if (source->type == kVekShape) destination->data = decore::blob_t();
  destination->count = source->count;
  // Copying the flags brings the null-byte bit along exactly when the source has it; fillValues
  // relies on this, as it sets the bit but does not clear it.
  destination->flags = source->flags;
  destination->type = getFieldType();
  if ((source->flags & kVekColumnNoValues) == 0) return false;
  destination->data = decore::blob_t();
  return true;
}

// The type stays that of the source, not getFieldType(). Count and value size must travel with the
// data, because nullBytes() finds the null bytes at count * valueSize.
void VekFormatter::shareColumn(const VekColumn& source, VekColumn* destination) {
  destination->type = source.type;
  destination->count = source.count;
  destination->valueSize = source.valueSize;
  destination->flags = source.flags;
  destination->shapes.clear();
  destination->data = source.data;
}

// Must agree with writeHead byte for byte. Flags 5 with offset 4 take 1 + 16 + 1 = 18 bytes.
std::uint32_t VekFormatter::headSize() const {
  return vluint7Size(flags_) + sizeof(GUID) + ((flags_ & kFlagOffset) ? vluint7Size(offset_) : 0);
}

BYTE* VekFormatter::writeHead(BYTE* out) const {
  out = putVluint7(out, flags_);
  out = putRaw(out, &physGuid_, sizeof(GUID));
  if (flags_ & kFlagOffset) out = putVluint7(out, offset_);
  return out;
}

void VekFormatter::throwCodePageUndefined() {
  decore::src_location_t(u"container\\VekFormatter", __LINE__).raise(u"codePage is undefined");
}

std::int32_t VekFormatter::widthOf(std::uint32_t codePage) {
  return codePage == 0 ? 0 : codePageCharWidth(codePageNumber(codePage));
}

std::int32_t VekFormatter::charWidth() {
  // A width below 1 is looked up again on each call, so a failed lookup is not remembered as
  // final.
  if (charWidth_ < 1) charWidth_ = widthOf(codePage_);
  if (charWidth_ < 1) throwCodePageUndefined();
  return charWidth_;
}

const char* VekFormatter::valueText(const VekTextEntry& entry) {
  const std::int64_t width = charWidth();
  // Signed 64-bit arithmetic lets an offset beyond the entry come out negative: length 0 at offset
  // 4 gives -4, which the next test takes as no text. In 32 bits the unsigned offset_ would wrap
  // it to a huge length.
  const std::int64_t length = std::int64_t{entry.length} - offset_;
  if (length < width) return nullptr;
  const BYTE* text = entry.bytes + offset_;
  if (width == 1) {
    // The length still counts the terminator, hence the minus 1: a 7-byte entry at offset 2 leaves
    // 5 bytes and yields 4 characters, or fewer when maxSize_ is smaller. A maxSize_ of 0 yields
    // null.
    const std::int64_t n = std::min<std::int64_t>(length - 1, maxSize_);
    if (n <= 0) return nullptr;
    scratch_.assign(text, text + n);
    scratch_.push_back('\0');
  } else {
    const int n = codePageStrLen(text, codePageNumber(codePage_), static_cast<int>(length));
    if (n < width) return nullptr;
    // One narrow character per unit at most, and the terminator.
    scratch_.resize(static_cast<std::size_t>(n) + 1);
    const int size = convertCodePage(text, codePage_, scratch_.data(), kNarrowTextPage, n, n + 1);
    if (size == 0) return nullptr;
    scratch_.resize(static_cast<std::size_t>(size));
  }
  std::replace(scratch_.begin(), scratch_.end(), foreignDecimal_, localDecimal_);
  return scratch_.data();
}

}  // namespace zefdb_utils

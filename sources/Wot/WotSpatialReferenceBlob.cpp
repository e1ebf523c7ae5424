/*
 * Serializes a host spatial reference into a little-endian byte blob and parses such a blob back.
 * Writing asks the host for the text form, the resolution values and the tolerances, and appends
 * them through a BlobWriter that checks the remaining capacity before it hands out bytes. Reading
 * walks the same sequence through a BlobReader, which checks the remaining bytes and names the
 * part that is cut short. In both directions the flags byte decides which doubles are present, so
 * a change to the order or size of a part has to be made in both functions together.
 */
#include "sources/Wot/WotSpatialReferenceBlob.h"

#include <bit>
#include <cstring>

#include "core/exception.h"
#include "platform/win/com_wrappers.h"

namespace wot_connection {

namespace {

constexpr const WCHAR* kSource = u"sources\\Wot\\WotSpatialReferenceBlob";
// The length is stored as a u16, so this is the largest value that survives the cast in
// writeSpatialReferenceBlob.
constexpr LONG kMaxTextBytes = 0xFFFF;
constexpr std::uint8_t kXY = 1, kM = 2, kZ = 4;

[[noreturn]] void raiseTextTooLong(LONG bytes) {
  decore::str_t text;
  text.format(
      u"Spatial reference text of %ld bytes does not fit the raster field's spatial reference (at most "
      u"65535 bytes)",
      bytes);
  decore::src_location_t(kSource, __LINE__).raise(text);
}

[[noreturn]] void raiseBlobTooLarge(std::size_t needed, std::size_t capacity) {
  decore::str_t text;
  text.format(u"Spatial reference blob of %u bytes does not fit its buffer of %u bytes", static_cast<unsigned>(needed),
              static_cast<unsigned>(capacity));
  decore::src_location_t(kSource, __LINE__).raise(text);
}

[[noreturn]] void raiseBroken(const char* what, std::size_t offset, std::size_t size) {
  decore::str_t text;
  text.format("Spatial reference blob: %s at offset %u of %u bytes", what, static_cast<unsigned>(offset),
              static_cast<unsigned>(size));
  decore::src_location_t(kSource, __LINE__).raise(text);
}

bool has(VARIANT_BOOL flag) { return flag != VARIANT_FALSE; }

class BlobWriter {
 public:
  BlobWriter(BYTE* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  BYTE* reserve(std::size_t bytes) {
    // size_ never exceeds capacity_, so the subtraction can't wrap, whereas size_ + bytes could
    // for a huge request.
    if (bytes > capacity_ - size_) raiseBlobTooLarge(size_ + bytes, capacity_);
    BYTE* at = buffer_ + size_;
    size_ += bytes;
    return at;
  }
  void putU16(std::uint16_t value) {
    BYTE* at = reserve(2);
    // The low byte goes first and is written singly, so neither the machine's byte order nor the
    // buffer's alignment matters: 0x0104 becomes 04 01.
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
  }
  void putU8(std::uint8_t value) { *reserve(1) = value; }
  void putDouble(double value) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    BYTE* at = reserve(8);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<BYTE>(bits >> (8 * i));
  }
  std::size_t size() const { return size_; }

 private:
  BYTE* buffer_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

class BlobReader {
 public:
  BlobReader(const BYTE* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  const BYTE* take(std::size_t count, const char* what) {
    // Compared with what is left rather than by adding to offset_, which could overflow; offset_
    // stays at or below size_.
    if (count > size_ - offset_) raiseBroken(what, offset_, size_);
    const BYTE* at = bytes_ + offset_;
    offset_ += count;
    return at;
  }
  std::uint16_t u16(const char* what) {
    const BYTE* at = take(2, what);
    // The shift binds tighter than the or: bytes 04 01 give 0x04 | 0x0100 = 0x0104.
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
  }
  double f64(const char* what) {
    const BYTE* at = take(8, what);
    std::uint64_t bits = 0;
    // Each byte is widened to 64 bits before the shift, because a promoted int could not be
    // shifted by up to 56.
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{at[i]} << (8 * i);
    return std::bit_cast<double>(bits);
  }
  void expectEnd() {
    if (offset_ != size_) raiseBroken("bytes after the blob's end", offset_, size_);
  }

 private:
  const BYTE* bytes_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace

// An exception part way leaves the parts already written in the buffer; the returned size is what
// tells that the blob is whole.
std::size_t writeSpatialReferenceBlob(host::IHostSpatialReference* reference, BYTE* buffer, std::size_t capacity) {
  win::ComPtr<host::IVornSpatialReference> exporter = win::queryInterface<host::IVornSpatialReference>(reference);
  LONG textBytes = 0;
  win::checkCall(win::require(exporter)->get_ExportSize(&textBytes));
  // Checked before the casts below, which would turn a negative or oversized length into a
  // plausible one.
  if (textBytes < 0 || textBytes > kMaxTextBytes) raiseTextTooLong(textBytes);
  BlobWriter out(buffer, capacity);
  out.putU16(static_cast<std::uint16_t>(textBytes));
  // Reserved before the export, so a buffer too small for the text raises before the host produces
  // it.
  BYTE* text = out.reserve(static_cast<std::size_t>(textBytes));
  // The export writes into 16-bit units; the blob's text need not be
  // aligned for them.
  std::vector<WCHAR> exported(static_cast<std::size_t>(textBytes) / sizeof(WCHAR) + 1, 0);
  // The zeroed vector has at least textBytes bytes, also for an odd length: 5 gives 5 / 2 + 1 = 3
  // units, 6 bytes. Units the host leaves untouched reach the blob as zeros.
  win::checkCall(exporter->ExportText(textBytes, exported.data()));
  std::memcpy(text, exported.data(), static_cast<std::size_t>(textBytes));

  VARIANT_BOOL hasXY = VARIANT_FALSE, hasM = VARIANT_FALSE, hasZ = VARIANT_FALSE;
  win::checkCall(reference->get_HasXYResolutionInfo(&hasXY));
  win::checkCall(reference->get_HasMResolutionInfo(&hasM));
  win::checkCall(reference->get_HasZResolutionInfo(&hasZ));
  // XY and Z without M, for example, give 1 | 4 = 5.
  out.putU8(static_cast<std::uint8_t>((has(hasXY) ? kXY : 0) | (has(hasM) ? kM : 0) | (has(hasZ) ? kZ : 0)));
  if (has(hasXY)) {
    double falseX, falseY, scale;
    win::checkCall(reference->GetXYResolutionInfo(&falseX, &falseY, &scale));
    for (double value : {falseX, falseY, scale}) out.putDouble(value);
  }
  if (has(hasM)) {
    double falseM, scale;
    win::checkCall(reference->GetMResolutionInfo(&falseM, &scale));
    for (double value : {falseM, scale}) out.putDouble(value);
  }
  if (has(hasZ)) {
    double falseZ, scale;
    win::checkCall(reference->GetZResolutionInfo(&falseZ, &scale));
    for (double value : {falseZ, scale}) out.putDouble(value);
  }
  // The tolerance interface is asked for only when a flag is set, so a reference without
  // resolution info can be written even if it lacks that interface.
  if (has(hasXY) || has(hasM) || has(hasZ)) {
    win::ComPtr<host::IHostSRTolerance> tolerances = win::queryInterface<host::IHostSRTolerance>(reference);
    double tolerance = 0;
    if (has(hasXY)) {
      win::checkCall(win::require(tolerances)->get_XYTolerance(&tolerance));
      out.putDouble(tolerance);
    }
    if (has(hasM)) {
      win::checkCall(win::require(tolerances)->get_MTolerance(&tolerance));
      out.putDouble(tolerance);
    }
    if (has(hasZ)) {
      win::checkCall(win::require(tolerances)->get_ZTolerance(&tolerance));
      out.putDouble(tolerance);
    }
  }
  return out.size();
}

SpatialReferenceBlob readSpatialReferenceBlob(const BYTE* bytes, std::size_t size) {
  BlobReader in(bytes, size);
  SpatialReferenceBlob blob;
  std::uint16_t textBytes = in.u16("text length");
  const BYTE* text = in.take(textBytes, "text");
  blob.text.assign(text, text + textBytes);
  blob.flags = *in.take(1, "flags");
  // The reader has already moved past the flags byte, so its offset is computed anew: after a text
  // of 4 bytes it is 2 + 4 = 6.
  if (blob.flags & ~(kXY | kM | kZ)) raiseBroken("unknown flag bits", 2 + textBytes, size);
  if (blob.flags & kXY) {
    for (double& value : blob.xy) value = in.f64("XY values");
  }
  if (blob.flags & kM) {
    for (double& value : blob.m) value = in.f64("M values");
  }
  if (blob.flags & kZ) {
    for (double& value : blob.z) value = in.f64("Z values");
  }
  if (blob.flags & kXY) blob.xyTolerance = in.f64("XY tolerance");
  if (blob.flags & kM) blob.mTolerance = in.f64("M tolerance");
  if (blob.flags & kZ) blob.zTolerance = in.f64("Z tolerance");
  in.expectEnd();
  return blob;
}

}  // namespace wot_connection

/*
 * Decodes the arrays and record-id sets of an .ixx file and checks that each has the size, order
 * and form its flags call for. Compressed data passes through decodeCompressed, which also reports
 * where the stream ended; array readers compare that with the expected end, while readIdSet hands
 * it back to the caller. Fixed-width arrays are assembled byte by byte. Mismatches are reported
 * through ixx_fault with the caller's name for the structure.
 */
#include "Bixx/tests/ixx_arrays.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>

#include "Bixx/tests/ixx_reader_errors.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/zef_reader_common.h"

namespace ixx_test::ixx_detail {
namespace {

constexpr u64 kMaxU64 = std::numeric_limits<u64>::max();

// `end` is an offset in the file, not in the array: the first byte after the stream.
struct Decoded {
  std::vector<u64> values;
  u64 end;
};

// `count` values of a compressed array from `begin`, ending at a byte at or
// before `limit`.
Decoded decodeCompressed(FileBytes file, u64 begin, u64 limit, u64 count, std::uint32_t flags,
                         const std::string& where) {
  const bool wide = flags & keysize::kNumlen64;
  // The reader sees only the bytes up to limit, so a damaged stream cannot run on into the next
  // structure.
  zefdb::BitReader in(file.subspan(begin, limit - begin), wide ? "NUMLEN64 array" : "NUMLEN32 array");
  Decoded out;
  std::optional<u64> nullAt;
  try {
    zefdb::NumlenDecoder coder(in, {wide ? zefdb::NumlenWidth::bits64 : zefdb::NumlenWidth::bits32, zefdb::Layout::v2});
    constexpr u64 kChunk = 512;
    std::int64_t values[kChunk];
    std::uint8_t nulls[kChunk];
    // Decodes in chunks of up to 512, so 1000 values take 512 and then 488. The vector grows with
    // what was really decoded; nothing is reserved for a count that may be wrong.
    for (u64 done = 0; done < count && !nullAt; done += kChunk) {
      const std::size_t n = std::min(kChunk, count - done);
      coder.decodeInto(in, {values, n}, {nulls, n});
      for (std::size_t i = 0; i < n && !nullAt; ++i) {
        if (nulls[i]) nullAt = done + i;
        // A 32-bit column holds the low 32 bits, which come back sign-extended.
        out.values.push_back(wide ? u64(values[i]) : u64(std::uint32_t(values[i])));
      }
    }
    if (!nullAt) in.alignToByte();
  } catch (const zefdb::CorruptStream& e) {
    ixx_fault::compressedArray(where, begin, e.what());
  }
  if (nullAt) ixx_fault::compressedNull(where, *nullAt);
  out.end = begin + in.bytePosition();
  return out;
}

// The width in bytes: flags 0x404 keep 4 under the mask 0x0C, so keys take 4 bytes. A pattern that
// matches no case is a fault.
unsigned fixedKeyWidth(std::uint32_t flags) {
  switch (flags & keysize::kKeyWidth) {
    case keysize::kKeyWidth16:
      return 2;
    case keysize::kKeyWidth32:
      return 4;
    case keysize::kKeyWidth64:
      return 8;
  }
  ixx_fault::keyWidthNotAllowed(flags);
}

void checkAscending(const std::vector<u64>& ids, const std::string& where) {
  for (std::size_t i = 1; i < ids.size(); ++i) {
    // Equal neighbours fail too, so a set holds no id twice.
    if (ids[i] <= ids[i - 1]) ixx_fault::notAscending(where, "id", i, ids[i], ids[i - 1]);
  }
}

// count x (bytes of the last id, at least 1) + 40; the range it is compared
// with counts ids, not bytes, as the writer compares them.
u64 setEstimate(u64 count, u64 last) {
  // Zero needs the separate case: its bit width is 0, which would give 0 bytes and a division by
  // zero below. A last id of 256 has 9 bits and takes 2 bytes. A product too large for 64 bits
  // becomes the maximum.
  const u64 bytes = last < 256 ? 1 : (std::bit_width(last) + 7) / 8;
  return count > (kMaxU64 - 40) / bytes ? kMaxU64 : count * bytes + 40;
}

// Marker 2 done: first id, then bits up to the byte of the last id.
IdSet readBitmap(FileBytes file, u64 begin, u64 limit, u64 count, const std::string& where) {
  zefdb::zef_detail::ByteCursor in(file, begin + 1, limit);
  const u64 first = in.vluint7(zefdb::Where{where.c_str()});
  IdSet set{IdSetForm::bitmap, {first}, 0};
  const u64 bitmapAt = in.pos();
  u64 at = bitmapAt;
  // The first id is stored outside the bitmap and already counts, so a set of one id reads no
  // bitmap byte. For 02 05 09 the first id is 5, and bits 0 and 3 of 09 add 5 + 1 + 0 = 6 and 5 +
  // 1 + 3 = 9.
  while (set.ids.size() < count) {
    if (at == limit) ixx_fault::bitmapShort(where, bitmapAt, set.ids.size() - 1, count - 1, limit);
    const unsigned byte = file[at];
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (!(byte >> bit & 1)) continue;
      // The rest of the byte is still scanned once the count is reached, so a surplus bit there is
      // a fault and not ignored.
      if (set.ids.size() == count) ixx_fault::bitmapTail(where, at, byte);
      const u64 index = (at - bitmapAt) * 8 + bit;
      // Tested by subtraction, because first + 1 + index could itself wrap around.
      if (first > kMaxU64 - 1 - index) ixx_fault::bitmapIdOverflow(where, first, index);
      set.ids.push_back(first + 1 + index);
    }
    ++at;
  }
  set.end = at;
  return set;
}

}  // namespace

std::vector<u64> readCompressedArray(FileBytes file, u64 begin, u64 end, u64 count, std::uint32_t flags,
                                     const std::string& where) {
  Decoded decoded = decodeCompressed(file, begin, end, count, flags, where);
  // The decoder stops after count values wherever that is, so bytes left over before the next part
  // show up only here.
  if (decoded.end != end) ixx_fault::partEnd(where, "the compressed values", decoded.end, "the next part", end);
  return std::move(decoded.values);
}

std::vector<u64> readArray(FileBytes file, u64 begin, u64 end, u64 count, ArrayKind kind, std::uint32_t flags,
                           const std::string& where) {
  if (flags & keysize::kCompressedArrays) return readCompressedArray(file, begin, end, count, flags, where);
  const unsigned width = kind == ArrayKind::numbers ? 4 : fixedKeyWidth(flags);
  const u64 size = end - begin;
  // Dividing the size avoids count * width, which could overflow for a damaged count and match by
  // accident.
  if (size % width != 0 || size / width != count) ixx_fault::fixedArraySize(where, count, width, begin, end);
  std::vector<u64> values(count);
  for (u64 i = 0; i < count; ++i) {
    const std::uint8_t* at = file.data() + begin + i * width;
    u64 value = 0;
    // Lowest byte first: 34 12 00 00 gives 0x1234.
    for (unsigned k = 0; k < width; ++k) value |= u64(at[k]) << (8 * k);
    values[i] = value;
  }
  return values;
}

// Expects a count of at least 1, as the form checks use the first and last id. Without kBitmapSets
// there is no marker byte and the stream starts at begin.
IdSet readIdSet(FileBytes file, u64 begin, u64 limit, u64 count, std::uint32_t flags, const std::string& where) {
  if (!(flags & keysize::kBitmapSets)) {
    Decoded decoded = decodeCompressed(file, begin, limit, count, flags, where);
    checkAscending(decoded.values, where);
    return {IdSetForm::compressed, std::move(decoded.values), decoded.end};
  }
  if (begin == limit) zefdb::zef_fault::truncated(zefdb::Where{where.c_str()}, begin, 1, limit);
  const unsigned marker = file[begin];
  const bool exact = flags & keysize::kExactSetSize;
  if (marker == 1) {
    Decoded decoded = decodeCompressed(file, begin + 1, limit, count, flags, where);
    checkAscending(decoded.values, where);
    const u64 range = decoded.values.back() - decoded.values.front();
    // The exact size leaves out the marker byte and is taken in bits, one bitmap bit per id in the
    // range.
    const u64 estimate = exact ? (decoded.end - begin - 1) * 8 : setEstimate(count, decoded.values.back());
    // A range within the estimate belongs in a bitmap: {5, 6, 9} has range 4 and estimate 3 x 1 +
    // 40 = 43, so the compressed form is refused.
    if (range <= estimate) {
      ixx_fault::setForm(where, false, range, estimate, exact ? "compressed size in bits" : "estimate");
    }
    return {IdSetForm::markedCompressed, std::move(decoded.values), decoded.end};
  }
  if (marker != 2) ixx_fault::setMarker(where, begin, marker);
  IdSet set = readBitmap(file, begin, limit, count, where);
  // With 0x01 the writer compared the compressed size, which a reader does
  // not have without compressing.
  const u64 range = set.ids.back() - set.ids.front();
  if (!exact && range > setEstimate(count, set.ids.back())) {
    ixx_fault::setForm(where, true, range, setEstimate(count, set.ids.back()), "estimate");
  }
  return set;
}

}  // namespace ixx_test::ixx_detail

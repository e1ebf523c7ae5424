/*
 * Folds the logical values of a record, left to right, into the one value its physical field
 * stores. packFieldGroup runs the rows and carries three things from one packValue call to the
 * next: the packed value so far, the null mask and the byte offset of the next field. A packed
 * value that is still null means that every earlier field was null, and the leading slots are made
 * up once a value arrives. After the last field, appendNullFlags closes a partly null text record.
 * Integers, text units and the mask are copied as they lie in memory, so the little-endian layout
 * rests on a little-endian host.
 */
#include "sources/compress/GpZefFieldGroupPacking.h"

#include <algorithm>
#include <cstring>

#include "Compressor/compressor_guids.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/GpZefDataCompressorErrors.h"
#include "sources/compress/MemoryTable.h"

namespace gpzefcompress {

namespace {

using namespace zefdb_utils;
namespace info = gpzef::CompressorsInfo;

// Chooses the packing: text is padded to field offsets and gets a trailer, integers take 4-byte
// slots without one, and `other` can hold a lone field only.
enum class GroupKind { text, integers, other };

GroupKind groupKindOf(const GUID& guid) {
  if (info::isAnyOf(guid, {kSymbolCompressorGuid, kRleSymbolCompressorGuid, kSepSymbolCompressorGuid,
                           kWordCompressorGuid, kRleWordCompressorGuid}))
    return GroupKind::text;
  if (info::isAnyOf(guid, {kZipsCompressorGuid, kRangeCompressorGuid})) return GroupKind::integers;
  return GroupKind::other;
}

std::int32_t nullIntegerOf(const VekParamSet& parameters) {
  // Keeps the low 32 bits: 0x7FFFFFFF stays as it is, while 0x7FFFFFFFFFFFFFFF becomes 0xFFFFFFFF,
  // that is -1.
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(parameters.intNullValue));
}

// blob_t::resize leaves new bytes as they come: every growth here fills
// them.
void appendBytes(decore::blob_t& blob, const void* bytes, std::size_t count) {
  std::uint32_t at = blob.size();
  blob.resize(at + static_cast<std::uint32_t>(count));
  // With a count of 0, `at` equals the size and there is no byte to point at.
  if (count != 0) std::memcpy(blob.bufferAt(at), bytes, count);
}

void zeroExtend(decore::blob_t& blob, std::int64_t length) {
  std::uint32_t at = blob.size();
  // A blob already long enough is left whole, so text wider than its slot is not cut here.
  if (length <= at) return;
  blob.resize(static_cast<std::uint32_t>(length));
  std::memset(blob.bufferAt(at), 0, static_cast<std::size_t>(length - at));
}

void appendUtf16(decore::blob_t& blob, const decore::str_t& text) {
  // length() counts 16-bit units, hence the factor 2; no terminator is stored.
  appendBytes(blob, text.c_str(), 2 * std::size_t(text.length()));
}

// `count` null integers: the slots of the leading null fields.
decore::blob_t nullIntegers(std::size_t count, std::int32_t nullInteger) {
  decore::blob_t blob;
  for (std::size_t i = 0; i < count; ++i) appendBytes(blob, &nullInteger, 4);
  return blob;
}

void appendInteger(decore::gis_variant_t& acc, const decore::gis_variant_t& value, std::int32_t nullInteger) {
  std::int32_t x = value.IsNull() ? nullInteger : value.Get<int>();
  // The packed value is a plain integer until the second field turns it into bytes. From then on
  // it grows in place: 7 and then 5 give 07 00 00 00 05 00 00 00.
  if (decore::blob_t* bytes = acc.GetPtr<decore::blob_t>()) {
    appendBytes(*bytes, &x, 4);
    return;
  }
  std::int32_t y = acc.IsNull() ? nullInteger : acc.Get<int>();
  decore::blob_t pair;
  appendBytes(pair, &y, 4);
  appendBytes(pair, &x, 4);
  acc = pair;
}

void appendText(decore::gis_variant_t& acc, std::int64_t offset, const decore::gis_variant_t& value) {
  // Padding to the offset fills the rest of the previous slot and any null fields in between. With
  // widths 3 and 2, the second text starts at byte 6 even if the first is one character long.
  decore::blob_t bytes = toFixedBlob(acc, offset);
  appendUtf16(bytes, value.Get<decore::str_t>());
  acc = bytes;
}

}  // namespace

decore::blob_t toFixedBlob(const decore::gis_variant_t& value, std::int64_t length) {
  decore::blob_t bytes;
  if (const decore::str_t* text = value.GetPtr<decore::str_t>()) {
    appendUtf16(bytes, *text);
  } else if (const decore::blob_t* blob = value.GetPtr<decore::blob_t>()) {
    bytes = *blob;
  }
  zeroExtend(bytes, length);
  return bytes;
}

void packValue(decore::gis_variant_t& acc, std::uint32_t& mask, std::int64_t& offset, std::size_t k,
               const decore::gis_variant_t& value, const gpzefparams::PhysicalField& field,
               const VekParamSet& parameters) {
  const GUID& guid = field.getCompressor().getGuid();
  // The mask has 32 bits, so k must stay below 32.
  const std::uint32_t bit = std::uint32_t{1} << k;
  // The first value is stored unconverted, so a lone field keeps its own type whatever the
  // compressor.
  if (k == 0) {
    acc = value;
    if (value.IsNull()) mask |= bit;
  } else if (value.IsNull() && acc.IsNull()) {
    // Nothing is appended yet: a later value restores the skipped slots from the offset (text) or
    // from k (integers), and without one the record stays null.
    mask |= bit;
  } else if (!value.IsNull()) {
    switch (groupKindOf(guid)) {
      case GroupKind::text:
        appendText(acc, offset, value);
        break;
      case GroupKind::integers:
        if (acc.IsNull()) acc = nullIntegers(k, nullIntegerOf(parameters));
        appendInteger(acc, value, nullIntegerOf(parameters));
        break;
      case GroupKind::other:
        data_fault::unknownGroupCompressor(field.toString());
    }
  } else {
    mask |= bit;
    switch (groupKindOf(guid)) {
      case GroupKind::text:
        // Pads only up to the start of this null field. Its own zero bytes come when the next
        // value pads to the offset advanced below.
        acc = toFixedBlob(acc, offset);
        break;
      case GroupKind::integers:
        appendInteger(acc, value, nullIntegerOf(parameters));
        break;
      case GroupKind::other:
        data_fault::unknownGroupCompressorOnNull(field.toString());
    }
  }
  // Null fields advance the offset too, since their slots exist all the same.
  offset += info::getValueSize(guid, field.getLogicalField(k));
}

void appendNullFlags(decore::gis_variant_t& acc, std::uint32_t mask, const gpzefparams::PhysicalField& field,
                     const VekParamSet& parameters) {
  if (groupKindOf(field.getCompressor().getGuid()) != GroupKind::text) return;
  const std::size_t atomSize = parameters.atomSize;
  // Three fields with an atomSize of 2 give n = 2 / 16 + 1 = 1, so 2 mask bytes; twenty give n = 2
  // and 4 bytes. The copy is capped at the mask's own 4 bytes.
  const std::size_t n = (field.getLogicalFieldCount() - 1) / (8 * atomSize) + 1;
  decore::blob_t bytes = toFixedBlob(acc, 0);
  zeroExtend(bytes, bytes.size() + atomSize);
  appendBytes(bytes, &mask, std::min<std::size_t>(2 * n, sizeof mask));
  acc = bytes;
}

void packFieldGroup(MemoryTable& table, std::uint32_t input, std::uint32_t output,
                    const gpzefparams::PhysicalField& field, const VekParamSet& parameters) {
  const std::size_t m = field.getLogicalFieldCount();
  // Computed in 64 bits because a shift by 32 would be undefined in 32. Three fields give 7: mask
  // 2 gets the trailer, while masks 0 and 7 do not.
  const std::uint64_t allNull = (std::uint64_t{1} << m) - 1;
  for (std::uint32_t r = 0; r < table.getRowCount(); ++r) {
    decore::gis_variant_t acc;
    std::uint32_t mask = 0;
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < m; ++k) {
      packValue(acc, mask, offset, k, table.getValue(input + static_cast<std::uint32_t>(k), r), field, parameters);
    }
    if (mask != 0 && mask < allNull) appendNullFlags(acc, mask, field, parameters);
    // Written bytes make a buffer copy itself until it is shareable again.
    if (decore::blob_t* bytes = acc.GetPtr<decore::blob_t>()) bytes->makeShareable();
    // Written after all of the row's inputs are read, so output may be the same column as input.
    table.putValue(output, r, acc);
  }
}

}  // namespace gpzefcompress

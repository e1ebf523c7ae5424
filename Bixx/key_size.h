// The KeySize flags: one 32-bit word that the index builder, the key
// encoders, the cracker and the .ixx writer share. The builder passes
// kKeySize32 | kCompressedArrays | kGroupOffsets | kBitmapSets (0x704).
#pragma once

#include <cstdint>

namespace zef2x0ixx {

enum KeySizeFlags : std::uint32_t {
  // Builder: a record id is the record's position, not the table's id.
  // Writer, with kBitmapSets only: choose a set's form by its exact size.
  kZefIdType = 0x1,
  // Set by the builder when the index holds no entry or one key only.
  kSingleKey = 0x2,
  // The width of a key: 16, 32 or 64 bits; 12 is no width.
  kKeyWidthMask = 0x0C,
  kKeySize16 = 0x0,
  kKeySize32 = 0x4,
  kKeySize64 = 0x8,
  kKeySizeNone = 0xC,
  // Builder: also index the substrings of a text.
  kIndexSubstrings = 0x10,
  // Writer: compressed arrays hold 64-bit values (else their low 32 bits).
  kWideArrays = 0x20,
  // Writer: key, offset and count arrays are compressed, not fixed-width.
  kCompressedArrays = 0x100,
  // Writer: every key block holds the offsets of its groups' id sets.
  kGroupOffsets = 0x200,
  // Writer: a record-id set may be a bitmap, and every set has a form marker.
  kBitmapSets = 0x400,
};

inline std::uint32_t keyWidthOf(std::uint32_t flags) { return flags & kKeyWidthMask; }

}  // namespace zef2x0ixx

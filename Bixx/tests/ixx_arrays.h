// The .ixx reader's arrays and record-id sets (layout in ixx_reader.h):
// each read from file[begin, ...) checked against the bytes up to its end or
// limit. `where` names the structure in fault texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Bixx/tests/ixx_reader.h"

namespace ixx_test::ixx_detail {

using u64 = std::uint64_t;
using FileBytes = std::span<const std::uint8_t>;

enum class ArrayKind {
  keys,     // high and low parts: fixed-width by flags & 0x0C
  numbers,  // offsets and counts: u32 when fixed-width
};

// An array of `count` values that fills file[begin, end) exactly, in the
// form the KeySize flags give its kind.
std::vector<u64> readArray(FileBytes file, u64 begin, u64 end, u64 count, ArrayKind kind, std::uint32_t flags,
                           const std::string& where);
// The same, always compressed (group offsets).
std::vector<u64> readCompressedArray(FileBytes file, u64 begin, u64 end, u64 count, std::uint32_t flags,
                                     const std::string& where);

struct IdSet {
  IdSetForm form;
  std::vector<u64> ids;
  u64 end;
};

// The set of `count` ids that starts at `begin` and ends at or before `limit`.
IdSet readIdSet(FileBytes file, u64 begin, u64 limit, u64 count, std::uint32_t flags, const std::string& where);

}  // namespace ixx_test::ixx_detail

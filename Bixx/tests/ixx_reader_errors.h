// Faults of the .ixx reader that the container reader's texts
// (platform/rereri/zef_reader_errors.h) do not cover, and the one place of
// their texts. `where` names the structure ("ixx block 2 id set 1"); each
// text says what is wrong and gives the numbers. All throw
// zefdb::CorruptStream.
#pragma once

#include <cstdint>
#include <string>

namespace ixx_test::ixx_fault {

using u64 = std::uint64_t;

[[noreturn]] void badMagic(const std::string& where, std::uint32_t magic);
// `part` ends at `end`, but `next` (the part that follows, or the end of
// the file) is at `nextOffset`.
[[noreturn]] void partEnd(const std::string& where, const std::string& part, u64 end, const std::string& next,
                          u64 nextOffset);
// `what` at `offset` lies before `previous` at `previousOffset`.
[[noreturn]] void partsOutOfOrder(const std::string& where, const std::string& what, u64 offset,
                                  const std::string& previous, u64 previousOffset);
[[noreturn]] void sectionId(const std::string& where, const std::string& id, const std::string& expected);
[[noreturn]] void unknownCracker(const std::string& guid);
[[noreturn]] void divisorLength(u64 length, u64 vluintLength);
[[noreturn]] void zeroDivisor();
[[noreturn]] void keyWidthNotAllowed(std::uint32_t flags);
[[noreturn]] void blockCountRoom(u64 blockCount, u64 dataBytes);

// Arrays.
[[noreturn]] void fixedArraySize(const std::string& where, u64 count, unsigned width, u64 offset, u64 end);
[[noreturn]] void compressedArray(const std::string& where, u64 offset, const char* fault);
[[noreturn]] void compressedNull(const std::string& where, u64 index);
// `what` of item `index` is `value`, not above the one before, `previous`.
[[noreturn]] void notAscending(const std::string& where, const char* what, u64 index, u64 value, u64 previous);

// Key blocks.
// A caller's block number past the blocks held: std::out_of_range.
[[noreturn]] void blockOutOfRange(u64 block, u64 count);
[[noreturn]] void lowNotBelowDivisor(const std::string& where, u64 group, u64 low, u64 divisor);
[[noreturn]] void keyOverflow(const std::string& where, u64 high, u64 low, u64 divisor);
[[noreturn]] void directoryTag(const std::string& where, u64 entry, u64 tag, u64 expected);

// Record-id sets.
[[noreturn]] void setMarker(const std::string& where, u64 offset, unsigned marker);
[[noreturn]] void bitmapShort(const std::string& where, u64 offset, u64 found, u64 wanted, u64 end);
[[noreturn]] void bitmapTail(const std::string& where, u64 offset, unsigned byte);
[[noreturn]] void bitmapIdOverflow(const std::string& where, u64 first, u64 bit);
// The set's form is not the one the rule chooses: the bitmap exactly when
// range <= estimate.
[[noreturn]] void setForm(const std::string& where, bool bitmap, u64 range, u64 estimate, const char* estimateKind);

}  // namespace ixx_test::ixx_fault

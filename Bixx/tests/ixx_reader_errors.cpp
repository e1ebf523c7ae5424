/*
 * Puts the numbers of a fault its caller has already found into one message and throws it; nothing
 * is tested here and no function returns. Faults of the file go through fail, which sets the
 * exception type in one place, while a bad block number from the caller gets std::out_of_range.
 * The casts to ull give %llu the exact type it needs, which std::uint64_t is not on every
 * platform. The reader tests compare whole texts, so a new wording has to be carried over to them.
 */
#include "Bixx/tests/ixx_reader_errors.h"

#include <stdexcept>

#include "platform/rereri/stream_reader_errors.h"
#include "platform/win/format.h"

namespace ixx_test::ixx_fault {
namespace {

using ull = unsigned long long;

// Must throw on every path: its callers are declared [[noreturn]] and have nothing after the call,
// so a return from here would be undefined behaviour.
[[noreturn]] void fail(const std::string& text) { throw zefdb::CorruptStream(text); }

}  // namespace

// The number shows the first four bytes in reverse, as the first is the lowest: a file that starts
// with 3XDI gives 0x49445833.
void badMagic(const std::string& where, std::uint32_t magic) {
  fail(win::format("%s: magic 0x%08X is not \"2XDI\"", where.c_str(), magic));
}

// Serves a gap and an overlap alike, since it only states the two offsets: a header ending at 125
// before a data section at 126 leaves one byte over.
void partEnd(const std::string& where, const std::string& part, u64 end, const std::string& next, u64 nextOffset) {
  fail(win::format("%s: %s ends at offset %llu, but %s is at offset %llu", where.c_str(), part.c_str(), ull(end),
                   next.c_str(), ull(nextOffset)));
}

void partsOutOfOrder(const std::string& where, const std::string& what, u64 offset, const std::string& previous,
                     u64 previousOffset) {
  fail(win::format("%s: %s at offset %llu lies before %s at offset %llu", where.c_str(), what.c_str(), ull(offset),
                   previous.c_str(), ull(previousOffset)));
}

void sectionId(const std::string& where, const std::string& id, const std::string& expected) {
  fail(win::format("%s: section id %s, expected %s", where.c_str(), id.c_str(), expected.c_str()));
}

void unknownCracker(const std::string& guid) {
  fail(
      win::format("ixx cracker record: class %s is not the divisor cracker, the one cracker whose record this "
                  "reader knows",
                  guid.c_str()));
}

void divisorLength(u64 length, u64 vluintLength) {
  fail(win::format("ixx cracker record: record length %llu, but the divisor's Vluint15 takes %llu bytes", ull(length),
                   ull(vluintLength)));
}

void zeroDivisor() { fail("ixx cracker record: the divisor is 0"); }

void keyWidthNotAllowed(std::uint32_t flags) {
  fail(
      win::format("ixx header: KeySize flags 0x%X give fixed-width key values the width bits 0x0C, which name no "
                  "width",
                  flags));
}

// The division rounds down: 73 bytes hold at most 6 blocks, which take 66. The 11 in the text and
// the 11 divided by must stay equal.
void blockCountRoom(u64 blockCount, u64 dataBytes) {
  fail(
      win::format("ixx header: block count %llu, but the data section's %llu bytes hold at most %llu blocks of 11 "
                  "bytes or more",
                  ull(blockCount), ull(dataBytes), ull(dataBytes / 11)));
}

// Needs end at or above offset, as the difference is unsigned. Three values of 4 bytes between 198
// and 206 read as 12 bytes needed and 8 held.
void fixedArraySize(const std::string& where, u64 count, unsigned width, u64 offset, u64 end) {
  fail(win::format("%s: %llu values of %u bytes need %llu bytes, but offsets %llu to %llu hold %llu", where.c_str(),
                   ull(count), width, ull(count * width), ull(offset), ull(end), ull(end - offset)));
}

void compressedArray(const std::string& where, u64 offset, const char* fault) {
  fail(win::format("%s at offset %llu: %s", where.c_str(), ull(offset), fault));
}

void compressedNull(const std::string& where, u64 index) {
  fail(win::format("%s: value %llu is coded as a null", where.c_str(), ull(index)));
}

void notAscending(const std::string& where, const char* what, u64 index, u64 value, u64 previous) {
  fail(win::format("%s: %s %llu is %llu, not above the one before it, %llu", where.c_str(), what, ull(index),
                   ull(value), ull(previous)));
}

void blockOutOfRange(u64 block, u64 count) {
  throw std::out_of_range(win::format("ixx file: block %llu is out of range (%llu held)", ull(block), ull(count)));
}

// The text names low before group, the reverse of the parameter order.
void lowNotBelowDivisor(const std::string& where, u64 group, u64 low, u64 divisor) {
  fail(win::format("%s: low part %llu of group %llu is not below the divisor %llu", where.c_str(), ull(low), ull(group),
                   ull(divisor)));
}

// The key would be high * divisor + low. It has no 64-bit value to print, so its parts are given:
// a high part of 2^48 with the divisor 65536 already makes 2^64.
void keyOverflow(const std::string& where, u64 high, u64 low, u64 divisor) {
  fail(win::format("%s: high part %llu and low part %llu make no 64-bit key with the divisor %llu", where.c_str(),
                   ull(high), ull(low), ull(divisor)));
}

void directoryTag(const std::string& where, u64 entry, u64 tag, u64 expected) {
  fail(win::format("%s: block directory entry %llu has the tag %llu, expected %llu", where.c_str(), ull(entry),
                   ull(tag), ull(expected)));
}

void setMarker(const std::string& where, u64 offset, unsigned marker) {
  fail(win::format("%s: form marker %u at offset %llu, expected 1 or 2", where.c_str(), marker, ull(offset)));
}

// Both found and wanted leave out the first id, which is stored ahead of the bitmap. A count of 2
// with no bitmap byte gives 0 of 1, and offset equals end.
void bitmapShort(const std::string& where, u64 offset, u64 found, u64 wanted, u64 end) {
  fail(win::format("%s: the bitmap from offset %llu holds %llu of the %llu ids after the first before offset %llu",
                   where.c_str(), ull(offset), ull(found), ull(wanted), ull(end)));
}

void bitmapTail(const std::string& where, u64 offset, unsigned byte) {
  fail(win::format("%s: bitmap byte 0x%02X at offset %llu has bits set after the last id's", where.c_str(), byte,
                   ull(offset)));
}

void bitmapIdOverflow(const std::string& where, u64 first, u64 bit) {
  fail(win::format("%s: bitmap bit %llu after the first id %llu stands for an id beyond 64 bits", where.c_str(),
                   ull(bit), ull(first)));
}

// The flag bitmap is the form found in the file; the text names the other one as the form chosen.
void setForm(const std::string& where, bool bitmap, u64 range, u64 estimate, const char* estimateKind) {
  fail(win::format("%s: %s form for the id range %llu, but the %s %llu chooses the %s form", where.c_str(),
                   bitmap ? "bitmap" : "compressed", ull(range), estimateKind, ull(estimate),
                   bitmap ? "compressed" : "bitmap"));
}

}  // namespace ixx_test::ixx_fault

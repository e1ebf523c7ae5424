/*
 * Words and throws the faults that the container readers detect; the conditions themselves are
 * tested by the callers. A fault function passes its values to format(), usually with
 * Where::text() in front to name the structure, and hands the result to fail(), which throws
 * CorruptStream. Two faults that do not concern a file's content use standard exceptions instead:
 * cannotRead and indexOutOfRange. None of the fault functions returns, and callers depend on that,
 * since they go on without a return or break after the call.
 */
#include "platform/rereri/zef_reader_errors.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace zefdb {
namespace {

using ull = unsigned long long;

// The attribute makes the compiler check the arguments from the second on against the pattern, so
// a wrong conversion shows up at build time. The text is made in two passes, one to measure and
// one to write.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
  std::va_list args;
  va_start(args, pattern);
  std::va_list again;
  // The first vsnprintf uses up args, so the second pass needs a copy taken before it.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, pattern, args);
  va_end(args);
  // The extra byte is for the terminator that vsnprintf writes and the returned string leaves out:
  // "Zef block 3" has length 11 and needs a buffer of 12.
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), pattern, again);
  va_end(again);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

[[noreturn]] void fail(const std::string& text) { throw CorruptStream(text); }

}  // namespace

std::string Where::text() const {
  // A negative item means the structure stands alone, as in "Zef header". Otherwise the number is
  // the index the reader passed, counted from 0 in the section and directory loops.
  return item < 0 ? std::string(structure) : format("%s %lld", structure, static_cast<long long>(item));
}

namespace zef_fault {

// end is where the reader's view stops, which can lie before the end of the file: section readers
// stop at the directory. A 20-byte file gives "Zef header: needs 36 bytes at offset 0, but the
// data ends at 20". The ull casts here and below match %llu, whatever type stands behind u64.
void truncated(const Where& where, u64 offset, u64 needed, u64 end) {
  fail(format("%s: needs %llu bytes at offset %llu, but the data ends at %llu", where.text().c_str(), ull(needed),
              ull(offset), ull(end)));
}

void vluintTruncated(const Where& where, const char* kind, u64 offset, u64 end) {
  fail(format("%s: %s at offset %llu is cut off, the data ends at %llu", where.text().c_str(), kind, ull(offset),
              ull(end)));
}

void vluintTooLong(const Where& where, const char* kind, u64 offset) {
  fail(format("%s: %s at offset %llu does not end within 10 bytes", where.text().c_str(), kind, ull(offset)));
}

void vluintTooLarge(const Where& where, const char* kind, u64 offset) {
  fail(format("%s: %s at offset %llu exceeds 64 bits", where.text().c_str(), kind, ull(offset)));
}

// max is the largest value allowed, so a value equal to it must not be reported here.
void valueTooLarge(const Where& where, const char* what, u64 value, u64 max) {
  fail(format("%s: %s %llu exceeds %llu", where.text().c_str(), what, ull(value), ull(max)));
}

void zeroCount(const Where& where, const char* what) { fail(format("%s: %s is 0", where.text().c_str(), what)); }

// Not a CorruptStream, because the bytes were not obtained and nothing is known about their form.
void cannotRead(const char* file, const std::string& path, const std::string& reason) {
  throw std::runtime_error(format("%s \"%s\" cannot be read: %s", file, path.c_str(), reason.c_str()));
}

// The number was read as little-endian, so its hex digits show the file's bytes in reverse: 31 32
// 33 34 prints as 0x34333231.
void badMagic(const Where& where, std::uint32_t magic, const char* magic512, const char* magicOther) {
  fail(format("%s: magic 0x%08X is neither \"%s\" nor \"%s\"", where.text().c_str(), magic, magic512, magicOther));
}

void magicNeeds512(const Where& where, const char* magic512, std::uint32_t version) {
  fail(format("%s: magic \"%s\" with format version %u (it marks version 512)", where.text().c_str(), magic512,
              version));
}

// The name found in the file comes first here, the reverse of badMagic's order. Both are plain
// strings, so the compiler would not notice a swap.
void versionNeedsOtherMagic(const Where& where, const char* magicOther, const char* magic512) {
  fail(format("%s: magic \"%s\" with format version 512 (which is written as \"%s\")", where.text().c_str(),
              magicOther, magic512));
}

void badByte(const Where& where, u64 offset, unsigned value, unsigned expected) {
  fail(format("%s: byte at offset %llu is 0x%02X, expected 0x%02X", where.text().c_str(), ull(offset), value,
              expected));
}

void zeroFileGuid(const Where& where) { fail(format("%s: the file GUID is all zero", where.text().c_str())); }

// expected is a phrase and not a number, because a directory kind may allow a range, as "at most
// 4" does.
void entryCount(const Where& where, u64 count, const char* expected) {
  fail(format("%s: %llu entries, expected %s", where.text().c_str(), ull(count), expected));
}

void unknownSection(const Where& where, const std::string& id) {
  fail(format("%s: unknown section id %s", where.text().c_str(), id.c_str()));
}

// Raised by readDirectory only for a repeat of the entry just before; an id repeated further on is
// reported by sectionOrder.
void sectionTwice(const Where& where, unsigned id) {
  fail(format("%s: section 0x%02X is listed twice", where.text().c_str(), id));
}

// order is only printed. It comes from DirectoryKind::orderText, which has to be kept in step with
// the ids in DirectoryKind::order.
void sectionOrder(const Where& where, unsigned id, unsigned previous, const char* order) {
  fail(format("%s: section 0x%02X comes after section 0x%02X (the order is %s)", where.text().c_str(), id, previous,
              order));
}

void sectionMissing(const Where& where, unsigned listed, unsigned missing) {
  fail(format("%s: lists section 0x%02X but not section 0x%02X", where.text().c_str(), listed, missing));
}

// low and high are both allowed values, which is why readDirectory passes the file size or the
// directory offset less 1.
void offsetOutside(const Where& where, const char* what, u64 offset, u64 low, u64 high) {
  fail(format("%s: %s %llu is outside %llu to %llu", where.text().c_str(), what, ull(offset), ull(low), ull(high)));
}

void offsetIsNot(const Where& where, const char* what, u64 offset, u64 expected) {
  fail(format("%s: %s is %llu, expected %llu", where.text().c_str(), what, ull(offset), ull(expected)));
}

// to is the first byte after the gap, so the message prints to - 1: a gap from 100 to 120 reads
// "bytes 100 to 119". The caller must make sure that to is above from.
void sectionGap(const char* file, u64 from, u64 to, const std::string& after, const std::string& before) {
  fail(format("%s: bytes %llu to %llu lie in no section (after %s, before %s)", file, ull(from), ull(to - 1),
              after.c_str(), before.c_str()));
}

void sectionOverlap(const char* file, const std::string& name, u64 offset, const std::string& previous,
                    u64 previousEnd) {
  fail(format("%s: %s at offset %llu overlaps %s, which ends at %llu", file, name.c_str(), ull(offset),
              previous.c_str(), ull(previousEnd)));
}

// where is the later item and first the one GuidIndex already held.
void duplicateGuid(const Where& where, const std::string& guid, const Where& first) {
  fail(format("%s: has the same GUID %s as %s", where.text().c_str(), guid.c_str(), first.text().c_str()));
}

void unknownPhysField(const Where& where, const std::string& guid) {
  fail(format("%s: its parameters name physical field %s, which the physical-fields section does not hold",
              where.text().c_str(), guid.c_str()));
}

// expected is the end of the mini-block before it in offset order: after 40 bytes at 100 it is
// 140. A higher offset means a gap and a lower one an overlap, and both end here.
void miniBlockMisplaced(const Where& where, u64 physField, u64 offset, u64 expected) {
  fail(format("%s: mini-block of physical field %llu is at offset %llu, expected %llu (mini-blocks lie back to back "
              "in block order)",
              where.text().c_str(), ull(physField), ull(offset), ull(expected)));
}

void miniBlockPastEnd(const Where& where, u64 physField, u64 offset, u64 size, u64 end) {
  fail(format("%s: mini-block of physical field %llu (%llu bytes at offset %llu) runs past offset %llu",
              where.text().c_str(), ull(physField), ull(size), ull(offset), ull(end)));
}

void runsNotAscending(const Where& where, u64 run, u64 offset, u64 previousOffset) {
  fail(format("%s: run %llu at offset %llu does not follow the previous run at offset %llu", where.text().c_str(),
              ull(run), ull(offset), ull(previousOffset)));
}

// Concerns the caller's argument and not the file, hence std::out_of_range. count is the number
// held, so with 3 held the index 3 already fails.
void indexOutOfRange(const char* what, u64 index, u64 count) {
  throw std::out_of_range(format("Zef container: %s %llu is out of range (%llu held)", what, ull(index), ull(count)));
}

void differsFromMain(const Where& where, const char* what, u64 value, u64 mainValue) {
  fail(format("%s: %s is %llu, the main file's is %llu", where.text().c_str(), what, ull(value), ull(mainValue)));
}

// The GUIDs arrive as text already formed by the caller, the differing one before the main file's.
void guidDiffersFromMain(const Where& where, const char* what, const std::string& guid, const std::string& mainGuid) {
  fail(format("%s: %s is %s, the main file's is %s", where.text().c_str(), what, guid.c_str(), mainGuid.c_str()));
}

void unknownLogField(const Where& where, const std::string& guid) {
  fail(format("%s: names logical field %s, which the main file does not hold", where.text().c_str(), guid.c_str()));
}

}  // namespace zef_fault
}  // namespace zefdb

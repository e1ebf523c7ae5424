// Faults found while reading a Zef container, and the one place of their
// texts. Each helper names the structure, says what is wrong and gives the
// numbers: "Zef physical field 2: needs 16 bytes at offset 260, but the data
// ends at 272". A layout fault throws zefdb::CorruptStream, the readers'
// one exception type; a file that cannot be read throws std::runtime_error.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rereri/stream_reader_errors.h"

namespace zefdb {

// The structure being read, for the texts: {"Zef block", 3} reads
// "Zef block 3"; an item below 0 leaves the number out.
struct Where {
  const char* structure;
  std::int64_t item = -1;

  std::string text() const;
};

namespace zef_fault {

using u64 = std::uint64_t;

// Reading.
[[noreturn]] void truncated(const Where& where, u64 offset, u64 needed, u64 end);
[[noreturn]] void vluintTruncated(const Where& where, const char* kind, u64 offset, u64 end);
[[noreturn]] void vluintTooLong(const Where& where, const char* kind, u64 offset);
[[noreturn]] void vluintTooLarge(const Where& where, const char* kind, u64 offset);
[[noreturn]] void valueTooLarge(const Where& where, const char* what, u64 value, u64 max);
[[noreturn]] void zeroCount(const Where& where, const char* what);
[[noreturn]] void cannotRead(const char* file, const std::string& path, const std::string& reason);

// Headers.
[[noreturn]] void badMagic(const Where& where, std::uint32_t magic, const char* magic512, const char* magicOther);
[[noreturn]] void magicNeeds512(const Where& where, const char* magic512, std::uint32_t version);
[[noreturn]] void versionNeedsOtherMagic(const Where& where, const char* magicOther, const char* magic512);
[[noreturn]] void badByte(const Where& where, u64 offset, unsigned value, unsigned expected);
[[noreturn]] void zeroFileGuid(const Where& where);

// Directories and sections.
[[noreturn]] void entryCount(const Where& where, u64 count, const char* expected);
[[noreturn]] void unknownSection(const Where& where, const std::string& id);
[[noreturn]] void sectionTwice(const Where& where, unsigned id);
[[noreturn]] void sectionOrder(const Where& where, unsigned id, unsigned previous, const char* order);
[[noreturn]] void sectionMissing(const Where& where, unsigned listed, unsigned missing);
[[noreturn]] void offsetOutside(const Where& where, const char* what, u64 offset, u64 low, u64 high);
[[noreturn]] void offsetIsNot(const Where& where, const char* what, u64 offset, u64 expected);
[[noreturn]] void sectionGap(const char* file, u64 from, u64 to, const std::string& after, const std::string& before);
[[noreturn]] void sectionOverlap(const char* file, const std::string& name, u64 offset, const std::string& previous,
                                 u64 previousEnd);

// Items.
[[noreturn]] void duplicateGuid(const Where& where, const std::string& guid, const Where& first);
[[noreturn]] void unknownPhysField(const Where& where, const std::string& guid);
[[noreturn]] void miniBlockMisplaced(const Where& where, u64 physField, u64 offset, u64 expected);
[[noreturn]] void miniBlockPastEnd(const Where& where, u64 physField, u64 offset, u64 size, u64 end);
[[noreturn]] void runsNotAscending(const Where& where, u64 run, u64 offset, u64 previousOffset);

// A caller's index past the items read: std::out_of_range.
[[noreturn]] void indexOutOfRange(const char* what, u64 index, u64 count);

// Main file against index file.
[[noreturn]] void differsFromMain(const Where& where, const char* what, u64 value, u64 mainValue);
[[noreturn]] void guidDiffersFromMain(const Where& where, const char* what, const std::string& guid,
                                      const std::string& mainGuid);
[[noreturn]] void unknownLogField(const Where& where, const std::string& guid);

}  // namespace zef_fault
}  // namespace zefdb

// The faults of the blocking index file and the one place of their texts.
// The file faults are standard exceptions, as the callers catch them; a
// record that cannot be moved is a decore::Exception at the index's source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gpzef::blocking_fault {

[[noreturn]] void cannotCreate();
[[noreturn]] void fileMissing();
// A file that is there but is no blocking index, or cannot be read.
[[noreturn]] void notBlockingFile();
// Closing a created index could not commit it.
[[noreturn]] void cannotWrite();
[[noreturn]] void recordInsertionFailed(int line);
[[noreturn]] void recordDeletionFailed(int line);
// The attribute list of the file breaks its layout.
[[noreturn]] void metadataTruncated(const char* what, std::uint64_t item, std::uint64_t offset,
                                    std::uint64_t needed, std::size_t size);
[[noreturn]] void metadataUnterminated(std::uint64_t item, std::uint64_t offset);

}  // namespace gpzef::blocking_fault

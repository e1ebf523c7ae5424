// Storage sections: named, typed blobs kept in a B-tree file beside its
// trees (the table storage_sections of btree_file.h). A storage shares the
// file with the trees open on it in the process, so a section written while
// a tree groups its changes commits with that group. Failures are results:
// null, or false.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/rereri/memses.h"

namespace zefdb_index {

struct storage_t;
struct section_t;

// The storage of an existing B-tree file; null when there is no file or it
// is not a B-tree file. A read-only file opens for reading.
storage_t* storageOpen(const decore::str_t& path);
// The named section, or null. The storage owns it until storageClose.
section_t* storageGetSection(storage_t* storage, const decore::str_t& name);
// A new empty section; null when the name is taken or the file cannot be
// written.
section_t* storageCreateSection(storage_t* storage, std::uint32_t type, const decore::str_t& name);
std::uint32_t sectionType(const section_t* section);
// Replaces the stream's content with the section's bytes.
bool readSectionBlob(section_t* section, memses_t& stream);
// Replaces the section's bytes with every byte of the stream, in one change,
// and commits it unless a tree of the file groups its changes.
bool writeSectionBlob(section_t* section, const memses_t& stream);
void storageClose(storage_t* storage);

}  // namespace zefdb_index

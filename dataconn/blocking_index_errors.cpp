/*
 * Turns each fault into an exception that carries its final text, so control never returns to the
 * caller. File and attribute-list faults leave as std::runtime_error, which runQuery reports as
 * code 2004; the record faults go through src_location_t.
 */
#include "dataconn/blocking_index_errors.h"

#include <stdexcept>
#include <string>

#include "core/exception.h"

namespace gpzef::blocking_fault {
namespace {

// Only the record faults carry this source name; the line beside it is the one their caller passes
// in.
constexpr const WCHAR* kSource = u"dataconn\\GpZefBlockingIndex";

std::string number(std::uint64_t value) { return std::to_string(value); }

}  // namespace

void cannotCreate() { throw std::runtime_error("Can't create Blocking file."); }

void fileMissing() { throw std::runtime_error("Can't open Blocking file. Blocking index file doesn't exist."); }

void notBlockingFile() {
  throw std::runtime_error("Can't open Blocking file. The file is not a blocking index file or cannot be read.");
}

void cannotWrite() { throw std::runtime_error("Can't write Blocking file. Its changes were not saved."); }

void recordInsertionFailed(int line) {
  decore::src_location_t(kSource, line).raise(u"Blocking index record insertion failed");
}

void recordDeletionFailed(int line) {
  decore::src_location_t(kSource, line).raise(u"Blocking index record deletion failed");
}

// With the names Roads and Id in a section cut to 26 bytes, the text ends "name 1 needs 6 bytes at
// offset 24, but the section ends at 26".
void metadataTruncated(const char* what, std::uint64_t item, std::uint64_t offset, std::uint64_t needed,
                       std::size_t size) {
  throw std::runtime_error("Blocking file section \"attributeBlockingMetadata\": " + std::string(what) + " " +
                           number(item) + " needs " + number(needed) + " bytes at offset " + number(offset) +
                           ", but the section ends at " + number(size));
}

void metadataUnterminated(std::uint64_t item, std::uint64_t offset) {
  throw std::runtime_error("Blocking file section \"attributeBlockingMetadata\": name " + number(item) +
                           " has no zero unit at offset " + number(offset));
}

}  // namespace gpzef::blocking_fault

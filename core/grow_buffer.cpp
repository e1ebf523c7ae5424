/*
 * Grows and frees a malloc-family buffer through the caller's own pointer and size, which are
 * updated in place.
 */
#include "core/grow_buffer.h"

#include <cassert>
#include <cstdlib>

namespace utils {

bool growBuffer(unsigned char** buffer, unsigned* size, bool keep) {
  assert(*size < 0x80000000u);
  *size = *size / 1024 * 1024 + 1024;
  void* grown;
  if (keep) {
    grown = std::realloc(*buffer, *size);
    if (!grown) std::free(*buffer);  // realloc keeps the old block on failure
  } else {
    // Freed first, so the old and new blocks never exist together.
    std::free(*buffer);
    grown = std::malloc(*size);
  }
  *buffer = static_cast<unsigned char*>(grown);
  return grown != nullptr;
}

void freeBuffer(unsigned char** buffer) {
  // free accepts null, so a repeated call does nothing.
  std::free(*buffer);
  *buffer = nullptr;
}

}  // namespace utils

// The growable work buffer of the spatial-reference export: grown in steps
// of 1024 bytes until the export fits.
#pragma once

namespace utils {

// The size becomes the next multiple of 1024 above it (0 -> 1024,
// 1024 -> 2048, 1500 -> 2048); sizes stay below 2^31. keep reallocates with
// the contents; otherwise the old buffer is freed and a new one allocated.
// Returns whether a buffer was obtained; when none was, the pointer is null
// and the old buffer freed.
bool growBuffer(unsigned char** buffer, unsigned* size, bool keep);
// Frees the buffer and nulls the pointer.
void freeBuffer(unsigned char** buffer);

}  // namespace utils

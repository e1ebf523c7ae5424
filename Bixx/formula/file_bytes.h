// Whole program and library files in and out, through the runtime's
// 16-bit-era file calls (lfile.h). Paths are UTF-16, handed on in the
// thread's code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fdl {
// False when the file cannot be opened or read.
bool readFileBytes(const std::u16string& path, std::vector<std::uint8_t>& bytes);
// Writes beside the path and then replaces it, so that a failure leaves the
// old file (or none) and no part of the new one.
bool writeFileBytes(const std::u16string& path, const std::vector<std::uint8_t>& bytes);
}  // namespace fdl

// Test helpers for program and library files: whole files in and out, and
// a hand assembler of program files, so that a test can break one field of
// a file that is otherwise sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

class TFdlComp;

namespace fendel_test {

using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const Bytes& bytes);
std::uint32_t wordAt(const Bytes& bytes, std::size_t offset);
void setWord(Bytes& bytes, std::size_t offset, std::uint32_t value);

// A program file of the standard compiler's name: the cells as u32 words
// each (kind, position, fields; a constant's value as its words), and the
// entry cell.
Bytes assembleProgram(const std::vector<std::vector<std::uint32_t>>& cells, std::uint32_t entry,
                      std::u16string_view compilerName = u"v4.1");

// Whether running the loaded cells can only end: no loops (recursion
// ends at the nesting limit), and no built-in that allocates by a number a
// mutation chose ("new") or shows a message.
bool endsSurely(const TFdlComp& comp);

}  // namespace fendel_test

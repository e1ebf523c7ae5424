#include "Bixx/formula/tests/program_files.h"

#include <fstream>
#include <iterator>

#include "Bixx/formula/compiler.h"
#include "Bixx/formula/program_header.h"
#include "Bixx/formula/value_stream.h"

namespace fendel_test {

Bytes readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t wordAt(const Bytes& bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

void setWord(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes assembleProgram(const std::vector<std::vector<std::uint32_t>>& cells, std::uint32_t entry,
                      std::u16string_view compilerName) {
  FdlWriter out;
  fdl::putHeader(out, fdl::kProgramMagic, compilerName);
  out.putU32(static_cast<std::uint32_t>(cells.size()));
  out.putU32(entry);
  for (const auto& cell : cells) {
    for (std::uint32_t word : cell) out.putU32(word);
  }
  return out.bytes();
}

bool endsSurely(const TFdlComp& comp) {
  constexpr std::uint32_t kMessageRow = 18, kNewRow = 22;
  for (std::uint32_t i = 0; i < comp.cellCount(); ++i) {
    const TFdlCell& cell = comp.cell(i);
    if (cell.kind >= TFdlCell::kFor && cell.kind <= TFdlCell::kRepeat) return false;
    if (cell.kind == TFdlCell::kBuiltinCall && (cell.target == kMessageRow || cell.target == kNewRow)) return false;
  }
  return true;
}

}  // namespace fendel_test

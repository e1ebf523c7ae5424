// Executable program files. Little-endian, no padding; text fields are
// UTF-16LE, the text, a NUL and zero bytes to the field's end.
//   offset 0   32 bytes  "Fendel ExeProg " (15 characters, the last a blank)
//   offset 32  32 bytes  the compiler's name, "v4.1"
//   offset 64  u32       cell count C
//   offset 68  u32       entry cell
//   offset 72  C cell records with their source positions (cell_records.h)
// Built-in calls name rows of the built-in table, which is why only a
// compiler of the same name loads a file. A file that is cut, names cells
// or built-ins that are not there, or whose cells do not fit each other is
// refused (30), and nothing of it is kept.
#include "Bixx/formula/cell_records.h"
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/file_bytes.h"
#include "Bixx/formula/program_header.h"

int TFdlComp::saveExeProgram(const std::u16string& path) {
  ensureRegistered();
  if (cells_.empty()) return fail(kFdlSavingProgram);
  FdlWriter out;
  fdl::putHeader(out, fdl::kProgramMagic, getName());
  out.putU32(cellCount());
  out.putU32(entryCell_);
  for (const auto& cell : cells_) {
    if (!fdl::writeCellRecord(*cell, true, out)) return fail(kFdlSavingProgram);
  }
  return fdl::writeFileBytes(path, out.bytes()) ? fail(0) : fail(kFdlSavingProgram);
}

int TFdlComp::loadExeProgram(const std::u16string& path) {
  ensureRegistered();
  clearProgram();
  std::vector<std::uint8_t> bytes;
  if (!fdl::readFileBytes(path, bytes)) return fail(kFdlLoadingProgram);
  FdlReader in(bytes.data(), bytes.size());
  std::uint32_t count, entry;
  if (!fdl::checkHeader(in, fdl::kProgramMagic, getName()) || !in.getU32(count) || !in.getU32(entry))
    return fail(kFdlLoadingProgram);
  entryCell_ = entry;
  if (count == 0) return fail(0);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto cell = std::make_unique<TFdlCell>();
    if (fdl::readCellRecord(in, true, *cell) != fdl::CellRead::kRead) break;
    cells_.push_back(std::move(cell));
  }
  if (cells_.size() != count || entry >= count || !fdl::validCells(cells_, symbols_)) {
    clearProgram();
    return fail(kFdlLoadingProgram);
  }
  return fail(0);
}

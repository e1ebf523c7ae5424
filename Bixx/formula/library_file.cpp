// Library files, written by compileLibrary and loaded by "uses" clauses.
//   offset 0   32 bytes  "Fendel LibProg "
//   offset 32  32 bytes  the compiler's name
//   offset 64  18 bytes  unit name, up to 9 characters, zero-padded
//   offset 82  u32       symbol count S, then S symbol records:
//     u32 class (2 procedure, 15 global), u32 name length N, N UTF-16LE
//     characters, u32 cell (in this file), u32 tag (100 the library's own,
//     102 what it imported itself), 18 bytes unit name, and for a
//     procedure u32 parameter count P and P characters "v" or "r"
//   u32 cell count C, then C cell records without source positions
// A library's file holds the cells of the libraries it used, so their
// code arrives with it and their names arrive hidden (102); naming such a
// library in a "uses" clause later only makes its names visible.
#include "Bixx/formula/cell_records.h"
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/file_bytes.h"
#include "Bixx/formula/program_header.h"
#include "core/path.h"

namespace {

constexpr std::size_t kUnitNameBytes = 18;

bool isSaved(const TFdlSymbol& row) {
  return (row.level == TFdlSymbol::kLibraryLevel || row.level == TFdlSymbol::kUnitLevel) &&
         row.tag != TFdlSymbol::kPrivate;
}

struct StoredSymbol {
  TFdlSymbol row;
  std::uint32_t fileCell;
};

bool readSymbol(FdlReader& in, StoredSymbol& stored) {
  TFdlSymbol& row = stored.row;
  std::uint32_t length;
  if (!in.getU32(row.cls) || (row.cls != TFdlSymbol::kProcedure && row.cls != TFdlSymbol::kGlobal) ||
      !in.getU32(length) || !in.getUnits(row.name, length) || !in.getU32(stored.fileCell) || !in.getU32(row.tag) ||
      !in.getTextField(row.unitName, kUnitNameBytes, TFdlSymbol::kUnitNameLength))
    return false;
  return row.cls != TFdlSymbol::kProcedure || (in.getU32(length) && in.getUnits(row.signature, length));
}

// A symbol names an entry cell of its parameter count, or a global's cell.
bool fitsCells(const StoredSymbol& stored, const std::vector<std::unique_ptr<TFdlCell>>& cells) {
  if (stored.fileCell >= cells.size()) return false;
  const TFdlCell& cell = *cells[stored.fileCell];
  return stored.row.cls == TFdlSymbol::kProcedure
             ? cell.kind == TFdlCell::kProcedureEntry && cell.count == stored.row.paramCount()
             : cell.kind == TFdlCell::kGlobalStorage;
}

}  // namespace

int TFdlComp::saveLibrary(const std::u16string& path) {
  if (cells_.empty()) return fail(kFdlSavingLibrary);
  if (unitName_.empty()) {
    const std::u16string base(decore::path_t(path.c_str()).getBaseName().c_str());
    unitName_ = (u"_" + base).substr(0, TFdlSymbol::kUnitNameLength);
  }
  FdlWriter out;
  fdl::putHeader(out, fdl::kLibraryMagic, getName());
  out.putTextField(unitName_, kUnitNameBytes);
  std::uint32_t saved = 0;
  for (const TFdlSymbol& row : symbols_) saved += isSaved(row);
  out.putU32(saved);
  for (const TFdlSymbol& row : symbols_) {
    if (!isSaved(row)) continue;
    out.putU32(row.cls);
    out.putU32(static_cast<std::uint32_t>(row.name.size()));
    out.putUnits(row.name);
    out.putU32(row.cell);
    out.putU32(row.tag == TFdlSymbol::kPublic ? TFdlSymbol::kLibraryPublic : TFdlSymbol::kImported);
    out.putTextField(row.unitName.empty() ? unitName_ : row.unitName, kUnitNameBytes);
    if (row.cls != TFdlSymbol::kProcedure) continue;
    out.putU32(row.paramCount());
    out.putUnits(row.signature);
  }
  out.putU32(cellCount());
  for (const auto& cell : cells_) {
    if (!fdl::writeCellRecord(*cell, false, out)) return fail(kFdlSavingLibrary);
  }
  return fdl::writeFileBytes(path, out.bytes()) ? 0 : fail(kFdlSavingLibrary);
}

int TFdlComp::loadLibrary(const std::u16string& name) {
  if (name.empty()) return fail(kFdlLoadingLibrary);
  std::u16string path = name;
  if (name.size() < 2 || name[1] != u':') {
    std::u16string folder = getLibraryFolder();
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    path = folder + name;
  }
  std::vector<std::uint8_t> bytes;
  if (!fdl::readFileBytes(path, bytes)) return fail(kFdlLoadingLibrary);
  FdlReader in(bytes.data(), bytes.size());
  std::u16string unit;
  if (!fdl::checkHeader(in, fdl::kLibraryMagic, getName()) ||
      !in.getTextField(unit, kUnitNameBytes, TFdlSymbol::kUnitNameLength))
    return fail(kFdlLoadingLibrary);

  // Loaded before, directly or through another library: make it visible.
  bool loaded = false;
  for (TFdlSymbol& row : symbols_) {
    if (!fdl::sameName(row.unitName, unit)) continue;
    loaded = true;
    row.tag = TFdlSymbol::kLibraryPublic;
  }
  if (loaded) return 0;

  std::uint32_t symbolCount;
  if (!in.getU32(symbolCount)) return fail(kFdlLoadingLibrary);
  std::vector<StoredSymbol> stored;
  for (std::uint32_t i = 0; i < symbolCount; ++i) {
    StoredSymbol symbol;
    if (!readSymbol(in, symbol)) return fail(kFdlLoadingLibrary);
    stored.push_back(std::move(symbol));
  }
  std::uint32_t count;
  if (!in.getU32(count)) return fail(kFdlLoadingLibrary);
  std::vector<std::unique_ptr<TFdlCell>> cells;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto cell = std::make_unique<TFdlCell>();
    const fdl::CellRead read = fdl::readCellRecord(in, false, *cell);
    if (read == fdl::CellRead::kUnknownKind) return fail(kFdlLoadingProgram);
    if (read == fdl::CellRead::kShort) return fail(kFdlLoadingLibrary);
    cells.push_back(std::move(cell));
  }
  if (!fdl::validCells(cells, symbols_)) return fail(kFdlLoadingLibrary);
  for (const StoredSymbol& symbol : stored) {
    if (!fitsCells(symbol, cells)) return fail(kFdlLoadingLibrary);
  }

  const std::uint32_t base = cellCount();
  for (const StoredSymbol& symbol : stored) {
    const TFdlSymbol& row = symbol.row;
    std::uint32_t added;
    const int code = row.cls == TFdlSymbol::kProcedure
                         ? addProcedure(row.tag, TFdlSymbol::kLibraryLevel, row.name, symbol.fileCell + base,
                                        row.unitName, added)
                         : addGlobal(row.tag, TFdlSymbol::kLibraryLevel, row.name, symbol.fileCell + base, row.unitName);
    if (code) return code;
    if (row.cls == TFdlSymbol::kProcedure) symbols_[added].signature = row.signature;
  }
  for (auto& cell : cells) {
    fdl::forEachCellIndex(*cell, [&](std::uint32_t& index) { index += base; });
    cells_.push_back(std::move(cell));
  }
  return 0;
}

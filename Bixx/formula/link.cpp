// Linking: the cells reachable from the unit bodies of the used libraries
// and from the entry cell keep their order and get consecutive indexes;
// every other cell is dropped. It runs after the unit's symbol rows are
// gone, so no row names a cell then (built-ins name none).
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"

int TFdlComp::markReachable(std::uint32_t root) {
  std::vector<std::uint32_t> pending{root};
  while (!pending.empty()) {
    const std::uint32_t index = pending.back();
    pending.pop_back();
    if (index >= cellCount()) return kFdlBadFunction;
    TFdlCell& cell = at(index);
    if (cell.mark) continue;
    if (!TFdlCell::isKnownKind(cell.kind)) return kFdlBadFunction;
    cell.mark = 1;
    fdl::forEachCellIndex(cell, [&](std::uint32_t& next) { pending.push_back(next); });
  }
  return 0;
}

int TFdlComp::link() {
  if (cells_.empty()) return kFdlNoCode;
  for (auto& cell : cells_) cell->mark = 0;
  for (std::uint32_t i = 0; i < cellCount(); ++i) {
    if (at(i).kind != TFdlCell::kUnitBody) continue;
    if (int code = markReachable(i)) return code;
  }
  if (int code = markReachable(entryCell_)) return code;

  std::vector<std::uint32_t> renumbered(cells_.size());
  std::vector<std::unique_ptr<TFdlCell>> kept;
  for (std::uint32_t i = 0; i < cellCount(); ++i) {
    if (!at(i).mark) continue;
    renumbered[i] = static_cast<std::uint32_t>(kept.size());
    kept.push_back(std::move(cells_[i]));
  }
  for (auto& cell : kept) {
    for (std::size_t i = 0; i < cell->operands.size(); ++i) {
      if (!fdl::isPresentOperand(*cell, i)) cell->operands[i] = 0;
    }
    fdl::forEachCellIndex(*cell, [&](std::uint32_t& index) { index = renumbered[index]; });
  }
  entryCell_ = renumbered[entryCell_];
  cells_ = std::move(kept);
  return 0;
}

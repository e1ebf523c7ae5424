/*
 * Keeps the compiler's symbol table as one vector used like a stack: the add methods build a row
 * and hand it to appendRow, which refuses a duplicate or pushes the row at the back. Lookups walk
 * from the back, so the order of adding decides which of several equal names wins. findSymbol and
 * findFunction call ensureRegistered before they share findRow, which gives back 0 and a row
 * index, or an error code. Leaving a scope takes its rows off the back again.
 */
#include "Bixx/formula/compiler.h"
#include "Bixx/formula/error_codes.h"
#include "platform/win/strings.h"

namespace fdl {
// The lengths are compared first because _wcsnicmp looks at no more than a.size() characters, by
// which "ab" would equal the start of "abc". With the count given, the views need no terminator.
bool sameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && _wcsnicmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace fdl

namespace {
TFdlSymbol newRow(std::uint32_t tag, std::uint32_t cls, std::uint32_t level, std::u16string_view name,
                  std::u16string_view unit) {
  TFdlSymbol row;
  row.tag = tag;
  row.cls = cls;
  row.level = level;
  row.name = name;
  row.unitName = unit;
  return row;
}
}  // namespace

bool TFdlComp::duplicateAt(std::uint32_t level, std::u16string_view name) const {
  for (const TFdlSymbol& row : symbols_) {
    if (row.level == level && row.tag != TFdlSymbol::kImported && fdl::sameName(row.name, name)) return true;
  }
  return false;
}

int TFdlComp::appendRow(TFdlSymbol row) {
  if (duplicateAt(row.level, row.name)) return fail(kFdlDuplicateIdentifier);
  symbols_.push_back(std::move(row));
  return 0;
}

int TFdlComp::addFunction(std::uint32_t tag, std::u16string_view name, std::u16string_view signature,
                          TFdlFunction handler) {
  TFdlSymbol row = newRow(tag, TFdlSymbol::kFunction, 0, name, u"system");
  row.handler = handler;
  row.signature = signature;
  return appendRow(std::move(row));
}

void TFdlComp::addFunctions(std::uint32_t tag, std::span<const FdlBuiltin> functions) {
  for (const FdlBuiltin& function : functions) addFunction(tag, function.name, function.signature, function.handler);
}

int TFdlComp::addProcedure(std::uint32_t tag, std::uint32_t level, std::u16string_view name, std::uint32_t entry,
                           std::u16string_view unit, std::uint32_t& row) {
  TFdlSymbol procedure = newRow(tag, TFdlSymbol::kProcedure, level, name, unit);
  procedure.cell = entry;
  // The index the new row will take, read before the push; it names that row only when appendRow
  // returns 0.
  row = symbolCount();
  return appendRow(std::move(procedure));
}

int TFdlComp::addLocal(std::uint32_t tag, std::uint32_t level, std::u16string_view name, std::uint32_t declaringCell,
                       std::uint32_t slot) {
  TFdlSymbol local = newRow(tag, TFdlSymbol::kLocal, level, name, u"main");
  local.cell = declaringCell;
  local.slot = slot;
  return appendRow(std::move(local));
}

int TFdlComp::addGlobal(std::uint32_t tag, std::uint32_t level, std::u16string_view name, std::uint32_t storage,
                        std::u16string_view unit) {
  TFdlSymbol global = newRow(tag, TFdlSymbol::kGlobal, level, name, unit);
  global.cell = storage;
  return appendRow(std::move(global));
}

void TFdlComp::popSymbol() { symbols_.pop_back(); }

// Stops at the first row from the back that has a lower level, so the rows of inner scopes must
// lie after those of outer ones.
void TFdlComp::removeSymbolsFrom(std::uint32_t level) {
  while (!symbols_.empty() && symbols_.back().level >= level) popSymbol();
}

int TFdlComp::findRow(std::u16string_view name, const std::u16string_view* unit, std::uint32_t& row) const {
  // The index is tested before it is decremented, so row 0 is still visited and an empty table
  // gives no pass at all.
  for (std::uint32_t i = symbolCount(); i-- > 0;) {
    const TFdlSymbol& s = symbols_[i];
    if (s.tag == TFdlSymbol::kImported || !fdl::sameName(s.name, name)) continue;
    if (unit && !fdl::sameName(s.unitName, *unit)) continue;
    row = i;
    return 0;
  }
  return kFdlUnknownFunction;
}

int TFdlComp::findSymbol(std::u16string_view name, std::uint32_t& row) {
  ensureRegistered();
  return findRow(name, nullptr, row);
}

int TFdlComp::findFunction(std::u16string_view name, std::u16string_view unit, std::uint32_t& row) {
  ensureRegistered();
  return findRow(name, &unit, row);
}

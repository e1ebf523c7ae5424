// TFdlSymbol: one row of the compiler's symbol table. Names resolve newest
// row first, without regard to case, skipping rows tagged kImported; a
// declaration is refused only beside a row of its own name at its own
// level, so it hides every earlier row of that name (locals hide globals,
// a unit's names hide library names and built-ins).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TResult;
class TFdlComp;

// A built-in function: the result register (cleared to the integer 0), the
// argument values (copies for "v" parameters, references for "r" ones) and
// the compiler. Returns an error code.
using TFdlFunction = int (*)(TResult& result, TResult* arguments, TFdlComp& comp);

struct TFdlSymbol {
  enum Class : std::uint32_t { kProcedure = 2, kFunction = 5, kLocal = 6, kGlobal = 15 };
  // Built-ins carry their group (1 to 5) instead.
  enum Tag : std::uint32_t { kPublic = 0, kLibraryPublic = 100, kPrivate = 101, kImported = 102 };
  // Levels: 0 built-ins, 2 loaded from libraries, 3 a unit's procedures and
  // globals, 4 and deeper inside procedures.
  static constexpr std::uint32_t kLibraryLevel = 2;
  static constexpr std::uint32_t kUnitLevel = 3;
  static constexpr std::size_t kUnitNameLength = 9;

  std::uint32_t tag = 0;
  std::uint32_t cls = 0;
  std::uint32_t level = 0;
  std::u16string name;
  TFdlFunction handler = nullptr;
  std::uint32_t slot = 0;  // of a local in its procedure's locals
  // A procedure's entry cell, the entry cell of the procedure declaring a
  // local, a global's storage cell.
  std::uint32_t cell = 0;
  std::u16string signature;  // "v" or "r" per parameter
  std::u16string unitName;   // at most kUnitNameLength characters

  std::uint32_t paramCount() const { return static_cast<std::uint32_t>(signature.size()); }
  bool isVariable() const { return cls == kLocal || cls == kGlobal; }
};

namespace fdl {
// Names, keywords and unit names compare by the runtime's case-insensitive
// rule (A-Z folded to a-z).
bool sameName(std::u16string_view a, std::u16string_view b);
}  // namespace fdl

#include "Bixx/formula/program_header.h"

#include <string>

namespace fdl {

namespace {
constexpr std::size_t kFieldBytes = 32;
constexpr std::size_t kMostCharacters = 15;
}  // namespace

void putHeader(FdlWriter& out, std::u16string_view magic, std::u16string_view compilerName) {
  out.putTextField(magic, kFieldBytes);
  out.putTextField(compilerName, kFieldBytes);
}

bool checkHeader(FdlReader& in, std::u16string_view magic, std::u16string_view compilerName) {
  std::u16string storedMagic, storedName;
  return in.getTextField(storedMagic, kFieldBytes, kMostCharacters) && storedMagic == magic &&
         in.getTextField(storedName, kFieldBytes, kMostCharacters) &&
         storedName == compilerName.substr(0, kMostCharacters);
}

}  // namespace fdl

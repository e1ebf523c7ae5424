// Conversion between bytes and UTF-16 through ICU's named converters, with
// ICU's own substitution for what does not map.
#pragma once

#include <string>

namespace zefdb_utils {

// False when ICU has no converter of that name.
bool icuDecode(const char* charset, const void* source, int sourceBytes, std::u16string& units);
bool icuEncode(const char* charset, const char16_t* units, int count, std::string& bytes);

}  // namespace zefdb_utils

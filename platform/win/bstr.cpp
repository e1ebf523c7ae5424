/*
 * Keeps each BSTR in one malloc block and steps back from the character pointer to reach its
 * length or free it, so only pointers from these allocators may come back here.
 */
#include "platform/win/bstr.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t* prefixOf(BSTR text) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}
}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
  auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  auto byteLength = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteLength, kPrefix);
  auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
  // With null text the characters stay unset for the caller to fill; only prefix and terminator
  // are written.
  if (text) std::memcpy(chars, text, bytes);
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

UINT SysStringLen(BSTR text) {
  // The prefix counts bytes: 6 means 3 characters.
  return text ? *prefixOf(text) / sizeof(OLECHAR) : 0;
}

void SysFreeString(BSTR text) {
  if (text) std::free(prefixOf(text));
}

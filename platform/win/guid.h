// GUIDs as COM has them: the structure, the null GUID, comparison, the
// registry text form and CoCreateGuid (random version-4 GUIDs).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/types.h"

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

bool IsEqualGUID(REFGUID a, REFGUID b);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; returns the
// characters written with the terminator (39), or 0 when max is too small.
int StringFromGUID2(REFGUID guid, OLECHAR* buffer, int max);

// Always succeeds (S_OK).
HRESULT CoCreateGuid(GUID* guid);

namespace win {
// Test hooks for CoCreateGuid, process-wide. A seed makes the sequence
// repeatable; a source replaces the generator outright until it is reset
// with an empty function.
void seedGuidGenerator(std::uint64_t seed);
void setGuidSource(std::function<GUID()> source);
}  // namespace win

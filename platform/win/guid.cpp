/*
 * Makes, compares and prints GUIDs. One generator, built at first use, serves the whole process;
 * its mutex guards both the engine and the replacement source, so creation, seeding and source
 * changes take turns.
 */
#include "platform/win/guid.h"

#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include "platform/win/format.h"
#include "platform/win/hresult.h"

namespace {

struct GuidGenerator {
  std::mutex lock;
  std::mt19937_64 engine{std::random_device{}()};
  std::function<GUID()> source;
};

GuidGenerator& generator() {
  static GuidGenerator instance;
  return instance;
}

}  // namespace

// Comparing bytes works because the fields, 4 + 2 + 2 + 8 bytes, leave no padding between them.
bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

int StringFromGUID2(REFGUID guid, OLECHAR* buffer, int max) {
  std::u16string text = win::format(u"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                                    guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                                    guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  int length = static_cast<int>(text.size()) + 1;
  // The text is 38 characters, so max must be at least 39; with less, nothing is written.
  if (!buffer || max < length) return 0;
  std::memcpy(buffer, text.c_str(), length * sizeof(OLECHAR));
  return length;
}

HRESULT CoCreateGuid(GUID* guid) {
  GuidGenerator& state = generator();
  std::lock_guard<std::mutex> hold(state.lock);
  // The source runs with the lock held, and the lock is not recursive, so it must not call
  // CoCreateGuid or the hooks below.
  if (state.source) {
    *guid = state.source();
    return S_OK;
  }
  std::uint64_t high = state.engine();
  std::uint64_t low = state.engine();
  guid->Data1 = static_cast<std::uint32_t>(high >> 32);
  guid->Data2 = static_cast<std::uint16_t>(high >> 16);
  // Version 4 (random), variant 10 (RFC 4122).
  guid->Data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x4000);
  std::memcpy(guid->Data4, &low, 8);
  // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
  guid->Data4[0] = static_cast<std::uint8_t>((guid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

namespace win {

void seedGuidGenerator(std::uint64_t seed) {
  GuidGenerator& state = generator();
  std::lock_guard<std::mutex> hold(state.lock);
  state.engine.seed(seed);
}

void setGuidSource(std::function<GUID()> source) {
  GuidGenerator& state = generator();
  std::lock_guard<std::mutex> hold(state.lock);
  state.source = std::move(source);
}

}  // namespace win

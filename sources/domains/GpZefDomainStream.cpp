#include "sources/domains/GpZefDomainStream.h"

#include <type_traits>

#include "platform/win/hresult.h"

namespace wo_utils {

namespace {

template <class T>
void put(IStream* stream, T value) {
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  BYTE bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<BYTE>(bits >> (8 * i));
  stream->Write(bytes, sizeof bytes, nullptr);
}

template <class T>
bool get(IStream* stream, T& value) {
  BYTE bytes[sizeof(T)];
  ULONG read = 0;
  if (FAILED(stream->Read(bytes, sizeof bytes, &read)) || read != sizeof bytes) return false;
  std::make_unsigned_t<T> bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
  value = static_cast<T>(bits);
  return true;
}

}  // namespace

void putU8(IStream* stream, std::uint8_t value) { put(stream, value); }
void putU16(IStream* stream, std::uint16_t value) { put(stream, value); }
void putI16(IStream* stream, std::int16_t value) { put(stream, value); }
void putI32(IStream* stream, std::int32_t value) { put(stream, value); }

bool getU8(IStream* stream, std::uint8_t& value) { return get(stream, value); }
bool getU16(IStream* stream, std::uint16_t& value) { return get(stream, value); }
bool getI16(IStream* stream, std::int16_t& value) { return get(stream, value); }
bool getI32(IStream* stream, std::int32_t& value) { return get(stream, value); }

}  // namespace wo_utils

// The saved state of the domains: little-endian integers one after the
// other, without padding, each class's block starting with its own u16
// version. The writers do not look at the stream's results; a reader
// tells whether it got every byte.
#pragma once

#include <cstdint>

#include "platform/win/stream.h"

namespace wo_utils {

void putU8(IStream* stream, std::uint8_t value);
void putU16(IStream* stream, std::uint16_t value);
void putI16(IStream* stream, std::int16_t value);
void putI32(IStream* stream, std::int32_t value);

bool getU8(IStream* stream, std::uint8_t& value);
bool getU16(IStream* stream, std::uint16_t& value);
bool getI16(IStream* stream, std::int16_t& value);
bool getI32(IStream* stream, std::int32_t& value);

}  // namespace wo_utils

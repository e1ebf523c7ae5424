// Blob values as GeoJSON text: standard base64 with "=" padding (RFC 4648).
// Decoding takes the text with or without padding and refuses anything
// else (other characters, a length that no bytes give).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

void appendBase64(std::string& out, const std::uint8_t* bytes, std::size_t size);
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace host

/*
 * Turns integers and UTF-16 text into little-endian bytes and back, one byte at a time, so the
 * host's byte order has no effect. The writer appends to its vector; the reader moves a cursor
 * towards a fixed end and checks the space left before it advances.
 */
#include "Bixx/formula/value_stream.h"

#include <algorithm>
#include <cstring>

void FdlWriter::putU32(std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void FdlWriter::putU64(std::uint64_t value) {
  putU32(static_cast<std::uint32_t>(value));
  putU32(static_cast<std::uint32_t>(value >> 32));
}

void FdlWriter::putUnits(std::u16string_view text) {
  for (char16_t c : text) {
    bytes_.push_back(static_cast<std::uint8_t>(c));
    bytes_.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

void FdlWriter::putTextField(std::u16string_view text, std::size_t bytes) {
  putUnits(text);
  // "ab" in a field of 10 bytes is 4 bytes of text and 6 zeros. A text that is too long would make
  // the size wrap.
  bytes_.resize(bytes_.size() + bytes - 2 * text.size(), 0);
}

bool FdlReader::take(void* target, std::size_t n) {
  if (static_cast<std::size_t>(end_ - cursor_) < n) return false;
  std::memcpy(target, cursor_, n);
  cursor_ += n;
  return true;
}

bool FdlReader::skip(std::size_t n) {
  if (static_cast<std::size_t>(end_ - cursor_) < n) return false;
  cursor_ += n;
  return true;
}

bool FdlReader::getU32(std::uint32_t& value) {
  std::uint8_t b[4];
  if (!take(b, 4)) return false;
  // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
  // bit.
  value = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24;
  return true;
}

bool FdlReader::getU64(std::uint64_t& value) {
  std::uint32_t low, high;
  // Asks for all 8 bytes first, so a failure never leaves the low half consumed.
  if (!holds(1, 8) || !getU32(low) || !getU32(high)) return false;
  value = low | std::uint64_t(high) << 32;
  return true;
}

bool FdlReader::getUnits(std::u16string& text, std::size_t count) {
  // Checked before the resize, so a huge count fails without allocating.
  if (!holds(count, 2)) return false;
  text.resize(count);
  for (char16_t& c : text) {
    c = static_cast<char16_t>(cursor_[0] | cursor_[1] << 8);
    cursor_ += 2;
  }
  return true;
}

bool FdlReader::getTextField(std::u16string& text, std::size_t bytes, std::size_t most) {
  std::u16string field;
  if (!holds(1, bytes) || !getUnits(field, bytes / 2)) return false;
  // The cursor has passed the entire field by now, however short the text is.
  text = field.substr(0, std::min(field.find(u'\0'), most));
  return true;
}

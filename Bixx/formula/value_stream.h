// The byte streams that values, cells and symbols of compiled programs are
// written to and read from: FdlWriter collects little-endian fields in
// memory, FdlReader takes them from a byte range and checks every read
// against the bytes it still holds, so that a cut or corrupted file can
// only make a read fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

class FdlWriter {
 public:
  void putU32(std::uint32_t value);
  void putU64(std::uint64_t value);
  void putUnits(std::u16string_view text);  // UTF-16LE, no terminator
  // A text field of `bytes` bytes: the text, then zero bytes to its end
  // (REQUIRES: the text fits).
  void putTextField(std::u16string_view text, std::size_t bytes);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

class FdlReader {
 public:
  FdlReader(const std::uint8_t* data, std::size_t size) : cursor_(data), end_(data + size) {}

  // False, reading nothing, when fewer bytes are left.
  bool getU32(std::uint32_t& value);
  bool getU64(std::uint64_t& value);
  bool getUnits(std::u16string& text, std::size_t count);
  bool skip(std::size_t n);
  // The text of a field of `bytes` bytes (an even count), up to its first NUL and at most
  // `most` characters.
  bool getTextField(std::u16string& text, std::size_t bytes, std::size_t most);
  // Whether `count` items of `size` bytes each may still follow.
  bool holds(std::uint64_t count, std::size_t size) const {
    return count <= static_cast<std::uint64_t>(end_ - cursor_) / size;
  }

 private:
  bool take(void* target, std::size_t n);

  const std::uint8_t* cursor_;
  const std::uint8_t* end_;
};

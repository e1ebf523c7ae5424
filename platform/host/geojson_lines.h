// Reads a GeoJSON-lines file line by line in chunks of 1 MiB, so that
// memory stays flat however many features it holds. Each line handed out
// is followed by at least SIMDJSON_PADDING readable bytes, which lets the
// parser read it in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace host {

class LineReader {
 public:
  explicit LineReader(const std::filesystem::path& file);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line that is not blank, without its line end; false at the end
  // of the file.
  bool next(std::string_view& line);
  std::uint64_t lineNumber() const { return lineNumber_; }

 private:
  bool fill();

  const std::filesystem::path& path_;
  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool eof_ = false;
  std::uint64_t lineNumber_ = 0;
};

}  // namespace host

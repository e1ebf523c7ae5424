#include "platform/host/geojson_lines.h"

#include <simdjson.h>

#include <cerrno>
#include <cstring>

#include "platform/host/geojson_errors.h"

namespace host {

namespace {
constexpr std::size_t kChunk = 1 << 20;

bool isBlank(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}
}  // namespace

LineReader::LineReader(const std::filesystem::path& file) : path_(file), file_(std::fopen(file.c_str(), "rb")) {
  if (!file_) throwUnreadableFile(file, std::strerror(errno));
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    std::fclose(file_);
    throwUnreadableFile(file, "it is a folder");
  }
  buffer_.resize(kChunk + simdjson::SIMDJSON_PADDING);
}

LineReader::~LineReader() { std::fclose(file_); }

bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {  // keep the unread rest at the front
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - simdjson::SIMDJSON_PADDING - end_ < kChunk / 2) {
    buffer_.resize(buffer_.size() + kChunk);  // a line longer than what is held
  }
  std::size_t room = buffer_.size() - simdjson::SIMDJSON_PADDING - end_;
  std::size_t read = std::fread(buffer_.data() + end_, 1, room, file_);
  if (read < room) {
    if (std::ferror(file_)) throwUnreadableFile(path_, std::strerror(errno));
    eof_ = true;
  }
  end_ += read;
  return read > 0;
}

bool LineReader::next(std::string_view& line) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* newline = std::memchr(start, '\n', end_ - begin_);
    std::size_t length;
    if (newline) {
      length = static_cast<const char*>(newline) - start;
      begin_ += length + 1;
    } else if (fill()) {
      continue;
    } else if (begin_ < end_) {  // the last line has no line end
      length = end_ - begin_;
      begin_ = end_;
    } else {
      return false;
    }
    ++lineNumber_;
    line = std::string_view(start, length);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!isBlank(line)) return true;
  }
}

}  // namespace host

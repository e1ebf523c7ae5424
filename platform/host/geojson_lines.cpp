/*
 * Hands out the features of a GeoJSON input as views into one buffer that is refilled from the
 * file. The constructor loads the first chunk and picks a form, and next then passes its calls to
 * the scanner for that form. The scanners share the window [begin_, end_): fill adds bytes at its
 * end, consume moves its start and counts lines. A fill may move or reallocate the held bytes, so
 * a text handed out is good until the following call of next. Collections are walked just far
 * enough to find where a feature starts and ends.
 */
#include "platform/host/geojson_lines.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/geojson_errors.h"
#include "platform/host/interruption.h"

namespace host {

namespace {
constexpr std::size_t kChunk = 1 << 20;
constexpr char kRecordSeparator = 0x1E;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return isBlank(c); });
}
}  // namespace

// The reader keeps a reference to the path and the bare file handle, and does not close the file,
// so the input has to outlive it. Filling comes first because the byte-order mark and the form are
// both read from the buffer.
FeatureReader::FeatureReader(InputFile& input) : path_(input.path()), file_(input.rewind()) {
  buffer_.resize(kChunk + simdjson::SIMDJSON_PADDING);
  fill();
  if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) begin_ = 3;
  form_ = detectForm();
}

// Returns whether new bytes arrived. The padding is left out of the room offered to fread, so the
// last text held still has readable bytes behind it.
bool FeatureReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {  // keep the unread rest at the front
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // With 600000 unread bytes in the first buffer, 448576 are free, fewer than 524288, so it grows
  // by 1 MiB.
  if (buffer_.size() - simdjson::SIMDJSON_PADDING - end_ < kChunk / 2) {
    buffer_.resize(buffer_.size() + kChunk);  // a feature longer than what is held
  }
  std::size_t room = buffer_.size() - simdjson::SIMDJSON_PADDING - end_;
  std::size_t read;
  for (;;) {
    read = std::fread(buffer_.data() + end_, 1, room, file_);
    if (read == room || !std::ferror(file_)) break;
    // An interrupted read that delivered nothing is tried again. The error flag has to be cleared
    // first, or it would make the next short read look failed.
    if (errno != EINTR || read > 0) throwUnreadableFile(path_, std::strerror(errno));
    throwIfInterrupted();
    std::clearerr(file_);
  }
  if (read < room) eof_ = true;
  end_ += read;
  return read > 0;
}

// Looks at the members of the first object on its first line.
FeatureReader::Form FeatureReader::detectForm() {
  // Works on a position of its own and leaves begin_ alone, so the chosen scanner still starts at
  // the first feature.
  std::size_t at = begin_;
  while (at < end_ && isBlank(buffer_[at]) && buffer_[at] != '\n') ++at;
  if (at < end_ && buffer_[at] == kRecordSeparator) return Form::Sequence;
  if (at >= end_ || buffer_[at] != '{') return Form::Lines;
  simdjson::dom::parser parser;
  std::string_view first(buffer_.data() + at, end_ - at);
  first = first.substr(0, first.find('\n'));
  // A whole first line that parses tells at once.
  simdjson::dom::object object;
  // The false keeps the parser from copying the text; it may read past the end, which the buffer's
  // padding allows. get returns an error code, so the negation means success.
  if (!parser.parse(first.data(), first.size(), false).get_object().get(object)) {
    std::string_view type;
    if (!object["type"].get_string().get(type) && type == "FeatureCollection") return Form::Collection;
    simdjson::dom::element features;
    // The object's own members are looked up: {"type":"Feature","properties":{"features":1}} stays
    // a line.
    return object["features"].get(features) ? Form::Lines : Form::Collection;
  }
  // A line that does not parse: a feature with faults of its own stays a
  // line (and fails as one) unless it opens a collection.
  std::string_view head = first.substr(0, 256);
  // The search stops after 256 bytes, so a broken feature that has these words deep in its
  // properties is not taken for a collection.
  bool opensCollection = head.find("\"FeatureCollection\"") != std::string_view::npos ||
                         head.find("\"features\"") != std::string_view::npos;
  return opensCollection || first.find('"') == std::string_view::npos ? Form::Collection : Form::Lines;
}

bool FeatureReader::next(std::string_view& text) {
  switch (form_) {
    case Form::Lines:
      return nextLine(text);
    case Form::Sequence:
      return nextRecord(text);
    default:
      return nextElement(text);
  }
}

bool FeatureReader::nextLine(std::string_view& line) {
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
    // Lines are counted here and not through consume. Blank ones count too, so the reported number
    // matches the file.
    lineNumber_ = line_++;
    line = std::string_view(start, length);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!isBlank(line)) return true;
  }
}

// A record runs to the next separator or the end of the input; line ends do not end it, so it may
// be pretty-printed.
bool FeatureReader::nextRecord(std::string_view& text) {
  for (;;) {
    if (begin_ < end_ && buffer_[begin_] == kRecordSeparator) consume(1);
    const char* start = buffer_.data() + begin_;
    const void* separator = std::memchr(start, kRecordSeparator, end_ - begin_);
    if (!separator && fill()) continue;
    std::size_t length = separator ? static_cast<const char*>(separator) - start : end_ - begin_;
    // An empty text before a separator is passed over like a blank one; no bytes and no separator
    // is the end.
    if (length == 0 && !separator) return false;
    text = std::string_view(start, length);
    std::size_t blanks = 0;
    while (blanks < text.size() && isBlank(text[blanks])) ++blanks;
    lineNumber_ = line_ + std::count(text.begin(), text.begin() + blanks, '\n');
    consume(length);
    if (blanks < text.size()) return true;
  }
}

// Moves begin_ and line_ together, which keeps line_ the line at begin_. The bytes must lie within
// the window.
void FeatureReader::consume(std::size_t bytes) {
  line_ += std::count(buffer_.data() + begin_, buffer_.data() + begin_ + bytes, '\n');
  begin_ += bytes;
}

bool FeatureReader::skipBlanks() {
  for (;;) {
    while (begin_ < end_ && isBlank(buffer_[begin_])) consume(1);
    if (begin_ < end_) return true;
    if (!fill()) return false;
  }
}

// Measures without consuming, so the whole value is in the buffer on return. In {"a":"}"} the
// inner brace lies in a string, the last one brings depth back to 0, and the length is 9.
std::size_t FeatureReader::valueLength() {
  ValueScan scan;
  for (;;) {
    // Taken again after a refill, which may move the bytes; scan.at stays right because it counts
    // from begin_.
    const char* bytes = buffer_.data() + begin_;
    std::size_t available = end_ - begin_;
    for (; scan.at < available; ++scan.at) {
      char c = bytes[scan.at];
      if (scan.inString) {
        if (scan.escaped) {
          scan.escaped = false;
        } else if (c == '\\') {
          scan.escaped = true;
        } else if (c == '"') {
          scan.inString = false;
          if (scan.depth == 0) return scan.at + 1;
        }
      } else if (c == '"') {
        scan.inString = true;
      } else if (c == '{' || c == '[') {
        ++scan.depth;
      } else if (c == '}' || c == ']') {
        if (scan.depth == 0) return scan.at;  // a scalar ended by its container
        if (--scan.depth == 0) return scan.at + 1;
      } else if (scan.depth == 0 && (c == ',' || isBlank(c))) {
        return scan.at;
      }
    }
    if (!fill()) {
      // A scalar may end with the input, but an open string or container may not.
      if (scan.depth > 0 || scan.inString) failCollection("the input ends inside a value");
      return scan.at;
    }
  }
}

void FeatureReader::failCollection(std::string_view detail) const {
  throwNotACollection(InputPlace{&path_, line_, {}}, detail);
}

// The members of the collection's object in turn; the elements of its
// "features" are handed out, the other members skipped (its "type" checked).
bool FeatureReader::nextElement(std::string_view& text) {
  // The states run from Open to Key, to Features and AfterElement in turn, back to Key at "]", and
  // to Done at "}".
  for (;;) {
    throwIfInterrupted();
    bool more = skipBlanks();
    if (member_ == Member::Done) {
      if (more) failCollection("something follows the end of the collection");
      // Needed at the end too, since "type" may be absent or follow "features", whose elements are
      // handed out by then.
      if (!collectionTyped_) failCollection("its \"type\" is not \"FeatureCollection\"");
      return false;
    }
    if (!more) failCollection("the input ends inside the collection");
    char c = buffer_[begin_];
    switch (member_) {
      case Member::Open:
        if (c != '{') failCollection("it is not a JSON object");
        consume(1);
        member_ = Member::Key;
        break;
      case Member::Key: {
        if (c == '}') {
          consume(1);
          member_ = Member::Done;
          break;
        }
        if (c == ',') {
          consume(1);
          break;
        }
        std::size_t length = valueLength();
        std::string_view key(buffer_.data() + begin_, length);
        if (key.size() < 2 || key.front() != '"') failCollection("a member has no name");
        consume(length);
        if (!skipBlanks() || buffer_[begin_] != ':') failCollection("a member name is not followed by \":\"");
        consume(1);
        if (!skipBlanks()) failCollection("the input ends inside the collection");
        if (key == "\"features\"") {
          if (buffer_[begin_] != '[') failCollection("its \"features\" is not an array");
          consume(1);
          member_ = Member::Features;
          break;
        }
        // A skipped value is measured before it is dropped, so even a large one is held whole in
        // the buffer.
        length = valueLength();
        if (key == "\"type\"") {
          std::string_view value(buffer_.data() + begin_, length);
          collectionTyped_ = value == "\"FeatureCollection\"";
          if (!collectionTyped_) failCollection("its \"type\" is not \"FeatureCollection\"");
        }
        consume(length);
        break;
      }
      case Member::Features:
      case Member::AfterElement: {
        if (c == ']') {
          consume(1);
          member_ = Member::Key;
          break;
        }
        if (member_ == Member::AfterElement) {
          if (c != ',') failCollection("features are not separated by \",\"");
          consume(1);
          member_ = Member::Features;
          break;
        }
        std::size_t length = valueLength();
        // Taken before consume, so a feature spread over several lines is reported on its first.
        lineNumber_ = line_;
        text = std::string_view(buffer_.data() + begin_, length);
        consume(length);
        member_ = Member::AfterElement;
        return true;
      }
      case Member::Done:
        break;
    }
  }
}

}  // namespace host

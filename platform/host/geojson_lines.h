// Reads the features of a GeoJSON input one at a time, in chunks of 1 MiB,
// so that memory stays flat however many features it holds. Three forms,
// told apart by their first bytes (after a byte-order mark, which is
// skipped):
//   one feature a line           {"type":"Feature",...}\n{"type":...
//   a text sequence (RFC 8142)   RS {"type":"Feature",...} LF RS ...
//   a FeatureCollection          {"type":"FeatureCollection","features":[
//                                   {...}, {...}]}, pretty-printed or not
// A first line that is a whole object is a collection when it has
// "features" or that "type", and otherwise a feature; a first line that is
// no whole object opens a collection when it names one (or "features") or
// holds no text at all ("{" alone), and is otherwise a feature with faults
// of its own. Each text handed out is
// followed by at least SIMDJSON_PADDING readable bytes, which lets the
// parser read it in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/host/geojson_input.h"

namespace host {

class FeatureReader {
 public:
  // Starts the input from its beginning.
  explicit FeatureReader(InputFile& input);
  FeatureReader(const FeatureReader&) = delete;
  FeatureReader& operator=(const FeatureReader&) = delete;

  // The next feature's JSON text; false at the end of the input.
  bool next(std::string_view& text);
  // The line on which the last feature handed out begins.
  std::uint64_t lineNumber() const { return lineNumber_; }

 private:
  enum class Form { Lines, Sequence, Collection };
  // Where a FeatureCollection's members stand.
  enum class Member { Open, Key, Features, AfterElement, Done };
  // The scan of one JSON value, carried over refills of the buffer.
  struct ValueScan {
    std::size_t at = 0;  // bytes from begin_ scanned so far
    int depth = 0;
    bool inString = false;
    bool escaped = false;
  };

  bool fill();
  Form detectForm();
  bool nextLine(std::string_view& text);
  bool nextRecord(std::string_view& text);
  bool nextElement(std::string_view& text);
  // Skips blanks, counting lines; false at the end of the input.
  bool skipBlanks();
  // The length of the JSON value at begin_, refilling as needed.
  std::size_t valueLength();
  void consume(std::size_t bytes);
  [[noreturn]] void failCollection(std::string_view detail) const;

  const std::filesystem::path& path_;
  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool eof_ = false;
  Form form_ = Form::Lines;
  Member member_ = Member::Open;
  bool collectionTyped_ = false;  // its "type" was "FeatureCollection"
  std::uint64_t line_ = 1;        // the line at begin_
  std::uint64_t lineNumber_ = 0;
};

}  // namespace host

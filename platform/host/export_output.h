// Where an export writes, as a user expects of a path:
//   "-"                        standard output
//   a path that is no regular  written through in place (/dev/stdout, a
//     file (a device, a FIFO)    FIFO, /dev/full)
//   a symbolic link            the rules above for its target
//   a regular file, or nothing a fresh temporary file in the target's
//                                folder, renamed over the target when whole
// so that a failed or interrupted export leaves the old file (or nothing)
// and two exports to one path never mix: each has its own temporary name,
// and the last rename wins with a whole file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

class ExportOutput {
 public:
  explicit ExportOutput(const std::filesystem::path& file);
  ~ExportOutput();
  ExportOutput(const ExportOutput&) = delete;
  ExportOutput& operator=(const ExportOutput&) = delete;

  std::string& buffer() { return buffer_; }
  void flushIfFull();
  // Writes the rest and puts the file in place.
  void commit();

 private:
  void flush();
  [[noreturn]] void fail(int error) const;

  std::filesystem::path file_;       // as given, for messages
  std::filesystem::path target_;     // the file that gets the output
  std::filesystem::path temporary_;  // empty when written in place
  std::FILE* stream_ = nullptr;
  bool ownsStream_ = true;
  bool committed_ = false;
  std::string buffer_;
};

}  // namespace host

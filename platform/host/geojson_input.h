// The input of an import, read twice (a first pass infers, the second
// writes). A regular file is opened again for each pass; anything else (a
// pipe, a FIFO, a terminal, "-" for standard input) can be read only once,
// so it is copied into an unnamed temporary file first, which disappears
// with the process however it ends.
#pragma once

#include <cstdio>
#include <filesystem>

namespace host {

class InputFile {
 public:
  // "-" is standard input.
  explicit InputFile(const std::filesystem::path& file);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The name in messages ("-" stays "-").
  const std::filesystem::path& path() const { return path_; }
  // A stream at the start of the input; each call starts it again. Owned by
  // this object.
  std::FILE* rewind();

 private:
  void spool(std::FILE* from);

  std::filesystem::path path_;
  std::FILE* stream_ = nullptr;
};

}  // namespace host

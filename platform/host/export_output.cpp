#include "platform/host/export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/host/korvane_errors.h"

namespace host {

namespace {

constexpr std::size_t kFlushSize = 1 << 20;
constexpr int kLinkHops = 40;

// The file a path names after following its symbolic links, each relative
// to the folder of its link.
std::filesystem::path followLinks(const std::filesystem::path& file) {
  std::filesystem::path at = file;
  std::error_code error;
  for (int hop = 0; hop < kLinkHops && std::filesystem::is_symlink(at, error); ++hop) {
    std::filesystem::path target = std::filesystem::read_symlink(at, error);
    if (error) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at;
}

mode_t creationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ExportOutput::ExportOutput(const std::filesystem::path& file) : file_(file) {
  if (file == "-") {
    stream_ = stdout;
    ownsStream_ = false;
    return;
  }
  // What is there is asked through the path itself, whose links the
  // system follows (/dev/stdout leads to a pipe that no path names).
  struct stat status;
  bool exists = ::stat(file.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) fail(EISDIR);
    stream_ = std::fopen(file.c_str(), "wb");
    if (!stream_) fail(errno);
    return;
  }
  target_ = followLinks(file);
  std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
  std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
  int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) fail(errno);
  temporary_ = pattern;
  // mkstemp makes the file for its owner alone; the export's file is made
  // as any new file would be.
  fchmod(descriptor, ::stat(target_.c_str(), &status) == 0 ? status.st_mode & 07777 : creationMode());
  stream_ = fdopen(descriptor, "wb");
  if (!stream_) {
    int error = errno;
    ::close(descriptor);
    fail(error);
  }
}

ExportOutput::~ExportOutput() {
  if (stream_ && ownsStream_) std::fclose(stream_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void ExportOutput::fail(int error) const {
  throw KorvaneError("cannot write " + file_.string() + ": " + std::strerror(error), true);
}

void ExportOutput::flushIfFull() {
  if (buffer_.size() >= kFlushSize) flush();
}

void ExportOutput::flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) fail(errno);
  buffer_.clear();
}

void ExportOutput::commit() {
  flush();
  if (std::fflush(stream_) != 0) fail(errno);
  if (ownsStream_) {
    std::FILE* stream = std::exchange(stream_, nullptr);
    if (std::fclose(stream) != 0) fail(errno);
  }
  if (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  committed_ = true;
}

}  // namespace host

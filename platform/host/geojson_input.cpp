/*
 * Gives an import a seekable stream it can read more than once. The constructor keeps a regular
 * file open as it is and sends everything else through spool into a temporary file; rewind then
 * serves both cases from stream_.
 */
#include "platform/host/geojson_input.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host/geojson_errors.h"
#include "platform/host/interruption.h"

namespace host {

namespace {
constexpr std::size_t kSpoolChunk = 1 << 20;

bool isRegular(std::FILE* stream) {
  struct stat status;
  return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}
}  // namespace

InputFile::InputFile(const std::filesystem::path& file) : path_(file) {
  // A file really named "-" can still be reached as "./-".
  if (file == "-") {
    spool(stdin);
    return;
  }
  std::error_code error;
  // On some platforms fopen opens a folder without an error and only reading fails, so folders are
  // refused here.
  if (std::filesystem::is_directory(file, error)) throwUnreadableFile(file, "it is a folder");
  std::FILE* opened = std::fopen(file.c_str(), "rb");
  if (!opened) throwUnreadableFile(file, std::strerror(errno));
  if (isRegular(opened)) {
    stream_ = opened;
    return;
  }
  try {
    spool(opened);
  } catch (...) {
    std::fclose(opened);
    throw;
  }
  std::fclose(opened);
}

InputFile::~InputFile() {
  if (stream_) std::fclose(stream_);
}

void InputFile::spool(std::FILE* from) {
  stream_ = std::tmpfile();
  if (!stream_) throwUnreadableFile(path_, std::string("no temporary file to hold it: ") + std::strerror(errno));
  std::vector<char> chunk(kSpoolChunk);
  for (;;) {
    throwIfInterrupted();
    std::size_t read = std::fread(chunk.data(), 1, chunk.size(), from);
    // The bytes of a short read are written before the cause is looked at, so an interrupted read
    // loses nothing.
    if (read > 0 && std::fwrite(chunk.data(), 1, read, stream_) != read) {
      throwUnreadableFile(path_, std::string("its temporary copy cannot be written: ") + std::strerror(errno));
    }
    if (read < chunk.size()) {
      if (std::ferror(from)) {
        if (errno == EINTR) {
          std::clearerr(from);
          continue;
        }
        throwUnreadableFile(path_, std::strerror(errno));
      }
      if (std::feof(from)) break;
    }
  }
  // Buffered bytes may fail to reach the disk only now.
  if (std::fflush(stream_) != 0) {
    throwUnreadableFile(path_, std::string("its temporary copy cannot be written: ") + std::strerror(errno));
  }
}

// Both passes share one stream and position, so one must finish before the next begins.
std::FILE* InputFile::rewind() {
  if (std::fseek(stream_, 0, SEEK_SET) != 0) throwUnreadableFile(path_, std::strerror(errno));
  return stream_;
}

}  // namespace host

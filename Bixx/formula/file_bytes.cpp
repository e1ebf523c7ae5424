/*
 * Reads a file in chunks until a read returns nothing, and writes through a "~" sibling that is
 * moved over the target once complete.
 */
#include "Bixx/formula/file_bytes.h"

#include "platform/win/codepage.h"
#include "platform/win/file_io.h"
#include "platform/win/lfile.h"

namespace fdl {

// A failed open leaves bytes untouched; a failed read leaves the chunks read so far.
bool readFileBytes(const std::u16string& path, std::vector<std::uint8_t>& bytes) {
  const HFILE file = _lopen(win::fromUtf16(path, CP_THREAD_ACP).c_str(), OF_READ);
  if (file == HFILE_ERROR) return false;
  bytes.clear();
  std::uint8_t chunk[65536];
  UINT read;
  while ((read = _lread(file, chunk, sizeof chunk)) != 0 && read != UINT(HFILE_ERROR))
    bytes.insert(bytes.end(), chunk, chunk + read);
  _lclose(file);
  return read == 0;
}

bool writeFileBytes(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
  const std::u16string temporary = path + u"~";
  const HFILE file = _lcreat(win::fromUtf16(temporary, CP_THREAD_ACP).c_str(), 0);
  if (file == HFILE_ERROR) return false;
  const auto size = static_cast<UINT>(bytes.size());
  const bool written = _lwrite(file, reinterpret_cast<LPCCH>(bytes.data()), size) == size;
  // The close comes first so that it runs even after a short write, and before the move or delete.
  if (_lclose(file) == 0 && written && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace fdl

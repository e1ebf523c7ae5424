/*
 * Writes, reads and reopens files through the old handle-based calls and checks the bytes on disk
 * through a standard stream. Paths are narrow UTF-8 and may contain backslashes as separators. The
 * failure cases use hooks that affect the next write, so a full disk can be acted out without
 * filling one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/file_io.h"
#include "platform/win/lfile.h"
#include "platform/win/tests/scratch.h"

namespace {
std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(LFile, CreateWriteReopenRead) {
  win_test::ScratchDirectory dir;
  const std::string path = (dir / "a.bin").string();
  HFILE out = _lcreat(path.c_str(), 0);
  // Asserted, not expected, because the calls that follow need a real handle.
  ASSERT_NE(out, HFILE_ERROR);
  EXPECT_EQ(_lwrite(out, "hello", 5), 5u);
  EXPECT_EQ(_lclose(out), 0);
  EXPECT_EQ(contents(dir / "a.bin"), "hello");

  HFILE in = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(in, HFILE_ERROR);
  // Zeroed so that the five bytes read end in a terminator for the comparison below.
  char buffer[8] = {};
  EXPECT_EQ(_lread(in, buffer, 3), 3u);
  EXPECT_EQ(_lread(in, buffer + 3, 8), 2u) << "fewer at the end";
  // Zero means the end of the file, not an error.
  EXPECT_EQ(_lread(in, buffer, 8), 0u);
  EXPECT_EQ(std::string(buffer), "hello");
  EXPECT_EQ(_lclose(in), 0);

  HFILE again = _lcreat(path.c_str(), 0);
  ASSERT_NE(again, HFILE_ERROR);
  EXPECT_EQ(_lclose(again), 0);
  EXPECT_EQ(contents(dir / "a.bin"), "") << "creating empties the old file";
}

TEST(LFile, BackslashesAndUtf8Names) {
  win_test::ScratchDirectory dir;
  std::filesystem::create_directory(dir / "sub");
  const std::string path = dir.path().string() + "\\sub\\\xc3\xa9.lib";
  HFILE out = _lcreat(path.c_str(), 0);
  ASSERT_NE(out, HFILE_ERROR);
  EXPECT_EQ(_lclose(out), 0);
  // The name is found inside "sub", so the backslashes were taken as separators and not as part of
  // one file name.
  EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "\xc3\xa9.lib"));
}

TEST(LFile, Failures) {
  win_test::ScratchDirectory dir;
  EXPECT_EQ(_lopen((dir / "missing").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(_lcreat((dir / "no" / "dir").c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(_lcreat((dir / "x").c_str(), 1), HFILE_ERROR) << "only normal files";
  EXPECT_EQ(_lopen((dir / "x").c_str(), 7), HFILE_ERROR);

  HFILE out = _lcreat((dir / "full").c_str(), 0);
  ASSERT_NE(out, HFILE_ERROR);
  win::shortenNextWrite(2);
  // A short write is no failure: the count, 2 of 4, is the sign to look at.
  EXPECT_EQ(_lwrite(out, "abcd", 4), 2u) << "a full disk writes fewer";
  win::failNextWrite(ERROR_HANDLE_DISK_FULL);
  // _lwrite returns an unsigned count, so the error value -1 is compared after conversion to UINT.
  EXPECT_EQ(_lwrite(out, "abcd", 4), UINT(HFILE_ERROR));
  EXPECT_EQ(GetLastError(), ERROR_HANDLE_DISK_FULL);
  EXPECT_EQ(_lclose(out), 0);
}

/*
 * Builds a small tree of files, directories and links in a scratch directory and runs the
 * Windows-style calls for listing, attributes, removal and path tests on it. The fixture makes the
 * same seven entries for each listing test, and the expected attributes and counts depend on that
 * set. Results are checked from the POSIX side with lstat modes and std::filesystem, so a call's
 * answer is compared with what really happened on disk. Path joining is tested separately, since
 * it needs no files.
 */
#include "platform/win/directories.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/win/error_codes.h"
#include "platform/win/paths.h"
#include "platform/win/temp_files.h"
#include "platform/win/tests/scratch.h"

namespace fs = std::filesystem;
using win_test::ScratchDirectory;
using win_test::touch;
using win_test::wide;

namespace {
// Collects a whole listing by name, so the order of entries does not matter to the comparison. A
// find that fails gives an empty map. The last error is read before FindClose, because a later
// call may replace it.
std::map<std::u16string, DWORD> list(const std::u16string& pattern) {
  std::map<std::u16string, DWORD> entries;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do entries[entry.cFileName] = entry.dwFileAttributes;
  while (FindNextFileW(find, &entry));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  return entries;
}

// Uses lstat so that a link would report its own mode, and masks off the file type: a plain file's
// 0100644 becomes 0644.
mode_t modeOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}
}  // namespace

class Listing : public testing::Test {
 protected:
  void SetUp() override {
    touch(scratch / "file");
    touch(scratch / "readonly", fs::perms(0444));
    fs::create_directory(scratch / "dir");
    fs::create_directory(scratch / "lockeddir");
    // Done after creation because the mode is what the tests read: 0555 has no write bit, which
    // the listing shows as read-only. The scratch directory's destructor makes it writable again
    // before removal.
    fs::permissions(scratch / "lockeddir", fs::perms(0555));
    fs::create_directory_symlink(scratch / "dir", scratch / "dirlink");
    fs::create_symlink(scratch / "readonly", scratch / "filelink");
    fs::create_symlink(scratch / "missing", scratch / "dangling");
  }
  // Built anew for each test, as gtest creates a fixture object per test, so changes made by one
  // test do not reach the next.
  ScratchDirectory scratch;
};

TEST_F(Listing, ReportsLinksAsReparsePointsAndNeverReadOnly) {
  const DWORD link = FILE_ATTRIBUTE_REPARSE_POINT;
  std::map<std::u16string, DWORD> expected = {
      {u".", FILE_ATTRIBUTE_DIRECTORY},
      {u"..", FILE_ATTRIBUTE_DIRECTORY},
      {u"file", FILE_ATTRIBUTE_NORMAL},
      {u"readonly", FILE_ATTRIBUTE_READONLY},
      {u"dir", FILE_ATTRIBUTE_DIRECTORY},
      {u"lockeddir", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY},
      {u"dirlink", link | FILE_ATTRIBUTE_DIRECTORY},
      {u"filelink", link},
      {u"dangling", link},
  };
  // Either separator, either pattern.
  EXPECT_EQ(list(wide(scratch.path()) + u"\\*.*"), expected);
  EXPECT_EQ(list(wide(scratch.path()) + u"/*"), expected);
}

TEST_F(Listing, LeavesOutNamesThatAPathCannotSpell) {
  touch(scratch / "..\\victim");  // would read as a path out of the directory
  touch(scratch / "bad\xff");     // not UTF-8
  auto entries = list(wide(scratch.path()) + u"\\*.*");
  // The seven entries from SetUp plus "." and ".."; the two files made here add nothing.
  EXPECT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries.count(u"..\\victim"), 0u);
}

TEST_F(Listing, RefusesOtherPatternsAndMissingDirectories) {
  WIN32_FIND_DATAW entry;
  EXPECT_EQ(FindFirstFileW((wide(scratch.path()) + u"\\*.txt").c_str(), &entry), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FindFirstFileW((wide(scratch.path()) + u"\\none\\*.*").c_str(), &entry), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The read-only flag alone decides the mode: without it 0444 becomes 0644 and 0555 becomes 0755,
// with it 0644 becomes 0444.
TEST_F(Listing, ReadOnlyAttributeMapsToWritePermission) {
  EXPECT_TRUE(SetFileAttributesW(wide(scratch / "readonly").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(modeOf(scratch / "readonly"), 0644u);
  EXPECT_TRUE(SetFileAttributesW(wide(scratch / "lockeddir").c_str(), FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(modeOf(scratch / "lockeddir"), 0755u);
  EXPECT_TRUE(SetFileAttributesW(wide(scratch / "file").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(modeOf(scratch / "file"), 0444u);

  // A link is left alone, and so is what it leads to.
  fs::permissions(scratch / "readonly", fs::perms(0444));
  // Succeeds without changing anything; following the link would have made the target 0644.
  EXPECT_TRUE(SetFileAttributesW(wide(scratch / "filelink").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(modeOf(scratch / "readonly"), 0444u);
}

TEST_F(Listing, RemoveDirectoryTakesLinksNotTheirTargets) {
  touch(scratch / "dir" / "kept");
  EXPECT_TRUE(RemoveDirectoryW(wide(scratch / "dirlink").c_str()));
  // symlink_status looks at the link itself, so a link left behind would still be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "dirlink")));
  EXPECT_TRUE(fs::exists(scratch / "dir" / "kept"));

  EXPECT_FALSE(RemoveDirectoryW(wide(scratch / "filelink").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(RemoveDirectoryW(wide(scratch / "dir").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  fs::remove(scratch / "dir" / "kept");
  EXPECT_TRUE(RemoveDirectoryW((wide(scratch.path()) + u"\\dir").c_str()));
  EXPECT_FALSE(fs::exists(scratch / "dir"));
}

TEST_F(Listing, PathTests) {
  std::u16string base = wide(scratch.path());
  EXPECT_EQ(_waccess((base + u"\\file").c_str(), 0), 0);
  EXPECT_EQ(_waccess((base + u"/dir").c_str(), 0), 0);
  EXPECT_EQ(_waccess((base + u"/none").c_str(), 0), -1);
  EXPECT_EQ(_waccess(u"", 0), -1);
  EXPECT_TRUE(PathFileExistsW((base + u"\\dirlink").c_str()));
  // These tests follow links, so a dangling one does not exist here although the listing reports
  // it.
  EXPECT_FALSE(PathFileExistsW((base + u"\\dangling").c_str()));
  EXPECT_TRUE(PathIsDirectoryW((base + u"\\dirlink").c_str()));
  EXPECT_FALSE(PathIsDirectoryW((base + u"\\file").c_str()));

  EXPECT_EQ(_wmkdir((base + u"\\made").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(scratch / "made"));
  EXPECT_EQ(_wmkdir((base + u"\\made").c_str()), -1);
}

TEST(MakePath, JoinsThePartsByTheRuntimeRules) {
  struct Case {
    const WCHAR* drive;
    const WCHAR* dir;
    const WCHAR* fname;
    const WCHAR* ext;
    std::u16string joined;
  } cases[] = {
      {u"C", u"\\a", u"b", u"txt", u"C:\\a/b.txt"},
      {u"C:", u"\\a\\", u"b", u".txt", u"C:\\a\\b.txt"},
      {nullptr, u"/tmp/x", u"y", u".zef", u"/tmp/x/y.zef"},
      {u"", u"/tmp/x/", u"y", u"", u"/tmp/x/y"},
      {u"D", nullptr, u"f", nullptr, u"D:f"},
      {nullptr, nullptr, nullptr, u"ext", u".ext"},
  };
  // A drive gets its colon and an extension its dot when they lack one. A "/" is added after a
  // directory that does not end in a separator, so "\a" and "b" give "\a/b", while a missing
  // directory adds none: "D" and "f" give "D:f".
  for (const Case& c : cases) {
    WCHAR path[MAX_PATH];
    EXPECT_EQ(_wmakepath_s(path, MAX_PATH, c.drive, c.dir, c.fname, c.ext), 0);
    EXPECT_EQ(std::u16string(path), c.joined);
  }
  WCHAR small[7];  // "/tmp/y" and its terminator
  EXPECT_EQ(_wmakepath_s(small, 7, nullptr, u"/tmp", u"y", nullptr), 0);
  // "/tmp/yz" needs eight places with its terminator. The call reports ERANGE and leaves an empty
  // string, not a cut path.
  EXPECT_EQ(_wmakepath_s(small, 7, nullptr, u"/tmp", u"yz", nullptr), ERANGE);
  EXPECT_EQ(small[0], 0);
}

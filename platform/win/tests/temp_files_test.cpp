/*
 * Checks how the temporary directory is found and how temporary file names are built, with a
 * scratch directory as the place to work. The directory comes from TMPDIR, read at each call, with
 * /tmp as the fallback. File names are either chosen and created by the call or derived from a
 * number the caller gives.
 */
#include "platform/win/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/win/error_codes.h"
#include "platform/win/paths.h"
#include "platform/win/tests/scratch.h"

namespace fs = std::filesystem;
using win_test::ScopedVariable;
using win_test::ScratchDirectory;
using win_test::wide;

namespace {
// The returned length leaves out the terminator, so it is the length of the string.
std::u16string tempPath() {
  WCHAR buffer[MAX_PATH];
  DWORD length = GetTempPathW(MAX_PATH, buffer);
  return std::u16string(buffer, length);
}

std::string narrow(const std::u16string& text) { return fs::path(text).string(); }
}  // namespace

TEST(TempPath, IsTmpdirOrTmpWithFinalSeparator) {
  ScratchDirectory scratch;
  {
    ScopedVariable tmpdir("TMPDIR", scratch.path().c_str());
    EXPECT_EQ(tempPath(), wide(scratch.path()) + u"/");
    WCHAR small[4];
    // A buffer that is too small yields the size needed: the path, one separator and the
    // terminator. A path of 10 characters gives 12.
    EXPECT_EQ(GetTempPathW(4, small), scratch.path().string().size() + 2);
  }
  ScopedVariable unset("TMPDIR", nullptr);
  EXPECT_EQ(tempPath(), u"/tmp/");
  // An empty TMPDIR counts as unset.
  ScopedVariable empty("TMPDIR", "");
  EXPECT_EQ(tempPath(), u"/tmp/");
}

TEST(TempFileName, CreatesDistinctEmptyFilesNamedAfterThePrefix) {
  ScratchDirectory scratch;
  std::u16string directory = wide(scratch.path());
  std::set<std::u16string> names;
  for (int i = 0; i < 50; ++i) {
    WCHAR name[MAX_PATH];
    // Number 0 asks the call to pick a free number and create the file, which is why 50 calls must
    // give 50 names. Only the first three characters of the prefix are used, so "compress" becomes
    // "com".
    UINT number = GetTempFileNameW(directory.c_str(), u"compress", 0, name);
    ASSERT_NE(number, 0u);
    std::u16string text(name);
    EXPECT_TRUE(std::regex_match(narrow(text), std::regex(".*/com[0-9A-F]{1,4}\\.tmp"))) << narrow(text);
    EXPECT_EQ(text.substr(0, directory.size() + 1), directory + u"/");
    EXPECT_TRUE(fs::is_regular_file(fs::path(text)));
    EXPECT_EQ(fs::file_size(fs::path(text)), 0u);
    names.insert(text);
  }
  EXPECT_EQ(names.size(), 50u);
}

TEST(TempFileName, GivenNumberNamesWithoutCreating) {
  ScratchDirectory scratch;
  // The directory already ends in a separator, so no second one may be added.
  std::u16string directory = wide(scratch.path()) + u"\\";
  WCHAR name[MAX_PATH];
  // Only the low 16 bits go into the name, 0x1ABCD giving ABCD, while the whole number is
  // returned.
  EXPECT_EQ(GetTempFileNameW(directory.c_str(), u"ab", 0x1ABCD, name), 0x1ABCDu);
  EXPECT_EQ(std::u16string(name), directory + u"abABCD.tmp");
  EXPECT_FALSE(fs::exists(scratch / "abABCD.tmp"));
}

TEST(TempFileName, FailsWithoutTheDirectoryOrRoom) {
  ScratchDirectory scratch;
  WCHAR name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameW((wide(scratch.path()) + u"/none").c_str(), u"zef", 0, name), 0u);
  // This directory does not exist either, but the error reported is the one for length.
  std::u16string deep = wide(scratch.path()) + u"/" + std::u16string(MAX_PATH - 10, u'd');
  EXPECT_EQ(GetTempFileNameW(deep.c_str(), u"zef", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

/*
 * Checks on a real file system when utils::TempDirectory makes its directory, how it names that
 * directory and the files in it, and what is deleted at the end of its scope. A fixture points
 * TMPDIR at a folder inside a scratch directory, so a test can count with madeInTemp what appeared
 * there. The later tests cover removal: links go without their targets, read-only entries do not
 * stop it, and an entry that cannot be named makes removeDirectoryRecursive return false after the
 * rest is cleared.
 */
#include "core/temp_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/path.h"
#include "core/tests/test_text.h"
#include "platform/win/tests/scratch.h"

using decore::path_t;
using decore::str_t;
namespace fs = std::filesystem;
using win_test::touch;

namespace {
// A temporary folder of the test's own, so that what is made in it can be
// listed and nothing is left in /tmp.
class TempDirectoryTest : public testing::Test {
 protected:
  TempDirectoryTest() : tmpdir_("TMPDIR", (scratch / "tmp").c_str()) { fs::create_directory(scratch / "tmp"); }

  std::vector<fs::path> madeInTemp() const {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(scratch / "tmp")) entries.push_back(entry.path());
    return entries;
  }

  // Declared before tmpdir_ because members are initialised in declaration order and tmpdir_ takes
  // its path from scratch; destruction runs the other way round.
  win_test::ScratchDirectory scratch;

 private:
  win_test::ScopedVariable tmpdir_;
};

fs::path nativeOf(const str_t& text) { return fs::path(std::u16string(text.c_str())); }
}  // namespace

TEST_F(TempDirectoryTest, EmptyPrefixNeverCreatesAnything) {
  // The true asks for the directory at construction, as the tree test below shows by listing it at
  // once; with an empty prefix even that makes nothing.
  utils::TempDirectory directory(u"", true);
  EXPECT_FALSE(directory.create());
  EXPECT_TRUE(directory.getTempFileName(u"comp", u"dat").isEmpty());
  EXPECT_TRUE(madeInTemp().empty());
}

TEST_F(TempDirectoryTest, NamedAfterPrefixAndSecondsAndGoneAfterScope) {
  std::time_t before = std::time(nullptr);
  fs::path made;
  {
    utils::TempDirectory directory(u"abc", false);
    EXPECT_TRUE(madeInTemp().empty());  // made on demand
    ASSERT_TRUE(directory.create());
    EXPECT_TRUE(directory.create());  // once only
    ASSERT_EQ(madeInTemp().size(), 1u);
    made = madeInTemp()[0];
    std::smatch match;
    std::string name = made.filename().string();
    ASSERT_TRUE(std::regex_match(name, match, std::regex("abc_([0-9]+)")));
    long seconds = std::stol(match[1]);
    // Both bounds are inclusive because the clock may not tick in between: the two readings and
    // the name can all give the same second.
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, std::time(nullptr));
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(madeInTemp().empty());
}

TEST_F(TempDirectoryTest, FileNamesArePlaceholdersInTheDirectory) {
  utils::TempDirectory directory(u"CompressFKVNDataset", false);
  str_t withExtension = directory.getTempFileName(u"comp", u"dat");
  str_t without = directory.getTempFileName(u"comp", u"");
  ASSERT_FALSE(withExtension.isEmpty());
  ASSERT_FALSE(without.isEmpty());
  EXPECT_NE(withExtension, without);

  std::string a = nativeOf(withExtension).string(), b = nativeOf(without).string();
  // The name keeps three letters of comp, followed by upper-case hex digits; a requested extension
  // is appended after .tmp. For com1A.tmp.dat the placeholder on disk is com1A.tmp, reached below
  // by cutting the last four characters.
  EXPECT_TRUE(std::regex_match(a, std::regex(".*/CompressFKVNDataset_[0-9]+/com[0-9A-F]+\\.tmp\\.dat"))) << a;
  EXPECT_TRUE(std::regex_match(b, std::regex(".*/CompressFKVNDataset_[0-9]+/com[0-9A-F]+\\.tmp"))) << b;
  // The placeholder stays; the caller's own file is not made.
  EXPECT_TRUE(fs::exists(a.substr(0, a.size() - 4)));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
  EXPECT_EQ(path_t(withExtension).getDirectory(false), path_t(without).getDirectory(false));
}

TEST_F(TempDirectoryTest, ANameTakenThisSecondFailsWithoutRetryAndLaterCallsTryAgain) {
  std::time_t now = std::time(nullptr);
  // Blocks three consecutive seconds, so that a clock tick during the test still meets a taken
  // name: with now at 100, same_100, same_101 and same_102 exist.
  for (std::time_t t = now; t < now + 3; ++t) fs::create_directory(scratch / "tmp" / ("same_" + std::to_string(t)));
  utils::TempDirectory directory(u"same", true);
  EXPECT_FALSE(directory.create());
  EXPECT_TRUE(directory.getTempFileName(u"comp", u"").isEmpty());
  for (std::time_t t = now; t < now + 3; ++t) fs::remove(scratch / "tmp" / ("same_" + std::to_string(t)));
  EXPECT_TRUE(directory.create());
}

TEST_F(TempDirectoryTest, RemovesTheWholeTreeButNothingOutsideIt) {
  fs::path outside = scratch / "outside";
  fs::create_directory(outside);
  touch(outside / "kept.txt", fs::perms(0444));
  touch(scratch / "victim");
  {
    utils::TempDirectory directory(u"tree", true);
    ASSERT_EQ(madeInTemp().size(), 1u);
    fs::path root = madeInTemp()[0];
    touch(root / "plain.dat");
    touch(root / "readonly.dat", fs::perms(0444));
    fs::create_directories(root / "sub" / "deeper");
    touch(root / "sub" / "deeper" / "file");
    fs::create_directory(root / "locked");
    touch(root / "locked" / "file", fs::perms(0444));
    // Locked only after its file is in place, since mode 0555 stops an ordinary user from adding
    // or deleting entries; removal has to restore write access first.
    fs::permissions(root / "locked", fs::perms(0555));
    // Following dirlink would delete kept.txt, and a mode change through filelink would alter its
    // 0444; the checks after the scope look for both.
    fs::create_directory_symlink(outside, root / "dirlink");
    fs::create_symlink(outside / "kept.txt", root / "filelink");
    fs::create_symlink(scratch / "missing", root / "dangling");
    EXPECT_FALSE(directory.getTempFileName(u"zef", u"").isEmpty());
  }
  EXPECT_TRUE(madeInTemp().empty());
  EXPECT_TRUE(fs::exists(outside / "kept.txt"));
  EXPECT_EQ(fs::status(outside / "kept.txt").permissions(), fs::perms(0444));
  EXPECT_TRUE(fs::exists(scratch / "victim"));
}

TEST_F(TempDirectoryTest, AnEntryThatCannotBeNamedStaysAndSoDoesItsDirectory) {
  fs::path tree = scratch / "tree";
  fs::create_directory(tree);
  touch(tree / "..\\victim");  // would read as ../victim
  touch(tree / "other");
  touch(scratch / "victim");
  // One failure does not end the walk: the call returns false, yet other is gone, and tree remains
  // because it is not empty.
  EXPECT_FALSE(utils::removeDirectoryRecursive(str_t(tree.u16string().c_str())));
  EXPECT_TRUE(fs::exists(scratch / "victim"));
  EXPECT_TRUE(fs::exists(tree / "..\\victim"));
  EXPECT_FALSE(fs::exists(tree / "other"));
}

TEST(RemoveDirectoryRecursive, MissingDirectoryIsFalse) {
  EXPECT_FALSE(utils::removeDirectoryRecursive(u"/nowhere/gpzef"));
}

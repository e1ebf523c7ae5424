/*
 * Checks how path_t splits, edits, compares and joins paths, and how it probes and creates
 * directories on a real scratch directory. The two table tests walk rows of hand-written input and
 * expected parts, and the trace names the path of the row that fails. Forward and backward slashes
 * appear side by side, since either one has to act as a separator. Edited and joined paths are
 * also compared as str_t, because path_t's own equality ignores case and would let a wrong letter
 * case pass.
 */
#include "core/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/tests/test_text.h"
#include "platform/win/tests/scratch.h"

using decore::path_t;
using decore::str_t;
namespace fs = std::filesystem;

// The last slash of either kind ends the directory, and a colon counts only where there is no
// slash. Without the trailing separator "/root.txt" gives an empty directory instead of "/", but
// "C:x" keeps "C:" both ways. The extension starts at the last dot of the file name alone, so
// "C:\a.b\c" has none and ".profile" is all extension.
TEST(Path, SplitsAtEitherSeparatorElseAtTheColon) {
  struct Case {
    const WCHAR* path;
    const WCHAR* directoryWith;
    const WCHAR* directory;
    const WCHAR* fileName;
    const WCHAR* baseName;
    const WCHAR* extension;
  } cases[] = {
      {u"C:\\a\\b.txt", u"C:\\a\\", u"C:\\a", u"b.txt", u"b", u".txt"},
      {u"/tmp/a/b.txt", u"/tmp/a/", u"/tmp/a", u"b.txt", u"b", u".txt"},
      {u"C:\\a/b\\c.d", u"C:\\a/b\\", u"C:\\a/b", u"c.d", u"c", u".d"},
      {u"a\\b/c", u"a\\b/", u"a\\b", u"c", u"c", u""},
      {u"b.tar.gz", u"", u"", u"b.tar.gz", u"b.tar", u".gz"},
      {u".profile", u"", u"", u".profile", u"", u".profile"},
      {u"C:\\a.b\\c", u"C:\\a.b\\", u"C:\\a.b", u"c", u"c", u""},
      {u"/x.y/z", u"/x.y/", u"/x.y", u"z", u"z", u""},
      {u"C:x", u"C:", u"C:", u"x", u"x", u""},
      {u"C:\\", u"C:\\", u"C:", u"", u"", u""},
      {u"/root.txt", u"/", u"", u"root.txt", u"root", u".txt"},
      {u"/tmp/", u"/tmp/", u"/tmp", u"", u"", u""},
      {u"name", u"", u"", u"name", u"name", u""},
      {u"", u"", u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(decore::toUtf8(c.path));
    path_t path(c.path);
    EXPECT_EQ(path.getDirectory(true), c.directoryWith);
    EXPECT_EQ(path.getDirectory(false), c.directory);
    // The old text shows that the overload replaces its output, even when the directory is empty.
    str_t out = u"old";
    path.getDirectory(out, true);
    EXPECT_EQ(out, c.directoryWith);
    EXPECT_EQ(path.getFileName(), c.fileName);
    EXPECT_EQ(path.getBaseName(), c.baseName);
    EXPECT_EQ(path.getExtension(), c.extension);
  }
}

// Both setters split at the last dot: "/t/b.tar.gz" becomes "/t/b.tar.zei" or "/t/x.gz". An empty
// extension takes the dot away too.
TEST(Path, ReplacesExtensionAndBaseName) {
  struct Case {
    const WCHAR* path;
    const WCHAR* extension;
    const WCHAR* withExtension;
    const WCHAR* baseName;
    const WCHAR* withBaseName;
  } cases[] = {
      {u"C:\\a\\b.txt", u".bak", u"C:\\a\\b.bak", u"c", u"C:\\a\\c.txt"},
      {u"/t/b.tar.gz", u".zei", u"/t/b.tar.zei", u"x", u"/t/x.gz"},
      {u"/t/name", u".zef", u"/t/name.zef", u"other", u"/t/other"},
      {u"/t/b.txt", u"", u"/t/b", u"", u"/t/.txt"},
      {u"/x.y/z", u".e", u"/x.y/z.e", u"w", u"/x.y/w"},
      {u"C:x.y", u".z", u"C:x.z", u"v", u"C:v.y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(decore::toUtf8(c.path));
    path_t path(c.path);
    path.setExtension(c.extension);
    EXPECT_EQ(path, path_t(c.withExtension));
    EXPECT_EQ(static_cast<const str_t&>(path), c.withExtension);
    // Starts again from the row's path, so the base name is replaced next to the original
    // extension.
    path = c.path;
    path.setBaseName(c.baseName);
    EXPECT_EQ(static_cast<const str_t&>(path), c.withBaseName);
  }
}

// By character code 'B' (0x42) sorts before 'a' (0x61), so "a" < "B" holds only with case folded.
// Paths that differ in case alone are equal, so neither may be less than the other.
TEST(Path, ComparesWithoutCase) {
  EXPECT_TRUE(path_t(u"C:\\A") == path_t(u"c:\\a"));
  EXPECT_FALSE(path_t(u"C:\\A") == path_t(u"c:\\b"));
  EXPECT_TRUE(path_t(u"a") < path_t(u"B"));
  EXPECT_FALSE(path_t(u"B") < path_t(u"a"));
  EXPECT_FALSE(path_t(u"A") < path_t(u"a"));
}

// An empty drive adds no colon, and separators and the extension's dot are added only where the
// parts lack them.
TEST(Path, JoinsParts) {
  EXPECT_EQ(static_cast<const str_t&>(path_t(u"", u"/tmp/x", u"y", u"zef")), u"/tmp/x/y.zef");
  EXPECT_EQ(static_cast<const str_t&>(path_t(u"C", u"\\a\\", u"b", u".txt")), u"C:\\a\\b.txt");
  std::u16string longName(300, u'n');
  path_t joined(u"", u"/d", longName.c_str(), u"e");
  EXPECT_EQ(joined.length(), 305u);  // "/d/" + 300 + ".e": longer than MAX_PATH, kept whole
  EXPECT_EQ(joined.getExtension(), u".e");
}

TEST(Path, ExistenceAndDirectoryTests) {
  win_test::ScratchDirectory scratch;
  win_test::touch(scratch / "file");
  path_t directory(win_test::wide(scratch.path()).c_str());
  // Reaches the file through a backslash, although it was created through std::filesystem.
  path_t file((win_test::wide(scratch.path()) + u"\\file").c_str());
  EXPECT_TRUE(directory.exists());
  EXPECT_TRUE(directory.isDirectory());
  EXPECT_TRUE(file.exists());
  EXPECT_FALSE(file.isDirectory());
  EXPECT_FALSE(path_t(u"/nowhere/at/all").exists());
  EXPECT_FALSE(path_t().exists());
  EXPECT_FALSE(path_t().isDirectory());
}

// The last component counts as a file name, so x and then x/y are created but z.dat is not.
TEST(Path, CreatesMissingDirectoriesOutermostFirst) {
  win_test::ScratchDirectory scratch;
  std::u16string base = win_test::wide(scratch.path());
  path_t((base + u"\\x\\y/z.dat").c_str()).createDirectories();
  EXPECT_TRUE(fs::is_directory(scratch / "x" / "y"));
  EXPECT_FALSE(fs::exists(scratch / "x" / "y" / "z.dat"));

  path_t((base + u"/x/y/w.dat").c_str()).createDirectories();  // exists already: nothing to do
  EXPECT_TRUE(fs::is_directory(scratch / "x" / "y"));

  // A file in the way: nothing is reported, the later file operation fails.
  win_test::touch(scratch / "f");
  path_t((base + u"/f/g/h.dat").c_str()).createDirectories();
  EXPECT_FALSE(fs::exists(scratch / "f" / "g"));
}

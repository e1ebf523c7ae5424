// The temporary mini-block store.
#include "sources/compress/GpZefTempFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "sources/compress/tests/failures.h"
#include "platform/win/codepage.h"
#include "platform/win/file_io.h"
#include "platform/win/paths.h"
#include "platform/win/temp_files.h"

using gpzefcompress::CGpZefTempFile;

using compress_tests::failureOf;

namespace {

decore::blob_t bytesOf(const std::string& text) {
  return decore::blob_t(text.data(), static_cast<std::uint32_t>(text.size()));
}

// An empty blob becomes an empty string without its data pointer being read, so the std::string
// constructor is not handed a pointer from a blob that has none.
std::string textOf(const decore::blob_t& blob) {
  return blob.isEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(blob.data()), blob.size());
}

// Ask for the path while the store is open: close() empties the file name, so the tests keep this
// result in a variable before they check that the file is gone.
std::filesystem::path pathOf(const CGpZefTempFile& store) { return win::nativePath(store.getFileName().c_str()); }

const char* kWriteFailed = "Can't write compressed data to temporary storage";
const char* kReadFailed = "Can't read compressed data from temporary storage";

TEST(TempFile, RunsFollowEachOtherInTheFile) {
  CGpZefTempFile store;
  store.open(nullptr);
  std::filesystem::path path = pathOf(store);
  WCHAR folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // The folder text ends in a separator, so parent_path() on it strips just that, and both sides
  // name the same directory.
  EXPECT_EQ(path.parent_path(), std::filesystem::path(win::nativePath(folder)).parent_path());
  EXPECT_EQ(path.filename().string().substr(0, 3), "zef");
  store.write(0, 0, bytesOf("0123456789"));
  store.write(0, 1, decore::blob_t());
  store.write(1, 0, bytesOf("abcde"));
  // 10 + 0 + 5 bytes: the empty run adds nothing. The size is taken with the store still open, so
  // the runs must have reached the file by now.
  EXPECT_EQ(std::filesystem::file_size(path), 15u);

  decore::blob_t out;
  struct Case {
    std::uint32_t block, miniBlock;
    std::uint64_t offset;
    std::uint32_t length;
    const char* bytes;
  };
  // An entry's offset is the end of the file at the time of its write. The empty run therefore
  // shares offset 10 with the run after it.
  const Case cases[] = {{0, 0, 0, 10, "0123456789"}, {0, 1, 10, 0, ""}, {1, 0, 10, 5, "abcde"}};
  // The same blob serves each read, so the empty run also shows that a read clears what the one
  // before left there.
  for (const Case& c : cases) {
    CGpZefTempFile::Entry entry = store.read(c.block, c.miniBlock, out);
    EXPECT_EQ(entry.offset, c.offset);
    EXPECT_EQ(entry.length, c.length);
    EXPECT_EQ(textOf(out), c.bytes);
  }

  store.write(0, 0, bytesOf("XY"));  // a rewrite appends; reads and writes alternate
  EXPECT_EQ(store.read(0, 0, out).offset, 15u);
  EXPECT_EQ(textOf(out), "XY");
  // Writing mini-block 3 skips 2, which leaves an entry for 2 without data. It reads back as
  // length 0, not as an error.
  store.write(0, 3, bytesOf("Z"));
  EXPECT_EQ(store.read(0, 3, out).offset, 17u);
  EXPECT_EQ(store.read(0, 2, out).length, 0u) << "an entry inside the directory that was never written";
  EXPECT_TRUE(out.isEmpty());
  // Block 2 was never written, and block 1 has mini-block 0 alone. That block 0 reaches up to 3
  // does not help block 1: the bound is kept for each block.
  EXPECT_EQ(failureOf([&] { store.read(2, 0, out); }), kReadFailed);
  EXPECT_EQ(failureOf([&] { store.read(1, 1, out); }), kReadFailed);

  store.close();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(store.getFileName().isEmpty());
  EXPECT_EQ(failureOf([&] { store.read(0, 0, out); }), kReadFailed) << "the directory went with the file";
}

TEST(TempFile, AGivenNameIsUsedAndTheFileGoesOnEveryPath) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "zef_store_given.tmp";
  std::u16string name = path.u16string();
  {
    CGpZefTempFile store;
    store.open(name.c_str());
    EXPECT_EQ(pathOf(store), path);
    store.write(0, 0, bytesOf("abc"));
    try {
      store.open(nullptr);  // a second open closes the first file
      EXPECT_FALSE(std::filesystem::exists(path));
      store.write(0, 0, bytesOf("x"));
      throw std::runtime_error("the run fails");
    } catch (const std::runtime_error&) {
    }
    // The catch lies inside the store's scope, so the second file is still open here. Seeing it
    // exist now gives meaning to the check after the scope that it is gone.
    path = pathOf(store);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << "the destructor deletes the file";
}

TEST(TempFile, FailedAndShortTransfersAreErrors) {
  CGpZefTempFile store;
  store.open(nullptr);
  win::failNextWrite(ERROR_HANDLE_DISK_FULL);
  EXPECT_EQ(failureOf([&] { store.write(0, 0, bytesOf("abc")); }), kWriteFailed);
  // Two of the three bytes land in the file. The failed write before it left none, so the next run
  // starts at offset 2.
  win::shortenNextWrite(2);
  EXPECT_EQ(failureOf([&] { store.write(0, 1, bytesOf("abc")); }), kWriteFailed);
  store.write(0, 2, bytesOf("defg"));

  decore::blob_t out;
  EXPECT_EQ(store.read(0, 2, out).offset, 2u) << "the short run stays in the file";
  EXPECT_EQ(textOf(out), "defg");
  // The run covers bytes 2 to 5. Cutting the file to 4 bytes leaves "de", half of what the entry
  // promises.
  ASSERT_EQ(::truncate(pathOf(store).c_str(), 4), 0);
  EXPECT_EQ(failureOf([&] { store.read(0, 2, out); }), kReadFailed) << "a short read";

  CGpZefTempFile unopened;
  EXPECT_EQ(failureOf([&] { unopened.write(0, 0, bytesOf("a")); }), kWriteFailed);
  // open() returns normally for a folder that does not exist; the caller learns of it from the
  // first write.
  CGpZefTempFile nowhere;
  nowhere.open(u"/no/such/folder/zef.tmp");
  EXPECT_EQ(failureOf([&] { nowhere.write(0, 0, bytesOf("a")); }), kWriteFailed) << "a failed open, at the first write";
}

// A run beyond 4 GiB comes back from where it lies. The file is sparse: it
// is grown to just below 4 GiB without writing those bytes.
TEST(TempFile, OffsetsBeyondFourGigabytesDoNotWrap) {
  CGpZefTempFile store;
  store.open(nullptr);
  store.write(0, 0, bytesOf("first"));
  // 4294967294, the last offset but one that fits in 32 bits. The store must append at the file's
  // real end: a count of its own bytes would put the next run at 5.
  const std::uint64_t hole = (std::uint64_t(1) << 32) - 2;
  ASSERT_EQ(::truncate(pathOf(store).c_str(), static_cast<off_t>(hole)), 0);
  store.write(1, 0, bytesOf("across"));  // starts below 4 GiB, ends above it
  // This run starts at 4294967300. Kept in 32 bits that would be 4, inside "first", and the read
  // would return the wrong bytes.
  store.write(1, 1, bytesOf("beyond"));

  decore::blob_t out;
  EXPECT_EQ(store.read(1, 0, out).offset, hole);
  EXPECT_EQ(textOf(out), "across");
  EXPECT_EQ(store.read(1, 1, out).offset, hole + 6);
  EXPECT_EQ(textOf(out), "beyond");
  EXPECT_EQ(store.read(0, 0, out).offset, 0u);
  EXPECT_EQ(textOf(out), "first");
}

}  // namespace

/*
 * Drives CBufferedFileWriter against a real folder and compares the bytes that end up on disk.
 * Bytes gather in a buffer, move to a temporary file by overflow, seek or flush, and get the
 * target's name at commit, which has to follow close. Abort or destruction before the commit
 * removes the temporary instead. One writer serves a whole test and may be created again after an
 * abort, a commit or even while open. The win helpers make a coming write or rename fail or fall
 * short, so error paths run without a faulty disk.
 */
#include "container/file_output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "container/tests/temp_folder.h"

namespace zefdb_utils {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Values wrap after 255: with first = 7 the byte at index 249 is 0, and the pattern repeats every
// 256 bytes.
Bytes sequence(std::size_t n, std::uint8_t first = 0) {
  Bytes bytes(n);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

class WriterTest : public TempFolderTest {
 protected:
  bool createWriter() { return writer_.create(path("out.zef"), path("out.tmp")); }
  // Bytes that reached the temporary file so far (the buffer excluded).
  std::uintmax_t onDisk() const { return sizeOf("out.tmp"); }
  // Takes a member function without parameters, such as flush, and returns the text it threw. The
  // writer throws plain C strings, so an exception of another type is not caught here and fails
  // the test.
  std::string thrownBy(void (CBufferedFileWriter::*call)()) {
    try {
      (writer_.*call)();
    } catch (const char* text) {
      return text;
    }
    return "nothing thrown";
  }

  CBufferedFileWriter writer_;
};

// A full buffer of 1024 bytes is written once more bytes arrive. For {100, 3000} the second write
// tops the buffer up with 924 bytes, and the remaining 2076 go straight to the file; for {100,
// 1947} the remaining 1023 still fit the buffer and wait.
TEST_F(WriterTest, BufferEdges) {
  struct Case {
    std::size_t first, second;  // a first write, then a second (0: none)
    std::uintmax_t onDisk;      // bytes in the file before the flush
  };
  const Case cases[] = {
      {1024, 0, 0},        // exactly full stays buffered
      {1025, 0, 1024},     // the full buffer goes, 1 byte waits
      {100, 3000, 3100},   // the filled buffer, then 2076 bytes directly
      {100, 1947, 1024},   // the filled buffer, and a rest of 1023 buffered
      {1024, 1, 1024},     // a full buffer goes at the next write
      {0, 2048, 2048},     // an empty buffer: a long run goes straight out
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(createWriter());
    Bytes data = sequence(c.first + c.second, 7);
    writer_.writeBytes(data.data(), c.first);
    if (c.second) writer_.writeBytes(data.data() + c.first, c.second);
    EXPECT_EQ(onDisk(), c.onDisk) << c.first << "+" << c.second;
    // The position counts buffered bytes too, so it runs ahead of the file's size until the flush.
    EXPECT_EQ(writer_.getPosition(), c.first + c.second);
    writer_.flush();
    EXPECT_EQ(contents("out.tmp"), data);
    // Ends this case's file, so that the next round can create the same names again.
    writer_.abort();
  }
}

TEST_F(WriterTest, NumbersAreLittleEndian) {
  ASSERT_TRUE(createWriter());
  writer_.writeWord(0x0102);
  writer_.writeDword(0x03040506);
  writer_.writeQword(0x0708090A0B0C0D0EULL);
  // The first three GUID parts are numbers and come out low byte first; the last eight are single
  // bytes and keep their order.
  GUID guid = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00}};
  writer_.writeGuid(guid);
  writer_.writeVluint7(128);
  writer_.writeVluint15(32768);
  EXPECT_EQ(writer_.getPosition(), 2u + 4 + 8 + 16 + 2 + 4);
  writer_.flush();
  EXPECT_EQ(contents("out.tmp"),
            (Bytes{0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09,
                   0x08, 0x07, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 0x99, 0xAA,
                   0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x80, 0x01, 0x00, 0x80, 0x01, 0x00}));
}

TEST_F(WriterTest, SeekFlushesAndOverwrites) {
  ASSERT_TRUE(createWriter());
  Bytes data = sequence(100);
  writer_.writeBytes(data.data(), data.size());
  // The seek has to write the 100 buffered bytes first, as they belong before the move. The dword
  // then replaces bytes 36 to 39, leaving the position at 40 and the file still 100 bytes long.
  writer_.seek(36);
  EXPECT_EQ(onDisk(), 100u);
  writer_.writeDword(0xFFFFFFFF);
  EXPECT_EQ(writer_.getPosition(), 40u);
  writer_.flush();
  std::memset(data.data() + 36, 0xFF, 4);
  EXPECT_EQ(contents("out.tmp"), data);
}

TEST_F(WriterTest, CommitRenamesOntoTheTarget) {
  put("out.zef", {1, 2, 3});
  ASSERT_TRUE(createWriter());
  writer_.writeDword(42);
  // A commit on an open file is refused but harmless: the same writer can still flush, close and
  // commit.
  EXPECT_FALSE(writer_.commit()) << "commit before close";
  writer_.flush();
  writer_.close();
  EXPECT_TRUE(writer_.commit());
  EXPECT_EQ(contents("out.zef"), (Bytes{42, 0, 0, 0}));
  EXPECT_FALSE(exists("out.tmp"));
  EXPECT_FALSE(writer_.commit()) << "a second commit";
}

TEST_F(WriterTest, AbortAndDestructionLeaveNothing) {
  ASSERT_TRUE(createWriter());
  writer_.writeDword(1);
  writer_.flush();
  writer_.abort();
  EXPECT_EQ(entryCount(), 0u);

  ASSERT_TRUE(createWriter());
  writer_.flush();
  writer_.close();
  // Closing keeps the temporary pending, so abort must remove it even though the file is no longer
  // open.
  writer_.abort();
  EXPECT_EQ(entryCount(), 0u);

  {
    // An inner scope runs the destructors before the check. The fixture's writer_ would not do,
    // since it is destroyed after TearDown.
    CBufferedFileWriter closed;
    ASSERT_TRUE(closed.create(path("a.zef"), path("a.tmp")));
    closed.close();
    CBufferedFileWriter open;
    ASSERT_TRUE(open.create(path("b.zef"), path("b.tmp")));
  }
  EXPECT_EQ(entryCount(), 0u);
}

TEST_F(WriterTest, CreateOnAnOpenWriterAbortsThePreviousFile) {
  ASSERT_TRUE(createWriter());
  writer_.writeDword(1);
  ASSERT_TRUE(writer_.create(path("second.zef"), path("second.tmp")));
  EXPECT_FALSE(exists("out.tmp"));
  EXPECT_EQ(writer_.getPosition(), 0u);
}

TEST_F(WriterTest, AFailedRenameKeepsTheOldTargetAndTheTemporary) {
  put("out.zef", {1, 2, 3});
  ASSERT_TRUE(createWriter());
  writer_.writeDword(42);
  writer_.flush();
  writer_.close();
  // Affects one rename, so the second commit succeeds without any reset.
  win::failNextRename(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(writer_.commit());
  EXPECT_EQ(contents("out.zef"), (Bytes{1, 2, 3}));
  EXPECT_EQ(contents("out.tmp"), (Bytes{42, 0, 0, 0}));
  EXPECT_TRUE(writer_.commit()) << "still pending after the failure";
  EXPECT_EQ(contents("out.zef"), (Bytes{42, 0, 0, 0}));
}

TEST_F(WriterTest, FailedWritesThrowTheirTexts) {
  ASSERT_TRUE(createWriter());
  writer_.writeDword(1);
  win::failNextWrite(ERROR_HANDLE_DISK_FULL);
  EXPECT_EQ(thrownBy(&CBufferedFileWriter::flush), "writing file failed: disk is full");
  writer_.writeDword(2);
  win::failNextWrite(ERROR_ACCESS_DENIED);
  EXPECT_EQ(thrownBy(&CBufferedFileWriter::flush), "writing file failed");

  // A direct write of a long run reports the same way.
  Bytes run = sequence(4096);
  // The run of 4096 bytes exceeds the buffer, so writeBytes itself has to write and throws without
  // a flush. The try block is spelled out because thrownBy can't pass arguments.
  win::failNextWrite(ERROR_HANDLE_DISK_FULL);
  try {
    writer_.writeBytes(run.data(), run.size());
    FAIL() << "nothing thrown";
  } catch (const char* text) {
    EXPECT_STREQ(text, "writing file failed: disk is full");
  }
}

// A write may take fewer bytes than it was given: the rest follows; one
// that takes none fails instead of trying for ever.
TEST_F(WriterTest, ShortWritesAreContinuedOrFail) {
  ASSERT_TRUE(createWriter());
  Bytes head = sequence(100, 1);
  Bytes run = sequence(3000, 9);
  writer_.writeBytes(head.data(), head.size());
  win::shortenNextWrite(700);  // of the full buffer's 1024 bytes
  // The 100 buffered bytes take 924 more, and that full buffer is written as 700 and then 324
  // bytes. The other 576 bytes wait, and the next call tops them up with 448 before the write cut
  // to 1 byte.
  writer_.writeBytes(run.data(), 1500);
  win::shortenNextWrite(1);
  writer_.writeBytes(run.data() + 1500, 1500);
  writer_.flush();
  writer_.close();
  ASSERT_TRUE(writer_.commit());
  Bytes expected = head;
  expected.insert(expected.end(), run.begin(), run.end());
  EXPECT_EQ(contents("out.zef"), expected);

  ASSERT_TRUE(createWriter());
  writer_.writeDword(1);
  win::shortenNextWrite(0);
  EXPECT_EQ(thrownBy(&CBufferedFileWriter::flush), "writing file failed");
}

TEST_F(WriterTest, WritingWithoutAFileDoesNothing) {
  Bytes data = sequence(3000);
  writer_.writeBytes(data.data(), data.size());
  writer_.writeVluint7(1);
  writer_.flush();
  // Without a file even a seek leaves the position at 0.
  writer_.seek(5);
  EXPECT_EQ(writer_.getPosition(), 0u);
  EXPECT_FALSE(writer_.isOpen());
  EXPECT_FALSE(writer_.create(path("missing/out.zef"), path("missing/out.tmp")));
  EXPECT_EQ(entryCount(), 0u);
}

TEST_F(WriterTest, MakeDirectoriesCreatesEachMissingLevel) {
  // Both separators are accepted.
  std::string target = native("a") + "\\b/c\\out.zef";
  CBufferedFileWriter writer;
  // Create opens the temporary and succeeds although the target's folders don't exist yet;
  // makeDirectories works from the target's path.
  ASSERT_TRUE(writer.create(decore::str_t(target.c_str()), path("out.tmp")));
  EXPECT_TRUE(writer.makeDirectories());
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a" / "b" / "c"));
  EXPECT_TRUE(writer.checkWritable());
}

TEST_F(WriterTest, CheckWritable) {
  put("file", {1});
  CBufferedFileWriter underAFile;
  // The target would lie below a regular file, so its folder can't be made; the temporary lies
  // elsewhere and doesn't matter here.
  underAFile.create(path("file/out.zef"), path("a.tmp"));
  EXPECT_FALSE(underAFile.makeDirectories());
  EXPECT_FALSE(underAFile.checkWritable());
  underAFile.abort();

  put("out.zef", {1});
  ASSERT_TRUE(createWriter());
  EXPECT_TRUE(writer_.checkWritable());
  // Replaces the whole mode, leaving the owner read access only.
  std::filesystem::permissions(folder_ / "out.zef", std::filesystem::perms::owner_read);
  bool root = ::geteuid() == 0;  // root may write anything
  EXPECT_EQ(writer_.checkWritable(), root);
  std::filesystem::create_directory(folder_ / "dir.zef");
  CBufferedFileWriter directory;
  directory.create(path("dir.zef"), path("d.tmp"));
  EXPECT_FALSE(directory.checkWritable());
}

}  // namespace
}  // namespace zefdb_utils

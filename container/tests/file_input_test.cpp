/*
 * Checks CCachedFileReader on files of known bytes: varints, dwords, GUIDs and byte runs must come
 * back as written, and reads past the end or of malformed varints must throw the expected text.
 * The reader serves small reads from a 2048-byte window, so several tests choose sizes that put a
 * value across a window edge or at the end of the file. Reads advance one shared position, which
 * makes the order of reads within a test part of its meaning.
 */
#include "container/file_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "container/file_output.h"
#include "container/tests/temp_folder.h"
#include "container/vluint.h"

namespace zefdb_utils {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ReaderTest : public TempFolderTest {
 protected:
  // A failed ASSERT returns from this helper only, and the test that called it continues with a
  // closed reader.
  void open(const Bytes& bytes) {
    put("in.bin", bytes);
    ASSERT_TRUE(reader_.open(path("in.bin")));
  }
  // Catches the thrown text and nothing else; another exception type passes through and fails the
  // test. The result of the read is dropped, so lambdas that return a value fit as well.
  template <typename Read>
  std::string thrownBy(Read&& read) {
    try {
      read();
    } catch (const char* text) {
      return text;
    }
    return "nothing thrown";
  }

  CCachedFileReader reader_;
};

TEST_F(ReaderTest, OpenTakesTheSizeAndFailsQuietly) {
  EXPECT_FALSE(reader_.open(path("missing.bin")));
  EXPECT_FALSE(reader_.isOpen());
  EXPECT_EQ(reader_.getFileSize(), 0u);
  // Works on the reader that just failed to open, so a failed open must leave it usable. A second
  // open on an open reader is refused.
  open(Bytes(5000, 1));
  EXPECT_EQ(reader_.getFileSize(), 5000u);
  EXPECT_FALSE(reader_.open(path("in.bin"))) << "already open";
}

// What the writer writes, the reader reads back, across many windows and
// with varints straddling window edges.
TEST_F(ReaderTest, ReadsBackWhatTheWriterWrote) {
  std::vector<std::uint64_t> values;
  // 2^k + k needs exactly k + 1 bits (1, 3, 6, 11 and so on), so every length from 1 to 64 bits
  // goes through both varint forms.
  for (int k = 0; k < 64; ++k) values.push_back((std::uint64_t{1} << k) + static_cast<unsigned>(k));
  values.push_back(UINT64_MAX);
  GUID guid = {0xA1B2C3D4, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  Bytes block(3000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  {
    CBufferedFileWriter writer;
    ASSERT_TRUE(writer.create(path("in.bin"), path("in.tmp")));
    for (int round = 0; round < 40; ++round) {
      for (std::uint64_t v : values) {
        writer.writeVluint7(v);
        writer.writeVluint15(v);
      }
      writer.writeDword(0xDEADBEEF + round);
      writer.writeGuid(guid);
      // Every third round writes 3000 bytes, more than a window holds. The 17 bytes of the others
      // shift the alignment, so the varints meet the window edges at varying places.
      writer.writeBytes(block.data(), round % 3 ? 17 : block.size());
    }
    writer.flush();
    writer.close();
    // The data is written under in.tmp, and the reader opens in.bin, so flush, close and commit
    // must come first.
    ASSERT_TRUE(writer.commit());
  }
  ASSERT_TRUE(reader_.open(path("in.bin")));
  for (int round = 0; round < 40; ++round) {
    for (std::uint64_t v : values) {
      ASSERT_EQ(reader_.readVluint7(), v) << round;
      ASSERT_EQ(reader_.readVluint15(), v) << round;
    }
    EXPECT_EQ(reader_.readDword(), 0xDEADBEEFu + round);
    GUID read{};
    reader_.readGuid(&read);
    EXPECT_EQ(std::memcmp(&read, &guid, sizeof guid), 0);
    Bytes got(round % 3 ? 17 : block.size());
    reader_.readBytes(got.data(), got.size());
    EXPECT_EQ(got, Bytes(block.begin(), block.begin() + got.size()));
  }
  // Ending exactly at the file size shows that no read took a byte too many or too few.
  EXPECT_EQ(reader_.getPosition(), reader_.getFileSize());
}

TEST_F(ReaderTest, WindowEdges) {
  Bytes bytes(5000);
  // A period of 251 does not divide 2048, so bytes one window apart differ and stale window
  // contents would be noticed; with 256 they would be equal.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  open(bytes);
  auto dwordAt = [&](std::size_t i) {
    return static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                      bytes[i + 3] << 24);
  };
  EXPECT_EQ(reader_.readDword(), dwordAt(0));  // fills the window [0, 2048)
  Bytes got(2042);
  reader_.readBytes(got.data(), got.size());  // from the window: 2 bytes left
  EXPECT_EQ(got, Bytes(bytes.begin() + 4, bytes.begin() + 2046));
  // The refilled window covers [2046, 4094). Four bytes are used, which leaves the position at
  // 2050.
  EXPECT_EQ(reader_.readDword(), dwordAt(2046));  // straddles: refilled at 2046
  // 2044 bytes left in the window: a read of 2045 bypasses it.
  got.assign(2045, 0);
  reader_.readBytes(got.data(), got.size());
  EXPECT_EQ(got, Bytes(bytes.begin() + 2050, bytes.begin() + 4095));
  // The direct read ended at 4095, and 5000 - 4095 = 905 bytes take the reader exactly to the end.
  got.assign(905, 0);
  reader_.readBytes(got.data(), got.size());
  EXPECT_EQ(got, Bytes(bytes.begin() + 4095, bytes.end()));
  EXPECT_EQ(thrownBy([&] { reader_.readDword(); }), "readDword: end of file");
}

TEST_F(ReaderTest, EndOfFileTexts) {
  open({1, 2, 3});
  // The 0xEE filling would reveal a partial copy made before the throw.
  Bytes got(4, 0xEE);
  EXPECT_EQ(thrownBy([&] { reader_.readBytes(got.data(), 4); }), "readBytes: end of file");
  EXPECT_EQ(reader_.getPosition(), 0u) << "nothing read";
  EXPECT_EQ(got, Bytes(4, 0xEE));
  EXPECT_EQ(thrownBy([&] { reader_.readDword(); }), "readDword: end of file");
  GUID guid;
  EXPECT_EQ(thrownBy([&] { reader_.readGuid(&guid); }), "readGuid: end of file");
  // Succeeds only if the failed reads before it left the position at 0; all three bytes must still
  // be there.
  reader_.readBytes(got.data(), 3);
  EXPECT_EQ(thrownBy([&] { reader_.readVluint7(); }), "readVluint7: end of file");
  EXPECT_EQ(thrownBy([&] { reader_.readVluint15(); }), "readVluint15: end of file");
}

TEST_F(ReaderTest, CutOffAndCorruptedVarints) {
  struct Case {
    Bytes bytes;
    bool fifteen;
    const char* text;
  };
  // Nine 7-bit groups give 63 bits, so a tenth byte may add one bit and must be the last. 0x81
  // asks for another byte, and 0x02 sets a bit beyond 64. In the 15-bit form four words give 60
  // bits, and the fifth, 0x8000, asks for a sixth.
  Bytes nine(9, 0xFF);
  auto with = [](Bytes head, std::initializer_list<std::uint8_t> tail) {
    head.insert(head.end(), tail);
    return head;
  };
  const Case cases[] = {
      {{0x80, 0x80}, false, "readVluint7: end of file"},
      {{0x00, 0x80, 0x01}, true, "readVluint15: end of file"},
      {with(nine, {0x81, 0x01}), false, "readVluint7: corrupted value"},
      {with(nine, {0x02}), false, "readVluint7: corrupted value"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00}, true,
       "readVluint15: corrupted value"},
  };
  for (const Case& c : cases) {
    // A new reader for each case, since an open one refuses to open again.
    CCachedFileReader reader;
    put("v.bin", c.bytes);
    ASSERT_TRUE(reader.open(path("v.bin")));
    EXPECT_EQ(thrownBy([&] { c.fifteen ? reader.readVluint15() : reader.readVluint7(); }), c.text);
  }
}

// A varint whose bytes end exactly at the end of the file, and one whose
// window refill lands on it.
TEST_F(ReaderTest, VarintAtTheEndOfTheFileAndOfTheWindow) {
  // The largest value takes 10 bytes, so the file has 2055. After 2045 one-byte zeros 3 bytes of
  // the first window remain, and the varint runs 7 bytes past its edge to the file's last byte.
  Bytes bytes(2045, 0);
  std::uint8_t encoded[kMaxVluintBytes];
  int n = encodeVluint7(UINT64_MAX, encoded);
  bytes.insert(bytes.end(), encoded, encoded + n);
  open(bytes);
  for (int i = 0; i < 2045; ++i) ASSERT_EQ(reader_.readVluint7(), 0u);
  EXPECT_EQ(reader_.readVluint7(), UINT64_MAX);
  EXPECT_EQ(thrownBy([&] { reader_.readVluint7(); }), "readVluint7: end of file");
}

}  // namespace
}  // namespace zefdb_utils

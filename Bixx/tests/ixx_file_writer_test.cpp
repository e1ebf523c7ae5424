// The .ixx writer: hand-worked files byte for byte (fixed-width arrays and
// bitmap sets, which need no decoder), and every misuse and failure, each
// leaving no temporary file and a writer that works again.
#include <gtest/gtest.h>

#include <functional>

#include "Bixx/div_cracker.h"
#include "Bixx/ixx_file_writer.h"
#include "Bixx/tests/encoder_fixtures.h"
#include "core/exception.h"
#include "platform/win/file_io.h"

namespace {

using namespace zef2x0ixx;
using bixx_test::concat;
using bixx_test::guidBytes;
using Bytes = std::vector<std::uint8_t>;
using Block = std::vector<IxxKeyRecord>;

// {000000nn-0000-0000-0000-000000000000}
GUID numbered(std::uint32_t n) { return GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}; }

class IxxWriterTest : public zefdb_utils::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    win::setGuidSource([this] { return numbered(0xA0 + nextGuid_++); });
    encoder_ = bixx_test::readyEncoder(kUintEncoderGuid, kFieldInt32, kKeySize32);
    ASSERT_TRUE(cracker_.init(kKeySize32, u"256"));
  }
  void TearDown() override {
    win::setGuidSource({});
    TempFolderTest::TearDown();
  }

  // The whole file of these blocks at the target "index.ixx".
  void writeFile(IxxFileWriter& writer, std::uint32_t flags, const std::vector<Block>& blocks) {
    ASSERT_TRUE(writer.create(path("index.ixx")));
    writer.setTableId(numbered(0x7AB1E));
    writer.setKeySizeFlags(flags);
    writer.setHighKeyBlockCount(static_cast<std::uint32_t>(blocks.size()));
    writer.writePrefix();
    writer.writeHeader(*encoder_, cracker_);
    for (std::size_t b = 0; b < blocks.size(); ++b) writer.writeKeyBlock(static_cast<std::uint32_t>(b), blocks[b]);
    writer.writePointers();
    writer.finish();
  }

  // Header bytes from the table id to the block count (the Uint encoder
  // and the cracker of 256).
  Bytes header(std::vector<std::uint8_t> flagsAndCount) const {
    return concat({guidBytes(numbered(0x7AB1E)), Bytes(16, 0xFF), guidBytes(kUintEncoderGuid), {0x10},
                   guidBytes(bixx_test::kFieldId), guidBytes(kDivCrackerGuid), {0x02, 0x00, 0x01}, flagsAndCount});
  }
  // Prefix bytes with the locale word 0 and the file GUID the writer drew
  // first.
  static Bytes prefix(std::uint16_t directory) {
    Bytes bytes = concat({{'2', 'X', 'D', 'I', 0x00, 0x02, 0x00, 0x00}, guidBytes(numbered(0xA0)), {0, 0, 0, 0}});
    bytes.push_back(static_cast<std::uint8_t>(directory));
    bytes.push_back(static_cast<std::uint8_t>(directory >> 8));
    bytes.resize(38, 0);
    return bytes;
  }
  static Bytes directory(std::uint8_t header, std::uint8_t data, std::uint8_t highKeys, std::uint8_t offsets) {
    return concat({{0x04}, guidBytes(numbered(0x41)), {header, 0}, guidBytes(numbered(0x42)), {data, 0},
                   guidBytes(numbered(0x44)), {highKeys, 0}, guidBytes(numbered(0x45)), {offsets, 0}});
  }

  std::unique_ptr<IEncoder> encoder_;
  DivCracker cracker_;
  std::uint32_t nextGuid_ = 0;
};

TEST_F(IxxWriterTest, AFileWithoutBlocks) {
  IxxFileWriter writer;
  writeFile(writer, kKeySize32 | kBitmapSets, {});
  // Header at 38, 87 bytes; Data, both arrays and the directory at 125.
  EXPECT_EQ(contents("index.ixx"), concat({prefix(125), header({0x84, 0x08, 0x00}), directory(38, 125, 125, 125)}));
  EXPECT_EQ(entryCount(), 1u) << "no temporary file is left";
}

TEST_F(IxxWriterTest, OneBlockWithFixedWidthArraysAndBitmapSets) {
  IxxFileWriter writer;
  // Key 0x1234 twice for record 7; key 0x1299 for 9, 5, 6 and 5 again: a
  // repeated id is stored once, whatever its neighbours.
  writeFile(writer, kKeySize32 | kBitmapSets,
            {{{0x12, 0x34, 7}, {0x12, 0x34, 7}, {0x12, 0x99, 9}, {0x12, 0x99, 5}, {0x12, 0x99, 6}, {0x12, 0x99, 5}}});
  const Bytes block = {
      0x02,                                            // two groups
      0x20, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,              // block directory at 32
      0x02, 0x07,                                      // {7}: bitmap form, first 7, no bytes
      0x02, 0x05, 0x09,                                // {5, 6, 9}: first 5, bits for 6 and 9
      0x34, 0, 0, 0, 0x99, 0, 0, 0,                    // low keys
      0x01, 0, 0, 0, 0x03, 0, 0, 0,                    // counts
      0x04, 70, 0x0B, 0x00, 71, 0x10, 0x00, 72, 0x18, 0x00,  // G + 2, then tags 70 to 72
  };
  // Data at 125, the block's 42 bytes, then the high key 0x12 at 167 and
  // the block offset 125 at 171, the directory at 175.
  EXPECT_EQ(contents("index.ixx"), concat({prefix(175), header({0x84, 0x08, 0x01}), block,
                                           {0x12, 0, 0, 0}, {125, 0, 0, 0}, directory(38, 125, 167, 171)}));
}

TEST_F(IxxWriterTest, KeyWidthsOfFixedKeyArrays) {
  struct Width {
    std::uint32_t flags;
    Bytes highKeys;
  };
  for (const Width& w : {Width{kKeySize16, {0x34, 0x12}}, Width{kKeySize32, {0x34, 0x12, 0x34, 0x12}},
                         Width{kKeySize64, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12}}}) {
    IxxFileWriter writer;
    writeFile(writer, w.flags, {{{0x1234123412341234, 0x1, 1}}});
    const Bytes bytes = contents("index.ixx");
    // The pointers end the file: the high-key array, the offset (u32) and
    // the directory's 73 bytes.
    const std::size_t end = bytes.size() - 73 - 4;
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(end - w.highKeys.size()), bytes.begin() + static_cast<long>(end)),
              w.highKeys);
  }
}

TEST_F(IxxWriterTest, ABitmapOnlyWhileTheRangeIsWithinTheEstimate) {
  // {1, 44}: range 43 > 2 x 1 + 40, so marker 1 and the compressed array;
  // {1, 43}: range 42, a 6-byte bitmap with the bit 41.
  for (std::uint32_t last : {43u, 44u}) {
    IxxFileWriter writer;
    writeFile(writer, kKeySize32 | kBitmapSets, {{{0, 0, 1}, {0, 0, last}}});
    const Bytes bytes = contents("index.ixx");
    const std::size_t set = 125 + 11;
    EXPECT_EQ(bytes[set], last == 43 ? 0x02 : 0x01) << last;
    if (last == 43) {
      EXPECT_EQ(Bytes(bytes.begin() + set + 1, bytes.begin() + set + 8), (Bytes{1, 0, 0, 0, 0, 0, 0x02}));
    }
  }
}

// The message of the exception the call throws, or "" when it throws none.
std::u16string failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const decore::RootException& e) {
    EXPECT_EQ(e.getLocation().getFile(), u"Bixx\\IxxFileWriter");
    return e.getMessage().c_str();
  }
  return u"";
}

TEST_F(IxxWriterTest, MisuseAbortsAndTheWriterWorksAgain) {
  put("index.ixx", {1, 2, 3});
  struct Misuse {
    const char16_t* message;
    std::function<void(IxxFileWriter&)> steps;
  };
  auto opened = [this](IxxFileWriter& w, std::uint32_t flags, std::uint32_t blocks) {
    w.create(path("index.ixx"));
    w.setKeySizeFlags(flags);
    w.setHighKeyBlockCount(blocks);
  };
  auto headed = [&](IxxFileWriter& w, std::uint32_t flags, std::uint32_t blocks) {
    opened(w, flags, blocks);
    w.writePrefix();
    w.writeHeader(*encoder_, cracker_);
  };
  const Block one = {{1, 2, 3}};
  const Misuse cases[] = {
      {u"IxxWriter error: Writer not closed",
       [&](IxxFileWriter& w) {
         opened(w, kKeySize32, 0);
         w.create(path("other.ixx"));
       }},
      {u"IxxWriter error: can't create IXX file", [&](IxxFileWriter& w) { w.create(path("missing/index.ixx")); }},
      {u"IxxWriter error: Section order is out of lane (Prefix)",
       [&](IxxFileWriter& w) {
         opened(w, kKeySize32, 0);
         w.writePrefix();
         w.writePrefix();
       }},
      {u"IxxWriter error: Section order is out of lane (Header)",
       [&](IxxFileWriter& w) {
         opened(w, kKeySize32, 0);
         w.writeHeader(*encoder_, cracker_);
       }},
      {u"IxxWriter error: Section order is out of lane (Data)",
       [&](IxxFileWriter& w) {
         opened(w, kKeySize32, 1);
         w.writePrefix();
         w.writeKeyBlock(0, one);
       }},
      {u"IxxWriter error: wrong High Key Block number",
       [&](IxxFileWriter& w) {
         headed(w, kKeySize32, 1);
         w.writeKeyBlock(1, one);
       }},
      {u"IxxWriter error: High Key Block(s) missed",
       [&](IxxFileWriter& w) {
         headed(w, kKeySize32, 2);
         w.writeKeyBlock(1, one);
       }},
      {u"IxxWriter error: Unknown KeySize flags bits",
       [&](IxxFileWriter& w) {
         headed(w, kKeySizeNone, 1);
         w.writeKeyBlock(0, one);
       }},
      {u"IxxWriter error: Section order is out of lane (Pointers)",
       [&](IxxFileWriter& w) {
         headed(w, kKeySize32, 2);
         w.writeKeyBlock(0, one);
         w.writePointers();
       }},
      {u"IxxWriter error: File construction not completed",
       [&](IxxFileWriter& w) {
         headed(w, kKeySize32, 1);
         w.writeKeyBlock(0, one);
         w.finish();
       }},
  };
  for (const Misuse& c : cases) {
    SCOPED_TRACE(std::u16string(c.message).size());
    IxxFileWriter writer;
    EXPECT_EQ(failureOf([&] { c.steps(writer); }), c.message);
    EXPECT_EQ(entryCount(), 1u) << "only the old target is left";
    EXPECT_EQ(contents("index.ixx"), (Bytes{1, 2, 3}));
    EXPECT_EQ(failureOf([&] { c.steps(writer); }), c.message) << "the same again after the abort";
  }
  // With compressed arrays no fixed-width key array is written: the width
  // 12 is no fault.
  IxxFileWriter writer;
  EXPECT_EQ(failureOf([&] { writeFile(writer, kKeySizeNone | kCompressedArrays, {one}); }), u"");
  EXPECT_EQ(entryCount(), 1u);
  EXPECT_NE(contents("index.ixx"), (Bytes{1, 2, 3})) << "a finished file replaces the target";
}

TEST_F(IxxWriterTest, AFailedMoveIntoPlaceFailsAndKeepsTheOldFile) {
  put("index.ixx", {1, 2, 3});
  IxxFileWriter writer;
  win::failNextRename(ERROR_ACCESS_DENIED);
  EXPECT_EQ(failureOf([&] { writeFile(writer, kKeySize32, {{{1, 2, 3}}}); }),
            u"IxxWriter error: can't move IXX file into place");
  win::failNextRename(0);
  EXPECT_EQ(entryCount(), 1u) << "the temporary file is removed";
  EXPECT_EQ(contents("index.ixx"), (Bytes{1, 2, 3}));
}

TEST_F(IxxWriterTest, AFailedWriteLeavesNoTemporaryFile) {
  {
    IxxFileWriter writer;
    ASSERT_TRUE(writer.create(path("index.ixx")));
    writer.setKeySizeFlags(kKeySize32);
    writer.setHighKeyBlockCount(0);
    writer.writePrefix();
    win::failNextWrite(ERROR_HANDLE_DISK_FULL);
    try {
      writer.writeHeader(*encoder_, cracker_);
      FAIL() << "the write does not fail";
    } catch (const char* text) {
      EXPECT_STREQ(text, "writing file failed: disk is full");
    }
    EXPECT_EQ(entryCount(), 1u) << "the temporary file is there until the writer goes";
  }
  EXPECT_EQ(entryCount(), 0u);
}

}  // namespace

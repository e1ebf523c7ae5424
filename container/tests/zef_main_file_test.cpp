#include "container/zef_main_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "container/tests/container_writer_fixture.h"

namespace zefdb_utils {
namespace {

Bytes hex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  unsigned value;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes zeros(std::size_t n) { return Bytes(n, 0); }

Bytes sectionId(std::uint8_t id) { return Bytes{id} + zeros(15); }

class ZefFileBytesTest : public ContainerWriterTest {};

// One physical field, one logical field with an extent, one block of 7
// records whose mini-block is AA BB CC. The writer draws the GUIDs {1} (the
// temporaries' names), {2} (physical field), {3} (logical field) and {4}
// (block) in that order.
TEST_F(ZefFileBytesTest, TinyContainerHasItsExactBytes) {
  countGuids();
  const GUID fileGuid = guidOf(0xF11E);
  const GUID indexGuid = guidOf(0x1DE7);
  const GUID physGuid = guidOf(2), logGuid = guidOf(3), blockGuid = guidOf(4);
  const GUID compressor = guidOf(0xC0), formatter = guidOf(0xF0);

  WriterPtr writer = newWriter();
  writer->open(path("tiny.zef"), false);
  writer->setVersion(512);
  writer->setCodePage(1023);
  writer->setFileGuid(&fileGuid);
  writer->setIndexFileGuid(&indexGuid);
  writer->setPhysFieldCount(1);
  writer->addPhysField({compressor, 4});
  writer->setLogFieldCount(1);
  writer->setExtentCount(1);
  Bytes name = utf16Name("A");
  Bytes params = formatterParams(5, {0x2A});
  writer->addLogField(0, {2, name.data(), formatter, 18, params.data()});
  writer->addExtentDescriptor(0, 1.5, -2.0, 0.25);
  writer->setBlockCount(1);
  const std::int32_t extent[4] = {1, 2, 300, 4};
  writer->addBlockExtentByLogIdx(0, 2, extent);
  writer->setBlockCount(1);
  writer->addBlock(7);
  const Bytes mini = hex("AA BB CC");
  writer->writeMiniBlock(0, 0, mini.data(), 3);
  writer->close();

  const Bytes main =
      // header: "ZEF2" reversed, version 512, GUID, code page 1023, directory at 150
      hex("32 46 45 5A  00 02 00 00") + guidBytes(fileGuid) + hex("FF 03 00 00  96 00") + zeros(6) +
      // 36: physical fields: 1 | GUID | compressor | value size 4
      hex("01") + guidBytes(physGuid) + guidBytes(compressor) + hex("04") +
      // 70: logical fields: 1 | GUID | 2 "A" | formatter | 18 parameters
      hex("01") + guidBytes(logGuid) + hex("02  41 00") + guidBytes(formatter) + hex("12  05") +
      guidBytes(physGuid) + hex("2A") +
      // 125: mini-blocks
      hex("AA BB CC") +
      // 128: blocks: 1 | GUID | 7 records | offset 125, size 3
      hex("01") + guidBytes(blockGuid) + hex("07  7D 00  03 00") +
      // 150: directory: 4 entries
      hex("04") + sectionId(0x15) + hex("24 00") + sectionId(0x16) + hex("46 00") + sectionId(0x14) +
      hex("80 00") + sectionId(0x12) + hex("7D 00");
  EXPECT_EQ(contents("tiny.zef"), main);

  const Bytes index =
      // header: "ZEI2" reversed, version 512, GUID, code page 1023, directory at 159
      hex("32 49 45 5A  00 02 00 00") + guidBytes(indexGuid) + hex("FF 03 00 00  9F 00") + zeros(6) +
      // 36: header block: main GUID | 16 x FF | 1 block | 1 descriptor
      guidBytes(fileGuid) + Bytes(16, 0xFF) + hex("01 01") + zeros(14) +
      // 84: run: x0 1.5, y0 -2.0, scale 0.25 | flags 2 and (1, 2, 300, 4)
      hex("00 00 00 00 00 00 F8 3F  00 00 00 00 00 00 00 C0  00 00 00 00 00 00 D0 3F") +
      hex("02  01 00 00 00  02 00 00 00  2C 01 00 00  04 00 00 00") +
      // 125: block GUIDs; 141: descriptor GUIDs; 157: run offsets
      guidBytes(blockGuid) + guidBytes(logGuid) + hex("54 00") +
      // 159: directory: 5 entries
      hex("05") + sectionId(0x31) + hex("24 00") + sectionId(0x32) + hex("54 00") + sectionId(0x34) +
      hex("7D 00") + sectionId(0x35) + hex("8D 00") + sectionId(0x36) + hex("9D 00");
  EXPECT_EQ(contents("tiny.zei"), index);
  EXPECT_EQ(files(), (std::set<std::string>{"tiny.zef", "tiny.zei"}));
}

TEST(ZefFileNames, FromTheOutputPath) {
  const GUID use = {0x0A1B2C3D, 0x4E5F, 0x6A7B, {0x8C, 0x9D, 0xAE, 0xBF, 0xC0, 0xD1, 0xE2, 0xF3}};
  const std::string text = "_0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3";
  struct Case {
    const char* outputPath;
    const char* mainTarget;
    const char* indexTarget;
    bool raster;
  } cases[] = {
      {"C:\\out\\roads.zef", "C:\\out\\roads.zef", "C:\\out\\roads.zei", false},
      {"C:\\out\\grid.wef", "C:\\out\\grid.wef", "C:\\out\\grid.zei", true},
      {"/data/grid.WEF", "/data/grid.zef", "/data/grid.zei", false},  // compared with case
      {"/data/v1.2/roads", "/data/v1.2/roads.zef", "/data/v1.2/roads.zei", false},
      {"/data/roads.tar.gz", "/data/roads.tar.zef", "/data/roads.tar.zei", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputPath);
    ZefFileNames names = makeZefFileNames(decore::str_t(c.outputPath), use);
    EXPECT_EQ(names.mainTarget, c.mainTarget);
    EXPECT_EQ(names.indexTarget, c.indexTarget);
    EXPECT_EQ(names.raster, c.raster);
    // The temporaries keep the whole output path; the raster's main one is ".zef" too.
    EXPECT_EQ(names.mainTemporary, (std::string(c.outputPath) + text + ".zef").c_str());
    EXPECT_EQ(names.indexTemporary, (std::string(c.outputPath) + text + ".zei").c_str());
    EXPECT_EQ(names.spillTemporary, (std::string(c.outputPath) + text + ".mbpos").c_str());
  }
}

}  // namespace
}  // namespace zefdb_utils

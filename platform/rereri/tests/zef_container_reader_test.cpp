/*
 * Checks the Zef container reader against one hand-built pair of files, a main file and its index,
 * whose bytes and offsets are all known. The tests read the pair as it stands, in variants the
 * layout allows, cut short, patched at chosen offsets and with single bytes changed. For the
 * corrupt cases, patched writes the change over a fresh copy, a fromBytes call reads it inside
 * faultOf, and the text that comes back is compared with the whole expected message. The offsets
 * in patches and messages rest on the fixture's layout, so inserting or resizing a field there
 * means recounting them here.
 */
#include "platform/rereri/zef_container_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/rereri/tests/zef_container_fixture.h"

using zef_fixture::Bytes;
using zef_fixture::guidOf;
using zefdb::CorruptStream;
using zefdb::ZefContainer;
using zefdb::ZefMainFile;
using zefdb::ZeiIndexFile;

namespace {

// Parentheses pick the count constructor; braces would ask for a list of two bytes. The corrupt
// cases use it with 16 to overwrite a whole GUID, which the fixture builds from 16 equal bytes.
Bytes fill(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// Bytes written over a copy of a file; past its end they extend it.
struct Patch {
  // Counted from the start of the file. Patches are applied in order, so a later one wins where
  // two overlap.
  std::size_t offset;
  Bytes bytes;
};

// Takes the file by value, so the caller's bytes stay as they were and each case starts from an
// intact example.
Bytes patched(Bytes file, const std::vector<Patch>& patches) {
  for (const Patch& p : patches) {
    // Growth happens before the copy, which needs its target range to exist. A one-byte patch at
    // 345 turns the 345-byte main file into one of 346; a gap before a patch would be filled with
    // zeros.
    if (file.size() < p.offset + p.bytes.size()) file.resize(p.offset + p.bytes.size());
    std::copy(p.bytes.begin(), p.bytes.end(), file.begin() + std::ptrdiff_t(p.offset));
  }
  return file;
}

// The text of the CorruptStream that read throws, or a note saying what
// happened instead.
template <typename Read>
std::string faultOf(Read read) {
  // Both notes for other outcomes open with a bracket. The truncation tests look for that first
  // character, and the changed-byte test searches for the longer note, so the wording here and
  // there must stay in step.
  try {
    read();
  } catch (const CorruptStream& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("(not a CorruptStream) ") + e.what();
  }
  return "(no fault)";
}

std::string guidText(std::uint8_t b) {
  // 32 hex digits, four dashes and two braces make 38 characters, and the terminator makes 39.
  // With all bytes equal, the byte order of the GUID's groups does not matter; cases that change a
  // single GUID byte spell the text out in full instead.
  char text[39];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b, b, b, b,
                b, b, b, b, b, b, b, b, b, b, b, b);
  return text;
}

// One damaged file and the complete message it must produce. The name appears only when the case
// fails.
struct FaultCase {
  const char* name;
  std::vector<Patch> patches;
  // Owned text rather than a literal, because some messages are put together with guidText.
  std::string expected;
};

}  // namespace

// ---------------------------------------------------------------------------
// The worked example

TEST(ZefMainFile, ReadsTheWorkedExample) {
  const ZefMainFile file = ZefMainFile::fromBytes(zef_fixture::mainFile());
  // The directory at 272 takes one count byte and four entries of 18 bytes, a 16-byte id and a
  // two-byte offset: 272 + 1 + 72 = 345.
  ASSERT_EQ(file.bytes().size(), 345u);

  const auto& header = file.header();
  EXPECT_EQ(header.magic, zefdb::kVekMagic);
  EXPECT_EQ(header.version, 2304u);
  EXPECT_EQ(header.fileGuid, guidOf(0xF1));
  EXPECT_EQ(header.codePage, 1023u);
  EXPECT_EQ(header.directoryOffset, 272u);

  // The size checks are ASSERTs because the lines after them index into the vector; an EXPECT
  // would let the test run on past its end.
  ASSERT_EQ(file.directory().size(), 4u);
  // Entries follow the section order 0x15, 0x16, 0x14, 0x12, not the offsets: the blocks at 220
  // are listed before the mini-blocks at 214.
  const std::pair<std::uint8_t, std::uint64_t> directory[] = {{0x15, 36}, {0x16, 103}, {0x14, 220}, {0x12, 214}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(file.directory()[i].id, directory[i].first) << i;
    EXPECT_EQ(file.directory()[i].offset, directory[i].second) << i;
  }

  ASSERT_EQ(file.physFields().size(), 2u);
  EXPECT_EQ(file.physFields()[0].guid, guidOf(0xA0));
  EXPECT_EQ(file.physFields()[0].compressorGuid, guidOf(0xC0));
  EXPECT_EQ(file.physFields()[0].valueSize, 4);
  EXPECT_EQ(file.physFields()[1].guid, guidOf(0xA1));
  EXPECT_EQ(file.physFields()[1].compressorGuid, guidOf(0xC1));
  EXPECT_EQ(file.physFields()[1].valueSize, 8);

  ASSERT_EQ(file.logFields().size(), 2u);
  const auto& id = file.logFields()[0];
  EXPECT_EQ(id.guid, guidOf(0xB0));
  EXPECT_EQ(id.description, (Bytes{'I', 0, 'D', 0}));
  EXPECT_EQ(id.formatterGuid, guidOf(0xD0));
  // The 17 parameter bytes are 0x06 and then the GUID A0. That GUID is what ties the logical field
  // to physical field 0; the file stores no index.
  Bytes idParameters{0x06};
  idParameters.insert(idParameters.end(), 16, 0xA0);
  EXPECT_EQ(id.parameters, idParameters);
  EXPECT_EQ(id.physFieldIndex, 0u);
  const auto& shape = file.logFields()[1];
  EXPECT_EQ(shape.guid, guidOf(0xB1));
  EXPECT_EQ(shape.description, (Bytes{'S', 0}));
  EXPECT_EQ(shape.formatterGuid, guidOf(0xD1));
  // One leading byte, the 16-byte GUID A1 and two further bytes give 19, so the last of them,
  // 0x0A, shows that the tail is kept.
  EXPECT_EQ(shape.parameters.size(), 19u);
  EXPECT_EQ(shape.parameters.back(), 0x0A);
  EXPECT_EQ(shape.physFieldIndex, 1u);

  ASSERT_EQ(file.blocks().size(), 2u);
  EXPECT_EQ(file.blocks()[0].guid, guidOf(0xE0));
  EXPECT_EQ(file.blocks()[0].recordCount, 3u);
  EXPECT_EQ(file.blocks()[1].guid, guidOf(0xE1));
  // Written as C8 01, seven bits to a byte with the low ones first: 0x48 + 1 * 128 = 200. This
  // covers a count that needs a second byte.
  EXPECT_EQ(file.blocks()[1].recordCount, 200u);
  // Indexed by block and then by physical field, each pair an offset and a size. In block 0, field
  // 1 comes first in the file (214, 2 bytes), so field 0 starts at 216. In block 1, the empty
  // field 0 shares offset 219 with field 1, as a mini-block of no bytes does not move the position
  // on.
  const std::pair<std::uint64_t, std::uint32_t> minis[2][2] = {{{216, 3}, {214, 2}}, {{219, 0}, {219, 1}}};
  const Bytes bytes[2][2] = {{{0x11, 0x12, 0x13}, {0x21, 0x22}}, {{}, {0x31}}};
  for (std::size_t b = 0; b < 2; ++b) {
    ASSERT_EQ(file.blocks()[b].miniBlocks.size(), 2u);
    for (std::size_t f = 0; f < 2; ++f) {
      EXPECT_EQ(file.blocks()[b].miniBlocks[f].offset, minis[b][f].first) << b << "," << f;
      EXPECT_EQ(file.blocks()[b].miniBlocks[f].size, minis[b][f].second) << b << "," << f;
      const auto got = file.miniBlock(b, f);
      EXPECT_EQ(Bytes(got.begin(), got.end()), bytes[b][f]) << b << "," << f;
    }
  }
}

TEST(ZeiIndexFile, ReadsTheWorkedExample) {
  const ZeiIndexFile file = ZeiIndexFile::fromBytes(zef_fixture::indexFile());
  const auto& header = file.header();
  EXPECT_EQ(header.magic, zefdb::kZei9Magic);
  EXPECT_EQ(header.version, 2304u);
  EXPECT_EQ(header.fileGuid, guidOf(0xF2));
  EXPECT_EQ(header.codePage, 1023u);
  EXPECT_EQ(header.directoryOffset, 252u);
  EXPECT_EQ(file.mainFileGuid(), guidOf(0xF1));
  // The main-file GUID is F1 throughout; a GUID of all FF bytes is what marks a raster index.
  EXPECT_FALSE(file.isRaster());

  ASSERT_EQ(file.directory().size(), 5u);
  const std::pair<std::uint8_t, std::uint64_t> directory[] = {
      {0x31, 36}, {0x32, 84}, {0x34, 184}, {0x35, 216}, {0x36, 248}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(file.directory()[i].id, directory[i].first) << i;
    EXPECT_EQ(file.directory()[i].offset, directory[i].second) << i;
  }
  EXPECT_EQ(file.blockGuids(), (std::vector{guidOf(0xE0), guidOf(0xE1)}));

  // Descriptors come in the order of the descriptor GUIDs at 216, B1 and then B0, and each takes
  // the run offset at the same position. That order differs from the main file's logical fields.
  ASSERT_EQ(file.descriptors().size(), 2u);
  const auto& first = file.descriptors()[0];
  EXPECT_EQ(first.logFieldGuid, guidOf(0xB1));
  EXPECT_EQ(first.runOffset, 84u);
  // Exact comparison of doubles holds here, since the fixture stores the bits of these same
  // literals and the reader does no arithmetic on them.
  EXPECT_EQ(first.x0, 1000.5);
  EXPECT_EQ(first.y0, -20.25);
  EXPECT_EQ(first.scale, 0.5);
  ASSERT_EQ(first.blockExtents.size(), 2u);
  const auto& e0 = first.blockExtents[0];
  EXPECT_TRUE(e0.hasExtent());
  EXPECT_EQ(e0.flags, 2u);
  // The extents are the integers as stored; x0, y0 and scale are not applied to them.
  EXPECT_EQ(e0.xmin, 10);
  EXPECT_EQ(e0.ymin, -3);
  EXPECT_EQ(e0.xmax, 250);
  EXPECT_EQ(e0.ymax, 40);
  EXPECT_FALSE(first.blockExtents[1].hasExtent());
  EXPECT_EQ(first.blockExtents[1].flags, 0u);

  const auto& second = file.descriptors()[1];
  EXPECT_EQ(second.logFieldGuid, guidOf(0xB0));
  EXPECT_EQ(second.runOffset, 126u);
  EXPECT_EQ(second.x0, -180.0);
  EXPECT_EQ(second.y0, -90.0);
  EXPECT_EQ(second.scale, 1e-9);
  ASSERT_EQ(second.blockExtents.size(), 2u);
  const auto& wide = second.blockExtents[0];
  EXPECT_TRUE(wide.hasExtent());
  EXPECT_EQ(wide.flags, 6u);
  // Flags 6 bring 64-bit values where flags 2 bring 32-bit ones. 5000000000 is above 2^32 =
  // 4294967296, so a reader that kept just 32 bits would fail here, and -1 checks the sign across
  // the full width.
  EXPECT_EQ(wide.xmin, 5000000000);
  EXPECT_EQ(wide.ymin, -1);
  EXPECT_EQ(wide.xmax, 6000000000);
  EXPECT_EQ(wide.ymax, 7);
  EXPECT_FALSE(second.blockExtents[1].hasExtent());
  // Flags can be nonzero and still carry no extent, so hasExtent, not a test of flags against
  // zero, tells whether the bounds mean something.
  EXPECT_EQ(second.blockExtents[1].flags, 7u);
}

TEST(ZefContainer, LinksEachDescriptorToItsLogicalField) {
  const ZefContainer container = ZefContainer::fromBytes(zef_fixture::mainFile(), zef_fixture::indexFile());
  ASSERT_NE(container.index(), nullptr);
  // Descriptor 0 names B1, the second logical field, and descriptor 1 names B0. The crossed order
  // shows that the link goes by GUID and not by position.
  EXPECT_EQ(container.descriptorLogField(0), 1u);
  EXPECT_EQ(container.descriptorLogField(1), 0u);
  EXPECT_EQ(container.main().blocks().size(), 2u);
  // A container made from a main file alone is valid, so callers must test index() before using
  // it.
  EXPECT_EQ(ZefContainer::fromBytes(zef_fixture::mainFile()).index(), nullptr);
}

TEST(ZefContainer, IndexesPastTheItemsThrowOutOfRange) {
  const ZefContainer container = ZefContainer::fromBytes(zef_fixture::mainFile(), zef_fixture::indexFile());
  // Catches out_of_range alone, so a wrong index reported through another exception type leaves
  // the lambda and fails the test.
  auto text = [](auto call) -> std::string {
    try {
      call();
    } catch (const std::out_of_range& e) {
      return e.what();
    }
    return "(none)";
  };
  // Index 2 with two items held is the first invalid one, the place where an off-by-one check
  // would let it through. The other index in each call is valid, so the message can come from one
  // cause only.
  EXPECT_EQ(text([&] { container.main().miniBlock(2, 0); }), "Zef container: block 2 is out of range (2 held)");
  EXPECT_EQ(text([&] { container.main().miniBlock(0, 2); }),
            "Zef container: physical field 2 is out of range (2 held)");
  EXPECT_EQ(text([&] { container.descriptorLogField(2); }),
            "Zef container: extent descriptor 2 is out of range (2 held)");
}

// ---------------------------------------------------------------------------
// Containers the layout allows beside the worked example

TEST(ZefMainFile, WithoutLogicalFieldsTheDirectoryListsThreeSections) {
  // Leaving out the 111 bytes of logical fields moves all that follows: the mini-blocks start at
  // 103 instead of 214, and mini-block 0,0 lies at 105. The check at the end therefore compares
  // content, not offsets.
  const ZefMainFile file = ZefMainFile::fromBytes(zef_fixture::mainFile({.logFields = false}));
  ASSERT_EQ(file.directory().size(), 3u);
  EXPECT_EQ(file.directory()[0].id, 0x15);
  EXPECT_EQ(file.directory()[1].id, 0x14);
  EXPECT_EQ(file.directory()[2].id, 0x12);
  EXPECT_TRUE(file.logFields().empty());
  const auto mini = file.miniBlock(0, 0);
  EXPECT_EQ(Bytes(mini.begin(), mini.end()), (Bytes{0x11, 0x12, 0x13}));
}

TEST(ZefMainFile, WithoutMiniBlocksTheDirectoryListsNoBlocks) {
  // The option drops sections 0x14 and 0x12 together, as a directory that lists the blocks without
  // the mini-blocks is refused.
  const ZefMainFile file = ZefMainFile::fromBytes(zef_fixture::mainFile({.blocks = false}));
  ASSERT_EQ(file.directory().size(), 2u);
  EXPECT_EQ(file.logFields().size(), 2u);
  EXPECT_TRUE(file.blocks().empty());
}

TEST(ZefContainer, RasterIndexCarriesNoMainFileGuid) {
  // The 16 bytes at 36 are the main-file GUID. With all of them FF the container is still accepted
  // beside a main file whose GUID is F1, so the GUID comparison does not apply to a raster index.
  const Bytes index = patched(zef_fixture::indexFile(), {{36, fill(16, 0xFF)}});
  const ZefContainer container = ZefContainer::fromBytes(zef_fixture::mainFile(), index);
  EXPECT_TRUE(container.index()->isRaster());
}

TEST(ZefContainer, ReadsBothFilesFromPaths) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("zef_reader_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const Bytes& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the path is returned and read. Binary mode keeps line-end translation away from them.
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          std::streamsize(bytes.size()));
    return folder / name;
  };
  const auto main = write("roads.zef", zef_fixture::mainFile());
  const auto index = write("roads.zei", zef_fixture::indexFile());

  // The main path goes in as a string here and as a path object below, so both forms must keep
  // compiling.
  const ZefContainer container = ZefContainer::read(main.string(), index);
  EXPECT_EQ(container.main().bytes(), zef_fixture::mainFile());
  EXPECT_EQ(container.index()->descriptors().size(), 2u);
  EXPECT_EQ(ZefContainer::read(main).index(), nullptr);

  const auto missing = folder / "missing.zef";
  try {
    ZefMainFile::read(missing);
    // Reached only if the read returns. ADD_FAILURE throws nothing by default, so control then
    // goes on past the handlers.
    ADD_FAILURE() << "a missing file was read";
  } catch (const CorruptStream&) {
    // This handler stands before the runtime_error one so that a CorruptStream ends up here even
    // if it is a runtime_error too. Callers can then tell a file they cannot open from one with
    // bad content.
    ADD_FAILURE() << "a missing file is no corrupt file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Zef main file \"" + missing.string() + "\" cannot be read: No such file or directory");
  }
  std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------
// Truncated and corrupt files

TEST(ZefMainFile, EveryTruncatedPrefixFailsCleanly) {
  const Bytes file = zef_fixture::mainFile();
  // From the empty file up to one byte short. No prefix can pass, because the directory ends the
  // file and its last byte belongs to the last entry's offset.
  for (std::size_t n = 0; n < file.size(); ++n) {
    const std::string fault = faultOf([&] { ZefMainFile::fromBytes(Bytes(file.begin(), file.begin() + n)); });
    EXPECT_NE(fault[0], '(') << n << ": " << fault;
  }
  auto prefix = [&](std::size_t n) {
    return faultOf([&] { ZefMainFile::fromBytes(Bytes(file.begin(), file.begin() + n)); });
  };
  // Each length stops the reader at a different stage. 20 is short of the 36-byte header. 272 ends
  // just before the directory, whose offset may be 271 at most. 300 cuts the id of entry 1, which
  // runs from 291 to 306. 344 leaves one byte of the final two-byte offset.
  EXPECT_EQ(prefix(20), "Zef header: needs 36 bytes at offset 0, but the data ends at 20");
  EXPECT_EQ(prefix(272), "Zef header: directory offset 272 is outside 36 to 271");
  EXPECT_EQ(prefix(300), "Zef directory entry 1: needs 16 bytes at offset 291, but the data ends at 300");
  EXPECT_EQ(prefix(344), "Zef directory entry 3: Vluint15 at offset 343 is cut off, the data ends at 344");
}

TEST(ZeiIndexFile, EveryTruncatedPrefixFailsCleanly) {
  const Bytes file = zef_fixture::indexFile();
  for (std::size_t n = 0; n < file.size(); ++n) {
    const std::string fault = faultOf([&] { ZeiIndexFile::fromBytes(Bytes(file.begin(), file.begin() + n)); });
    EXPECT_NE(fault[0], '(') << n << ": " << fault;
  }
  auto prefix = [&](std::size_t n) {
    return faultOf([&] { ZeiIndexFile::fromBytes(Bytes(file.begin(), file.begin() + n)); });
  };
  // At 60 the cut falls in the 16 fill bytes that start at 52, after the main-file GUID. At 200
  // the runs and the first block GUID are complete, but the directory offset is checked before any
  // of those sections is read, so the header is blamed. At 342 one byte of the last offset is
  // left.
  EXPECT_EQ(prefix(60), "Zei header block: needs 16 bytes at offset 52, but the data ends at 60");
  EXPECT_EQ(prefix(200), "Zei header: directory offset 252 is outside 84 to 199");
  EXPECT_EQ(prefix(342), "Zei directory entry 4: Vluint15 at offset 341 is cut off, the data ends at 342");
}

TEST(ZefMainFile, RefusesCorruptFilesWithTheirFault) {
  // A message names the first fault met, so a patch has to satisfy every check that comes earlier.
  // The overlap case needs three changes for this: the section and block 0's field 1 both move to
  // 212, and that mini-block grows to 4 bytes. Then 212 + 4 = 216 still meets field 0, and what
  // remains wrong is the overlap with the logical fields, which end at 214.
  const FaultCase cases[] = {
      {"bad magic", {{0, {'X'}}}, "Zef header: magic 0x56454B58 is neither \"ZEF2\" nor \"VEK2\""},
      {"ZEF2 is version 512",
       {{0, {'2', 'F', 'E', 'Z'}}},
       "Zef header: magic \"ZEF2\" with format version 2304 (it marks version 512)"},
      {"version 512 is ZEF2",
       {{4, {0x00, 0x02}}},
       "Zef header: magic \"VEK2\" with format version 512 (which is written as \"ZEF2\")"},
      {"zero file GUID", {{8, fill(16, 0)}}, "Zef header: the file GUID is all zero"},
      {"header padding", {{33, {1}}}, "Zef header: byte at offset 33 is 0x01, expected 0x00"},
      {"directory offset runs past the header",
       {{28, fill(8, 0xFF)}},
       "Zef header: Vluint15 at offset 28 is cut off, the data ends at 36"},
      {"directory inside the header", {{28, {20, 0}}}, "Zef header: directory offset 20 is outside 36 to 344"},
      {"five directory entries", {{272, {5}}}, "Zef directory: 5 entries, expected at most 4"},
      {"unknown section",
       {{273, {0x13}}},
       "Zef directory entry 0: unknown section id {00000013-0000-0000-0000-000000000000}"},
      {"section id with a tail",
       {{288, {1}}},
       "Zef directory entry 0: unknown section id {00000015-0000-0000-0000-000000000001}"},
      {"section listed twice", {{291, {0x15}}}, "Zef directory entry 1: section 0x15 is listed twice"},
      {"sections out of order",
       {{273, {0x16}}, {291, {0x15}}},
       "Zef directory entry 1: section 0x15 comes after section 0x16 (the order is 0x15, 0x16, 0x14, 0x12)"},
      {"section after the directory",
       {{325, {0x2C, 0x01}}},
       "Zef directory entry 2: section offset 300 is outside 36 to 271"},
      {"blocks without mini-blocks", {{272, {3}}}, "Zef directory: lists section 0x14 but not section 0x12"},
      {"no physical fields", {{36, {0}}}, "Zef physical-fields section: count is 0"},
      {"endless value size",
       {{69, {0x80}}},
       "Zef physical field 0: Vluint7 at offset 69 does not end within 10 bytes"},
      {"physical GUID twice",
       {{70, fill(16, 0xA0)}},
       "Zef physical field 1: has the same GUID " + guidText(0xA0) + " as Zef physical field 0"},
      {"parameters past the directory",
       {{194, {0x7F}}},
       "Zef logical field 1: needs 127 bytes at offset 195, but the data ends at 272"},
      {"parameters too short for their head",
       {{194, {10}}},
       "Zef parameters of logical field 1: needs 16 bytes at offset 196, but the data ends at 205"},
      {"parameters name no physical field",
       {{196, {0xA2}}},
       "Zef logical field 1: its parameters name physical field {A1A1A1A2-A1A1-A1A1-A1A1-A1A1A1A1A1A1}, which the "
       "physical-fields section does not hold"},
      {"logical GUID twice",
       {{159, fill(16, 0xB0)}},
       "Zef logical field 1: has the same GUID " + guidText(0xB0) + " as Zef logical field 0"},
      {"no blocks", {{220, {0}}}, "Zef blocks section: count is 0"},
      {"block GUID twice",
       {{246, fill(16, 0xE0)}},
       "Zef block 1: has the same GUID " + guidText(0xE0) + " as Zef block 0"},
      {"mini-blocks not back to back",
       {{238, {0xD9}}},
       "Zef block 0: mini-block of physical field 0 is at offset 217, expected 216 (mini-blocks lie back to back in "
       "block order)"},
      {"blocks out of order",
       {{238, {0xD9}}, {242, {0xD7}}, {264, {0xD6}}, {268, {0xD6}}},
       "Zef block 0: mini-block of physical field 1 is at offset 215, expected 214 (mini-blocks lie back to back in "
       "block order)"},
      {"mini-block past the directory",
       {{270, {0x00, 0x70}}},
       "Zef block 1: mini-block of physical field 1 (28672 bytes at offset 219) runs past offset 272"},
      {"mini-blocks overlap the logical fields",
       {{343, {212}}, {242, {212}}, {244, {4}}},
       "Zef main file: the mini-blocks section at offset 212 overlaps the logical-fields section, which ends at 214"},
      {"a byte after the directory",
       {{345, {0}}},
       "Zef main file: bytes 345 to 345 lie in no section (after the directory, before the end of the file)"},
  };
  // In the case of blocks out of order the patches leave no gap: block 1 holds 214, block 0's
  // field 1 holds 215 and 216, and its field 0 holds 217 to 219. It is refused all the same,
  // because the first block must start the section. Within a block either field may come first, as
  // the worked example shows.
  for (const FaultCase& c : cases) {
    const Bytes file = patched(zef_fixture::mainFile(), c.patches);
    EXPECT_EQ(faultOf([&] { ZefMainFile::fromBytes(file); }), c.expected) << c.name;
  }
}

TEST(ZeiIndexFile, RefusesCorruptFilesWithTheirFault) {
  // Where order is at fault, the message blames the later item. Changing the id at 289 to 0x36
  // makes entry 2 follow 0x32 in valid order, so the fault shows at entry 3, whose 0x35 now comes
  // too late. Swapping the run offsets to 126 and 84 is likewise reported for run 1.
  const FaultCase cases[] = {
      {"bad magic", {{0, {'X'}}}, "Zei header: magic 0x5A454958 is neither \"ZEI2\" nor \"ZEI9\""},
      {"ZEI2 is version 512",
       {{0, {'2'}}},
       "Zei header: magic \"ZEI2\" with format version 2304 (it marks version 512)"},
      {"version 512 is ZEI2",
       {{4, {0x00, 0x02}}},
       "Zei header: magic \"ZEI9\" with format version 512 (which is written as \"ZEI2\")"},
      {"zero index GUID", {{8, fill(16, 0)}}, "Zei header: the file GUID is all zero"},
      {"header block fill", {{60, {0}}}, "Zei header block: byte at offset 60 is 0x00, expected 0xFF"},
      {"no blocks", {{68, {0}}}, "Zei header block: block count is 0"},
      {"no descriptors", {{69, {0}}}, "Zei header block: descriptor count is 0"},
      {"header block padding", {{80, {9}}}, "Zei header block: byte at offset 80 is 0x09, expected 0x00"},
      {"directory inside the header block", {{28, {60, 0}}}, "Zei header: directory offset 60 is outside 84 to 342"},
      {"four directory entries", {{252, {4}}}, "Zei directory: 4 entries, expected 5"},
      {"sections out of order",
       {{289, {0x36}}},
       "Zei directory entry 3: section 0x35 comes after section 0x36 (the order is 0x31, 0x32, 0x34, 0x35, 0x36)"},
      {"header block elsewhere", {{269, {40}}}, "Zei directory entry 0: offset of section 0x31 is 40, expected 36"},
      {"runs section not at the first run",
       {{287, {85}}},
       "Zei directory entry 1: offset of section 0x32 is 85, expected 84"},
      {"runs not ascending",
       {{248, {126}}, {250, {84}}},
       "Zei run offsets section: run 1 at offset 84 does not follow the previous run at offset 126"},
      {"run after the directory", {{250, {0x2C, 0x01}}}, "Zei run offset 1: run offset 300 is outside 84 to 251"},
      {"descriptor GUID twice",
       {{232, fill(16, 0xB1)}},
       "Zei extent descriptor 1: has the same GUID " + guidText(0xB1) + " as Zei extent descriptor 0"},
      {"block GUID twice", {{200, fill(16, 0xE0)}}, "Zei block 1: has the same GUID " + guidText(0xE0) + " as Zei block 0"},
      // With 64-bit values the first run reads on into the second: its next
      // flags are the bytes C0 95 D6 26 at 141, which carry no extent.
      {"runs overlap",
       {{108, {6}}},
       "Zef index file: the run of extent descriptor 1 at offset 126 overlaps the run of extent descriptor 0, which "
       "ends at 145"},
      {"a byte after the directory",
       {{343, {0}}},
       "Zef index file: bytes 343 to 343 lie in no section (after the directory, before the end of the file)"},
  };
  for (const FaultCase& c : cases) {
    const Bytes file = patched(zef_fixture::indexFile(), c.patches);
    EXPECT_EQ(faultOf([&] { ZeiIndexFile::fromBytes(file); }), c.expected) << c.name;
  }
}

TEST(ZefContainer, RefusesAnIndexThatDisagreesWithItsMainFile) {
  // Each patched index must still be valid by itself, or it would be refused before the two files
  // are compared. Another version therefore changes the magic as well, since "ZEI9" with 512 is a
  // fault of the index alone. A changed first GUID byte shows as the last two digits of the first
  // group, which is stored low byte first.
  const FaultCase cases[] = {
      {"another main file",
       {{36, {0xF0}}},
       "Zei header block: main-file GUID is {F1F1F1F0-F1F1-F1F1-F1F1-F1F1F1F1F1F1}, the main file's is " +
           guidText(0xF1)},
      {"another version",
       {{0, {'2'}}, {4, {0x00, 0x02}}},
       "Zei header: format version is 512, the main file's is 2304"},
      {"another code page", {{24, {0xFE}}}, "Zei header: code-page word is 1022, the main file's is 1023"},
      {"another block",
       {{200, {0xE2}}},
       "Zei block 1: GUID is {E1E1E1E2-E1E1-E1E1-E1E1-E1E1E1E1E1E1}, the main file's is " + guidText(0xE1)},
      {"another logical field",
       {{216, {0xB2}}},
       "Zei extent descriptor 0: names logical field {B1B1B1B2-B1B1-B1B1-B1B1-B1B1B1B1B1B1}, which the main file "
       "does not hold"},
  };
  for (const FaultCase& c : cases) {
    const Bytes index = patched(zef_fixture::indexFile(), c.patches);
    EXPECT_EQ(faultOf([&] { ZefContainer::fromBytes(zef_fixture::mainFile(), index); }), c.expected) << c.name;
  }
  // Here the main file is the one that differs: both files are valid alone, but the index counts
  // two blocks and the main file has none.
  EXPECT_EQ(faultOf([] { ZefContainer::fromBytes(zef_fixture::mainFile({.blocks = false}), zef_fixture::indexFile()); }),
            "Zei header block: block count is 2, the main file's is 0");
  // Descriptor 0 names B1, so that is the GUID reported, although B0 is absent as well.
  EXPECT_EQ(
      faultOf([] { ZefContainer::fromBytes(zef_fixture::mainFile({.logFields = false}), zef_fixture::indexFile()); }),
      "Zei extent descriptor 0: names logical field " + guidText(0xB1) + ", which the main file does not hold");
}

// Every byte of both files changed in turn: the reader either reads the
// result or refuses it, and never reads outside the bytes it holds (the
// sanitizer build watches that).
TEST(ZefContainer, EveryChangedByteIsReadOrRefused) {
  const Bytes main = zef_fixture::mainFile();
  const Bytes index = zef_fixture::indexFile();
  // 0x01 moves a value to its neighbour, 0x80 flips the top bit, which in a Vluint7 byte says
  // whether another byte follows, and 0xFF inverts the whole byte. Over 345 + 343 bytes that makes
  // 2064 reads.
  for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
    for (int which = 0; which < 2; ++which) {
      const Bytes& original = which == 0 ? main : index;
      for (std::size_t at = 0; at < original.size(); ++at) {
        Bytes changed = original;
        // No mask is zero, so the byte does change. The copy is made anew each time, so changes
        // never add up.
        changed[at] ^= mask;
        const std::string fault = faultOf([&] {
          // The other file stays intact, which lets a change that passes the single-file checks go
          // on to the comparison between the two.
          ZefContainer::fromBytes(which == 0 ? changed : main, which == 0 ? index : changed);
        });
        // A successful read and a CorruptStream both pass; what fails is another standard
        // exception, such as a length_error or bad_alloc from a size taken from the file
        // unchecked.
        EXPECT_EQ(fault.find("(not a CorruptStream)"), std::string::npos)
            << (which == 0 ? "main" : "index") << " byte " << at << " ^ " << int(mask) << ": " << fault;
      }
    }
  }
}

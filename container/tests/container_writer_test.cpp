/*
 * Writes containers through IZEFFileWriter into a temporary folder, reads them back with the zefdb
 * reader and checks that the two sides agree. describeContainer draws a random
 * ContainerDescription, writeInGlueOrder or a test's own sequence of calls hands it to the writer,
 * and expectReadBack compares it with what the reader found. The description is shared state: the
 * writer puts physical field GUIDs into its formatter parameters, so the comparison needs the very
 * object that was written. Other tests make a rename or a write fail, or release the writer before
 * close, and then look at which files remain in the folder.
 */
#include "container/container_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "container/tests/container_writer_fixture.h"
#include "platform/rereri/zef_container_reader.h"
#include "platform/win/file_io.h"

namespace zefdb_utils {
namespace {

// Copies the 16 bytes as they lie in memory, so the comparison is with the bytes in the file. On a
// little-endian machine guidOf(0xC0) becomes C0 00 00 00 11 11 22 22 33 and so on.
zefdb::Guid toReaderGuid(const GUID& guid) {
  zefdb::Guid bytes;
  std::memcpy(bytes.data(), &guid, sizeof guid);
  return bytes;
}

// Takes one draw per byte and keeps its low eight bits; n = 0 draws nothing. The number of draws
// matters, because every later value from the same generator depends on it.
Bytes randomBytes(std::mt19937& random, std::size_t n) {
  Bytes bytes(n);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// Three physical fields holding five logical fields, two of them shape
// fields with extents; blocks of random mini-blocks, the second block empty.
ContainerDescription describeContainer(std::mt19937& random, int blockCount, std::uint32_t version,
                                       bool wideExtents) {
  ContainerDescription container;
  container.version = version;
  container.physFields = {{guidOf(0xC0), 8}, {guidOf(0xC1), 256}, {guidOf(0xC2), 0}};
  // Logical fields 0 and 1 share physical field 0, field 2 has physical field 1 to itself, and 3
  // and 4 share physical field 2, so the GUID put into the parameters is repeated for some fields
  // and differs between others.
  const int physIdx[] = {0, 0, 1, 2, 2};
  for (int li = 0; li < 5; ++li) {
    // A two-byte leading Vluint7 in one of them.
    Bytes params = formatterParams(li == 3 ? 0x1234 : li, randomBytes(random, li * 3));
    // The name, formatter and parameter length differ per field, so swapped fields would show.
    // Field 0 has 1 + 16 + 0 = 17 parameter bytes, field 3 has 2 + 16 + 9 = 27, and there the GUID
    // starts at byte 2 instead of byte 1.
    container.logFields.push_back(
        {physIdx[li], utf16Name("field" + std::to_string(li)), guidOf(0xF0 + li), params});
  }
  container.recordCounts.resize(blockCount);
  container.miniBlocks.resize(blockCount);
  for (int block = 0; block < blockCount; ++block) {
    // Block 1 gets no records, the others 1 to 1000. A container of one block therefore has no
    // empty block.
    container.recordCounts[block] = block == 1 ? 0 : 1 + random() % 1000;
    for (std::size_t field = 0; field < container.physFields.size(); ++field) {
      // Sizes run from 0 to 2099, so an occasional mini-block outside block 1 can be empty as
      // well.
      std::size_t size = block == 1 ? 0 : random() % 2100;  // some above the 1024-byte buffer
      container.miniBlocks[block].push_back(randomBytes(random, size));
    }
  }
  // Two descriptors for fields that are not neighbours: descriptor 0 belongs to logical field 2
  // and descriptor 1 to field 4, so a reader that took the descriptor number for the field number
  // would be caught.
  for (int logIdx : {2, 4}) {
    ContainerDescription::Extent extent{logIdx, 500000.5, -12.25, 0.001, wideExtents, {}};
    for (int block = 0; block < blockCount; ++block) {
      // The wide base lies above the 32-bit range, so a value cut to 32 bits cannot read back
      // equal. The narrow base gives values from -1000 to 98999, which fit 32 bits and let the
      // sign be tested.
      std::int64_t base = wideExtents ? (std::int64_t{1} << 40) : -1000;
      std::int64_t x = base + random() % 100000, y = base + random() % 100000;
      // The empty block has no extent. Its four values are still filled in, but expectReadBack
      // skips them.
      int flags = block == 1 ? 0 : 2;
      extent.blocks.push_back({flags, {x, y, x + 10, y + 20}});
    }
    container.extents.push_back(extent);
  }
  return container;
}

// Field by field: what was handed to the writer is what the reader finds.
void expectReadBack(const ContainerDescription& container, const zefdb::ZefContainer& read,
                    const GUID* fileGuid = nullptr) {
  // The checks run from the header through fields and blocks to the index file, each list's size
  // first. A failed ASSERT leaves just this function, which keeps the indexing below it in range;
  // the calling test goes on.
  const zefdb::ZefMainFile& main = read.main();
  EXPECT_EQ(main.header().version, container.version);
  // The magic goes with the version: 512 expects kZefMagic and the other version used here, 2304,
  // expects kVekMagic.
  EXPECT_EQ(main.header().magic, container.version == 512 ? zefdb::kZefMagic : zefdb::kVekMagic);
  EXPECT_EQ(main.header().codePage, container.codePage);
  // Without a given file GUID the writer draws one the test does not know, so there is nothing to
  // compare it with.
  if (fileGuid) {
    EXPECT_EQ(main.header().fileGuid, toReaderGuid(*fileGuid));
  }

  ASSERT_EQ(main.physFields().size(), container.physFields.size());
  for (std::size_t i = 0; i < container.physFields.size(); ++i) {
    SCOPED_TRACE("physical field " + std::to_string(i));
    EXPECT_EQ(main.physFields()[i].compressorGuid, toReaderGuid(container.physFields[i].compressor));
    EXPECT_EQ(main.physFields()[i].valueSize, container.physFields[i].valueSize);
  }

  ASSERT_EQ(main.logFields().size(), container.logFields.size());
  for (std::size_t i = 0; i < container.logFields.size(); ++i) {
    SCOPED_TRACE("logical field " + std::to_string(i));
    const auto& expected = container.logFields[i];
    const auto& field = main.logFields()[i];
    // The expected bytes are those in the description after the write. A description copied before
    // the write would still hold 16 zero bytes where the GUID belongs.
    EXPECT_EQ(field.description, expected.description);
    EXPECT_EQ(field.formatterGuid, toReaderGuid(expected.formatter));
    EXPECT_EQ(field.physFieldIndex, static_cast<std::size_t>(expected.physIdx));
    // The parameters as given, with the physical field's GUID written in.
    EXPECT_EQ(field.parameters, expected.params);
    const std::uint8_t* p = expected.params.data();
    std::uint64_t flags;
    // Needed for its effect on p, which has to stand behind the leading varint when the GUID is
    // copied; the decoded flags are not used. This second check ties the GUID to the right
    // physical field, which comparing the buffers alone would not do.
    decodeVluint7(p, p + expected.params.size(), flags);
    zefdb::Guid inParams;
    std::memcpy(inParams.data(), p, 16);
    EXPECT_EQ(inParams, main.physFields()[expected.physIdx].guid);
  }

  ASSERT_EQ(main.blocks().size(), container.recordCounts.size());
  for (std::size_t block = 0; block < container.recordCounts.size(); ++block) {
    SCOPED_TRACE("block " + std::to_string(block));
    EXPECT_EQ(main.blocks()[block].recordCount, container.recordCounts[block]);
    for (std::size_t field = 0; field < container.physFields.size(); ++field) {
      auto bytes = main.miniBlock(block, field);
      EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), container.miniBlocks[block][field]);
    }
  }

  const zefdb::ZeiIndexFile* index = read.index();
  // An index file must exist exactly when the description has extents; a surplus one fails just as
  // a missing one does.
  ASSERT_EQ(index != nullptr, !container.extents.empty());
  if (!index) return;
  EXPECT_EQ(index->header().version, container.version);
  EXPECT_EQ(index->header().codePage, container.codePage);
  ASSERT_EQ(index->blockGuids().size(), main.blocks().size());
  for (std::size_t block = 0; block < main.blocks().size(); ++block) {
    // The index file repeats the block GUIDs in the order of the main file, and the extents below
    // are matched to blocks by that position.
    EXPECT_EQ(index->blockGuids()[block], main.blocks()[block].guid);
  }
  ASSERT_EQ(index->descriptors().size(), container.extents.size());
  for (std::size_t d = 0; d < container.extents.size(); ++d) {
    SCOPED_TRACE("extent descriptor " + std::to_string(d));
    const auto& expected = container.extents[d];
    const auto& descriptor = index->descriptors()[d];
    // Checks the link twice: the reader's own lookup must arrive at the expected field, and the
    // stored GUID must be that field's.
    EXPECT_EQ(read.descriptorLogField(d), static_cast<std::size_t>(expected.logIdx));
    EXPECT_EQ(descriptor.logFieldGuid, main.logFields()[expected.logIdx].guid);
    // Exact comparison of doubles is right here, since the values are stored and not recomputed;
    // even 0.001, which has no exact binary form, must return unchanged.
    EXPECT_EQ(descriptor.x0, expected.x0);
    EXPECT_EQ(descriptor.y0, expected.y0);
    EXPECT_EQ(descriptor.scale, expected.scale);
    ASSERT_EQ(descriptor.blockExtents.size(), expected.blocks.size());
    for (std::size_t block = 0; block < expected.blocks.size(); ++block) {
      const auto& extent = descriptor.blockExtents[block];
      const auto& given = expected.blocks[block];
      // The low two bits say whether there are values, bit 2 whether they are 64 bits wide. A wide
      // extent with values has flags 2 + 4 = 6, and a wide empty one 4, so the width is checked
      // for empty blocks too.
      EXPECT_EQ(extent.flags & 3u, static_cast<std::uint32_t>(given.flags));
      EXPECT_EQ(extent.flags >> 2 & 1u, expected.wide ? 1u : 0u);
      if (given.flags != 2) continue;
      EXPECT_EQ(extent.xmin, given.values[0]);
      EXPECT_EQ(extent.ymin, given.values[1]);
      EXPECT_EQ(extent.xmax, given.values[2]);
      EXPECT_EQ(extent.ymax, given.values[3]);
    }
  }
}

// Records the reader's message as a failure under the current traces before passing the exception
// on. ASSERT macros are no help here because the function returns a value, and there is no
// container to return after a failed read.
zefdb::ZefContainer readContainer(const std::string& mainPath, const std::string& indexPath) {
  try {
    return zefdb::ZefContainer::read(mainPath, indexPath);
  } catch (const std::exception& error) {
    ADD_FAILURE() << "the reader refuses the container: " << error.what();
    throw;
  }
}

class ContainerRoundTripTest : public ContainerWriterTest {};

TEST_F(ContainerRoundTripTest, EveryFieldBlockAndExtentReadsBack) {
  struct Case {
    const char* outputName;
    const char* mainName;
    std::uint32_t version;
    bool wideExtents;
    int blocks;
  } cases[] = {
      {"roads.zef", "roads.zef", 512, false, 6},
      {"roads.zef", "roads.zef", 2304, true, 6},
      {"grid.wef", "grid.wef", 512, false, 3},
      {"one.zef", "one.zef", 2304, false, 1},
  };
  // A fresh seed on each run covers new data, and the trace prints it with a failure. Putting that
  // number here repeats the run, as long as the table and the order of draws stay the same,
  // because the cases share one generator.
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outputName) + " version " + std::to_string(c.version));
    ContainerDescription container = describeContainer(random, c.blocks, c.version, c.wideExtents);
    WriterPtr writer = newWriter();
    writeInGlueOrder(*writer, container, path(c.outputName));
    // Both flags are expected because the description has extents; writeInGlueOrder has already
    // closed the writer.
    EXPECT_TRUE(writer->isMainFileCommitted());
    EXPECT_TRUE(writer->isIndexFileCommitted());

    // Drops the four characters of the extension: "grid.wef" gives "grid", and the index file is
    // then "grid.zei" whatever the main file's extension.
    std::string stem = std::string(c.mainName).substr(0, std::string(c.mainName).size() - 4);
    // Comparing the whole folder also shows that no temporary file outlived the commit.
    EXPECT_EQ(files(), (std::set<std::string>{c.mainName, stem + ".zei"}));
    zefdb::ZefContainer read = readContainer(native(c.mainName), native(stem + ".zei"));
    expectReadBack(container, read);
    // The raster mark follows from the output name's extension; nothing in the description
    // mentions it.
    EXPECT_EQ(read.index()->isRaster(), std::string(c.mainName).ends_with(".wef"));
    // The first two cases use the same name. Removing the pair lets each case start in an empty
    // folder instead of replacing files.
    std::filesystem::remove(folder_ / c.mainName);
    std::filesystem::remove(folder_ / (stem + ".zei"));
  }
}

// The caller gives every GUID; mini-blocks are written by GUID, the fields
// of each block backwards so that lookups miss the last-found shortcut.
TEST_F(ContainerRoundTripTest, OwnGuidsAreStoredAndFound) {
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  ContainerDescription container = describeContainer(random, 40, 512, false);
  // Without extents there is no index file to expect, and expectReadBack stops after the main
  // file.
  container.extents.clear();
  auto randomGuid = [&random] {
    return GUID{static_cast<std::uint32_t>(random()), static_cast<std::uint16_t>(random()),
                static_cast<std::uint16_t>(random()), {1, 2, 3, 4, 5, 6, 7, static_cast<std::uint8_t>(random())}};
  };
  std::vector<GUID> physGuids, logGuids, blockGuids;
  const GUID fileGuid = randomGuid();

  WriterPtr writer = newWriter();
  // Set ahead of open, and from then on the test uses the calls that take a GUID.
  writer->setOwnGuidsMode();
  writer->open(path("own.zef"), true);
  writer->setFileGuid(&fileGuid);
  // setVersion is left out on purpose for the comparison: expectReadBack expects 512, so a new
  // writer has to start with that version.
  writer->setCodePage(container.codePage);
  writer->setPhysFieldCount(3);
  for (const auto& field : container.physFields) {
    physGuids.push_back(randomGuid());
    // The pointer holds until the next push_back, which may move the vector's storage. The later
    // loops take pointers only after the vectors have their final size.
    writer->addPhysFieldWithGuid(&physGuids.back(), {field.compressor, field.valueSize});
  }
  writer->setLogFieldCount(5);
  for (auto& field : container.logFields) {
    logGuids.push_back(randomGuid());
    SpecInfo info{static_cast<std::int32_t>(field.description.size()), field.description.data(), field.formatter,
                  static_cast<std::int32_t>(field.params.size()), field.params.data()};
    writer->addLogFieldWithGuids(&logGuids.back(), &physGuids[field.physIdx], info);
  }
  writer->setBlockCount(40);
  for (std::uint32_t records : container.recordCounts) {
    blockGuids.push_back(randomGuid());
    writer->addBlockWithGuid(&blockGuids.back(), records);
  }
  for (int block = 0; block < 40; ++block) {
    for (int field = 2; field >= 0; --field) {
      const Bytes& bytes = container.miniBlocks[block][field];
      writer->writeMiniBlockByGuids(&blockGuids[block], &physGuids[field], bytes.data(),
                                    static_cast<int>(bytes.size()));
    }
  }
  writer->close();
  EXPECT_FALSE(writer->isIndexFileCommitted());

  EXPECT_EQ(files(), std::set<std::string>{"own.zef"});
  zefdb::ZefContainer read = zefdb::ZefContainer::read(native("own.zef"));
  expectReadBack(container, read, &fileGuid);
  const auto& main = read.main();
  // expectReadBack knows nothing of these GUIDs and checks only that the file agrees with itself,
  // so the given values are compared here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(main.physFields()[i].guid, toReaderGuid(physGuids[i]));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(main.logFields()[i].guid, toReaderGuid(logGuids[i]));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(main.blocks()[i].guid, toReaderGuid(blockGuids[i]));
}

// A zero-record block's empty mini-blocks sit where the next one starts.
TEST_F(ContainerRoundTripTest, EmptyMiniBlocksCarryTheNextOffset) {
  // The fixed seed matters for the strict comparison at the end: a first mini-block of size 0
  // would share its offset with the second, and a random seed would hit that about once in 2100
  // runs.
  std::mt19937 random(7);
  ContainerDescription container = describeContainer(random, 3, 512, false);
  WriterPtr writer = newWriter();
  writeInGlueOrder(*writer, container, path("t.zef"));
  zefdb::ZefMainFile main = zefdb::ZefMainFile::read(native("t.zef"));
  const auto& empty = main.blocks()[1].miniBlocks;
  const auto& next = main.blocks()[2].miniBlocks;
  for (const auto& ref : empty) {
    EXPECT_EQ(ref.size, 0u);
    // All three references of block 1 must name the offset of block 2's first mini-block, since no
    // bytes were written between them.
    EXPECT_EQ(ref.offset, next[0].offset);
  }
  // Offsets grow in the order written.
  EXPECT_LT(main.blocks()[0].miniBlocks[0].offset, main.blocks()[0].miniBlocks[1].offset);
}

// setLogFieldCount is not called at all. The logical field section must then be absent from the
// directory, not listed as empty, and the remaining sections keep their order.
TEST_F(ContainerRoundTripTest, WithoutLogicalFieldsTheDirectoryHasThreeEntries) {
  WriterPtr writer = newWriter();
  writer->open(path("bare.zef"), false);
  writer->setPhysFieldCount(2);
  writer->addPhysField({guidOf(0xC0), 4});
  writer->addPhysField({guidOf(0xC1), 4});
  writer->setBlockCount(1);
  writer->addBlock(3);
  const Bytes bytes = {1, 2, 3};
  writer->writeMiniBlock(0, 0, bytes.data(), 3);
  writer->writeMiniBlock(0, 1, bytes.data(), 3);
  writer->close();

  EXPECT_EQ(files(), std::set<std::string>{"bare.zef"});  // no extent, no index file
  zefdb::ZefMainFile main = zefdb::ZefMainFile::read(native("bare.zef"));
  ASSERT_EQ(main.directory().size(), 3u);
  EXPECT_EQ(main.directory()[0].id, zefdb::kZefPhysFieldsSection);
  EXPECT_EQ(main.directory()[1].id, zefdb::kZefBlocksSection);
  EXPECT_EQ(main.directory()[2].id, zefdb::kZefMiniBlocksSection);
}

// Enough blocks that the spill file outgrows the write buffer and the read
// cache many times over.
TEST_F(ContainerRoundTripTest, LargeContainerSpillsPositionsAndReadsBackWhole) {
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // With three physical fields this makes 15000 mini-block positions, while the mini-blocks stay
  // below 300 bytes to keep the file small.
  const int blockCount = 5000;
  ContainerDescription container;
  container.physFields = {{guidOf(0xC0), 4}, {guidOf(0xC1), 8}, {guidOf(0xC2), 16}};
  container.logFields = {{0, utf16Name("a"), guidOf(0xF0), formatterParams(0, {})},
                         {1, utf16Name("b"), guidOf(0xF1), formatterParams(1, {})},
                         {2, utf16Name("c"), guidOf(0xF2), formatterParams(2, {})}};
  for (int block = 0; block < blockCount; ++block) {
    // Record counts and mini-block sizes are drawn independently, so a block may have 0 records
    // and still carry bytes; the writer has to store both as given.
    container.recordCounts.push_back(random() % 5000);
    container.miniBlocks.emplace_back();
    for (int field = 0; field < 3; ++field) {
      container.miniBlocks.back().push_back(randomBytes(random, random() % 300));
    }
  }

  WriterPtr writer = newWriter();
  writer->open(path("large.zef"), false);
  writer->setCodePage(container.codePage);
  writer->setPhysFieldCount(3);
  for (const auto& field : container.physFields) writer->addPhysField({field.compressor, field.valueSize});
  writer->setLogFieldCount(3);
  // The reference matters: with a copy, the GUID the writer puts into the parameters would be
  // lost, and expectReadBack would compare the file with 16 zero bytes.
  for (auto& field : container.logFields) {
    writer->addLogField(field.physIdx, {static_cast<std::int32_t>(field.description.size()),
                                        field.description.data(), field.formatter,
                                        static_cast<std::int32_t>(field.params.size()), field.params.data()});
  }
  writer->setBlockCount(blockCount);
  for (std::uint32_t records : container.recordCounts) writer->addBlock(records);
  for (int block = 0; block < blockCount; ++block) {
    for (int field = 0; field < 3; ++field) {
      const Bytes& bytes = container.miniBlocks[block][field];
      writer->writeMiniBlock(block, field, bytes.data(), static_cast<int>(bytes.size()));
    }
  }
  // Measured before close, because the .mbpos file is gone afterwards. The size counts what has
  // reached the file, not what is still buffered, hence a lower bound and no exact number.
  std::uintmax_t spilled = 0;
  for (const std::string& name : files()) {
    if (name.ends_with(".mbpos")) spilled = sizeOf(name);
  }
  EXPECT_GT(spilled, 20000u);
  writer->close();

  EXPECT_EQ(files(), std::set<std::string>{"large.zef"});
  expectReadBack(container, zefdb::ZefContainer::read(native("large.zef")));
}

// Released without close, as after a crash of the caller: nothing stays,
// neither final files nor temporaries.
TEST_F(ContainerRoundTripTest, ReleaseWithoutCloseLeavesNoFile) {
  std::mt19937 random(11);
  ContainerDescription container = describeContainer(random, 4, 512, false);
  WriterPtr writer = newWriter();
  writer->open(path("crash.zef"), false);
  // The calls stop midway: all of block 0 and one field of block 1 out of four blocks, with no
  // logical fields or extents.
  writer->setPhysFieldCount(3);
  for (const auto& field : container.physFields) writer->addPhysField({field.compressor, field.valueSize});
  writer->setBlockCount(4);
  for (std::uint32_t records : container.recordCounts) writer->addBlock(records);
  for (int field = 0; field < 3; ++field) {
    const Bytes& bytes = container.miniBlocks[0][field];
    writer->writeMiniBlock(0, field, bytes.data(), static_cast<int>(bytes.size()));
  }
  // An empty mini-block may come with a null pointer, provided the size is 0.
  writer->writeMiniBlock(1, 0, nullptr, 0);

  const std::string guid = "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}";
  std::set<std::string> during = files();
  // The temporary index file is there from the start, although no extent was ever added. Three
  // files in all and one match per extension together rule out any other file.
  ASSERT_EQ(during.size(), 3u);
  for (const char* extension : {"zef", "zei", "mbpos"}) {
    // The temporary name is the full output name, an underscore, a GUID in upper-case hex without
    // braces, and an extension, so "crash.zef" stays in front even for the index file.
    std::regex temporary("crash\\.zef_" + guid + "\\." + extension);
    EXPECT_EQ(std::count_if(during.begin(), during.end(),
                            [&](const std::string& name) { return std::regex_match(name, temporary); }),
              1)
        << extension;
  }
  // Resetting the pointer runs ReleaseWriter, which calls release; neither close nor abort has
  // been called.
  writer.reset();
  EXPECT_TRUE(files().empty());
}

// The commit moves the old pair aside, puts the new pair in place and then
// deletes the old one. A failure at any of those renames throws, and after
// the caller's abort the folder holds the old pair as it was (or nothing),
// never a new main file beside an old index file.
TEST_F(ContainerRoundTripTest, AFailureAtAnyRenameLeavesTheOldPair) {
  std::mt19937 random(5);
  const Bytes oldMain = {'o', 'l', 'd'}, oldIndex = {'i', 'd', 'x'};
  const struct {
    std::string name;
    bool oldPair;
    bool newIndex;
    // Two old files moved aside plus two new ones put in place make 4. Without old files the first
    // two fall away, and without a new index file 3 remain, since the old index file is still
    // moved aside.
    unsigned renames;  // the renames of a successful commit
  } cases[] = {
      {"old pair, new pair", true, true, 4},
      {"no old files, new pair", false, true, 2},
      {"old pair, new main file only", true, false, 3},
  };
  for (const auto& c : cases) {
    for (unsigned failing = 0; failing < c.renames; ++failing) {
      SCOPED_TRACE(c.name + ", rename " + std::to_string(failing) + " fails");
      // Each failure starts from a newly made folder, so leftovers of the previous round cannot
      // hide or cause a mismatch.
      std::filesystem::remove_all(folder_);
      std::filesystem::create_directories(folder_);
      std::set<std::string> before;
      if (c.oldPair) {
        put("old.zef", oldMain);
        put("old.zei", oldIndex);
        before = {"old.zef", "old.zei"};
      }
      ContainerDescription container = describeContainer(random, 2, 512, false);
      if (!c.newIndex) container.extents.clear();
      WriterPtr writer = newWriter();
      // The second argument is the number of renames let through first. In the first case, failing
      // = 0 stops the first move aside, while failing = 2 strikes when both old files are already
      // aside and the first new one is due.
      win::failNextRename(ERROR_ACCESS_DENIED, failing);
      EXPECT_EQ(thrownBy([&] { writeInGlueOrder(*writer, container, path("old.zef")); }),
                "Can not rename temporary file(s)");
      // Disarms the failure before abort, which has to be able to restore the old files.
      win::failNextRename(0);
      EXPECT_FALSE(writer->isMainFileCommitted());
      EXPECT_FALSE(writer->isIndexFileCommitted());
      writer->abort();
      // Equality with the earlier listing covers both directions: old files are back under their
      // names, and no temporary or set-aside file remains.
      EXPECT_EQ(files(), before);
      if (c.oldPair) {
        EXPECT_EQ(contents("old.zef"), oldMain);
        EXPECT_EQ(contents("old.zei"), oldIndex);
      }
    }
  }
}

// An index target that cannot be written refuses the commit before any
// rename.
TEST_F(ContainerRoundTripTest, AnUnwritableIndexTargetKeepsTheOldFiles) {
  std::mt19937 random(5);
  put("old.zef", {'o', 'l', 'd'});
  // A directory under the index file's name stands for a target that cannot be replaced. The
  // description keeps its extents, so the commit does want to write there.
  std::filesystem::create_directory(folder_ / "old.zei");
  ContainerDescription container = describeContainer(random, 2, 512, false);
  WriterPtr writer = newWriter();
  EXPECT_EQ(thrownBy([&] { writeInGlueOrder(*writer, container, path("old.zef")); }),
            "Can not rename temporary file(s)");
  writer->abort();
  EXPECT_EQ(contents("old.zef"), (Bytes{'o', 'l', 'd'}));
  // The listing includes directories, so "old.zei" here is the directory made above, still in
  // place.
  EXPECT_EQ(files(), (std::set<std::string>{"old.zef", "old.zei"}));
}

// A full disk while closing: the text propagates, nothing is committed and
// the second close only aborts.
TEST_F(ContainerRoundTripTest, WriteFailureInCloseLeavesNoFile) {
  const Bytes bytes(100, 7);
  WriterPtr writer = newWriter();
  writer->open(path("full.zef"), false);
  writer->setPhysFieldCount(1);
  writer->addPhysField({guidOf(0xC0), 4});
  writer->setBlockCount(2);
  writer->addBlock(1);
  writer->addBlock(1);
  writer->writeMiniBlock(0, 0, bytes.data(), 100);
  writer->writeMiniBlock(1, 0, bytes.data(), 100);
  // Armed after the last mini-block, so the failure strikes inside close and not in
  // writeMiniBlock.
  win::failNextWrite(ERROR_HANDLE_DISK_FULL);
  EXPECT_EQ(thrownBy([&] { writer->close(); }), "writing file failed: disk is full");
  // No abort is called in this test; the folder is checked after the second close, which must
  // neither throw nor try the commit again.
  EXPECT_EQ(thrownBy([&] { writer->close(); }), "nothing thrown");
  EXPECT_FALSE(writer->isMainFileCommitted());
  EXPECT_TRUE(files().empty());
}

// The old pair goes whole: a new container without an index file leaves no
// old index file beside it.
TEST_F(ContainerRoundTripTest, CommitReplacesTheOldPair) {
  std::mt19937 random(3);
  for (bool newIndex : {true, false}) {
    SCOPED_TRACE(newIndex ? "new pair" : "new main file only");
    // Both old files are put down in each round, so the round without a new index file has an old
    // one that must disappear.
    put("again.zef", {'o', 'l', 'd'});
    put("again.zei", {'o', 'l', 'd'});
    ContainerDescription container = describeContainer(random, 2, 512, false);
    if (!newIndex) container.extents.clear();
    WriterPtr writer = newWriter();
    writeInGlueOrder(*writer, container, path("again.zef"));
    EXPECT_TRUE(writer->isMainFileCommitted());
    EXPECT_EQ(writer->isIndexFileCommitted(), newIndex);
    if (newIndex) {
      EXPECT_EQ(files(), (std::set<std::string>{"again.zef", "again.zei"}));
      expectReadBack(container, readContainer(native("again.zef"), native("again.zei")));
    } else {
      EXPECT_EQ(files(), (std::set<std::string>{"again.zef"}));
    }
  }
}

// A closed writer opens again with drawn GUIDs, no code page and the
// version of its last use; a second close only aborts.
TEST_F(ContainerRoundTripTest, ClosedWriterIsReusable) {
  const Bytes bytes = {9};
  const GUID blockGuid = guidOf(0xB0);
  WriterPtr writer = newWriter();
  // Own GUIDs for the blocks alone: physical fields still go through addPhysField with drawn
  // GUIDs, while blocks need addBlockWithGuid.
  writer->setOwnGuidsModeForSection(kBlocksWriterSection);
  writer->open(path("first.zef"), false);
  writer->setVersion(2304);
  writer->setCodePage(1023);
  writer->setPhysFieldCount(1);
  writer->addPhysField({guidOf(0xC0), 1});
  writer->setBlockCount(1);
  writer->addBlockWithGuid(&blockGuid, 1);
  writer->writeMiniBlock(0, 0, bytes.data(), 1);
  writer->close();
  EXPECT_TRUE(writer->isMainFileCommitted());
  // The second close must leave the result of the first alone: the flag stays true, and the
  // listing at the end still finds first.zef.
  writer->close();
  EXPECT_TRUE(writer->isMainFileCommitted());

  // Neither version, code page nor GUID mode is set again, so what second.zef contains shows what
  // the writer carried over.
  writer->open(path("second.zef"), false);
  writer->setPhysFieldCount(1);
  writer->addPhysField({guidOf(0xC0), 1});
  writer->setBlockCount(1);
  writer->addBlock(1);
  writer->writeMiniBlock(0, 0, bytes.data(), 1);
  writer->close();
  zefdb::ZefMainFile second = zefdb::ZefMainFile::read(native("second.zef"));
  EXPECT_EQ(second.header().version, 2304u);
  EXPECT_EQ(second.header().magic, zefdb::kVekMagic);
  EXPECT_EQ(second.header().codePage, 0u);
  // addBlock without a GUID already needs the mode to be back at drawing; the comparison adds that
  // the old block GUID was not reused.
  EXPECT_NE(second.blocks()[0].guid, toReaderGuid(blockGuid));
  EXPECT_EQ(files(), (std::set<std::string>{"first.zef", "second.zef"}));
}

}  // namespace
}  // namespace zefdb_utils

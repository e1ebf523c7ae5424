// The writer glue over a store and lists made by hand, the container read
// back through the independent reader.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Compressor/compressor_guids.h"
#include "core/tests/test_text.h"
#include "core/tool_utils.h"
#include "platform/rereri/zef_container_reader.h"
#include "platform/rereri/zef_field_values.h"
#include "platform/win/tests/scratch.h"
#include "sources/compress/GpZefDataCompressor.h"
#include "sources/compress/GpZefFileWriter.h"
#include "sources/compress/tests/failures.h"

using namespace gpzefparams;
using namespace zefdb_utils;
using compress_tests::failureOf;
using gpzefcompress::BlockInfo;

namespace {

// Writes container files from a store and states prepared by the tests, then reads them back with
// the zefdb reader. Mini-blocks go into the store by block and field number, and extents are set,
// before the fixture's write is called. That method registers the dataset, lets the data
// compressor fill the field states, sets the shape state by hand and runs the file writer. Failing
// runs are judged by their message or exception and by the files left in the scratch directory.
class Driver final : public gpzef::CGpZefCompressImpl {
 public:
  void execute() override {}
};

class CancelAfter final : public gpzef_utils::CancelChecker {
 public:
  explicit CancelAfter(int checks) : left_(checks) {}
  // The first checks calls answer false and the next one true: with 2, the third check cancels.
  // The decrement happens on each call, so the count depends on how often the writer asks.
  bool isCancelled() override { return left_-- <= 0; }

 private:
  int left_;
};

LogicalField logicalOf(std::int32_t type, const char16_t* name, std::int32_t width = -1) {
  LogicalField field(type, name, kFormatVersion2304);
  // The default of -1 leaves the width the field was constructed with, while a width of 0 is
  // really set.
  if (width >= 0) field.setWidth(width);
  return field;
}

PhysicalField physicalOf(const LogicalField& first, const GUID& compressor) {
  PhysicalField field(first, kFormatVersion2304, 0, 0);
  field.setCompressor(Compressor(compressor, kFormatVersion2304));
  return field;
}

class FileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.setOutputPath(decore::str_t((scratch / "out.zef").u16string().c_str()));
    store.open(nullptr);
  }

  // States as the data compressor leaves them, the grid set here.
  void write(const CompressParameters& parameters, const gpzefcompress::BlockList& blockList) {
    // Adds one more dataset at each call. A test therefore calls write once and repeats a run by
    // calling the file writer directly.
    driver.addDataset(gpzef::RefPtr<gpzef::IConnection>(), u"t", parameters);
    // Kept in the fixture, like the states, so that they are still there for another run after the
    // writer has thrown.
    blocks = blockList;
    gpzefcompress::CGpZefDataCompressor(&driver).initFieldStates(fieldStates);
    shapeStates.assign(1, {});
    gpzefcompress::ShapeState& shape = shapeStates[0];
    // Stored coordinates are (value - origin) / 0.5, which is what the extent tests compute: x =
    // -9 becomes 2.
    shape.originX = -10, shape.originY = -20, shape.gridSize = 0.5;
    shape.originZ = 0, shape.gridSizeZ = 1e-5;
    shape.shapeType = decore::kShapePolyline;
    decore::bbox_t none;
    // Minimums above maximums mark a block without points, and this is the default for each block.
    none.xmin = none.ymin = DBL_MAX;
    none.xmax = none.ymax = -DBL_MAX;
    shape.blockExtents.assign(blocks.size(), none);
    // Replaces the whole list, so a test that sets extents must give one for each block.
    if (!extents.empty()) shape.blockExtents = extents;
    gpzefcompress::CGpZefFileWriter(&driver).write(store, blocks, fieldStates, shapeStates);
  }

  std::vector<std::filesystem::path> filesLeft() const {
    std::vector<std::filesystem::path> files;
    // Directory order is unspecified. Tests compare the result with one name or with an empty
    // list; more names would need sorting first.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
      files.push_back(entry.path().filename());
    return files;
  }

  win_test::ScratchDirectory scratch;
  Driver driver;
  gpzefcompress::CGpZefTempFile store;
  gpzefcompress::BlockList blocks;
  gpzefcompress::FieldStates fieldStates;
  gpzefcompress::ShapeStates shapeStates;
  std::vector<decore::bbox_t> extents;
};

std::u16string nameOf(const zefdb::ZefLogField& field) {
  // The bytes are UTF-16, so the character count is half the byte count. The length is passed
  // explicitly and no terminator is needed.
  return std::u16string(reinterpret_cast<const char16_t*>(field.description.data()), field.description.size() / 2);
}

TEST_F(FileWriterTest, ARunWithoutRecordsWritesOneEmptyBlock) {
  CompressParameters parameters(kFormatVersion2304);
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldOid, u"OBJECTID"), kNumlen32CompressorGuid));
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldString, u"NAME"), kFreqWordCompressorGuid));
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldShape, u"SHAPE"), kLineCompressorGuid));
  // Nothing was put in the store, yet this succeeds because the block has no records. With a
  // record count of 1, missing mini-blocks make the writer fail.
  write(parameters, {{u".0", 0, 0}});

  zefdb::ZefContainer container = zefdb::ZefContainer::read(scratch / "out.zef", scratch / "out.zei");
  const zefdb::ZefMainFile& main = container.main();
  EXPECT_EQ(main.header().version, 2304u);
  EXPECT_EQ(main.header().codePage, 1023u);
  ASSERT_EQ(main.blocks().size(), 1u);
  EXPECT_EQ(main.blocks()[0].recordCount, 0u);
  ASSERT_EQ(main.blocks()[0].miniBlocks.size(), 3u);
  for (const zefdb::ZefMiniBlockRef& mini : main.blocks()[0].miniBlocks) EXPECT_EQ(mini.size, 0u);
  ASSERT_EQ(main.logFields().size(), 3u);
  EXPECT_EQ(nameOf(main.logFields()[0]), u"OBJECTID");
  EXPECT_EQ(nameOf(main.logFields()[2]), u"SHAPE");
  ASSERT_EQ(container.index()->descriptors().size(), 1u);
  const zefdb::ZeiExtentDescriptor& grid = container.index()->descriptors()[0];
  // The descriptor points to its logical field by position: SHAPE is the third field, so 2.
  EXPECT_EQ(container.descriptorLogField(0), 2u);
  EXPECT_EQ(grid.x0, -10);
  EXPECT_EQ(grid.scale, 0.5);
  ASSERT_EQ(grid.blockExtents.size(), 1u);
  EXPECT_FALSE(grid.blockExtents[0].hasExtent());
}

TEST_F(FileWriterTest, ATableWithoutShapesHasNoIndexFile) {
  CompressParameters parameters(kFormatVersion2304);
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldInteger, u"N"), kNumlen32CompressorGuid));
  write(parameters, {{u".0", 0, 0}});
  // Comparing the full list also shows that nothing else was left beside the output.
  EXPECT_EQ(filesLeft(), std::vector<std::filesystem::path>{"out.zef"});
}

TEST_F(FileWriterTest, ValueSizesAndOffsetsFollowTheGroupsWidths) {
  CompressParameters parameters(kFormatVersion2304);
  PhysicalField words = physicalOf(logicalOf(kFieldString, u"A", 3), kWordCompressorGuid);
  words.addLogicalField(logicalOf(kFieldString, u"B", 2));
  words.addLogicalField(logicalOf(kFieldString, u"C", 4));
  parameters.addPhysicalField(words);
  // 2147483647 stands for "unbounded". It cannot be used as a size: for text, twice that number of
  // bytes would not fit the signed 32-bit valueSize.
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldBlob, u"BYTES", 2147483647), kBlobCompressorGuid));
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldString, u"MEMO", 2147483647), kWordCompressorGuid));
  PhysicalField range = physicalOf(logicalOf(kFieldInteger, u"R0"), kRangeCompressorGuid);
  for (const char16_t* name : {u"R1", u"R2", u"R3"}) range.addLogicalField(logicalOf(kFieldInteger, name));
  parameters.addPhysicalField(range);
  write(parameters, {{u".0", 0, 0}});

  zefdb::ZefMainFile main = zefdb::ZefMainFile::read(scratch / "out.zef");
  std::vector<std::int32_t> sizes;
  for (const zefdb::ZefPhysField& field : main.physFields()) sizes.push_back(field.valueSize);
  // The words group is (3 + 2 + 4) characters of two bytes, 18. The text is 256 * 2 = 512 and the
  // range group is four integers, 16.
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{18, 256, 512, 16}))
      << "an unbounded blob is declared 256 bytes; an unbounded text holds 256 characters";
  std::vector<std::uint32_t> offsets;
  for (std::size_t f = 0; f < main.logFields().size(); ++f)
    offsets.push_back(zefdb::readFieldFormatter(main, f)->getOffset());
  // Offsets are in bytes and start again at 0 in each physical field: A at 0, B after 3 characters
  // at 6, C after 2 more at 10, and R0 to R3 four bytes apart.
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 6, 10, 0, 0, 0, 4, 8, 12}));
}

TEST_F(FileWriterTest, BlockExtentsAreGridUnitsAndEmptyBoxesCarryNone) {
  CompressParameters parameters(kFormatVersion2304);
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldShape, u"SHAPE"), kLineCompressorGuid));
  decore::bbox_t box;
  box.state = decore::bbox_t::kNormal;
  box.xmin = -9, box.xmax = 10.9, box.ymin = -20, box.ymax = 1e12;
  decore::bbox_t none = box;
  // Has the same usable coordinates as box, so the state alone must make the writer drop the
  // extent.
  none.state = decore::bbox_t::kEmpty;
  decore::bbox_t noPoints = box;
  // The opposite case: the state is normal, but a NaN minimum still means that there is no extent.
  noPoints.xmin = std::nan("");
  extents = {box, none, noPoints};
  // Each block has one record, so its mini-block has to exist; one byte is enough because only its
  // size is read back.
  for (std::uint32_t b = 0; b < 3; ++b) store.write(b, 0, decore::blob_t("x", 1));
  write(parameters, {{u"1", 0, 1}, {u"2", 0, 1}, {u"3", 0, 1}});

  zefdb::ZefContainer container = zefdb::ZefContainer::read(scratch / "out.zef", scratch / "out.zei");
  const std::vector<zefdb::ZeiBlockExtent>& stored = container.index()->descriptors()[0].blockExtents;
  ASSERT_EQ(stored.size(), 3u);
  ASSERT_TRUE(stored[0].hasExtent());
  EXPECT_EQ(stored[0].xmin, 2);
  // (10.9 + 10) / 0.5 is 41.8, cut to 41 and not rounded to 42.
  EXPECT_EQ(stored[0].xmax, 41);
  EXPECT_EQ(stored[0].ymin, 0);
  // 2e12 grid units in 32 bits: their low word, as the 32-bit form stores it.
  EXPECT_EQ(stored[0].ymax, static_cast<std::int32_t>(static_cast<std::uint32_t>(2000000000040ull)));
  EXPECT_FALSE(stored[1].hasExtent());
  EXPECT_FALSE(stored[2].hasExtent());
  // A block without an extent keeps its data: this is the one byte stored above.
  EXPECT_EQ(container.main().miniBlock(1, 0).size(), 1u);
}

TEST_F(FileWriterTest, SixtyFourBitShapesStoreSixtyFourBitExtents) {
  CompressParameters parameters(kFormatVersion2304);
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldShape, u"SHAPE"), kLine64CompressorGuid));
  decore::bbox_t box;
  box.state = decore::bbox_t::kNormal;
  box.xmin = -10, box.xmax = 1e12, box.ymin = -20, box.ymax = -19;
  extents = {box};
  store.write(0, 0, decore::blob_t("x", 1));
  write(parameters, {{u"", 0, 1}});
  zefdb::ZefContainer container = zefdb::ZefContainer::read(scratch / "out.zef", scratch / "out.zei");
  const zefdb::ZeiBlockExtent& stored = container.index()->descriptors()[0].blockExtents[0];
  // (1e12 + 10) / 0.5, kept whole here, where the 32-bit shape field above keeps only the low
  // word.
  EXPECT_EQ(stored.xmax, 2000000000020);
  EXPECT_EQ(stored.ymax, 2);
}

TEST_F(FileWriterTest, AFailureOrACancelAfterOpeningLeavesNoFile) {
  CompressParameters parameters(kFormatVersion2304);
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldInteger, u"N"), kNumlen32CompressorGuid));
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldShape, u"SHAPE"), kLineCompressorGuid));
  // Two blocks of two fields need four mini-blocks, and this is the only one stored before the
  // first run.
  store.write(0, 0, decore::blob_t("x", 1));
  // Block 1's mini-blocks were never stored.
  EXPECT_EQ(failureOf([&] {
              write(parameters, {{u"1", 0, 1}, {u"2", 0, 1}});
            }),
            "Can't read compressed data from temporary storage");
  EXPECT_TRUE(filesLeft().empty());

  // Completes the set, so that only the cancel can stop the next run.
  store.write(0, 1, decore::blob_t("y", 1));
  store.write(1, 0, decore::blob_t("z", 1));
  store.write(1, 1, decore::blob_t("w", 1));
  CancelAfter cancel(2);
  driver.setCancelChecker(&cancel);
  // Uses the blocks and states that write had set before its writer threw.
  EXPECT_THROW(gpzefcompress::CGpZefFileWriter(&driver).write(store, blocks, fieldStates, shapeStates),
               gpzef_utils::OperationCancelledException);
  EXPECT_TRUE(filesLeft().empty());

  // The driver holds a pointer to a local object, and its count is used up, so another run would
  // be cancelled at once.
  driver.setCancelChecker(nullptr);
  // The same store and states now give a complete file, so neither broken run used up the store.
  gpzefcompress::CGpZefFileWriter(&driver).write(store, blocks, fieldStates, shapeStates);
  EXPECT_EQ(zefdb::ZefMainFile::read(scratch / "out.zef").blocks().size(), 2u);
}

TEST_F(FileWriterTest, AFieldWithoutFormatterFailsBeforeAnythingIsWritten) {
  CompressParameters parameters(kFormatVersion2304);
  parameters.addPhysicalField(physicalOf(logicalOf(kFieldExtent, u"E"), kDoubleCompressorGuid));
  // The block has no records, so the failure comes from the field's definition and not from its
  // data.
  EXPECT_EQ(failureOf([&] { write(parameters, {{u".0", 0, 0}}); }), "Failed to create formatter for field 'E'");
  EXPECT_TRUE(filesLeft().empty());
}

}  // namespace

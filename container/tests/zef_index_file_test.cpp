#include "container/zef_index_file.h"

#include <gtest/gtest.h>

#include <string>

#include "container/tests/container_writer_fixture.h"
#include "platform/rereri/zef_container_reader.h"

namespace zefdb_utils {
namespace {

const std::int32_t kExtent[4] = {1, 2, 3, 4};

// A container of one physical field, two logical fields and three blocks,
// the extent calls of each case in the middle of the logical fields.
struct IndexSteps {
  IZEFFileWriter& w;
  Bytes name = utf16Name("shape");
  Bytes params = formatterParams(0, {});

  SpecInfo info() {
    return {static_cast<std::int32_t>(name.size()), name.data(), guidOf(0xF0),
            static_cast<std::int32_t>(params.size()), params.data()};
  }
  void begin(int extentCount) {
    w.setPhysFieldCount(1);
    w.addPhysField({guidOf(0xC0), 4});
    w.setLogFieldCount(2);
    w.setExtentCount(extentCount);
    w.addLogField(0, info());
    w.addLogField(0, info());
    w.setBlockCount(3);
  }
  void extents(int logIdx, int count) {
    for (int i = 0; i < count; ++i) w.addBlockExtentByLogIdx(logIdx, 2, kExtent);
  }
  void end() {
    for (int i = 0; i < 3; ++i) w.addBlock(10);
    const Bytes data = {1};
    for (int i = 0; i < 3; ++i) w.writeMiniBlock(i, 0, data.data(), 1);
    w.close();
  }
  // One logical field and one block; the descriptor, by index, and its block
  // extent come after the mini-block that completes the logical fields.
  void lateDescriptor() {
    w.setPhysFieldCount(1);
    w.addPhysField({guidOf(0xC0), 4});
    w.setLogFieldCount(1);
    w.addLogField(0, info());
    w.setExtentCount(1);
    w.setBlockCount(1);
    w.addBlock(5);
    const Bytes data = {1};
    w.writeMiniBlock(0, 0, data.data(), 1);
    w.addExtentDescriptor(0, 1, 2, 0.5);
    w.addBlockExtentByLogIdx(0, 2, kExtent);
  }
};

struct IndexFault {
  const char* text;
  int extentCount;
  void (*steps)(IndexSteps& s);
};

// Raised by an extent operation: the index file is dropped and the main file
// is still written when the caller goes on.
const IndexFault kOperationFaults[] = {
    {"incorrect logIdx while creating zei file", 1, [](IndexSteps& s) { s.w.addExtentDescriptor(2, 0, 0, 1); }},
    {"incorrect forward declaration of \"extCount\"", 1,
     [](IndexSteps& s) {
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.w.addExtentDescriptor(1, 0, 0, 1);
     }},
    {"incorrect logGuid while creating zei file", 1,
     [](IndexSteps& s) { s.w.addExtentDescriptorByGuid(&GUID_NULL, 0, 0, 1); }},
    {"bad extIdx while creating zei file", 1,
     [](IndexSteps& s) {
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.w.addBlockExtent(1, 2, kExtent);
     }},
    {"previous extent descriptor is not completed", 2,
     [](IndexSteps& s) {
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.w.addExtentDescriptor(1, 0, 0, 1);
       s.extents(0, 2);
       s.extents(1, 1);
     }},
    {"extra block extent or blockCount is not specified", 1,
     [](IndexSteps& s) {
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.extents(0, 4);
     }},
    {"extentDescriptor is not created", 1,
     [](IndexSteps& s) {
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.extents(1, 1);
     }},
    {"extentDescriptor is not created", 1,
     [](IndexSteps& s) {
       GUID unknown = guidOf(0xDEAD);
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.w.addBlockExtentByGuid(&unknown, 2, kExtent);
     }},
};

class ZeiIndexFileTest : public ContainerWriterTest {};

TEST_F(ZeiIndexFileTest, OperationFaultsDropOnlyTheIndexFile) {
  for (const IndexFault& fault : kOperationFaults) {
    SCOPED_TRACE(fault.text);
    WriterPtr writer = newWriter();
    writer->open(path("x.zef"), false);
    IndexSteps steps{*writer};
    steps.begin(fault.extentCount);
    EXPECT_EQ(thrownBy([&] { fault.steps(steps); }), fault.text);
    EXPECT_EQ(thrownBy([&] { writer->addExtentDescriptor(0, 0, 0, 1); }), "zei file is not opened");
    steps.end();
    EXPECT_TRUE(writer->isMainFileCommitted());
    EXPECT_FALSE(writer->isIndexFileCommitted());
    EXPECT_EQ(files(), std::set<std::string>{"x.zef"});
    EXPECT_EQ(zefdb::ZefMainFile::read(native("x.zef")).blocks().size(), 3u);
    std::filesystem::remove(folder_ / "x.zef");
  }
}

// Found by close: close throws after dropping the index file; the writer
// stays open until the caller aborts, and a second close only aborts.
const IndexFault kCloseFaults[] = {
    {"incorrect forward declaration of \"extCount\"", 2,
     [](IndexSteps& s) {
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.extents(0, 3);
     }},
    {"no extents are written", 1, [](IndexSteps& s) { s.w.addExtentDescriptor(0, 0, 0, 1); }},
    {"some extent descriptors are not completed", 1,
     [](IndexSteps& s) {
       s.w.addExtentDescriptor(0, 0, 0, 1);
       s.extents(0, 2);
     }},
};

TEST_F(ZeiIndexFileTest, CloseFaultsLeaveNoFileOnceAborted) {
  for (const IndexFault& fault : kCloseFaults) {
    SCOPED_TRACE(fault.text);
    WriterPtr writer = newWriter();
    writer->open(path("x.zef"), false);
    IndexSteps steps{*writer};
    steps.begin(fault.extentCount);
    fault.steps(steps);
    EXPECT_EQ(thrownBy([&] { steps.end(); }), fault.text);
    EXPECT_EQ(thrownBy([&] { writer->close(); }), "nothing thrown");
    EXPECT_FALSE(writer->isMainFileCommitted());
    EXPECT_TRUE(files().empty());
  }
}

// A descriptor registered by index takes its GUID at close, when the
// logical fields are complete; otherwise, or when that field no longer
// exists, close refuses.
TEST_F(ZeiIndexFileTest, DescriptorWithoutItsLogicalFieldIsRefusedAtClose) {
  for (bool lowered : {false, true}) {
    SCOPED_TRACE(lowered ? "count lowered below the descriptor's field" : "no logical field written");
    WriterPtr writer = newWriter();
    IndexSteps steps{*writer};
    writer->open(path("x.zef"), false);
    writer->setPhysFieldCount(1);
    writer->addPhysField({guidOf(0xC0), 4});
    writer->setLogFieldCount(3);
    writer->setExtentCount(1);
    writer->addExtentDescriptor(2, 0, 0, 1);
    writer->setBlockCount(1);
    writer->addBlockExtentByLogIdx(2, 0, kExtent);
    if (lowered) {
      writer->setLogFieldCount(2);
      writer->addLogField(0, steps.info());
      writer->addLogField(0, steps.info());
    }
    writer->addBlock(1);
    const Bytes data = {1};
    writer->writeMiniBlock(0, 0, data.data(), 1);
    EXPECT_EQ(thrownBy([&] { writer->close(); }), "can not find logGuid while creating zei file");
    writer->abort();
    EXPECT_TRUE(files().empty());
  }
}

TEST_F(ZeiIndexFileTest, WithoutExtentsOrDroppedThereIsNoIndexFile) {
  enum Way { kNoExtent, kNoIndexFile, kDropped };
  for (Way way : {kNoExtent, kNoIndexFile, kDropped}) {
    SCOPED_TRACE(way);
    WriterPtr writer = newWriter();
    writer->open(path("plain.zef"), way == kNoIndexFile);
    IndexSteps steps{*writer};
    steps.begin(way == kDropped ? 1 : 0);
    if (way == kDropped) {
      writer->addExtentDescriptor(0, 0, 0, 1);
      steps.extents(0, 3);
      writer->dropIndexFile();
    }
    EXPECT_EQ(thrownBy([&] { writer->addBlockExtentByLogIdx(0, 2, kExtent); }),
              way == kNoExtent ? "extentDescriptor is not created" : "zei file is not opened");
    steps.end();
    EXPECT_FALSE(writer->isIndexFileCommitted());
    EXPECT_EQ(files(), std::set<std::string>{"plain.zef"});
  }
}

// Once the logical fields are complete, a descriptor given by index is
// registered by its field's GUID, and block extents by index find it so.
TEST_F(ZeiIndexFileTest, AfterTheLogicalFieldsDescriptorsGoByGuid) {
  WriterPtr writer = newWriter();
  IndexSteps steps{*writer};
  writer->open(path("late.zef"), false);
  steps.lateDescriptor();
  EXPECT_EQ(thrownBy([&] { writer->addBlockExtentByLogIdx(5, 2, kExtent); }), "extentDescriptor is not created");
  EXPECT_EQ(files().size(), 2u);  // the main temporary and the spill file
  writer->close();
  EXPECT_EQ(files(), std::set<std::string>{"late.zef"});
}

TEST_F(ZeiIndexFileTest, LateDescriptorReadsBack) {
  WriterPtr writer = newWriter();
  IndexSteps steps{*writer};
  writer->open(path("late.zef"), false);
  steps.lateDescriptor();
  writer->close();

  zefdb::ZefContainer read = zefdb::ZefContainer::read(native("late.zef"), native("late.zei"));
  ASSERT_EQ(read.index()->descriptors().size(), 1u);
  EXPECT_EQ(read.descriptorLogField(0), 0u);
  EXPECT_EQ(read.index()->descriptors()[0].blockExtents[0].ymax, 4);
}

// Flags 0, 2 and 6 take 1, 17 and 33 bytes; the runs are listed in the
// order they were written, whatever the order of the descriptors.
TEST_F(ZeiIndexFileTest, RunsAndTheirEntries) {
  WriterPtr writer = newWriter();
  writer->open(path("r.zef"), false);
  IndexSteps steps{*writer};
  steps.begin(2);
  writer->addExtentDescriptor(0, 10, 20, 0.5);
  writer->addExtentDescriptor(1, 30, 40, 0.25);
  const std::int64_t wide[4] = {-(std::int64_t{1} << 40), -2, std::int64_t{1} << 41, 4};
  writer->addBlockExtentByLogIdx(1, 0, kExtent);
  writer->addBlockExtentByLogIdx(1, 2, kExtent);
  writer->addBlockExtent64ByLogIdx(1, 2, wide);
  steps.extents(0, 3);
  steps.end();

  zefdb::ZefContainer read = zefdb::ZefContainer::read(native("r.zef"), native("r.zei"));
  const zefdb::ZeiIndexFile& index = *read.index();
  ASSERT_EQ(index.descriptors().size(), 2u);
  const auto& first = index.descriptors()[0];
  EXPECT_EQ(first.runOffset, 84u);
  EXPECT_EQ(read.descriptorLogField(0), 1u);
  EXPECT_EQ(first.x0, 30);
  EXPECT_EQ(index.descriptors()[1].runOffset, 84u + 24 + 1 + 17 + 33);
  EXPECT_EQ(read.descriptorLogField(1), 0u);
  EXPECT_FALSE(first.blockExtents[0].hasExtent());
  EXPECT_EQ(first.blockExtents[1].xmax, 3);
  EXPECT_EQ(first.blockExtents[2].flags, 6u);
  EXPECT_EQ(first.blockExtents[2].xmin, wide[0]);
  EXPECT_EQ(first.blockExtents[2].xmax, wide[2]);
}

}  // namespace
}  // namespace zefdb_utils

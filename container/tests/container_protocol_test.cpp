// Every protocol violation of the container writer: its exact text, and
// that the writer has aborted (no temporary left) and can be opened again.
#include <gtest/gtest.h>

#include <string>

#include "container/container_writer.h"
#include "container/tests/container_writer_fixture.h"

namespace zefdb_utils {
namespace {

// Short steps over a writer for the cases below.
struct Steps {
  // Not owned. It is already open on outputPath when a case starts, so a case that tests open
  // itself has to abort first.
  IZEFFileWriter& w;
  decore::str_t outputPath;
  decore::str_t missingFolderPath;
  decore::str_t folderPath;  // an existing folder, no separator at the end
  Bytes name = utf16Name("f");
  Bytes params = formatterParams(0, {1, 2});
  Bytes data = {0x5A};
  GUID guid = guidOf(0xAB);
  GUID unknown = guidOf(0xDEAD);

  // The result points into name and params instead of copying them, so it is valid as long as this
  // object lives and neither vector is changed.
  SpecInfo info() {
    return {static_cast<std::int32_t>(name.size()), name.data(), guidOf(0xF0),
            static_cast<std::int32_t>(params.size()), params.data()};
  }
  // Declares n fields and adds all of them, which completes the section. Cases that need a section
  // left partly filled call setPhysFieldCount themselves.
  void phys(int n) {
    w.setPhysFieldCount(n);
    for (int i = 0; i < n; ++i) w.addPhysField({guidOf(0xC0), 4});
  }
  // Every logical field refers to physical field 0, so at least one physical field must have been
  // declared before.
  void log(int n) {
    w.setLogFieldCount(n);
    for (int i = 0; i < n; ++i) w.addLogField(0, info());
  }
  void blocks(int n) {
    w.setBlockCount(n);
    for (int i = 0; i < n; ++i) w.addBlock(1);
  }
  // Goes block by block, with all fields of one block before the next, since a block begun before
  // the previous one is complete is refused.
  void minis(int blockCount, int fieldCount) {
    for (int b = 0; b < blockCount; ++b) {
      for (int f = 0; f < fieldCount; ++f) w.writeMiniBlock(b, f, data.data(), 1);
    }
  }
};

// One call sequence and the exact message it must raise. The lambdas capture nothing, which lets
// them convert to a plain function pointer; all they need comes through s.
struct Violation {
  const char* text;
  void (*steps)(Steps& s);
};

// Each case starts on a newly opened writer with nothing declared, so it has to build all the
// state that its refusal depends on.
const Violation kViolations[] = {
    // open
    {"Writer not closed", [](Steps& s) { s.w.open(s.outputPath, false); }},
    {"can't create ZEF file",
     [](Steps& s) {
       // Without the abort, the second open would be refused as "Writer not closed", as in the
       // case above, before the path is looked at.
       s.w.abort();
       s.w.open(s.missingFolderPath, false);
     }},
    // paths that would give hidden files, or files beside a folder
    {"can't create ZEF file: the output path is empty",
     [](Steps& s) {
       s.w.abort();
       s.w.open(decore::str_t(), false);
     }},
    {"can't create ZEF file: the output path has no file name",
     [](Steps& s) {
       s.w.abort();
       s.w.open(s.folderPath + u"/", false);
     }},
    {"can't create ZEF file: the output path has no file name",
     [](Steps& s) {
       // A backslash separates folders just as a slash does, and a name made of the extension
       // alone counts as no name.
       s.w.abort();
       s.w.open(s.folderPath + u"\\.zef", false);
     }},
    {"can't create ZEF file: the output path is a folder",
     [](Steps& s) {
       s.w.abort();
       s.w.open(s.folderPath, false);
     }},
    // GUID modes
    {"can't change \"own guids\" mode for physFields section",
     [](Steps& s) {
       // Refused although GUIDs are random by default: once a section has an entry, its mode can
       // no longer be set at all. The message names the opposite of the mode asked for.
       s.phys(1);
       s.w.setRandomGuidsMode();
     }},
    {"can't change \"own guids\" mode for logFields section",
     [](Steps& s) {
       // The physical field is declared but not added. That section stays empty, so the check
       // passes it and stops at the logical fields.
       s.w.setPhysFieldCount(1);
       s.log(1);
       s.w.setRandomGuidsMode();
     }},
    {"can't change \"own guids\" mode for blocks section",
     [](Steps& s) {
       // One of two blocks is added, so the section has begun but is not complete.
       s.w.setBlockCount(2);
       s.w.addBlock(1);
       s.w.setRandomGuidsMode();
     }},
    {"can't change \"random guids\" mode for physFields section",
     [](Steps& s) {
       s.phys(1);
       s.w.setOwnGuidsMode();
     }},
    {"can't change \"random guids\" mode for logFields section",
     [](Steps& s) {
       s.w.setPhysFieldCount(1);
       s.log(1);
       s.w.setOwnGuidsMode();
     }},
    {"can't change \"random guids\" mode for blocks section",
     [](Steps& s) {
       s.w.setBlockCount(2);
       s.w.addBlock(1);
       s.w.setOwnGuidsMode();
     }},
    {"bad section id 7", [](Steps& s) { s.w.setOwnGuidsModeForSection(7); }},
    {"bad section id -1", [](Steps& s) { s.w.setRandomGuidsModeForSection(-1); }},
    {"can't change \"own guids\" mode for given section",
     [](Steps& s) {
       s.phys(1);
       s.w.setRandomGuidsModeForSection(kPhysFieldsWriterSection);
     }},
    {"can't change \"random\" guids mode for given section",
     [](Steps& s) {
       // The quotation marks stand elsewhere than in the text for the whole writer. The comparison
       // is exact, so both spellings have to stay as they are.
       s.phys(1);
       s.w.setOwnGuidsModeForSection(kPhysFieldsWriterSection);
     }},
    // physical fields
    {"nonpositive number of physical fields", [](Steps& s) { s.w.setPhysFieldCount(0); }},
    {"number of physical fields is already specified",
     [](Steps& s) {
       s.w.setPhysFieldCount(2);
       s.w.setPhysFieldCount(2);
     }},
    {"physFields number is not specified", [](Steps& s) { s.w.addPhysField({guidOf(0xC0), 4}); }},
    {"can't add physField: no guid",
     [](Steps& s) {
       s.w.setOwnGuidsMode();
       s.w.setPhysFieldCount(1);
       s.w.addPhysField({guidOf(0xC0), 4});
     }},
    {"can't add physField: bad forward declaration",
     [](Steps& s) {
       s.phys(1);
       s.w.addPhysField({guidOf(0xC0), 4});
     }},
    {"physFields section is already processed",
     [](Steps& s) {
       // With the section full, a further field would be a bad forward declaration, as in the case
       // above. The logical field has closed the section, and that is reported instead.
       s.phys(1);
       s.log(1);
       s.w.addPhysField({guidOf(0xC0), 4});
     }},
    {"incorrect forward declaration of physFieldCount 3 (2)",
     [](Steps& s) {
       // The first logical field ends the physical section, so two fields of three are noticed
       // there. The message gives the declared number, then the number added.
       s.w.setPhysFieldCount(3);
       s.w.addPhysField({guidOf(0xC0), 4});
       s.w.addPhysField({guidOf(0xC0), 4});
       s.log(1);
     }},
    // logical fields
    {"nonpositive number of logical fields", [](Steps& s) { s.w.setLogFieldCount(-1); }},
    {"bad logFieldNumber declaration",  // below the number added
     [](Steps& s) {
       s.phys(1);
       s.w.setLogFieldCount(3);
       s.w.addLogField(0, s.info());
       s.w.addLogField(0, s.info());
       s.w.setLogFieldCount(1);
     }},
    {"bad logFieldNumber declaration",  // more than the table made at the start
     [](Steps& s) {
       s.phys(1);
       s.w.setLogFieldCount(2);
       s.w.addLogField(0, s.info());
       s.w.setLogFieldCount(3);
     }},
    {"logFields number is not specified",
     [](Steps& s) {
       s.phys(1);
       s.w.addLogField(0, s.info());
     }},
    {"can't add logField: bad forward declaration",
     [](Steps& s) {
       s.phys(1);
       s.log(1);
       s.w.addLogField(0, s.info());
     }},
    {"logFields section is already processed",
     [](Steps& s) {
       // The first mini-block closes the logical section, which changes the message from the one
       // for a field too many in the case above.
       s.phys(1);
       s.log(1);
       s.blocks(1);
       s.minis(1, 1);
       s.w.addLogField(0, s.info());
     }},
    {"incorrect forward declaration of logFieldCount 2 (1)",
     [](Steps& s) {
       // The shortfall shows at the first mini-block, since that is what ends the logical section.
       s.phys(1);
       s.w.setLogFieldCount(2);
       s.w.addLogField(0, s.info());
       s.blocks(1);
       s.minis(1, 1);
     }},
    {"can't add log field: no logField guid",
     [](Steps& s) {
       // Only the logical section uses own GUIDs, so phys can still add its field without one.
       s.w.setOwnGuidsModeForSection(kLogFieldsWriterSection);
       s.phys(1);
       s.w.setLogFieldCount(1);
       s.w.addLogField(0, s.info());
     }},
    {"can't add log field: no logField guid",
     [](Steps& s) {
       // The GUID passed names the physical field; the logical field itself is still without one.
       s.w.setOwnGuidsModeForSection(kLogFieldsWriterSection);
       s.phys(1);
       s.w.setLogFieldCount(1);
       s.w.addLogFieldByPhysGuid(&s.guid, s.info());
     }},
    {"can't add log field: no physField guid",
     [](Steps& s) {
       // With own GUIDs for the physical fields, an index does not identify one, even if it lies
       // within the declared count.
       s.w.setOwnGuidsModeForSection(kPhysFieldsWriterSection);
       s.w.setPhysFieldCount(1);
       s.w.setLogFieldCount(1);
       s.w.addLogField(0, s.info());
     }},
    {"can't add log field: no physField guid",
     [](Steps& s) {
       s.w.setOwnGuidsModeForSection(kPhysFieldsWriterSection);
       s.w.setPhysFieldCount(1);
       s.w.setLogFieldCount(1);
       s.w.addLogFieldWithGuidByPhysIdx(&s.guid, 0, s.info());
     }},
    {"can't add log field: no phys guid",
     [](Steps& s) {
       // The single GUID given belongs to the logical field, so nothing says which physical field
       // it uses.
       s.phys(1);
       s.w.setLogFieldCount(1);
       s.w.addLogFieldWithGuid(&s.guid, s.info());
     }},
    {"can't add log field: no guid in specInfo",
     [](Steps& s) {
       s.phys(1);
       s.w.setLogFieldCount(1);
       s.w.addLogFieldFromSpecInfo(s.info());
     }},
    {"can't add log field: physFieldIdx is out of range 2(2)",
     [](Steps& s) {
       // The message gives the index and, in parentheses, the count. With two fields, 0 and 1 are
       // valid and 2 is the first index outside.
       s.phys(2);
       s.w.setLogFieldCount(1);
       s.w.addLogField(2, s.info());
     }},
    {"can't add log field: physFieldIdx is out of range -1(2)",
     [](Steps& s) {
       s.phys(2);
       s.w.setLogFieldCount(1);
       s.w.addLogFieldWithGuidByPhysIdx(&s.guid, -1, s.info());
     }},
    {"can't add log field: physFieldIdx is out of range 0(0)",
     [](Steps& s) {
       // Without a declaration the number of physical fields is 0, so even index 0 is out of
       // range.
       s.w.setLogFieldCount(1);
       s.w.addLogField(0, s.info());
     }},
    // blocks
    {"nonpositive number of blocks", [](Steps& s) { s.w.setBlockCount(0); }},
    {"bad blocksNumber declaration",  // below the number added
     [](Steps& s) {
       s.w.setBlockCount(3);
       s.w.addBlock(1);
       s.w.addBlock(1);
       s.w.setBlockCount(1);
     }},
    {"bad blocksNumber declaration",  // more than the table made at the start
     [](Steps& s) {
       s.w.setBlockCount(2);
       s.w.addBlock(1);
       s.w.setBlockCount(3);
     }},
    {"blocks number is not specified", [](Steps& s) { s.w.addBlock(1); }},
    {"can't add block: no guid",
     [](Steps& s) {
       s.w.setOwnGuidsModeForSection(kBlocksWriterSection);
       s.w.setBlockCount(1);
       s.w.addBlock(1);
     }},
    {"blocks section is already processed",
     [](Steps& s) {
       // An added block beyond the count reads as a processed section here, while the physical and
       // logical fields report a bad forward declaration.
       s.blocks(1);
       s.w.addBlockWithGuid(&s.guid, 1);
     }},
    // mini-blocks
    {"can't write miniblocks: physFieldCount is undefined",
     [](Steps& s) {
       s.blocks(1);
       s.minis(1, 1);
     }},
    {"can't write miniblocks: blockCount is undefined",
     [](Steps& s) {
       s.phys(1);
       s.minis(1, 1);
     }},
    {"can't write miniblock: physFieldIdx is out of range 2(2)",
     [](Steps& s) {
       s.phys(2);
       s.blocks(1);
       s.w.writeMiniBlock(0, 2, s.data.data(), 1);
     }},
    {"can't write miniblock: blockIdx is out of range 3(3)",
     [](Steps& s) {
       s.phys(1);
       s.blocks(3);
       s.w.writeMiniBlock(3, 0, s.data.data(), 1);
     }},
    {"bad miniblock sequence",
     [](Steps& s) {
       s.phys(2);
       s.blocks(2);
       // Field 1 of block 0 is still missing when block 1 is begun, which breaks the block order.
       s.w.writeMiniBlock(0, 0, s.data.data(), 1);
       s.w.writeMiniBlock(1, 0, s.data.data(), 1);
     }},
    {"can't write miniblock: physFieldIdx 0 is already written in block 0",
     [](Steps& s) {
       s.phys(2);
       s.blocks(2);
       // The second field keeps block 0 open, so the repeated write meets a block still being
       // filled and is refused for its field.
       s.w.writeMiniBlock(0, 0, s.data.data(), 1);
       s.w.writeMiniBlock(0, 0, s.data.data(), 1);
     }},
    {"can't write miniblock: physFieldIdx is out of range -1(2)",
     [](Steps& s) {
       // A GUID that is not found turns into index -1, and the ordinary range check reports it.
       // The block lookup in the next case works the same way.
       s.phys(2);
       s.blocks(1);
       s.w.writeMiniBlockByPhysGuid(0, &s.unknown, s.data.data(), 1);
     }},
    {"can't write miniblock: blockIdx is out of range -1(1)",
     [](Steps& s) {
       s.phys(1);
       s.blocks(1);
       s.w.writeMiniBlockByBlockGuid(&s.unknown, 0, s.data.data(), 1);
     }},
    {"can't find phys field in OWN_GUIDS scheme",
     [](Steps& s) {
       // The GUID passed has been added, but one of the two declared fields is still to come, and
       // in this mode the lookup is refused.
       s.w.setOwnGuidsModeForSection(kPhysFieldsWriterSection);
       s.w.setPhysFieldCount(2);
       s.w.addPhysFieldWithGuid(&s.guid, {guidOf(0xC0), 4});
       s.blocks(1);
       s.w.writeMiniBlockByPhysGuid(0, &s.guid, s.data.data(), 1);
     }},
    {"can't find block in OWN_GUIDS scheme",
     [](Steps& s) {
       s.w.setOwnGuidsModeForSection(kBlocksWriterSection);
       s.w.setBlockCount(2);
       s.w.addBlockWithGuid(&s.guid, 1);
       s.phys(1);
       s.w.writeMiniBlockByGuids(&s.guid, &s.unknown, s.data.data(), 1);
     }},
    {"miniBlocksSection is already processed",
     [](Steps& s) {
       // Logical fields may follow the mini-blocks. Adding one ends the mini-block section, so the
       // second write comes too late.
       s.phys(1);
       s.blocks(1);
       s.minis(1, 1);
       s.log(1);
       s.minis(1, 1);
     }},
    // close
    {"some miniblocks not written 5(6)",
     [](Steps& s) {
       // Two fields in three blocks make 6 mini-blocks. Two full blocks give 4 and the single
       // write one more, hence 5(6).
       s.phys(2);
       s.blocks(3);
       s.minis(2, 2);
       s.w.writeMiniBlock(2, 0, s.data.data(), 1);
       s.w.close();
     }},
    {"some miniblocks not written 0(6)",  // the declared blocks would vanish
     [](Steps& s) {
       s.phys(2);
       s.log(1);
       s.blocks(3);
       s.w.close();
     }},
    {"No blocks are written",
     [](Steps& s) {
       s.phys(1);
       s.log(1);
       s.w.close();
     }},
    {"incorrect forward declaration of blocksCount 3 (2)",  // mini-blocks no block table would cover
     [](Steps& s) {
       // Mini-blocks are checked against the declared number of blocks, so all three can be
       // written with two blocks added. The gap is found at close.
       s.phys(1);
       s.w.setBlockCount(3);
       s.w.addBlock(1);
       s.w.addBlock(1);
       s.minis(3, 1);
       s.w.close();
     }},
    {"No physical fields are written",  // mini-blocks no block table would cover
     [](Steps& s) {
       s.w.setPhysFieldCount(1);
       s.blocks(1);
       s.minis(1, 1);
       s.w.close();
     }},
    {"No physical fields are written", [](Steps& s) { s.w.close(); }},
    // dataset declarations
    {"multiple definition of dsCount",
     [](Steps& s) {
       s.w.setDatasetCount(1);
       s.w.setDatasetCount(1);
     }},
    {"usage of specific 'setDatasetName' in default case",
     [](Steps& s) { s.w.setDatasetName(s.name.data(), static_cast<int>(s.name.size())); }},
    {"bad forward datasetCount declaration",
     [](Steps& s) {
       // With no blocks and one field announced, the field completes the only declared dataset,
       // and a further declaration exceeds the count.
       s.w.setDatasetCount(1);
       s.w.beginDataset(0, 1);
       s.w.addDatasetField(&s.guid);
       s.w.setDatasetGuid(&s.guid);
     }},
    {"multiple definition of dsGuid",
     [](Steps& s) {
       s.w.setDatasetCount(1);
       s.w.setDatasetGuid(&s.guid);
       s.w.setDatasetGuid(&s.guid);
     }},
    {"dataSetCount does not specified", [](Steps& s) { s.w.beginDataset(1, 1); }},
    {"dataSetName does not specified",
     [](Steps& s) {
       // A count above one makes a name necessary; the cases with a single dataset begin theirs
       // without any.
       s.w.setDatasetCount(2);
       s.w.beginDataset(1, 1);
     }},
    {"previous dataSet is not completed",
     [](Steps& s) {
       // The first dataset still awaits its block and its field when the second is begun. Both
       // have names, so a missing name cannot be the cause.
       s.w.setDatasetCount(2);
       s.w.setDefaultDatasetName(u"first");
       s.w.beginDataset(1, 1);
       s.w.setDatasetName(s.name.data(), static_cast<int>(s.name.size()));
       s.w.beginDataset(1, 1);
     }},
    {"addDatasetBlock is not awaited",
     [](Steps& s) {
       // beginDataset takes the number of blocks, then the number of fields. With 0 blocks a field
       // is due at once.
       s.w.setDatasetCount(1);
       s.w.beginDataset(0, 1);
       s.w.addDatasetBlock(&s.guid);
     }},
    {"addDatasetField is not awaited",
     [](Steps& s) {
       // Blocks come before fields, so a field is refused while the announced block is
       // outstanding.
       s.w.setDatasetCount(1);
       s.w.beginDataset(1, 1);
       s.w.addDatasetField(&s.guid);
     }},
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ContainerProtocolTest : public ContainerWriterTest {};

TEST_F(ContainerProtocolTest, EachViolationAbortsWithItsText) {
  for (const Violation& violation : kViolations) {
    // Names the case in a failure message, because the loop runs them all from the same lines.
    SCOPED_TRACE(violation.text);
    WriterPtr writer = newWriter();
    writer->open(path("p.zef"), false);
    // The folder "missing" does not exist, which is what makes creating a file there fail.
    Steps steps{*writer, path("p.zef"), path("missing/p.zef"), decore::str_t(folder_.string().c_str())};
    EXPECT_EQ(thrownBy([&] { violation.steps(steps); }), violation.text);
    // Neither the container nor a temporary file may remain once the violation has been raised.
    EXPECT_TRUE(files().empty());
    // Aborted and reset: a new use starts from scratch.
    EXPECT_EQ(thrownBy([&] {
                // Opening would raise "Writer not closed" if the violation had left the writer
                // open.
                writer->open(path("p.zef"), false);
                writer->abort();
              }),
              "nothing thrown");
    EXPECT_TRUE(files().empty());
  }
}

// The declarations reach neither file: a container written with a complete
// set of them has the same bytes as one written without.
TEST_F(ContainerProtocolTest, DatasetDeclarationsChangeNoByte) {
  std::vector<Bytes> written;
  for (bool declare : {false, true}) {
    // Done anew for each run, as generated GUIDs must agree between the two for the files to be
    // equal. The file GUID is fixed below for the same reason.
    countGuids();
    const GUID fileGuid = guidOf(0xF11E), datasetGuid = guidOf(0xDA7A), blockGuid = guidOf(4);
    WriterPtr writer = newWriter();
    writer->open(path("d.zef"), true);
    writer->setFileGuid(&fileGuid);
    Steps steps{*writer, path("d.zef"), path("missing/d.zef"), decore::str_t(folder_.string().c_str())};
    steps.phys(1);
    steps.log(1);
    if (declare) {
      writer->setDatasetCount(1);
      writer->setDatasetGuid(&datasetGuid);
      writer->setDefaultDatasetName(u"roads");
      writer->beginDataset(1, 1);
      // The block precedes the field, in the order that beginDataset(1, 1) awaits them.
      writer->addDatasetBlock(&blockGuid);
      writer->addDatasetField(&datasetGuid);
    }
    steps.blocks(1);
    steps.minis(1, 1);
    writer->close();
    // Read before the next run, which writes to the same name.
    written.push_back(contents("d.zef"));
  }
  EXPECT_EQ(written[0], written[1]);
}

}  // namespace
}  // namespace zefdb_utils

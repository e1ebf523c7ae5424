/*
 * Writes a container's main file and optional index file under temporary names and puts them in
 * place together when close() succeeds. Callers declare counts, then add fields, blocks and
 * mini-blocks; physical fields, logical fields and mini-blocks go to the main file as they come,
 * one section at a time, while block heads wait in memory. Once the physical fields, blocks and
 * mini-blocks are complete, the blocks section is written from the collected positions. A protocol
 * error discards the whole file and throws its text, whereas extent errors concern the index file
 * alone.
 */
#include "container/container_writer.h"

#include <cassert>
#include <cstring>
#include <new>
#include <vector>

#include "container/error_text.h"
#include "container/guid_table.h"
#include "container/mini_block_positions.h"
#include "container/vluint.h"
#include "container/zef_commit.h"
#include "container/zef_index_file.h"
#include "container/zef_main_file.h"

namespace zefdb_utils {

namespace {

// Each of the seven section words: bits 0-1 the progress, bit 2 set when
// the caller gives the section's GUIDs. Only 2-5 carry the protocol.
constexpr int kSectionCount = 7;
// Zero means not started, so progress() can be used as a plain condition. A word of 5 is a started
// section with the caller's GUIDs, and 6 is the same section completed.
constexpr std::uint32_t kProgressMask = 3;
constexpr std::uint32_t kStarted = 1;
constexpr std::uint32_t kComplete = 2;
constexpr std::uint32_t kOwnGuids = 4;
constexpr int kNoSection = -1;

// Bit 2 of a block extent's flags: 64-bit values.
constexpr int kWideValuesFlag = 4;

// The physical field's GUID goes right after the leading Vluint7 of the
// formatter's parameter bytes.
void putPhysGuid(const SpecInfo& specInfo, const GUID& physGuid) {
  // Changes the caller's parameter buffer in place, so that buffer must be writable and already
  // have room for the GUID. With a one-byte leading value the GUID takes bytes 1 to 16, and
  // paramsLength must be at least 17.
  const std::uint8_t* p = specInfo.params;
  std::uint64_t flags;
  [[maybe_unused]] VluintStatus status = decodeVluint7(p, specInfo.params + specInfo.paramsLength, flags);
  assert(status == VluintStatus::Ok && p + sizeof(GUID) <= specInfo.params + specInfo.paramsLength);
  std::memcpy(specInfo.params + (p - specInfo.params), &physGuid, sizeof physGuid);
}

// The dataset declarations are checked only: no file of the container
// receives them, nor the default dataset's GUID and name.
struct DatasetDeclarations {
  // Zero or more means that dataset calls are in use. While it is -1, setDatasetGuid() and
  // setDefaultDatasetName() do nothing and the other dataset calls fail.
  int count = -1;  // not declared
  int begun = 0;
  bool hasGuid = false;  // of the dataset to begin next
  bool hasName = false;
  int blocksLeft = 0;  // of the dataset begun last
  int fieldsLeft = 0;
};

}  // namespace

// One object can write several files in turn, since close() and abort() both return it to the
// starting state. It has no locking, and its lifetime is governed by addRef() and release().
class CZEFFileWriter final : public IZEFFileWriter {
 public:
  CZEFFileWriter() = default;
  // Releasing the writer without close() discards the unfinished files.
  ~CZEFFileWriter() override { abortFiles(); }

  void open(const decore::str_t& outputPath, bool noIndexFile) override;
  void close() override;
  void abort() override;
  int addRef() override { return ++refCount_; }
  int release() override;

  void setVersion(std::uint32_t version) override { version_ = version; }
  // The value is copied, so the pointer need not outlive the call. If GUID_NULL is still set at
  // close(), a random GUID is drawn instead.
  void setFileGuid(const GUID* guid) override { fileGuid_ = *guid; }
  void setIndexFileGuid(const GUID* guid) override { indexGuid_ = *guid; }
  void setCodePage(std::uint32_t codePageWord) override { codePage_ = codePageWord; }

  void setRandomGuidsMode() override;
  void setRandomGuidsModeForSection(int section) override;
  void setOwnGuidsMode() override;
  void setOwnGuidsModeForSection(int section) override;

  void setPhysFieldCount(int n) override;
  void addPhysFieldWithGuid(const GUID* fieldGuid, const PhysFieldSpec& spec) override;
  void addPhysField(const PhysFieldSpec& spec) override;

  void setLogFieldCount(int n) override;
  void addLogFieldWithGuid(const GUID* logGuid, const SpecInfo& specInfo) override;
  void addLogFieldFromSpecInfo(const SpecInfo& specInfo) override;
  void addLogFieldRecord(const std::uint8_t* record, int size) override;
  void addLogFieldWithGuids(const GUID* logGuid, const GUID* physGuid, const SpecInfo& specInfo) override;
  void addLogFieldByPhysGuid(const GUID* physGuid, const SpecInfo& specInfo) override;
  void addLogFieldWithGuidByPhysIdx(const GUID* logGuid, int physIdx, const SpecInfo& specInfo) override;
  void addLogField(int physIdx, const SpecInfo& specInfo) override;

  void setBlockCount(int n) override;
  void addBlockWithGuid(const GUID* blockGuid, std::uint32_t recordCount) override;
  void addBlock(std::uint32_t recordCount) override;

  void writeMiniBlockByGuids(const GUID* blockGuid, const GUID* physGuid, const std::uint8_t* data,
                             int size) override;
  void writeMiniBlockByBlockGuid(const GUID* blockGuid, int physIdx, const std::uint8_t* data, int size) override;
  void writeMiniBlockByPhysGuid(int blockIdx, const GUID* physGuid, const std::uint8_t* data, int size) override;
  void writeMiniBlock(int blockIdx, int physIdx, const std::uint8_t* data, int size) override;

  void setExtentCount(int n) override { index_.setExtentCount(n); }
  void addExtentDescriptor(int logIdx, double x0, double y0, double scale) override;
  void addExtentDescriptorByGuid(const GUID* logGuid, double x0, double y0, double scale) override;
  void addBlockExtent64(int extIdx, int flags, const std::int64_t* values) override;
  void addBlockExtent64ByGuid(const GUID* logGuid, int flags, const std::int64_t* values) override;
  void addBlockExtent(int extIdx, int flags, const void* values) override;
  void addBlockExtentByGuid(const GUID* logGuid, int flags, const void* values) override;
  void addBlockExtent64ByLogIdx(int logIdx, int flags, const std::int64_t* values) override;
  void addBlockExtentByLogIdx(int logIdx, int flags, const void* values) override;
  void dropIndexFile() override { index_.drop(); }

  void setDatasetCount(int n) override;
  void setDatasetGuid(const GUID* guid) override;
  void setDatasetName(const std::uint8_t* bytes, int length) override;
  void setDefaultDatasetName(const decore::str_t& name) override;
  void beginDataset(int blockCount, int fieldCount) override;
  void addDatasetBlock(const GUID* blockGuid) override;
  void addDatasetField(const GUID* fieldGuid) override;

  // The committed flags outlive close(), so they can be asked for afterwards; the next open() that
  // accepts its path clears them.
  bool isMainFileCommitted() override { return mainCommitted_; }
  bool isIndexFileCommitted() override { return indexCommitted_; }

 private:
  // A protocol violation: the writer aborts, then the text is thrown.
  [[noreturn]] void fail(const char* text);

  std::uint32_t progress(int section) const { return sections_[section] & kProgressMask; }
  bool isComplete(int section) const { return progress(section) == kComplete; }
  bool ownGuids(int section) const { return (sections_[section] & kOwnGuids) != 0; }
  void setProgress(int section, std::uint32_t value) {
    sections_[section] = (sections_[section] & ~kProgressMask) | value;
  }
  void checkModeChange(const char* physFieldsText, const char* logFieldsText, const char* blocksText);
  void setOwnGuidsBits(bool own);

  void enterSection(int section);
  void startSection(int section);
  void finishCurrentSection();
  void finishSection(int section);
  void writeBlocksSectionWhenReady();

  void addPhysFieldAt(const GUID* fieldGuid, const PhysFieldSpec& spec);
  void beginLogField();
  void checkPhysIdx(int physIdx);
  // logGuid null: the drawn one; physGuid null: already in the parameters.
  void writeLogField(const GUID* logGuid, const GUID* physGuid, const SpecInfo& specInfo);
  const GUID* logFieldGuid(int logIdx) const;
  void addBlockAt(const GUID* blockGuid, std::uint32_t recordCount);
  int findPhysField(const GUID* physGuid);
  int findBlock(const GUID* blockGuid);
  void requireIndexFile() const;
  void declareDatasetName();

  void commitFiles();
  void abortFiles();
  void resetProtocol();

  // The creator holds the first reference and gives it up with release(); addRef() is only for
  // further holders.
  int refCount_ = 1;
  bool failed_ = false;
  bool opened_ = false;
  ZefFileNames names_;
  // Unlike the GUIDs and the code page, the version is not reset between files, so a value once
  // set also applies to the next file.
  std::uint32_t version_ = kBaseFormatVersion;

  std::uint32_t sections_[kSectionCount] = {};
  int current_ = kNoSection;
  int physDeclared_ = 0;
  int physAdded_ = 0;
  int logDeclared_ = 0;
  int logAdded_ = 0;
  int blocksDeclared_ = 0;
  int blocksAdded_ = 0;

  ZefMainFileWriter main_;
  ZeiIndexFileWriter index_;
  MiniBlockPositions positions_;
  GUID fileGuid_ = GUID_NULL;
  GUID indexGuid_ = GUID_NULL;
  std::uint32_t codePage_ = 0;

  // Indexed by the order in which fields are added. In random mode it is filled as soon as the
  // count is declared, so logical fields can refer to physical fields not yet written.
  GuidTable physGuids_;
  std::vector<GUID> logGuids_;
  GuidTable blockGuids_;
  std::vector<std::uint32_t> recordCounts_;
  std::uint32_t miniBlocksWritten_ = 0;
  bool blocksWritten_ = false;

  DatasetDeclarations datasets_;
  bool mainCommitted_ = false;
  bool indexCommitted_ = false;
};

// Gives null when there is no memory for the object.
IZEFFileWriter* createZEFFileWriter() { return new (std::nothrow) CZEFFileWriter(); }

// ---------------------------------------------------------------------------
// Open, close, abort

void CZEFFileWriter::open(const decore::str_t& outputPath, bool noIndexFile) {
  // This failure aborts like the others, so calling open() on an open writer also discards the
  // file in progress.
  if (opened_) fail("Writer not closed");
  // Such paths would give hidden files (".zef") or files beside a folder.
  if (outputPath.isEmpty()) fail("can't create ZEF file: the output path is empty");
  if (outputBaseName(outputPath).isEmpty()) fail("can't create ZEF file: the output path has no file name");
  DWORD attributes = GetFileAttributesW(outputPath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    fail("can't create ZEF file: the output path is a folder");
  }
  // Cleared only after the path checks, so a refused path leaves the flags telling about the
  // previous file.
  mainCommitted_ = indexCommitted_ = false;
  names_ = makeZefFileNames(outputPath, makeRandomGuid());
  if (!main_.create(names_)) fail("can't create ZEF file");
  opened_ = true;
  index_.open(names_, !noIndexFile);
}

void CZEFFileWriter::close() {
  // Closing a writer that is not open, or whose last close() failed halfway, only cleans up and
  // returns without an error. Callers that need to know the outcome ask isMainFileCommitted().
  if (!opened_ || failed_) {
    abort();
    return;
  }
  try {
    // The current section ends first, because its last items may be what completes the file.
    // Logical fields are finished only if they were begun; a file without them is accepted.
    finishCurrentSection();
    // Mini-block bytes need the blocks section to cover them, which needs
    // both declarations finished.
    if (!isComplete(kPhysFieldsWriterSection)) finishSection(kPhysFieldsWriterSection);
    // Blocks complete by themselves when the last one is added, so reaching this call means the
    // count was not met and finishSection() fails with the matching text.
    if (!isComplete(kBlocksWriterSection)) finishSection(kBlocksWriterSection);
    // Declared blocks with no mini-block at all fail the count as a partly
    // written section does, rather than vanish from the file.
    if (!isComplete(kMiniBlocksWriterSection)) finishSection(kMiniBlocksWriterSection);

    // The directory can be written only now, as it records which sections are present and
    // finishSection() has just settled that.
    main_.writeDirectory({isComplete(kPhysFieldsWriterSection), isComplete(kLogFieldsWriterSection),
                          blocksWritten_});
    if (index_.isOpen()) {
      // Descriptors registered by logical field index get their GUIDs through this callback. It
      // can answer only after the logical fields are complete, hence its place after the finishing
      // steps.
      index_.writeSections([this](int logIdx) { return logFieldGuid(logIdx); }, blocksDeclared_);
    }
    // The index header also carries the main file's GUID, so a missing one must be drawn before
    // either header is written; both then hold the same value.
    if (isNullGuid(fileGuid_)) fileGuid_ = makeRandomGuid();
    main_.writeHeader(version_, fileGuid_, codePage_);
    if (index_.isOpen()) {
      if (isNullGuid(indexGuid_)) indexGuid_ = makeRandomGuid();
      index_.writeHeader(version_, indexGuid_, codePage_, fileGuid_, names_.raster, blocksDeclared_);
    }
    main_.file().close();
    index_.file().close();
    positions_.clear();
  } catch (...) {
    // Still open: the caller aborts, and a second close only aborts.
    if (opened_) failed_ = true;
    // If the error came through fail(), the writer has already aborted and opened_ is false, so
    // failed_ stays clear and the writer can be opened again.
    throw;
  }
  // Runs after both files are closed. A failure here goes through fail(), which does the clean-up
  // itself.
  commitFiles();
  resetProtocol();
}

// The two files go as a pair: a failure leaves the old pair in place
// (zef_commit.h).
void CZEFFileWriter::commitFiles() {
  const bool withIndex = index_.isOpen();
  // Both files are checked before the commit starts, so a write error in the index file also keeps
  // the new main file from replacing the old one.
  if (!main_.file().checkWritable() || (withIndex && !index_.file().checkWritable())) {
    fail("Can not rename temporary file(s)");
  }
  if (!commitZefFiles(main_.file(), withIndex ? &index_.file() : nullptr, names_)) {
    fail("Can not rename temporary file(s)");
  }
  // Set only after the pair is in place. The index flag stays false when no index file was wanted
  // or when it was dropped on the way.
  mainCommitted_ = true;
  indexCommitted_ = withIndex;
}

void CZEFFileWriter::abort() {
  // Discards the unfinished files and all declarations, GUID modes included. Afterwards the writer
  // is ready for another open().
  failed_ = true;
  opened_ = false;
  abortFiles();
  resetProtocol();
  failed_ = false;
}

void CZEFFileWriter::abortFiles() {
  main_.file().abort();
  index_.drop();
  positions_.clear();
}

void CZEFFileWriter::resetProtocol() {
  opened_ = false;
  // Clears the GUID mode bits along with the progress, so each file starts with random GUIDs and
  // the caller must choose own GUIDs again.
  std::memset(sections_, 0, sizeof sections_);
  current_ = kNoSection;
  physDeclared_ = physAdded_ = logDeclared_ = logAdded_ = blocksDeclared_ = blocksAdded_ = 0;
  fileGuid_ = indexGuid_ = GUID_NULL;
  codePage_ = 0;
  physGuids_.reset(0);
  logGuids_.clear();
  blockGuids_.reset(0);
  recordCounts_.clear();
  miniBlocksWritten_ = 0;
  blocksWritten_ = false;
  datasets_ = DatasetDeclarations();
}

int CZEFFileWriter::release() {
  int count = --refCount_;
  if (count == 0) delete this;
  return count;
}

void CZEFFileWriter::fail(const char* text) {
  // The files are dropped before the throw, so whoever catches the text finds a writer that is
  // already closed and need not call abort().
  abort();
  throw text;
}

// ---------------------------------------------------------------------------
// GUID modes

void CZEFFileWriter::checkModeChange(const char* physFieldsText, const char* logFieldsText,
                                     const char* blocksText) {
  // A mode cannot change once one of these sections has begun, since its GUIDs may already be in
  // the file. The check covers all three before a bit is changed.
  if (progress(kPhysFieldsWriterSection)) fail(physFieldsText);
  if (progress(kLogFieldsWriterSection)) fail(logFieldsText);
  if (progress(kBlocksWriterSection)) fail(blocksText);
}

void CZEFFileWriter::setOwnGuidsBits(bool own) {
  for (std::uint32_t& word : sections_) word = own ? word | kOwnGuids : word & ~kOwnGuids;
}

void CZEFFileWriter::setRandomGuidsMode() {
  checkModeChange("can't change \"own guids\" mode for physFields section",
                  "can't change \"own guids\" mode for logFields section",
                  "can't change \"own guids\" mode for blocks section");
  setOwnGuidsBits(false);
}

void CZEFFileWriter::setOwnGuidsMode() {
  checkModeChange("can't change \"random guids\" mode for physFields section",
                  "can't change \"random guids\" mode for logFields section",
                  "can't change \"random guids\" mode for blocks section");
  setOwnGuidsBits(true);
}

void CZEFFileWriter::setRandomGuidsModeForSection(int section) {
  // The range is checked first because progress() uses the section as an array index.
  if (section < 0 || section >= kSectionCount) fail(formatErrorText("bad section id %d", section));
  if (progress(section)) fail("can't change \"own guids\" mode for given section");
  sections_[section] &= ~kOwnGuids;
}

void CZEFFileWriter::setOwnGuidsModeForSection(int section) {
  if (section < 0 || section >= kSectionCount) fail(formatErrorText("bad section id %d", section));
  if (progress(section)) fail("can't change \"random\" guids mode for given section");
  sections_[section] |= kOwnGuids;
}

// ---------------------------------------------------------------------------
// Sections: physical fields, logical fields and mini-blocks take turns as
// the current section; blocks complete by their count.

void CZEFFileWriter::enterSection(int section) {
  // Moving to another section ends the current one for good, since startSection() refuses a
  // completed section. The items of a section must therefore come in one run, and leaving it too
  // early fails on its count.
  if (current_ == section) return;
  finishCurrentSection();
  startSection(section);
}

void CZEFFileWriter::startSection(int section) {
  switch (section) {
    case kPhysFieldsWriterSection:
      if (isComplete(section)) fail("physFields section is already processed");
      if (physDeclared_ == 0) fail("physFields number is not specified");
      main_.startSection(kPhysFieldsSection);
      // The count stands ahead of the fields in the file, which is why it must be declared before
      // the first one. finishSection() checks that exactly this many followed.
      main_.file().writeVluint7(physDeclared_);
      break;
    case kLogFieldsWriterSection:
      if (isComplete(section)) fail("logFields section is already processed");
      if (logDeclared_ == 0) fail("logFields number is not specified");
      // The table gets its full size now, and random GUIDs are drawn for all the fields at once,
      // so writeLogField() only picks the next entry.
      logGuids_.assign(logDeclared_, GUID_NULL);
      if (!ownGuids(section)) {
        for (GUID& guid : logGuids_) guid = makeRandomGuid();
      }
      main_.startSection(kLogFieldsSection);
      main_.file().writeVluint7(logDeclared_);
      break;
    case kMiniBlocksWriterSection:
      if (isComplete(section)) fail("miniBlocksSection is already processed");
      // Only the two counts are needed here, not the finished sections, so mini-blocks may be
      // written by index before the fields and blocks themselves are added.
      if (physDeclared_ == 0) fail("can't write miniblocks: physFieldCount is undefined");
      if (blocksDeclared_ == 0) fail("can't write miniblocks: blockCount is undefined");
      positions_.begin(names_.spillTemporary, physDeclared_);
      main_.startSection(kMiniBlocksSection);
      break;
  }
  setProgress(section, kStarted);
  current_ = section;
}

void CZEFFileWriter::finishCurrentSection() {
  if (current_ != kNoSection) finishSection(current_);
}

void CZEFFileWriter::finishSection(int section) {
  // Marked complete before the checks; a failed check resets the whole protocol anyway, and the
  // call at the end relies on the new state.
  setProgress(section, kComplete);
  if (current_ == section) current_ = kNoSection;
  switch (section) {
    case kPhysFieldsWriterSection:
      if (physAdded_ == 0) fail("No physical fields are written");
      if (physAdded_ != physDeclared_) {
        fail(formatErrorText("incorrect forward declaration of physFieldCount %d (%d)", physDeclared_, physAdded_));
      }
      // The caller's GUIDs are complete only now, so this is the earliest moment to prepare them
      // for lookup. findPhysField() refuses to search before it.
      if (ownGuids(section)) physGuids_.sort();
      break;
    case kLogFieldsWriterSection:
      if (logAdded_ == 0) fail("No logical fields are written");
      if (logAdded_ != logDeclared_) {
        fail(formatErrorText("incorrect forward declaration of logFieldCount %d (%d)", logDeclared_, logAdded_));
      }
      break;
    case kBlocksWriterSection:
      if (blocksAdded_ == 0) fail("No blocks are written");
      if (blocksAdded_ != blocksDeclared_) {
        fail(formatErrorText("incorrect forward declaration of blocksCount %d (%d)", blocksDeclared_, blocksAdded_));
      }
      if (ownGuids(section)) blockGuids_.sort();
      break;
    case kMiniBlocksWriterSection: {
      // Each block must have one mini-block for each physical field: 3 blocks with 4 fields need
      // 12, and empty mini-blocks count too.
      std::uint32_t expected = static_cast<std::uint32_t>(blocksDeclared_) * physDeclared_;
      if (miniBlocksWritten_ != expected) {
        fail(formatErrorText("some miniblocks not written %u(%u)", miniBlocksWritten_, expected));
      }
      break;
    }
  }
  // The three sections that the block table depends on can finish in different orders, so the
  // attempt is made after each one and does nothing until the last is complete.
  writeBlocksSectionWhenReady();
}

void CZEFFileWriter::writeBlocksSectionWhenReady() {
  // blocksWritten_ guards against a second copy, for instance when the logical fields finish after
  // the block table is already out.
  if (blocksWritten_ || !isComplete(kPhysFieldsWriterSection) || !isComplete(kBlocksWriterSection) ||
      !isComplete(kMiniBlocksWriterSection)) {
    return;
  }
  positions_.startReading();
  main_.startBlocks(blocksDeclared_);
  index_.startBlockGuids();
  // Blocks go out in the order they were added, which is also the order writeMiniBlock() demands.
  // Each head is therefore followed by the positions of its own mini-blocks, and the index file
  // gets the GUIDs in the same order.
  for (int block = 0; block < blocksDeclared_; ++block) {
    main_.writeBlockHead(blockGuids_[block], recordCounts_[block]);
    index_.writeBlockGuid(blockGuids_[block]);
    positions_.copyNextBlock(main_.file());
  }
  positions_.clear();
  blocksWritten_ = true;
}

// ---------------------------------------------------------------------------
// Physical fields

void CZEFFileWriter::setPhysFieldCount(int n) {
  // A late declaration is ignored rather than treated as an error, so it cannot spoil a section
  // that is already complete.
  if (isComplete(kPhysFieldsWriterSection)) return;
  if (n < 1) fail("nonpositive number of physical fields");
  // Allowed only once, because the GUID table and the mini-block positions are both sized by this
  // number.
  if (physDeclared_ != 0) fail("number of physical fields is already specified");
  physDeclared_ = n;
  physGuids_.reset(n);
  // Random GUIDs are drawn at this point, so the mode of this section has to be chosen before the
  // count is declared.
  if (!ownGuids(kPhysFieldsWriterSection)) physGuids_.drawAll();
}

void CZEFFileWriter::addPhysField(const PhysFieldSpec& spec) {
  if (ownGuids(kPhysFieldsWriterSection)) fail("can't add physField: no guid");
  addPhysFieldAt(nullptr, spec);
}

void CZEFFileWriter::addPhysFieldWithGuid(const GUID* fieldGuid, const PhysFieldSpec& spec) {
  addPhysFieldAt(fieldGuid, spec);
}

void CZEFFileWriter::addPhysFieldAt(const GUID* fieldGuid, const PhysFieldSpec& spec) {
  // Entering comes first: it reports a missing count by its own text, before the comparison below
  // would see 0 fields added out of 0 declared.
  enterSection(kPhysFieldsWriterSection);
  if (physAdded_ == physDeclared_) fail("can't add physField: bad forward declaration");
  // Stored in the table as well as written, because logical fields and mini-blocks look physical
  // fields up there later.
  if (fieldGuid) physGuids_.set(physAdded_, *fieldGuid);
  main_.writePhysField(physGuids_[physAdded_], spec.compressorGuid, spec.valueSize);
  ++physAdded_;
}

// ---------------------------------------------------------------------------
// Logical fields

void CZEFFileWriter::setLogFieldCount(int n) {
  if (isComplete(kLogFieldsWriterSection)) return;
  if (n < 1) fail("nonpositive number of logical fields");
  // The GUID table is sized when the section starts: no more than that after.
  if (n < logAdded_ || (progress(kLogFieldsWriterSection) && n > static_cast<int>(logGuids_.size()))) {
    fail("bad logFieldNumber declaration");
  }
  logDeclared_ = n;
}

void CZEFFileWriter::beginLogField() {
  // Starting this section finishes the physical fields if they were current. The callers rely on
  // this: their checks on physical GUIDs come after this call and then find the section complete.
  enterSection(kLogFieldsWriterSection);
  if (logAdded_ == logDeclared_) fail("can't add logField: bad forward declaration");
}

void CZEFFileWriter::checkPhysIdx(int physIdx) {
  if (physIdx < 0 || physIdx >= physDeclared_) {
    fail(formatErrorText("can't add log field: physFieldIdx is out of range %d(%d)", physIdx, physDeclared_));
  }
}

void CZEFFileWriter::writeLogField(const GUID* logGuid, const GUID* physGuid, const SpecInfo& specInfo) {
  // Without a given GUID the entry keeps the value drawn when the section started.
  if (logGuid) logGuids_[logAdded_] = *logGuid;
  if (physGuid) putPhysGuid(specInfo, *physGuid);
  main_.writeLogField(logGuids_[logAdded_], specInfo.description, specInfo.descriptionLength,
                      specInfo.formatterGuid, specInfo.params, specInfo.paramsLength);
  ++logAdded_;
}

void CZEFFileWriter::addLogField(int physIdx, const SpecInfo& specInfo) {
  beginLogField();
  if (ownGuids(kLogFieldsWriterSection)) fail("can't add log field: no logField guid");
  // With the caller's GUIDs the table is reliable only after all physical fields are added; with
  // random ones it was filled by setPhysFieldCount(), so an index is enough at any time.
  if (ownGuids(kPhysFieldsWriterSection) && !isComplete(kPhysFieldsWriterSection)) {
    fail("can't add log field: no physField guid");
  }
  checkPhysIdx(physIdx);
  writeLogField(nullptr, &physGuids_[physIdx], specInfo);
}

void CZEFFileWriter::addLogFieldWithGuidByPhysIdx(const GUID* logGuid, int physIdx, const SpecInfo& specInfo) {
  beginLogField();
  if (ownGuids(kPhysFieldsWriterSection) && !isComplete(kPhysFieldsWriterSection)) {
    fail("can't add log field: no physField guid");
  }
  checkPhysIdx(physIdx);
  writeLogField(logGuid, &physGuids_[physIdx], specInfo);
}

void CZEFFileWriter::addLogFieldByPhysGuid(const GUID* physGuid, const SpecInfo& specInfo) {
  beginLogField();
  if (ownGuids(kLogFieldsWriterSection)) fail("can't add log field: no logField guid");
  // The physical GUID goes into the parameters as given and is not looked up, so it may name a
  // field that is added later.
  writeLogField(nullptr, physGuid, specInfo);
}

void CZEFFileWriter::addLogFieldWithGuids(const GUID* logGuid, const GUID* physGuid, const SpecInfo& specInfo) {
  beginLogField();
  writeLogField(logGuid, physGuid, specInfo);
}

void CZEFFileWriter::addLogFieldWithGuid(const GUID* logGuid, const SpecInfo& specInfo) {
  beginLogField();
  // The parameters must already contain the physical field's GUID, which the caller can know in
  // advance only when choosing the GUIDs itself.
  if (!ownGuids(kPhysFieldsWriterSection)) fail("can't add log field: no phys guid");
  writeLogField(logGuid, nullptr, specInfo);
}

void CZEFFileWriter::addLogFieldFromSpecInfo(const SpecInfo& specInfo) {
  beginLogField();
  if (!ownGuids(kPhysFieldsWriterSection)) fail("can't add log field: no guid in specInfo");
  if (ownGuids(kLogFieldsWriterSection)) fail("can't add log field: no logField guid");
  writeLogField(nullptr, nullptr, specInfo);
}

void CZEFFileWriter::addLogFieldRecord(const std::uint8_t* record, int size) {
  beginLogField();
  // A ready record begins with the field's GUID, so it must be at least 16 bytes long. The GUID is
  // copied out for the extents, and the record goes to the file unchanged.
  std::memcpy(&logGuids_[logAdded_], record, sizeof(GUID));
  main_.file().writeBytes(record, size);
  ++logAdded_;
}

const GUID* CZEFFileWriter::logFieldGuid(int logIdx) const {
  // Before completion some entries may still be null, so none is given out. The pointer leads into
  // logGuids_ and is valid only until the writer is reset.
  if (!isComplete(kLogFieldsWriterSection) || logIdx < 0 || logIdx >= static_cast<int>(logGuids_.size())) {
    return nullptr;
  }
  return &logGuids_[logIdx];
}

// ---------------------------------------------------------------------------
// Blocks

void CZEFFileWriter::setBlockCount(int n) {
  if (isComplete(kBlocksWriterSection)) return;
  if (n < 1) fail("nonpositive number of blocks");
  // The block table is sized when the section starts: no more than that after.
  if (n < blocksAdded_ || (progress(kBlocksWriterSection) && n > static_cast<int>(blockGuids_.size()))) {
    fail("bad blocksNumber declaration");
  }
  blocksDeclared_ = n;
  // Lowering the count can complete the section: with 5 blocks declared and 3 added,
  // setBlockCount(3) finishes it at once, as no further addBlock() call would.
  if (progress(kBlocksWriterSection) && blocksAdded_ == n) finishSection(kBlocksWriterSection);
}

void CZEFFileWriter::addBlock(std::uint32_t recordCount) {
  if (ownGuids(kBlocksWriterSection)) fail("can't add block: no guid");
  addBlockAt(nullptr, recordCount);
}

void CZEFFileWriter::addBlockWithGuid(const GUID* blockGuid, std::uint32_t recordCount) {
  addBlockAt(blockGuid, recordCount);
}

void CZEFFileWriter::addBlockAt(const GUID* blockGuid, std::uint32_t recordCount) {
  if (isComplete(kBlocksWriterSection)) fail("blocks section is already processed");
  // Blocks have no place among the current sections, because adding one writes nothing to the main
  // file. They can be added between fields or mini-blocks without ending that section.
  if (!progress(kBlocksWriterSection)) {
    if (blocksDeclared_ == 0) fail("blocks number is not specified");
    blockGuids_.reset(blocksDeclared_);
    if (!ownGuids(kBlocksWriterSection)) blockGuids_.drawAll();
    recordCounts_.assign(blocksDeclared_, 0);
    setProgress(kBlocksWriterSection, kStarted);
  }
  if (blocksAdded_ == blocksDeclared_) fail("can't add block: bad forward declaration");
  if (blockGuid) blockGuids_.set(blocksAdded_, *blockGuid);
  recordCounts_[blocksAdded_] = recordCount;
  // The last declared block completes the section, which may trigger writing the block table right
  // here if everything else is ready.
  if (++blocksAdded_ == blocksDeclared_) finishSection(kBlocksWriterSection);
}

// ---------------------------------------------------------------------------
// Mini-blocks

void CZEFFileWriter::writeMiniBlock(int blockIdx, int physIdx, const std::uint8_t* data, int size) {
  enterSection(kMiniBlocksWriterSection);
  // The GUID variants also pass through these range checks, so an index from a lookup is tested
  // like one given by the caller.
  if (physIdx < 0 || physIdx >= physDeclared_) {
    fail(formatErrorText("can't write miniblock: physFieldIdx is out of range %d(%d)", physIdx, physDeclared_));
  }
  if (blockIdx < 0 || blockIdx >= blocksDeclared_) {
    fail(formatErrorText("can't write miniblock: blockIdx is out of range %d(%d)", blockIdx, blocksDeclared_));
  }
  // Blocks must be filled one after another, while the fields within a block may come in a free
  // order. With 2 fields, the pairs (0,1), (0,0), (1,0), (1,1) are accepted, but starting block 1
  // after (0,1) alone is not.
  if (blockIdx != positions_.blockBeingFilled()) fail("bad miniblock sequence");
  // A second one would take another field's place in the block table.
  if (positions_.holds(physIdx)) {
    fail(formatErrorText("can't write miniblock: physFieldIdx %d is already written in block %d", physIdx, blockIdx));
  }
  // The position is recorded before the bytes are written, so it marks where they start. The other
  // way round, the block table would point behind the data.
  positions_.add(physIdx, static_cast<std::uint32_t>(size), main_.position());
  if (size > 0) main_.file().writeBytes(data, size);  // an empty one may come without data
  ++miniBlocksWritten_;
}

int CZEFFileWriter::findPhysField(const GUID* physGuid) {
  // Looking up does not finish the physical section by itself. With own GUIDs, something else must
  // have ended it first, such as adding a logical field; otherwise the call fails even when all
  // fields are in.
  if (ownGuids(kPhysFieldsWriterSection) && !isComplete(kPhysFieldsWriterSection)) {
    fail("can't find phys field in OWN_GUIDS scheme");
  }
  return physGuids_.find(*physGuid);
}

int CZEFFileWriter::findBlock(const GUID* blockGuid) {
  if (ownGuids(kBlocksWriterSection) && !isComplete(kBlocksWriterSection)) {
    fail("can't find block in OWN_GUIDS scheme");
  }
  return blockGuids_.find(*blockGuid);
}

void CZEFFileWriter::writeMiniBlockByGuids(const GUID* blockGuid, const GUID* physGuid, const std::uint8_t* data,
                                           int size) {
  // A separate statement fixes the order of the two lookups, since the evaluation order of
  // function arguments is unspecified and each may fail with its own text.
  int blockIdx = findBlock(blockGuid);
  writeMiniBlock(blockIdx, findPhysField(physGuid), data, size);
}

void CZEFFileWriter::writeMiniBlockByBlockGuid(const GUID* blockGuid, int physIdx, const std::uint8_t* data,
                                               int size) {
  writeMiniBlock(findBlock(blockGuid), physIdx, data, size);
}

void CZEFFileWriter::writeMiniBlockByPhysGuid(int blockIdx, const GUID* physGuid, const std::uint8_t* data,
                                              int size) {
  writeMiniBlock(blockIdx, findPhysField(physGuid), data, size);
}

// ---------------------------------------------------------------------------
// Extents: errors drop the index file only, except "zei file is not
// opened", which changes nothing.

void CZEFFileWriter::requireIndexFile() const {
  // Thrown directly rather than through fail(), so a caller without an index file can ignore it
  // and carry on with the main file.
  if (!index_.isOpen()) throw "zei file is not opened";
}

void CZEFFileWriter::addExtentDescriptor(int logIdx, double x0, double y0, double scale) {
  requireIndexFile();
  if (logIdx < 0 || logIdx >= logDeclared_) index_.fail("incorrect logIdx while creating zei file");
  // Once the logical fields are complete, the descriptor is stored under the real GUID. Before
  // that only the index is known, and close() supplies the GUID through logFieldGuid().
  if (isComplete(kLogFieldsWriterSection)) return addExtentDescriptorByGuid(&logGuids_[logIdx], x0, y0, scale);
  index_.addDescriptor(GUID_NULL, logIdx, x0, y0, scale);
}

void CZEFFileWriter::addExtentDescriptorByGuid(const GUID* logGuid, double x0, double y0, double scale) {
  requireIndexFile();
  // The null GUID marks a descriptor registered by index.
  if (isNullGuid(*logGuid)) index_.fail("incorrect logGuid while creating zei file");
  // An index of -1 marks a descriptor registered by GUID, the counterpart of the null GUID used
  // for those registered by index.
  index_.addDescriptor(*logGuid, -1, x0, y0, scale);
}

void CZEFFileWriter::addBlockExtent(int extIdx, int flags, const void* values) {
  index_.addBlockExtent(extIdx, flags, values, blocksDeclared_);
}

void CZEFFileWriter::addBlockExtent64(int extIdx, int flags, const std::int64_t* values) {
  // The added bit is what tells 64-bit values from the others behind the untyped pointer: flags of
  // 1 are passed on as 5.
  addBlockExtent(extIdx, flags | kWideValuesFlag, values);
}

void CZEFFileWriter::addBlockExtentByGuid(const GUID* logGuid, int flags, const void* values) {
  requireIndexFile();
  int extIdx = index_.findByGuid(*logGuid);
  if (extIdx < 0) index_.fail("extentDescriptor is not created");
  addBlockExtent(extIdx, flags, values);
}

void CZEFFileWriter::addBlockExtent64ByGuid(const GUID* logGuid, int flags, const std::int64_t* values) {
  addBlockExtentByGuid(logGuid, flags | kWideValuesFlag, values);
}

void CZEFFileWriter::addBlockExtentByLogIdx(int logIdx, int flags, const void* values) {
  requireIndexFile();
  // A descriptor may be stored under either key, depending on whether the logical fields were
  // complete when it was added. The index is tried first, then the GUID that belongs to it.
  int extIdx = index_.findByLogIdx(logIdx);
  if (extIdx >= 0) return addBlockExtent(extIdx, flags, values);
  const GUID* logGuid = logFieldGuid(logIdx);
  if (!logGuid) index_.fail("extentDescriptor is not created");
  addBlockExtentByGuid(logGuid, flags, values);
}

void CZEFFileWriter::addBlockExtent64ByLogIdx(int logIdx, int flags, const std::int64_t* values) {
  addBlockExtentByLogIdx(logIdx, flags | kWideValuesFlag, values);
}

// ---------------------------------------------------------------------------
// Dataset declarations

void CZEFFileWriter::setDatasetCount(int n) {
  if (datasets_.count >= 0) fail("multiple definition of dsCount");
  datasets_.count = n;
  datasets_.begun = 0;
}

void CZEFFileWriter::setDatasetGuid(const GUID* guid) {
  if (datasets_.count < 0) return;
  if (datasets_.begun >= datasets_.count) fail("bad forward datasetCount declaration");
  if (datasets_.hasGuid) fail("multiple definition of dsGuid");
  // Dataset declarations end the section being written, so fields or mini-blocks that were still
  // due make this call fail on their count.
  finishCurrentSection();
  datasets_.hasGuid = true;
}

void CZEFFileWriter::declareDatasetName() {
  if (datasets_.count < 0) fail("usage of specific 'setDatasetName' in default case");
  if (datasets_.begun >= datasets_.count) fail("bad forward datasetCount declaration");
  // A name alone is enough: a GUID is drawn so that the same checks and the same section ending
  // apply as when the caller gives one.
  if (!datasets_.hasGuid) {
    GUID guid = makeRandomGuid();
    setDatasetGuid(&guid);
  }
  datasets_.hasName = true;
}

void CZEFFileWriter::setDatasetName(const std::uint8_t* bytes, int length) { declareDatasetName(); }

void CZEFFileWriter::setDefaultDatasetName(const decore::str_t& name) {
  // Without a dataset count the name is accepted and ignored, unlike in setDatasetName(), which
  // fails.
  if (datasets_.count >= 0) declareDatasetName();
}

void CZEFFileWriter::beginDataset(int blockCount, int fieldCount) {
  if (datasets_.count < 0) fail("dataSetCount does not specified");
  if (!datasets_.hasName) {
    // Only a single dataset may go unnamed; it is then declared here as if a name had been given.
    if (datasets_.count > 1) fail("dataSetName does not specified");
    declareDatasetName();
  }
  // The next dataset can begin only when the previous one has received all its announced blocks
  // and fields.
  if (datasets_.blocksLeft > 0 || datasets_.fieldsLeft > 0) fail("previous dataSet is not completed");
  ++datasets_.begun;
  // Both marks belong to the dataset just begun, so the next one has to bring its own GUID and
  // name.
  datasets_.hasGuid = datasets_.hasName = false;
  datasets_.blocksLeft = blockCount;
  datasets_.fieldsLeft = fieldCount;
}

void CZEFFileWriter::addDatasetBlock(const GUID* blockGuid) {
  if (datasets_.blocksLeft <= 0) fail("addDatasetBlock is not awaited");
  --datasets_.blocksLeft;
}

void CZEFFileWriter::addDatasetField(const GUID* fieldGuid) {
  // Fields are accepted only after the last block: beginDataset(2, 1) expects two blocks, then one
  // field, and another order fails.
  if (datasets_.blocksLeft > 0 || datasets_.fieldsLeft <= 0) fail("addDatasetField is not awaited");
  --datasets_.fieldsLeft;
}

}  // namespace zefdb_utils

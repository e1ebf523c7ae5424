// zefdb_utils::IZEFFileWriter writes one Zef container: its main file
// (zef_main_file.h) and, when extents are declared, its index file
// (zef_index_file.h). The caller declares each part with a count and then
// fills it item by item, in this order:
//   open, setVersion, setCodePage,
//   setPhysFieldCount, addPhysField per physical field,
//   setLogFieldCount, setExtentCount, per logical field addLogField and,
//   for a shape field, addExtentDescriptor, setBlockCount and one block
//   extent per block,
//   setBlockCount, addBlock per block,
//   writeMiniBlock per block and physical field, in block order,
//   close; on any exception abort; then release.
// Both files are written under temporary names in the output folder and
// moved to their final names by close as one pair (zef_commit.h). open
// refuses an empty output path, one without a file name (ending in a
// separator) and one that is a folder.
//
// Errors are thrown as the plain narrow text itself (const char*); a text
// with numbers stays valid until the thread's next such error. A protocol
// violation first aborts the writer, deleting every temporary; it can be
// opened again. The extent operations only drop the index file. Failed
// writes ("writing file failed") propagate as they are. A close that
// throws leaves the writer to be aborted (a second close only aborts); a
// failed commit leaves the old target files in place. Closing with declared
// blocks but not every mini-block written fails ("some miniblocks not
// written"), also when none was written.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/win/guid.h"

namespace zefdb_utils {

// A physical field: the compressor that produced its mini-blocks.
struct PhysFieldSpec {
  GUID compressorGuid;
  std::int32_t valueSize;
};

// A logical field as its formatter serialized it. The parameter bytes begin
// with a Vluint7 and 16 bytes for the GUID of the physical field that
// stores the field; the add operations that know that GUID write it there,
// in the caller's bytes.
struct SpecInfo {
  std::int32_t descriptionLength;
  const std::uint8_t* description;
  GUID formatterGuid;
  std::int32_t paramsLength;
  std::uint8_t* params;
};

// Section numbers for the per-section GUID modes.
enum ZefWriterSection {
  kPhysFieldsWriterSection = 2,
  kLogFieldsWriterSection = 3,
  kBlocksWriterSection = 4,
  kMiniBlocksWriterSection = 5,
};

class IZEFFileWriter {
 public:
  virtual ~IZEFFileWriter() = default;
  virtual void open(const decore::str_t& outputPath, bool noIndexFile) = 0;
  virtual void close() = 0;
  virtual void abort() = 0;
  virtual int addRef() = 0;
  // Deletes the writer (aborting its files) when the count reaches 0.
  virtual int release() = 0;

  virtual void setVersion(std::uint32_t version) = 0;
  virtual void setFileGuid(const GUID* guid) = 0;
  virtual void setIndexFileGuid(const GUID* guid) = 0;
  virtual void setCodePage(std::uint32_t codePageWord) = 0;

  // Random: the writer draws the GUIDs of fields and blocks; own: the caller
  // gives them. Only before the sections concerned have started.
  virtual void setRandomGuidsMode() = 0;
  virtual void setRandomGuidsModeForSection(int section) = 0;
  virtual void setOwnGuidsMode() = 0;
  virtual void setOwnGuidsModeForSection(int section) = 0;

  virtual void setPhysFieldCount(int n) = 0;
  virtual void addPhysFieldWithGuid(const GUID* fieldGuid, const PhysFieldSpec& spec) = 0;
  virtual void addPhysField(const PhysFieldSpec& spec) = 0;

  virtual void setLogFieldCount(int n) = 0;
  virtual void addLogFieldWithGuid(const GUID* logGuid, const SpecInfo& specInfo) = 0;
  virtual void addLogFieldFromSpecInfo(const SpecInfo& specInfo) = 0;
  // REQUIRES: a whole logical-field record (zef_main_file.h), at least its
  // 16-byte GUID.
  virtual void addLogFieldRecord(const std::uint8_t* record, int size) = 0;
  virtual void addLogFieldWithGuids(const GUID* logGuid, const GUID* physGuid, const SpecInfo& specInfo) = 0;
  virtual void addLogFieldByPhysGuid(const GUID* physGuid, const SpecInfo& specInfo) = 0;
  virtual void addLogFieldWithGuidByPhysIdx(const GUID* logGuid, int physIdx, const SpecInfo& specInfo) = 0;
  virtual void addLogField(int physIdx, const SpecInfo& specInfo) = 0;

  virtual void setBlockCount(int n) = 0;
  virtual void addBlockWithGuid(const GUID* blockGuid, std::uint32_t recordCount) = 0;
  virtual void addBlock(std::uint32_t recordCount) = 0;

  virtual void writeMiniBlockByGuids(const GUID* blockGuid, const GUID* physGuid, const std::uint8_t* data,
                                     int size) = 0;
  virtual void writeMiniBlockByBlockGuid(const GUID* blockGuid, int physIdx, const std::uint8_t* data,
                                         int size) = 0;
  virtual void writeMiniBlockByPhysGuid(int blockIdx, const GUID* physGuid, const std::uint8_t* data,
                                        int size) = 0;
  virtual void writeMiniBlock(int blockIdx, int physIdx, const std::uint8_t* data, int size) = 0;

  // Extents of the shape fields, in the index file. values are four
  // 32-bit numbers, or 64-bit ones for the 64 forms and when bit 2 of flags
  // is set: xmin, ymin, xmax, ymax in grid units.
  virtual void setExtentCount(int n) = 0;
  virtual void addExtentDescriptor(int logIdx, double x0, double y0, double scale) = 0;
  virtual void addExtentDescriptorByGuid(const GUID* logGuid, double x0, double y0, double scale) = 0;
  virtual void addBlockExtent64(int extIdx, int flags, const std::int64_t* values) = 0;
  virtual void addBlockExtent64ByGuid(const GUID* logGuid, int flags, const std::int64_t* values) = 0;
  virtual void addBlockExtent(int extIdx, int flags, const void* values) = 0;
  virtual void addBlockExtentByGuid(const GUID* logGuid, int flags, const void* values) = 0;
  virtual void addBlockExtent64ByLogIdx(int logIdx, int flags, const std::int64_t* values) = 0;
  virtual void addBlockExtentByLogIdx(int logIdx, int flags, const void* values) = 0;
  virtual void dropIndexFile() = 0;

  // Dataset declarations: checked, and stored in neither file.
  virtual void setDatasetCount(int n) = 0;
  virtual void setDatasetGuid(const GUID* guid) = 0;
  virtual void setDatasetName(const std::uint8_t* bytes, int length) = 0;
  virtual void setDefaultDatasetName(const decore::str_t& name) = 0;
  virtual void beginDataset(int blockCount, int fieldCount) = 0;
  virtual void addDatasetBlock(const GUID* blockGuid) = 0;
  virtual void addDatasetField(const GUID* fieldGuid) = 0;

  // Whether the last close moved the main, or the index, file to its name.
  virtual bool isMainFileCommitted() = 0;
  virtual bool isIndexFileCommitted() = 0;
};

// A new writer with a reference count of 1, or null when memory runs out.
IZEFFileWriter* createZEFFileWriter();

}  // namespace zefdb_utils

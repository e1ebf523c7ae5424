// gpzef::CGpZefCompressImpl: one compression run, the datasets it
// compresses into one Zef container and its settings, which the data
// compressor and the writer glue read back. The run itself (execute) is
// the driver's other half.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ref_ptr.h"
#include "core/str.h"
#include "core/tool_utils.h"
#include "dataconn/connection.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace gpzef {

// One dataset of a run: the table its records come from and its
// parameters, in which a pending 64-bit switch of the shape field is made
// (or refused) on construction (normaliseGeometryParameters), before
// anything is compressed.
struct CompressDataset {
  CompressDataset(const ConnectedTable& table, const gpzefparams::CompressParameters& parameters);

  ConnectedTable table;
  gpzefparams::CompressParameters parameters;
};

class CGpZefCompressImpl : public gpzef_utils::FunctionImplBase {
 public:
  void release() override { delete this; }
  // The run (GpZefCompressRun.cpp): old outputs deleted, the block limits
  // settled (level -1 takes whole names; records per block at most 5000, 0
  // meaning 1000), the stored names made unique, then the data compressor
  // and the writer glue over one temporary store, which is deleted on every
  // path. Progress 5, then 8 to 85 and 90 to 100.
  void execute() override;

  // The item holds its own reference to the connection.
  void addDataset(const RefPtr<IConnection>& connection, const decore::str_t& tableName,
                  const gpzefparams::CompressParameters& parameters);
  std::size_t getDatasetCount() const { return datasets_.size(); }
  // REQUIRES: index below the count.
  const CompressDataset& getDataset(std::size_t index) const { return datasets_[index]; }

  // The path of the main file.
  void setOutputPath(const decore::str_t& path) { outputPath_ = path; }
  const decore::str_t& getOutputPath() const { return outputPath_; }
  // The most records in one compressed block.
  void setRecordsPerBlock(std::uint32_t count) { recordsPerBlock_ = count; }
  std::uint32_t getRecordsPerBlock() const { return recordsPerBlock_; }
  // The blocking file the blocks come from; empty: none.
  void setBlockingFile(const decore::str_t& path) { blockingFile_ = path; }
  const decore::str_t& getBlockingFile() const { return blockingFile_; }
  // The level handed to the existing-blocks query; -1: not set.
  void setBlockLevel(std::int32_t level) { blockLevel_ = level; }
  std::int32_t getBlockLevel() const { return blockLevel_; }
  // The target of the blocking-hierarchy export; nothing sets it.
  const decore::str_t& getHierarchyExportPath() const { return hierarchyExportPath_; }
  // Whether the blocking file must hold exactly as many records as the
  // table has rows.
  void setExactRecordCount(bool exact) { exactRecordCount_ = exact; }
  bool isExactRecordCount() const { return exactRecordCount_; }

  // To the progress sink, when one is set.
  void setProgress(double percent);
  // The output path with a last ".zef" (any case) replaced by ".zei", or
  // with ".zei" appended; it is also kept as the index file path.
  const decore::str_t& makeIndexFileName();
  const decore::str_t& getIndexFilePath() const { return indexFilePath_; }

  // The output path, its ".zei" form and its ".prj" file, each deleted when
  // it exists; decore::Exception "Can't delete file %s" for one that stays.
  static void deleteOutputFiles(const decore::str_t& outputPath);
  // Every logical field reads the host column of its present name.
  void setSourceNames();
  // Over all datasets in visiting order (names with case): a name that an
  // earlier field bears, or below 2304 "OBJECTID" in any case, takes the
  // first "_%d" suffix that no field bears.
  void makeFieldNamesUnique();
  // Whether one of the first `limit` logical fields bears the name.
  bool isFieldNameUsed(const decore::str_t& name, std::size_t limit) const;

 private:
  std::vector<CompressDataset> datasets_;
  decore::str_t outputPath_;
  decore::str_t indexFilePath_;
  std::uint32_t recordsPerBlock_ = 0;
  decore::str_t blockingFile_;
  std::int32_t blockLevel_ = -1;
  decore::str_t hierarchyExportPath_;
  bool exactRecordCount_ = false;
};

}  // namespace gpzef

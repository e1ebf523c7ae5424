// The generic compress driver's run: old outputs cleared away, the block
// limits settled, the stored field names made unique, then the data
// compressor and the writer glue over one temporary mini-block store.
#include "core/exception.h"
#include "core/path.h"
#include "platform/win/file_io.h"
#include "sources/compress/GpZefCompressExternalUtils.h"
#include "sources/compress/GpZefCompressImpl.h"
#include "sources/compress/GpZefDataCompressor.h"
#include "sources/compress/GpZefFaultText.h"
#include "sources/compress/GpZefFileWriter.h"

namespace gpzef {

namespace {

constexpr std::int32_t kAllLevels = 0x7fffffff;
constexpr std::uint32_t kMostRecordsPerBlock = 5000;
constexpr std::uint32_t kDefaultRecordsPerBlock = 1000;
// Used as a limit that no real field count reaches, so isFieldNameUsed goes through the whole run.
constexpr std::size_t kAllFields = 0x7fffffff;

[[noreturn]] void throwCannotDelete(const decore::str_t& path) {
  gpzefcompress::raiseFormatted(u"sources\\compress\\GpZefCompressImpl", __LINE__, u"Can't delete file %s",
                                path.c_str());
}

}  // namespace

void CGpZefCompressImpl::execute() {
  setProgress(5.0);
  deleteOutputFiles(outputPath_);
  // The settled limits go back into the members because the compressor and the writer receive just
  // this object and read its getters.
  if (blockLevel_ == -1) blockLevel_ = kAllLevels;
  if (recordsPerBlock_ > kMostRecordsPerBlock) recordsPerBlock_ = kMostRecordsPerBlock;
  if (recordsPerBlock_ == 0) recordsPerBlock_ = kDefaultRecordsPerBlock;
  // Must run before the renaming: the source name keeps the host column's name, and
  // makeFieldNamesUnique then changes the stored name alone.
  setSourceNames();
  makeFieldNamesUnique();

  gpzefcompress::CGpZefTempFile store;
  store.open(nullptr);
  gpzefcompress::BlockList blocks;
  gpzefcompress::FieldStates fieldStates;
  gpzefcompress::ShapeStates shapeStates;
  for (const CompressDataset& dataset : datasets_) {
    reportResolutionDifferences(getMessages(), *dataset.table.connection, dataset.table.tableName, dataset.parameters,
                                kResolutionsOfCompressedData);
  }
  // The compressor fills the store and the three lists that the writer reads, so the two calls
  // cannot change places.
  gpzefcompress::CGpZefDataCompressor(this).compress(store, blocks, fieldStates, shapeStates);
  gpzefcompress::CGpZefFileWriter(this).write(store, blocks, fieldStates, shapeStates);
}

void CGpZefCompressImpl::deleteOutputFiles(const decore::str_t& outputPath) {
  decore::path_t index(outputPath);
  index.setExtension(u".zei");
  // For "out.zef" these are "out.zef", "out.zei" and "out.zef.prj". Files deleted before one that
  // fails stay deleted.
  for (const decore::path_t& path : {decore::path_t(outputPath), index, decore::path_t(outputPath + u".prj")}) {
    if (path.exists() && !DeleteFileW(path.c_str())) throwCannotDelete(path);
  }
}

void CGpZefCompressImpl::setSourceNames() {
  for (CompressDataset& dataset : datasets_) {
    for (gpzefparams::LogicalFieldIterator fields(dataset.parameters); fields.current(); fields.next()) {
      fields.current()->setSourceName(fields.current()->getName());
    }
  }
}

bool CGpZefCompressImpl::isFieldNameUsed(const decore::str_t& name, std::size_t limit) const {
  std::size_t compared = 0;
  for (const CompressDataset& dataset : datasets_) {
    for (gpzefparams::ConstLogicalFieldIterator fields(dataset.parameters); fields.current(); fields.next()) {
      // The count runs across datasets, like the caller's visited. With limit 2 the fields 0 and 1
      // are compared and the third ends the search; limit 0 compares nothing.
      if (compared++ == limit) return false;
      if (fields.current()->getName() == name) return true;
    }
  }
  return false;
}

void CGpZefCompressImpl::makeFieldNamesUnique() {
  std::size_t visited = 0;
  for (CompressDataset& dataset : datasets_) {
    const bool reservesObjectId = !gpzefparams::isFormatVersion2304(dataset.parameters.getVersion());
    for (gpzefparams::LogicalFieldIterator fields(dataset.parameters); fields.current(); fields.next(), ++visited) {
      gpzefparams::LogicalField& field = *fields.current();
      const decore::str_t stem = field.getName();
      // Earlier fields bear their final names by now. Below 2304 even a lone "objectid" is
      // renamed, to "objectid_1", as the stem keeps its case.
      if (!isFieldNameUsed(stem, visited) && !(reservesObjectId && stem.equals(u"OBJECTID", false))) continue;
      decore::str_t candidate;
      for (int k = 1;; ++k) {
        candidate.format(u"%s_%d", stem.c_str(), k);
        // Later fields are asked too, so that a suffix does not take a name still to come: "A",
        // "A", "A_1" become "A", "A_2", "A_1".
        if (!isFieldNameUsed(candidate, kAllFields)) break;
      }
      field.setName(candidate);
    }
  }
}

}  // namespace gpzef

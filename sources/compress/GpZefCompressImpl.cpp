/*
 * Keeps the datasets of a run and derives the index file's path. A dataset's own copy of its
 * parameters is normalised while it is constructed, so a refused 64-bit switch throws out of
 * addDataset, before the dataset joins the list.
 */
#include "sources/compress/GpZefCompressImpl.h"

#include "sources/compress/GpZefCompressExternalUtils.h"

namespace gpzef {

CompressDataset::CompressDataset(const ConnectedTable& table, const gpzefparams::CompressParameters& parameters)
    : table(table), parameters(parameters) {
  normaliseGeometryParameters(this->parameters);
}

void CGpZefCompressImpl::addDataset(const RefPtr<IConnection>& connection, const decore::str_t& tableName,
                                    const gpzefparams::CompressParameters& parameters) {
  datasets_.emplace_back(ConnectedTable{connection, tableName}, parameters);
}

void CGpZefCompressImpl::setProgress(double percent) {
  if (gpzef_utils::ProgressSink* sink = getProgressSink()) sink->setProgress(percent);
}

const decore::str_t& CGpZefCompressImpl::makeIndexFileName() {
  unsigned length = outputPath_.length();
  // The length test comes first: "a.ZEF" gives "a.zei", "a.dat" gives "a.dat.zei".
  bool zef = length >= 4 && outputPath_.right(4).equals(u".zef", false);
  indexFilePath_ = (zef ? outputPath_.left(static_cast<int>(length - 4)) : outputPath_) + u".zei";
  return indexFilePath_;
}

}  // namespace gpzef

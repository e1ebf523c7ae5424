/*
 * Builds a container from a main file and an optional index file, and refuses two files that do
 * not belong together. Paths and byte buffers take the same way: each file is parsed on its own,
 * then the private constructor compares them and resolves each extent descriptor to a logical
 * field. descriptorLogField later answers from that table without searching again.
 */
#include "platform/rereri/zef_container_reader.h"

#include "platform/rereri/zef_reader_common.h"

namespace zefdb {

using zef_detail::guidText;

ZefContainer ZefContainer::read(const std::filesystem::path& mainPath) {
  return ZefContainer(ZefMainFile::read(mainPath), std::nullopt);
}

ZefContainer ZefContainer::read(const std::filesystem::path& mainPath, const std::filesystem::path& indexPath) {
  return ZefContainer(ZefMainFile::read(mainPath), ZeiIndexFile::read(indexPath));
}

ZefContainer ZefContainer::fromBytes(std::vector<std::uint8_t> mainBytes,
                                     std::optional<std::vector<std::uint8_t>> indexBytes) {
  ZefMainFile main = ZefMainFile::fromBytes(std::move(mainBytes));
  if (!indexBytes) return ZefContainer(std::move(main), std::nullopt);
  return ZefContainer(std::move(main), ZeiIndexFile::fromBytes(std::move(*indexBytes)));
}

// The writer fills both files from one set of declarations, so the index
// repeats what the main file says.
ZefContainer::ZefContainer(ZefMainFile main, std::optional<ZeiIndexFile> index)
    : main_(std::move(main)), index_(std::move(index)) {
  // Without an index the table stays empty, so descriptorLogField refuses every number.
  if (!index_) return;
  const ZefFileHeader& mainHeader = main_.header();
  const ZefFileHeader& indexHeader = index_->header();
  const Where header{"Zei header"};
  if (indexHeader.version != mainHeader.version) {
    zef_fault::differsFromMain(header, "format version", indexHeader.version, mainHeader.version);
  }
  if (indexHeader.codePage != mainHeader.codePage) {
    zef_fault::differsFromMain(header, "code-page word", indexHeader.codePage, mainHeader.codePage);
  }

  const Where headerBlock{"Zei header block"};
  // A raster index holds 16 bytes 0xFF here instead of a main file's GUID, so there is nothing to
  // compare; its blocks are still checked below.
  if (!index_->isRaster() && index_->mainFileGuid() != mainHeader.fileGuid) {
    zef_fault::guidDiffersFromMain(headerBlock, "main-file GUID", guidText(index_->mainFileGuid()),
                                   guidText(mainHeader.fileGuid));
  }
  const auto& blocks = main_.blocks();
  const auto& blockGuids = index_->blockGuids();
  // The sizes must agree first, since the loop below indexes blockGuids by the main file's block
  // numbers.
  if (blockGuids.size() != blocks.size()) {
    zef_fault::differsFromMain(headerBlock, "block count", blockGuids.size(), blocks.size());
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // Compared by position: the same GUIDs in another order are refused, because block extents are
    // stored in block order.
    if (blockGuids[b] != blocks[b].guid) {
      zef_fault::guidDiffersFromMain(Where{"Zei block", std::int64_t(b)}, "GUID", guidText(blockGuids[b]),
                                     guidText(blocks[b].guid));
    }
  }

  const auto& logFields = main_.logFields();
  for (std::size_t d = 0; d < index_->descriptors().size(); ++d) {
    const Guid& guid = index_->descriptors()[d].logFieldGuid;
    std::size_t field = 0;
    while (field < logFields.size() && logFields[field].guid != guid) ++field;
    // The search ends at the size when no field matches, for example at 3 with fields 0 to 2.
    if (field == logFields.size()) zef_fault::unknownLogField(Where{"Zei extent descriptor", std::int64_t(d)}, guidText(guid));
    descriptorLogFields_.push_back(field);
  }
}

std::size_t ZefContainer::descriptorLogField(std::size_t descriptor) const {
  if (descriptor >= descriptorLogFields_.size()) {
    zef_fault::indexOutOfRange("extent descriptor", descriptor, descriptorLogFields_.size());
  }
  return descriptorLogFields_[descriptor];
}

}  // namespace zefdb

#include "sources/Wot/WotResultGetExistingBlocks.h"

#include <string_view>
#include <utility>

namespace wot_connection {

void CWotResultGetExistingBlocks::openIndex(const decore::str_t&, const decore::str_t& blockingFile, int level) {
  delivered_.clear();
  level_ = level;
  rowPending_ = true;
  singleRow_ = false;
  blockingFile_ = blockingFile;
  current_.clear();
  blocks_ = nullptr;
  if (blockingFile.isEmpty() || level == 0) {
    singleRow_ = true;
    return;
  }
  index_.open(blockingFile);
  blocks_ = &index_.firstBlock();
  if (blocks_->atEnd()) singleRow_ = true;
}

bool CWotResultGetExistingBlocks::next() {
  if (singleRow_) return std::exchange(rowPending_, false);
  while (blocks_ && !blocks_->atEnd()) {
    current_ = blocks_->blockName();
    std::size_t cut = gpzef::blockNameCut(std::u16string_view(current_.c_str(), current_.length()), level_);
    if (cut != std::u16string_view::npos) current_ = current_.left(static_cast<int>(cut));
    blocks_->nextBlock();
    if (delivered_.insert(current_).second) return true;
  }
  return false;
}

bool CWotResultGetExistingBlocks::getValue(decore::gis_variant_t& value) {
  value = current_;
  return true;
}

bool CWotResultGetExistingBlocks::getValueByName(const WCHAR* name, decore::gis_variant_t& value) {
  if (!decore::str_t(kColumn).equals(name)) return false;
  return getValue(value);
}

bool CWotResultGetExistingBlocks::getValueAt(unsigned index, decore::gis_variant_t& value) {
  return index == 0 && getValue(value);
}

}  // namespace wot_connection

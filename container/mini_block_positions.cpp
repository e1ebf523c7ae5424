/*
 * Gathers one size and offset per physical field for the block being filled, then moves the whole
 * block to a spill file as one length-prefixed record. The arrival of the last missing field
 * triggers this, so no caller has to announce the end of a block. startReading turns the file from
 * output to input, after which copyNextBlock hands the records out in block order, one per call.
 */
#include "container/mini_block_positions.h"

#include "container/vluint.h"

namespace zefdb_utils {

namespace {

// Two Vluint15 per field: an offset below 2^60 takes 8 bytes, a 32-bit size 6.
constexpr int kBytesPerField = 16;

void appendVluint15(std::vector<std::uint8_t>& out, std::uint64_t value) {
  std::uint16_t words[kMaxVluintBytes / 2];
  int n = encodeVluint15(value, words);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words);
  out.insert(out.end(), bytes, bytes + n);
}

}  // namespace

void MiniBlockPositions::begin(const decore::str_t& spillName, int physFieldCount) {
  clear();
  name_ = spillName;
  fieldCount_ = physFieldCount;
  records_.resize(physFieldCount);
  held_.assign(physFieldCount, false);
  scratch_.reserve(static_cast<std::size_t>(kBytesPerField) * physFieldCount);
}

void MiniBlockPositions::clear() {
  reader_.close();
  spill_.abort();
  name_.clear();
  fieldCount_ = 0;
  block_ = 0;
  records_.clear();
  held_.clear();
  heldCount_ = 0;
  scratch_.clear();
}

bool MiniBlockPositions::holds(int physIdx) const {
  return physIdx >= 0 && physIdx < fieldCount_ && held_[physIdx];
}

void MiniBlockPositions::add(int physIdx, std::uint32_t size, std::uint64_t position) {
  records_[physIdx] = {size, position};
  held_[physIdx] = true;
  // Fields may arrive in any order, because completion goes by count. An index added twice would
  // complete the block early and leave another field with the record of the block before, as
  // records_ is not reset.
  if (++heldCount_ < fieldCount_) return;
  spillBlock();
  held_.assign(fieldCount_, false);
  heldCount_ = 0;
  ++block_;
}

void MiniBlockPositions::spillBlock() {
  scratch_.clear();
  for (const Record& record : records_) {
    appendVluint15(scratch_, record.position);
    appendVluint15(scratch_, record.size);
  }
  if (!spill_.isOpen()) spill_.create(decore::str_t(), name_);
  spill_.writeDword(static_cast<std::uint32_t>(scratch_.size()));
  spill_.writeBytes(scratch_.data(), scratch_.size());
}

void MiniBlockPositions::startReading() {
  spill_.flush();
  spill_.close();
  reader_.open(name_);
}

void MiniBlockPositions::copyNextBlock(CBufferedFileWriter& out) {
  std::uint32_t length = reader_.readDword();
  scratch_.resize(length);
  reader_.readBytes(scratch_.data(), length);
  out.writeBytes(scratch_.data(), length);
}

}  // namespace zefdb_utils

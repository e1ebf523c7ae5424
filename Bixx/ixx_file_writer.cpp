/*
 * Writes an index file in a fixed order: create, prefix, header, each key block in turn, pointers,
 * finish. state_ enforces the order, and every failure goes through fail, which aborts the file
 * and resets the writer before raising. Offsets known only after later data is written get a
 * reserved gap that is filled by seeking back. Arrays and id sets pass through one shared
 * compressor and stream, chosen by the key size flags, which must therefore be set before any
 * block is written.
 */
#include "Bixx/ixx_file_writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <new>

#include "Bixx/encoder.h"
#include "Bixx/key_size.h"
#include "Compressor/compressor_guids.h"
#include "Compressor/factory.h"
#include "core/exception.h"
#include "core/guid.h"
#include "core/path.h"

namespace zef2x0ixx {

namespace {

constexpr const WCHAR* kSource = u"Bixx\\IxxFileWriter";
constexpr std::uint8_t kMagic[4] = {'2', 'X', 'D', 'I'};
// Space left for an offset that is written later; the data after it starts at this fixed distance,
// however few bytes the offset takes.
constexpr std::uint64_t kReservedVluintBytes = 10;
constexpr std::uint64_t kDirectoryEntries = 4;
constexpr std::uint32_t kSetCompressed = 1;
constexpr std::uint32_t kSetBitmap = 2;

enum BlockTag : std::uint32_t {
  kFirstIdSet = 70,
  kLowKeyArray = 71,
  kCountArray = 72,
  kGroupOffsetArray = 73,
};

// The section ids of the directory: {000000nn-0000-0000-0000-000000000000}.
constexpr GUID sectionId(std::uint32_t n) { return GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}; }

constexpr GUID kNoTableId = GUID_NULL;
constexpr GUID kNoReservedId = {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

// The bytes that hold the last id: 1 to 8.
std::uint64_t significantBytes(std::uint64_t value) {
  // 255 takes 1 byte; 256 has 9 significant bits, and (9 + 7) / 8 gives 2; 65536 has 17 and gives
  // 3. Zero has no bits but still counts as 1 byte.
  return value < 256 ? 1 : (static_cast<std::uint64_t>(std::bit_width(value)) + 7) / 8;
}

// The type of T sets how many bytes are written, so callers cast to the stored width first.
template <typename T>
void putLittleEndian(std::vector<std::uint8_t>& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

IxxFileWriter::IxxFileWriter() { reset(); }

// Only finish commits; a writer destroyed before that drops its file.
IxxFileWriter::~IxxFileWriter() { abort(); }

// Aborts before raising, so a caller that catches the error finds the writer idle and without an
// open file.
void IxxFileWriter::fail(const char* message, int line) {
  abort();
  decore::src_location_t(kSource, line).raise(decore::str_t(message));
}

// Returns to the idle state with a new file id. The flags, block count, version and compressor are
// not touched and carry over to the next file.
void IxxFileWriter::reset() {
  open_ = false;
  state_ = State::Idle;
  tableId_ = kNoTableId;
  reservedId_ = kNoReservedId;
  CoCreateGuid(&fileGuid_);
  locale_ = 0;
  blockOffsets_ = {};
  highKeys_ = {};
}

void IxxFileWriter::abort() {
  file_.abort();
  reset();
}

decore::str_t IxxFileWriter::makeTempFileName(const decore::str_t& target) const {
  GUID random;
  CoCreateGuid(&random);
  char text[40];
  decore::guid_t(random).toNarrowText(text);
  // The temporary file lies in the target's own directory, and the new GUID in its name keeps two
  // writers for one target apart.
  return decore::path_t(target).getDirectory(true) + text + ".ixx";
}

bool IxxFileWriter::create(const decore::str_t& target) {
  // Calling this on an open writer also aborts the file in progress, since fail does so.
  if (open_) fail("IxxWriter error: Writer not closed", __LINE__);
  targetPath_ = target;
  tempPath_ = makeTempFileName(target);
  if (!file_.create(targetPath_, tempPath_)) fail("IxxWriter error: can't create IXX file", __LINE__);
  open_ = true;
  // One before the first block, so that writeKeyBlock accepts only block 0 at first.
  lastWrittenBlock_ = -1;
  return true;
}

void IxxFileWriter::setKeySizeFlags(std::uint32_t flags) {
  flags_ = flags;
  // The choice must match compressKeys, which tests the same flag to hand over 64-bit or 32-bit
  // values.
  const GUID kind = flags & kWideArrays ? zefdb_utils::kNumlen64CompressorGuid : zefdb_utils::kNumlen32CompressorGuid;
  compressor_ = gpzef::RefPtr<zefdb_utils::IVekCompressor>(zefdb_utils::createCompressorWithMemManager(kind, nullptr),
                                                           gpzef::adoptRef);
  stream_ = gpzef::RefPtr<zefdb_utils::VekBufStream>(zefdb_utils::createBufStream(false), gpzef::adoptRef);
}

// ---------------------------------------------------------------------------
// Prefix and Header
// ---------------------------------------------------------------------------

void IxxFileWriter::writePrefix() {
  if (state_ != State::Idle) fail("IxxWriter error: Section order is out of lane (Prefix)", __LINE__);
  file_.seek(0);
  file_.writeBytes(kMagic, sizeof kMagic);
  file_.writeDword(version_);
  file_.writeGuid(fileGuid_);
  file_.writeDword(locale_);
  directoryOffsetField_ = file_.getPosition();
  // The file's directory is written last, so its offset goes into this gap in writePointers.
  file_.seek(directoryOffsetField_ + kReservedVluintBytes);
  file_.flush();
  state_ = State::Prefix;
}

void IxxFileWriter::writeHeader(IEncoder& encoder, ICracker& cracker) {
  if (state_ != State::Prefix) fail("IxxWriter error: Section order is out of lane (Header)", __LINE__);
  // Stays at Header until everything below succeeds. If a save raises part-way, no later section
  // is accepted, because none expects this state.
  state_ = State::Header;
  headerStart_ = file_.getPosition();
  file_.writeGuid(tableId_);
  file_.writeGuid(reservedId_);
  encoder.setLocale(locale_);
  encoder.save(file_);
  file_.flush();
  cracker.save(file_);
  file_.writeVluint7(flags_);
  file_.writeVluint7(blockCount_);
  try {
    // Sized in advance, so writeKeyBlock can store by block number and writePointers can write
    // both arrays whole.
    blockOffsets_.assign(blockCount_, 0);
    highKeys_.assign(blockCount_, 0);
  } catch (const std::bad_alloc&) {
    fail("IxxWriter error: Memory allocation error (Header section)", __LINE__);
  }
  dataStart_ = file_.getPosition();
  file_.flush();
  state_ = State::Data;
}

// ---------------------------------------------------------------------------
// Key blocks
// ---------------------------------------------------------------------------

void IxxFileWriter::writeKeyBlock(std::uint32_t block, const std::vector<IxxKeyRecord>& records) {
  if (state_ != State::Data) fail("IxxWriter error: Section order is out of lane (Data)", __LINE__);
  if (block >= blockCount_) fail("IxxWriter error: wrong High Key Block number", __LINE__);
  // Blocks must come as 0, 1, 2 without gaps or repeats. Both sides are widened to signed 64 bits
  // so that the initial -1 compares correctly.
  if (static_cast<std::int64_t>(block) != static_cast<std::int64_t>(lastWrittenBlock_) + 1)
    fail("IxxWriter error: High Key Block(s) missed", __LINE__);
  assert(!records.empty());
  lastWrittenBlock_ = static_cast<std::int32_t>(block);
  const std::uint64_t start = file_.getPosition();
  // The block is listed under the high part of its first record; the others are not compared with
  // it, so the caller must pass records that share one high part.
  highKeys_[block] = records.front().high;
  blockOffsets_[block] = start;

  std::uint64_t groups = 1;
  // Counts changes between neighbours: low parts 5, 5, 9, 9, 12 make 3 groups. Records with equal
  // low parts must therefore be adjacent, or one key would be split into several groups.
  for (std::size_t i = 1; i < records.size(); ++i) groups += records[i].low != records[i - 1].low;
  file_.writeVluint7(groups);
  const std::uint64_t directoryOffsetField = file_.getPosition();
  file_.seek(directoryOffsetField + kReservedVluintBytes);

  const std::uint64_t firstSet = file_.getPosition();
  std::vector<std::uint64_t> lowKeys, counts, setOffsets, ids;
  for (std::size_t i = 0; i < records.size();) {
    // Taken before the set is written, and relative to the block's start like every offset inside
    // a block.
    setOffsets.push_back(file_.getPosition() - start);
    lowKeys.push_back(records[i].low);
    ids.clear();
    std::size_t end = i;
    for (; end < records.size() && records[end].low == records[i].low; ++end) ids.push_back(records[end].recordId);
    // Stores the count after duplicates are removed, which can be lower than the number of records
    // in the group.
    counts.push_back(writeKeySet(ids));
    i = end;
  }

  const std::uint64_t lowKeyArray = file_.getPosition();
  writeKeyArray(lowKeys);
  const std::uint64_t countArray = file_.getPosition();
  writeOffsetArray(counts);
  const bool withGroupOffsets = (flags_ & kGroupOffsets) != 0;
  const std::uint64_t groupOffsetArray = file_.getPosition();
  if (withGroupOffsets) compressKeys(setOffsets.data(), setOffsets.size(), true);

  const std::uint64_t blockDirectory = file_.getPosition();
  file_.writeVluint7(groups + (withGroupOffsets ? 3 : 2));
  auto entry = [&](BlockTag tag, std::uint64_t offset) {
    file_.writeVluint7(tag);
    // Offsets are relative to the block, so a reader adds the block's own offset from the file's
    // offset array.
    file_.writeVluint15(offset - start);
  };
  entry(kFirstIdSet, firstSet);
  entry(kLowKeyArray, lowKeyArray);
  entry(kCountArray, countArray);
  if (withGroupOffsets) entry(kGroupOffsetArray, groupOffsetArray);

  const std::uint64_t end = file_.getPosition();
  file_.seek(directoryOffsetField);
  file_.writeVluint15(blockDirectory - start);
  // Goes back to the end after filling the gap; otherwise the next block would overwrite this one.
  file_.seek(end);
}

// Sorted and each id once: the count array and a bitmap must agree however
// the entries of one key reached the writer.
std::size_t IxxFileWriter::writeKeySet(std::vector<std::uint64_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  const std::size_t count = ids.size();
  if (!(flags_ & kBitmapSets)) {
    // Without the bitmap flag no marker is written, so a reader must know the flags to tell the
    // two layouts apart.
    compressKeys(ids.data(), count, true);
    return count;
  }
  const std::uint64_t first = ids.front();
  // The number of bits a bitmap needs, as the first id is stored separately.
  const std::uint64_t range = ids.back() - first;
  const std::uint64_t estimate =
      flags_ & kZefIdType ? compressKeys(ids.data(), count, false) : count * significantBytes(ids.back()) + 40;
  // With the ids 1000, 1010 and 1100 and no kZefIdType, the estimate is 3 * 2 + 40 = 46 and the
  // range 100, so the set is compressed. With 1030 as the last id the range is 30 and the bitmap
  // is used.
  if (range > estimate) {
    file_.writeVluint7(kSetCompressed);
    compressKeys(ids.data(), count, true);
    return count;
  }
  file_.writeVluint7(kSetBitmap);
  file_.writeVluint7(first);
  // A range of 30 takes (30 + 7) / 8 = 4 bytes. A single id has range 0 and an empty bitmap.
  std::vector<std::uint8_t> bitmap((range + 7) / 8, 0);
  for (std::size_t i = 1; i < count; ++i) {
    // Bit 0 stands for first + 1: after 1000, the id 1010 sets bit 9, which is bit 1 of byte 1.
    // Ids are unique by now, so the subtraction cannot go below zero.
    const std::uint64_t bit = ids[i] - first - 1;
    bitmap[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  file_.writeBytes(bitmap.data(), bitmap.size());
  return count;
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

std::uint64_t IxxFileWriter::compressKeys(const std::uint64_t* values, std::size_t count, bool write) {
  const auto n = static_cast<std::uint32_t>(count);
  if (flags_ & kWideArrays) {
    accessor_ = gpzef::RefPtr<zefdb_utils::IVekDataAccessor>(
        zefdb_utils::createInt64Accessor(reinterpret_cast<const std::int64_t*>(values), n), gpzef::adoptRef);
  } else {
    // The narrowed copy is a member, so it stays in place as long as the accessor built on it,
    // until the next call replaces both.
    narrowValues_.resize(count);
    for (std::size_t i = 0; i < count; ++i) narrowValues_[i] = static_cast<std::int32_t>(values[i]);
    accessor_ = gpzef::RefPtr<zefdb_utils::IVekDataAccessor>(zefdb_utils::createIntAccessor(narrowValues_.data(), n),
                                                             gpzef::adoptRef);
  }
  compressor_->compress(accessor_.get(), zefdb_utils::Layout::v2, stream_.get());
  const std::uint32_t bytes = stream_->getFinalLength();
  // With write false the compression still runs in full, but only its size is used.
  if (write) file_.writeBytes(stream_->getData(), bytes);
  // Returns bits, not bytes, so that writeKeySet can compare it with a bitmap's length.
  return std::uint64_t(bytes) * 8;
}

void IxxFileWriter::writeKeyArray(const std::vector<std::uint64_t>& values) {
  // Compressed arrays ignore the key width; it matters only for the plain form below.
  if (flags_ & kCompressedArrays) {
    compressKeys(values.data(), values.size(), true);
    return;
  }
  std::vector<std::uint8_t> bytes;
  switch (keyWidthOf(flags_)) {
    case kKeySize16:
      for (std::uint64_t v : values) putLittleEndian(bytes, static_cast<std::uint16_t>(v));
      break;
    case kKeySize32:
      for (std::uint64_t v : values) putLittleEndian(bytes, static_cast<std::uint32_t>(v));
      break;
    case kKeySize64:
      for (std::uint64_t v : values) putLittleEndian(bytes, v);
      break;
    default:
      fail("IxxWriter error: Unknown KeySize flags bits", __LINE__);
  }
  file_.writeBytes(bytes.data(), bytes.size());
}

void IxxFileWriter::writeOffsetArray(const std::vector<std::uint64_t>& values) {
  if (flags_ & kCompressedArrays) {
    compressKeys(values.data(), values.size(), true);
    return;
  }
  std::vector<std::uint8_t> bytes;
  // Plain offsets and counts take four bytes each, whatever the key width is.
  for (std::uint64_t v : values) putLittleEndian(bytes, static_cast<std::uint32_t>(v));
  file_.writeBytes(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// Pointers and commit
// ---------------------------------------------------------------------------

void IxxFileWriter::writePointers() {
  // All blocks must be written: with a count of 3 the last one must be 2. With a count of 0 the
  // initial -1 matches, so an index without blocks passes.
  if (state_ != State::Data || static_cast<std::int64_t>(lastWrittenBlock_) != std::int64_t(blockCount_) - 1)
    fail("IxxWriter error: Section order is out of lane (Pointers)", __LINE__);
  const std::uint64_t highKeyArray = file_.getPosition();
  // Entry i of this array and of the offset array below describe the same block, so a reader can
  // search the keys and use the index found for the offset.
  writeKeyArray(highKeys_);
  const std::uint64_t offsetArray = file_.getPosition();
  writeOffsetArray(blockOffsets_);
  const std::uint64_t directory = file_.getPosition();
  file_.writeVluint7(kDirectoryEntries);
  // These offsets count from the start of the file, unlike those in a block's directory.
  const std::pair<GUID, std::uint64_t> sections[] = {
      {sectionId(0x41), headerStart_},
      {sectionId(0x42), dataStart_},
      {sectionId(0x44), highKeyArray},
      {sectionId(0x45), offsetArray},
  };
  for (const auto& [id, offset] : sections) {
    file_.writeGuid(id);
    file_.writeVluint15(offset);
  }
  // Fills the gap left by writePrefix. The position is not moved back to the end, as no section
  // follows.
  file_.seek(directoryOffsetField_);
  file_.writeVluint15(directory);
  state_ = State::Complete;
  file_.flush();
}

void IxxFileWriter::finish() {
  // Complete is set only by writePointers, so a file that lacks its directory is aborted here and
  // not committed.
  if (state_ != State::Complete) fail("IxxWriter error: File construction not completed", __LINE__);
  if (!open_) {
    abort();
    return;
  }
  // Closed before the commit, which moves the temporary file to the target; the reset then readies
  // the writer for another create.
  file_.close();
  if (!file_.commit()) fail("IxxWriter error: can't move IXX file into place", __LINE__);
  reset();
}

}  // namespace zef2x0ixx

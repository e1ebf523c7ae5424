#include "platform/rereri/genstring_reader.h"

namespace zefdb {
namespace {

std::uint32_t readAtomSize(BitReader& in) {
  const std::uint32_t atomSize = in.getVarUint5();
  if (atomSize < 1 || atomSize > 4) stream_fault::atomSize(in.streamName(), atomSize);
  return atomSize;
}

std::uint64_t atomMask(std::uint32_t atomSize) { return (std::uint64_t(1) << (8 * atomSize)) - 1; }

}  // namespace

bool StringHeader::isNullText(std::span<const std::uint8_t> bytes) const {
  if (!nulls || bytes.size() != atomSize) return false;
  std::uint32_t atom = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) atom |= std::uint32_t(bytes[k]) << (8 * k);
  return atom == nullSymbol;
}

// The run-length coder's header is the number-length coder's own (in V2
// its embedded form, which the coder's V2 reader takes by its table-form
// bit); its lengths are never null.
void StringFrameReader::begin(BitReader& in) {
  sections_.emplace(in, layout_);
  runLengthsEmpty_ = false;
  if (!runLengths_) return;
  // A coder with leaves has a table count above 0, so some of its first
  // 10 bits are set.
  if (emptyRunLengthsAllowed_ && layout_ == Layout::v9x && in.peekBits(10) == 0) {
    in.skipBits(10);
    runLengthsEmpty_ = true;
    return;
  }
  const NumlenStreamOptions options{NumlenWidth::bits32, layout_};
  if (lengths_)
    lengths_->readHeader(in);
  else
    lengths_.emplace(in, options, CoderRole::textRunLengths);
}

// The V2 repeat flag belongs to the plain classes: a run-length stream
// carries 0 there.
StringHeader StringFrameReader::readHeader(BitReader& in, bool nullLeaf) {
  StringHeader header;
  if (layout_ == Layout::v9x) {
    header.nulls = in.getBit();
    if (header.nulls && nullLeaf) header.nullLeaf = in.getVarUint5();
    header.atomSize = readAtomSize(in);
    header.atoms = in.getVarUint5();
    coding_ = runLengths_ ? runLengthCoding() : RunCoding::perValue;
    return header;
  }
  const std::size_t flagAt = in.bitPosition();
  header.repeatBits = in.getBit();
  if (header.repeatBits && runLengths_) stream_fault::headerBit(in.streamName(), "repeat flag", flagAt, 0);
  header.atomSize = readAtomSize(in);
  header.atoms = in.getVarUint5();
  header.nulls = in.getBit();
  if (header.nulls) {
    header.nullSymbol = in.getVarUint5();
    if (header.nullSymbol > atomMask(header.atomSize))
      stream_fault::nullSymbolWide(in.streamName(), header.nullSymbol, header.atomSize);
  }
  coding_ = runLengths_ ? runLengthCoding() : header.repeatBits ? RunCoding::repeatBits : RunCoding::perValue;
  return header;
}

// A run-length coder whose runs are all 1 long without a bit (the writer's
// form for values coded each on its own) leaves the values per value.
RunCoding StringFrameReader::runLengthCoding() const {
  return runLengthsEmpty_ || lengths_->fixedValue() == 0 ? RunCoding::perValue : RunCoding::runLengths;
}

// Ones from the buffered bits at a time, up to `most`; the 0 that ends them
// introduces the next value and stays.
std::size_t StringFrameReader::repeatsAfter(BitReader& in, std::size_t most) {
  std::size_t repeats = 0;
  while (repeats < most) {
    in.refill();
    const unsigned buffered = in.bitsBuffered();
    const auto ones = static_cast<unsigned>(std::countr_one(in.window()));
    const auto taken = static_cast<unsigned>(std::min<std::size_t>({ones, buffered, most - repeats}));
    in.skipBitsFast(taken);
    repeats += taken;
    if (ones < buffered || buffered == 0) break;
  }
  return repeats;
}

void StringFrameReader::checkValueAtoms(const BitReader& in, const StringHeader& header, std::uint64_t valueBytes) {
  const std::uint32_t atoms = static_cast<std::uint32_t>(valueBytes) / header.atomSize;
  if (atoms != header.atoms) stream_fault::valueAtoms(in.streamName(), atoms, header.atoms);
}

void StringFrameReader::checkLongestAtoms(const BitReader& in, const StringHeader& header,
                                          std::uint64_t longestBytes) {
  const std::uint64_t atoms = longestBytes / header.atomSize;
  if (atoms != header.atoms) stream_fault::longestValueAtoms(in.streamName(), atoms, header.atoms);
}

}  // namespace zefdb

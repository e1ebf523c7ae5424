/*
 * Implements the formula value and the blocks that arrays and references use. The type code
 * decides which union member is live, so copying, clearing, converting, writing and reading all
 * branch on it. An array owns its block and kills it when cleared; a reference only holds the
 * block, which keeps the block's memory but not its values. New content is built before old
 * content is freed, since the source may lie inside the value being replaced.
 */
#include "Bixx/formula/value.h"

#include <cmath>
#include <utility>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/value_stream.h"
#include "platform/win/format.h"
#include "platform/win/wide_to_number.h"

// Blocks

FdlBlock* FdlBlock::create(std::size_t count) { return new FdlBlock(count); }

// A second call does nothing. With two outside references holders_ goes 2, 3, 2 and the last of
// them deletes the block later; with none it goes 0, 1, 0 and the release below deletes it, so no
// member may be touched after that.
void FdlBlock::kill() {
  if (!alive_) return;
  alive_ = false;
  // Destroying the values may release references into this block: hold it
  // until they are gone.
  ++holders_;
  // Swapping empties values_ first and then destroys the old values with the temporary, which also
  // gives back the vector's memory.
  std::vector<TResult>().swap(values_);
  release();
}

// Reaching zero on a live block deletes nothing, because the owner is not counted in holders_.
void FdlBlock::release() {
  if (--holders_ == 0 && !alive_) delete this;
}

// Compares blocks, not indexes, so a reference to any element counts. It descends into arrays but
// does not follow references; arrays own their blocks, so the walk cannot run in a circle.
bool FdlBlock::holdsTargetOf(const TResult& reference) const {
  if (reference.referenceBlock() == this) return true;
  for (const TResult& value : values_) {
    if (value.isArray() && const_cast<TResult&>(value).arrayBlock().holdsTargetOf(reference)) return true;
  }
  return false;
}

FdlBlockOwner& FdlBlockOwner::operator=(FdlBlockOwner&& other) noexcept {
  if (this != &other) {
    reset();
    // After reset block_ is null, so the swap also leaves the source empty.
    std::swap(block_, other.block_);
  }
  return *this;
}

void FdlBlockOwner::reset() {
  // Sets block_ to null before the kill, so destructors running inside it find this owner already
  // empty.
  if (block_) std::exchange(block_, nullptr)->kill();
}

// Construction and copies

TResult::TResult(const TResult& other) { copyFrom(other); }
TResult::TResult(TResult&& other) noexcept { moveFrom(other); }

TResult& TResult::operator=(const TResult& other) {
  // The result code is dropped: a source with an unknown type code leaves this value as it was.
  assign(other);
  return *this;
}

TResult& TResult::operator=(TResult&& other) noexcept {
  if (this != &other) {
    // The source may live inside what this value owns.
    TResult taken(std::move(other));
    clear();
    moveFrom(taken);
  }
  return *this;
}

// Frees nothing here, so the caller must have cleared this value. A reference's hold moves along
// without a retain, and the source becomes the integer 0 so that its destructor does not release
// it again.
void TResult::moveFrom(TResult& source) noexcept {
  type_ = source.type_;
  index_ = source.index_;
  value_ = source.value_;
  source.type_ = kInteger;
  source.value_.integer = 0;
}

// REQUIRES: this value holds nothing.
void TResult::copyFrom(const TResult& source) {
  type_ = source.type_;
  index_ = source.index_;
  switch (type_) {
    case kText:
      value_.text = new std::u16string(*source.value_.text);
      break;
    case kReference:
      value_.block = source.value_.block;
      if (value_.block) value_.block->retain();
      break;
    case kArray: {
      // An array code that came from read has no block; the copy keeps that state.
      if (!source.value_.block) {
        value_.block = nullptr;
        break;
      }
      FdlBlock& from = *source.value_.block;
      value_.block = FdlBlock::create(from.size());
      // Elements of a new block are integer 0 and own nothing, which meets copyFrom's requirement.
      // Nested arrays recurse, element 0 brings the count along, and references in the array still
      // point to their old targets.
      for (std::size_t i = 0; i < from.size(); ++i) value_.block->at(i).copyFrom(from.at(i));
      break;
    }
    default:
      value_ = source.value_;
  }
}

TResult TResult::null() {
  TResult value;
  value.type_ = kNull;
  return value;
}

TResult TResult::boolean(bool value) {
  TResult result;
  result.type_ = kBoolean;
  result.value_.integer = 0;
  result.value_.word = value ? 1 : 0;
  return result;
}

TResult TResult::integer(std::int64_t value) {
  TResult result;
  result.value_.integer = value;
  return result;
}

TResult TResult::real(double value) {
  TResult result;
  result.type_ = kReal;
  result.value_.real = value;
  return result;
}

TResult TResult::text(std::u16string_view value) {
  TResult result;
  result.setString(value);
  return result;
}

TResult TResult::newArray(std::uint32_t n) {
  TResult result;
  result.type_ = kArray;
  // Widened before adding 1, so the largest 32-bit n does not wrap to 0. The other elements are
  // integer 0 by default.
  result.value_.block = FdlBlock::create(std::size_t{n} + 1);
  result.value_.block->at(0).value_.integer = n;
  return result;
}

// The index is not checked against the block's size, here or in target(); the caller must pass a
// valid one.
TResult TResult::referenceTo(FdlBlock& block, std::uint32_t index) {
  TResult result;
  result.type_ = kReference;
  result.index_ = index;
  result.value_.block = &block;
  block.retain();
  return result;
}

int TResult::assign(const TResult& source) {
  if (&source == this) return 0;
  // Refuses 0 as well as codes above 6, such as the 7 that read can leave behind.
  if (source.type_ != kNull && (source.type_ < kBoolean || source.type_ > kArray)) return kFdlTypeMismatch;
  // Copied first: the source may live inside what this value owns.
  TResult copy(source);
  *this = std::move(copy);
  return 0;
}

void TResult::setString(std::u16string_view value) {
  // Built before clear, because the view may look into this value's own text. Without a NUL, find
  // returns npos and substr takes everything.
  auto* text = new std::u16string(value.substr(0, value.find(u'\0')));
  clear();
  type_ = kText;
  value_.text = text;
}

void TResult::clear() {
  switch (type_) {
    case kText:
      delete value_.text;
      break;
    case kReference:
      if (value_.block) value_.block->release();
      break;
    case kArray:
      // Kills the block whatever references still hold it; those are dead from here on.
      if (value_.block) value_.block->kill();
      break;
  }
  type_ = kInteger;
  index_ = 0;
  value_.integer = 0;
}

// Access

TResult* TResult::target() const {
  // The alive test must come first: a dead block has no elements left to index.
  return value_.block && value_.block->alive() ? &value_.block->at(index_) : nullptr;
}

std::uint32_t TResult::arrayCount() const {
  return static_cast<std::uint32_t>(value_.block->at(0).integerValue());
}

TResult& TResult::item(std::uint32_t index) { return value_.block->at(std::size_t{index} + 1); }

// Conversions

namespace fdl {

std::int64_t truncatedToInt64(double value) {
  // 2^63 is the first double beyond the range; NaN fails both tests.
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<std::int64_t>(value);
}

// 4294967301.5 is cut to 4294967301, whose low half is 5; 2147483648 has only the sign bit set in
// its low half and gives -2147483648. INT64_MIN, which stands for NaN and overflow, has a low half
// of 0.
std::int64_t truncatedLow32(double value) {
  const std::int64_t whole = truncatedToInt64(value);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

std::u16string formatReal(double value) { return win::format(u"%lg", value); }

}  // namespace fdl

int TResult::toDouble() {
  switch (type_) {
    case kReal:
      return 0;
    case kInteger:
      value_.real = static_cast<double>(value_.integer);
      break;
    case kBoolean:
      value_.real = static_cast<double>(value_.word);
      // A word read from a stream is kept as it is, so a 5 becomes 5.0 here, not 1.
      break;
    case kText: {
      // The number is taken before the text is deleted, and the union is overwritten only after
      // that.
      const double value = win::wcstod(value_.text->c_str(), nullptr);
      delete value_.text;
      value_.real = value;
      break;
    }
    default:
      // Leaves before type_ is set, so a refused value stays whole.
      return kFdlTypeMismatch;
  }
  type_ = kReal;
  return 0;
}

int TResult::toInteger() {
  switch (type_) {
    case kInteger:
      return 0;
    case kReal:
      value_.integer = fdl::truncatedLow32(value_.real);
      break;
    case kBoolean:
      value_.integer = value_.word;
      break;
    case kText: {
      // Saturates at the limits of the 32-bit LONG, unlike the real branch, which drops the high
      // bits.
      const LONG value = win::wcstol(value_.text->c_str(), nullptr, 10);
      delete value_.text;
      value_.integer = value;
      break;
    }
    default:
      return kFdlTypeMismatch;
  }
  type_ = kInteger;
  return 0;
}

int TResult::toString() {
  switch (type_) {
    case kText:
      return 0;
    case kBoolean:
      setString(value_.word ? u"TRUE" : u"FALSE");
      return 0;
    case kInteger:
      // The formatted string is complete before setString clears the integer it came from.
      setString(win::format(u"%I64d", value_.integer));
      return 0;
    case kReal:
      setString(fdl::formatReal(value_.real));
      return 0;
    default:
      return kFdlTypeMismatch;
  }
}

// Persistent form

int TResult::write(FdlWriter& out) const {
  out.putU32(static_cast<std::uint32_t>(type_));
  switch (type_) {
    case kBoolean:
      out.putU32(static_cast<std::uint32_t>(value_.word));
      return 8;
    case kInteger:
    case kReal:
      // For a real this passes on the double's own bits, as both share the union's eight bytes.
      out.putU64(static_cast<std::uint64_t>(value_.integer));
      return 12;
    case kText:
      // The length is in bytes: "abc" writes 6, and the call returns 8 + 6 = 14.
      out.putU32(static_cast<std::uint32_t>(2 * value_.text->size()));
      out.putUnits(*value_.text);
      return static_cast<int>(8 + 2 * value_.text->size());
    default:
      // The type word is already in the stream at this point.
      return -1;
  }
}

int TResult::read(FdlReader& in) {
  std::uint32_t type;
  // A stream that ends inside the type word leaves the old value alone. Any later shortage comes
  // after clear and leaves the integer 0.
  if (!in.getU32(type)) return -1;
  clear();
  switch (static_cast<std::int32_t>(type)) {
    case kBoolean: {
      std::uint32_t word;
      if (!in.getU32(word)) return -1;
      type_ = kBoolean;
      value_.word = static_cast<std::int32_t>(word);
      return 8;
    }
    case kInteger:
    case kReal: {
      std::uint64_t bits;
      if (!in.getU64(bits)) return -1;
      type_ = static_cast<std::int32_t>(type);
      value_.integer = static_cast<std::int64_t>(bits);
      return 12;
    }
    case kText: {
      // The whole length is checked before any character is taken, so a cut text consumes none. A
      // length of 3 takes one character, skips one byte and returns 11.
      std::uint32_t length;
      std::u16string units;
      // An odd last byte is read and belongs to no character.
      if (!in.getU32(length) || !in.holds(length, 1) || !in.getUnits(units, length / 2) || !in.skip(length % 2))
        return -1;
      setString(units);
      // Counts the bytes consumed, even if setString has cut the text at a NUL.
      return static_cast<int>(8 + length);
    }
    default:
      // Reference and array codes keep no storage: nothing to point to.
      type_ = static_cast<std::int32_t>(type);
      value_.block = nullptr;
      return -1;
  }
}

// TResult: the one value type of the formula language. A value is null, a
// boolean (a 32-bit word, 0 false), a signed 64-bit integer, a double, a
// text (owned UTF-16, ending at its first NUL), a reference to another
// value, or an array (owned; item 0 of its block holds the item count n as
// an integer, items 1..n the values). A new value is the integer 0.
// Assigning copies texts and whole arrays; a reference copies only where it
// points.
//
// Persistent form (little-endian, no padding):
//   type     u32, the signed type code           every type
//   word     4 bytes                             boolean
//   value    8 bytes, two's complement or IEEE   integer, real
//   length   u32 L, bytes (2 x characters)       text
//   chars    L bytes of UTF-16LE, no terminator  text
// Null, reference and array write the type word alone (and say -1).
//   integer -1:    02 00 00 00 FF FF FF FF FF FF FF FF
//   empty text:    04 00 00 00 00 00 00 00
//   null:          FF FF FF FF
//
// References point into a FdlBlock, the storage of array items, procedure
// locals and globals. A reference holds its block weakly: when the block's
// owner lets it go (the array is replaced or freed, the procedure returns,
// the program is cleared) its values die at once, and the reference is then
// dead (target() is null) instead of pointing at freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

class FdlWriter;
class FdlReader;
class FdlBlock;

class TResult {
 public:
  enum Type : std::int32_t {
    kNull = -1,
    kBoolean = 1,
    kInteger = 2,
    kReal = 3,
    kText = 4,
    kReference = 5,
    kArray = 6,
  };

  TResult() = default;
  TResult(const TResult& other);
  TResult(TResult&& other) noexcept;
  TResult& operator=(const TResult& other);
  TResult& operator=(TResult&& other) noexcept;
  ~TResult() { clear(); }

  static TResult null();
  static TResult boolean(bool value);
  static TResult integer(std::int64_t value);
  static TResult real(double value);
  static TResult text(std::u16string_view value);
  // An array of n items, each the integer 0.
  static TResult newArray(std::uint32_t n);
  // A reference to value `index` of the block.
  static TResult referenceTo(FdlBlock& block, std::uint32_t index);

  // 0, or 14 for a source whose type code is none of the above.
  int assign(const TResult& source);
  // Up to the first NUL.
  void setString(std::u16string_view value);
  // Frees what the value owns; a reference lets its target be. Then the
  // value is the integer 0.
  void clear();

  // In place; 0, or 14 when this type does not convert (the value stays).
  int toDouble();
  int toInteger();
  int toString();

  // The bytes written or read, or -1 (see the layout above). read takes a
  // fresh value; a type word other than 1 to 4 leaves that type code with
  // no value, and a short read gives -1.
  int write(FdlWriter& out) const;
  int read(FdlReader& in);

  std::int32_t type() const { return type_; }
  bool isNull() const { return type_ == kNull; }
  bool isBoolean() const { return type_ == kBoolean; }
  bool isInteger() const { return type_ == kInteger; }
  bool isReal() const { return type_ == kReal; }
  bool isText() const { return type_ == kText; }
  bool isReference() const { return type_ == kReference; }
  bool isArray() const { return type_ == kArray; }

  // REQUIRES: the value is of the type read.
  std::int32_t word() const { return value_.word; }
  std::int64_t integerValue() const { return value_.integer; }
  double realValue() const { return value_.real; }
  const std::u16string& textValue() const { return *value_.text; }
  // Null when the reference's storage is gone.
  TResult* target() const;
  // The block a reference points into, and the index in it.
  const FdlBlock* referenceBlock() const { return value_.block; }
  std::uint32_t arrayCount() const;
  // Items count from 0 here: item(0) is the first (block element 1).
  TResult& item(std::uint32_t index);
  FdlBlock& arrayBlock() { return *value_.block; }

 private:
  void copyFrom(const TResult& source);
  void moveFrom(TResult& source) noexcept;

  std::int32_t type_ = kInteger;
  std::uint32_t index_ = 0;  // of a reference's target in its block
  union {
    std::int32_t word;
    std::int64_t integer = 0;
    double real;
    std::u16string* text;
    FdlBlock* block;  // an array's own, or the one a reference points into
  } value_;
};

// A block of values that references may point into. Its owner kills it;
// references retain and release it.
class FdlBlock {
 public:
  static FdlBlock* create(std::size_t count);
  FdlBlock(const FdlBlock&) = delete;
  FdlBlock& operator=(const FdlBlock&) = delete;

  // The owner lets go: the values are destroyed now, the block when no
  // reference holds it any more.
  void kill();
  void retain() { ++holders_; }
  void release();

  bool alive() const { return alive_; }
  std::size_t size() const { return values_.size(); }
  TResult& at(std::size_t index) { return values_[index]; }
  // Whether a value of this block, or of an array held in it at any depth,
  // is the storage of the reference.
  bool holdsTargetOf(const TResult& reference) const;

 private:
  explicit FdlBlock(std::size_t count) : values_(count) {}
  ~FdlBlock() = default;

  std::uint32_t holders_ = 0;  // references, not the owner
  bool alive_ = true;
  std::vector<TResult> values_;
};

// Sole owner of a block (a procedure's locals, a global's storage).
class FdlBlockOwner {
 public:
  FdlBlockOwner() = default;
  explicit FdlBlockOwner(std::size_t count) : block_(FdlBlock::create(count)) {}
  FdlBlockOwner(FdlBlockOwner&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  FdlBlockOwner& operator=(FdlBlockOwner&& other) noexcept;
  ~FdlBlockOwner() { reset(); }

  void reset();
  FdlBlock& operator*() const { return *block_; }
  FdlBlock* operator->() const { return block_; }
  FdlBlock* get() const { return block_; }

 private:
  FdlBlock* block_ = nullptr;
};

namespace fdl {
// The low 32 bits of a double cut toward zero, sign-extended: the
// conversion of toInteger and "int". NaN and values beyond the 64-bit range
// give 0, the low half of the runtime's "integer indefinite".
std::int64_t truncatedLow32(double value);
// A double cut toward zero to 64 bits; NaN and values beyond the range give
// the "integer indefinite", INT64_MIN, as the runtime's conversion does.
std::int64_t truncatedToInt64(double value);
// "%lg" as the platform's runtime writes it (three-digit exponents).
std::u16string formatReal(double value);
}  // namespace fdl

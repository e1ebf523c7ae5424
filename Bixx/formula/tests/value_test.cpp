// Formula values: conversions, copies, references and the persistent form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/tests/fendel.h"
#include "Bixx/formula/value.h"
#include "Bixx/formula/value_stream.h"

using fendel_test::describe;

namespace {

// Passing null for written drops the returned count; the bytes come back either way, even when
// write returns -1.
std::vector<std::uint8_t> bytesOf(const TResult& value, int* written = nullptr) {
  FdlWriter out;
  const int n = value.write(out);
  if (written) *written = n;
  return out.bytes();
}

}  // namespace

// Pairs each value with its exact bytes and the count write returns, then reads those bytes back
// and writes them again. For the two characters of the second text the length word is 4, since it
// counts bytes, and the total is 4 + 4 + 4 = 12.
TEST(FormulaValue, PersistentFormBytes) {
  struct Case {
    TResult value;
    std::vector<std::uint8_t> bytes;
    int written;
  } cases[] = {
      {TResult::text(u""), {4, 0, 0, 0, 0, 0, 0, 0}, 8},
      {TResult::text(u"a\u00e9"), {4, 0, 0, 0, 4, 0, 0, 0, 'a', 0, 0xE9, 0}, 12},
      {TResult::integer(-1), {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 12},
      {TResult::real(0.1), {3, 0, 0, 0, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}, 12},
      {TResult::boolean(true), {1, 0, 0, 0, 1, 0, 0, 0}, 8},
      {TResult::null(), {0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {TResult::newArray(2), {6, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    int written;
    EXPECT_EQ(bytesOf(c.value, &written), c.bytes) << describe(c.value);
    EXPECT_EQ(written, c.written) << describe(c.value);
    // The array stops here: read would leave its type code without a block, and describe has items
    // to walk. Null goes on although its count is also -1, because its type word alone restores
    // it.
    if (c.written < 0 && !c.value.isNull()) continue;
    FdlReader in(c.bytes.data(), c.bytes.size());
    // Starts from a text so that read has to free and replace old content, not just fill a new
    // value.
    TResult back = TResult::text(u"old");
    EXPECT_EQ(back.read(in), c.written);
    EXPECT_EQ(describe(back), describe(c.value));
    EXPECT_EQ(bytesOf(back), c.bytes) << "the same 4 or 8 bytes";
  }
}

// Covers input that ends early, a text length that is not a whole number of characters, and a type
// code outside the enum.
TEST(FormulaValue, ReadingCutOddAndUnknownForms) {
  const std::vector<std::uint8_t> text = bytesOf(TResult::text(u"abc"));
  // The form of "abc" is 4 + 4 + 6 = 14 bytes, so the cuts run from 0 to 13: below 4 the type word
  // fails, from 4 to 7 the length, from 8 on the characters.
  for (std::size_t cut = 0; cut < text.size(); ++cut) {
    FdlReader in(text.data(), cut);
    TResult value;
    EXPECT_EQ(value.read(in), -1) << "cut at " << cut;
    EXPECT_FALSE(value.isText());
  }
  // An odd length: its last byte belongs to no character.
  const std::vector<std::uint8_t> odd = {4, 0, 0, 0, 3, 0, 0, 0, 'x', 0, 'y', 2, 0, 0, 0};
  FdlReader in(odd.data(), odd.size());
  TResult value;
  // Eleven is 8 bytes of type and length plus the 3 that the length announces: one whole character
  // and one byte over.
  EXPECT_EQ(value.read(in), 11);
  EXPECT_EQ(describe(value), "text 'x'");
  std::uint32_t next;
  // Had the odd byte been left in the stream, this word would start at 'y' and every later field
  // would be shifted by one byte.
  ASSERT_TRUE(in.getU32(next));
  EXPECT_EQ(next, 2u) << "the odd byte was read";

  const std::vector<std::uint8_t> unknown = {7, 0, 0, 0, 1, 2, 3, 4};
  FdlReader unknownIn(unknown.data(), unknown.size());
  EXPECT_EQ(value.read(unknownIn), -1);
  EXPECT_EQ(value.type(), 7) << "keeps the type code, with no value";
  // Assignment checks the type code before it copies, so a code left behind by a failed read does
  // not spread to other values.
  EXPECT_EQ(TResult().assign(value), kFdlTypeMismatch);
}

TEST(FormulaValue, ToStringToIntegerToDouble) {
  struct Case {
    TResult value;
    // A pointer to member lets one table drive all three conversions.
    int (TResult::*convert)();
    std::string expected;
  } cases[] = {
      {TResult::real(1e20), &TResult::toString, "text '1e+020'"},
      {TResult::real(0.5), &TResult::toString, "text '0.5'"},
      {TResult::real(1234567), &TResult::toString, "text '1.23457e+006'"},
      {TResult::real(1e-5), &TResult::toString, "text '1e-005'"},
      {TResult::real(std::numeric_limits<double>::infinity()), &TResult::toString, "text 'inf'"},
      {TResult::real(std::nan("")), &TResult::toString, "text 'nan'"},
      {TResult::integer(-42), &TResult::toString, "text '-42'"},
      {TResult::integer(INT64_MIN), &TResult::toString, "text '-9223372036854775808'"},
      {TResult::boolean(true), &TResult::toString, "text 'TRUE'"},
      {TResult::boolean(false), &TResult::toString, "text 'FALSE'"},
      {TResult::text(u"12abc"), &TResult::toInteger, "integer 12"},
      {TResult::text(u"abc"), &TResult::toInteger, "integer 0"},
      {TResult::text(u""), &TResult::toInteger, "integer 0"},
      {TResult::text(u" -7"), &TResult::toInteger, "integer -7"},
      {TResult::text(u"99999999999"), &TResult::toInteger, "integer 2147483647"},
      {TResult::text(u"-99999999999"), &TResult::toInteger, "integer -2147483648"},
      {TResult::real(4294967296.0 + 5.5), &TResult::toInteger, "integer 5"},
      {TResult::real(2147483648.0), &TResult::toInteger, "integer -2147483648"},
      {TResult::real(-3.9), &TResult::toInteger, "integer -3"},
      {TResult::real(std::nan("")), &TResult::toInteger, "integer 0"},
      {TResult::real(1e300), &TResult::toInteger, "integer 0"},
      {TResult::boolean(true), &TResult::toInteger, "integer 1"},
      {TResult::text(u""), &TResult::toDouble, "real 0"},
      {TResult::text(u"2.5e1x"), &TResult::toDouble, "real 25"},
      {TResult::text(u"1e400"), &TResult::toDouble, "real inf"},
      {TResult::text(u"nan"), &TResult::toDouble, "real nan"},
      {TResult::integer(INT64_MAX), &TResult::toDouble, "real 9.22337e+018"},
      {TResult::boolean(true), &TResult::toDouble, "real 1"},
  };
  // The rows are taken by non-const reference because a conversion changes its value in place; the
  // description is taken first so that a failure can name the input.
  for (Case& c : cases) {
    const std::string before = describe(c.value);
    EXPECT_EQ((c.value.*c.convert)(), 0) << before;
    EXPECT_EQ(describe(c.value), c.expected) << before;
  }
}

// Arrays, nulls and references convert to nothing. Each must return the mismatch code and keep its
// type and content.
TEST(FormulaValue, ConversionsRefusedLeaveTheValue) {
  for (int (TResult::*convert)() : {&TResult::toString, &TResult::toInteger, &TResult::toDouble}) {
    TResult array = TResult::newArray(2);
    array.item(1) = TResult::text(u"x");
    TResult null = TResult::null();
    TResult variable = TResult::integer(5);
    // Declared before the reference, so it is destroyed after it.
    FdlBlockOwner storage(1);
    TResult reference = TResult::referenceTo(*storage, 0);
    EXPECT_EQ((array.*convert)(), kFdlTypeMismatch);
    EXPECT_EQ(describe(array), "array (integer 0, text 'x')");
    EXPECT_EQ((null.*convert)(), kFdlTypeMismatch);
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ((reference.*convert)(), kFdlTypeMismatch);
    EXPECT_TRUE(reference.isReference());
  }
}

// Changes a copy at two depths and checks the source, then assigns a value from itself and from
// its own item, and last copies a reference.
TEST(FormulaValue, CopiesAreDeepAndReferencesShallow) {
  TResult source = TResult::newArray(2);
  source.item(0) = TResult::newArray(1);
  source.item(1) = TResult::text(u"a");
  TResult copy;
  EXPECT_EQ(copy.assign(source), 0);
  // Reaches an item of the nested array; if only the outer block had been copied, the source would
  // show 9 as well.
  copy.item(0).item(0) = TResult::integer(9);
  copy.item(1).setString(u"b");
  EXPECT_EQ(describe(source), "array (array (integer 0), text 'a')");
  EXPECT_EQ(describe(copy), "array (array (integer 9), text 'b')");

  EXPECT_EQ(source.assign(source), 0) << "itself: nothing happens";
  EXPECT_EQ(describe(source), "array (array (integer 0), text 'a')");
  // Replacing the array kills the block in which the item being assigned lives, so this passes
  // only if assign copies the item first.
  EXPECT_EQ(source.assign(source.item(1)), 0) << "from inside what it owns";
  EXPECT_EQ(describe(source), "text 'a'");

  FdlBlockOwner storage(1);
  storage->at(0) = TResult::text(u"kept");
  TResult reference = TResult::referenceTo(*storage, 0);
  // The copy retains the same block, so clearing the first reference below takes away one hold and
  // leaves this one usable.
  TResult second = reference;
  reference.clear();
  EXPECT_EQ(describe(storage->at(0)), "text 'kept'") << "clearing a reference leaves its target";
  EXPECT_EQ(describe(second), "reference to text 'kept'");
}

// Ends the life of an array's block and of a plain block while references to both remain.
TEST(FormulaValue, ReferencesDieWithTheirStorage) {
  TResult array = TResult::newArray(3);
  // Block element 2 is the array's second item, as element 0 holds the count.
  TResult item = TResult::referenceTo(array.arrayBlock(), 2);
  // Held by pointer so that the test can destroy the owner before the reference `local` goes out
  // of scope.
  auto storage = std::make_unique<FdlBlockOwner>(1);
  TResult local = TResult::referenceTo(**storage, 0);
  (*storage)->at(0) = std::move(item);  // a reference kept in the storage it outlives

  array = TResult::integer(1);
  EXPECT_EQ((*storage)->at(0).target(), nullptr) << "the array was replaced";
  // Destroys the stored reference too, which was the last hold on the dead array block and so
  // frees it. The block behind `local` loses its values but stays allocated while `local` holds
  // it.
  storage.reset();
  EXPECT_EQ(local.target(), nullptr);
  EXPECT_EQ(describe(local), "dead reference");
  // Copying a dead reference retains the dead block as well, and the copy is dead from the start.
  TResult copied = local;
  EXPECT_EQ(copied.target(), nullptr);
}

TEST(FormulaValue, ArraysAndTextsFromTheirMakers) {
  EXPECT_EQ(describe(TResult::newArray(0)), "array ()");
  TResult array = TResult::newArray(3);
  EXPECT_EQ(array.arrayCount(), 3u);
  EXPECT_EQ(describe(array.arrayBlock().at(0)), "integer 3") << "element 0 holds the count";
  EXPECT_EQ(describe(TResult()), "integer 0");
  // The explicit length 5 carries the NUL and the letters after it into the string; without it the
  // constructor itself would stop at "ab".
  EXPECT_EQ(describe(TResult::text(std::u16string(u"ab\0cd", 5))), "text 'ab'") << "a text ends at its NUL";
}

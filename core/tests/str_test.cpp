/*
 * Checks str_t, a UTF-16 string whose copies share one reference-counted text until one of them is
 * changed. Equal c_str pointers are taken as proof of sharing, and different ones as proof of a
 * deep copy. A buffer obtained from getBuffer suspends sharing and the kept length until
 * releaseBuffer is called. The tests also cover growth, search, editing, the cached narrow and
 * BSTR forms, string resources and a replaceable allocator.
 */
#include "core/str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/int_to_string.h"
#include "core/tests/test_text.h"
#include "platform/win/bstr.h"
#include "platform/win/resources.h"

using decore::str_t;

TEST(StrEmptiness, NullAndEmptyTextsHaveNoRepresentation) {
  for (const str_t& s : {str_t(), str_t(static_cast<const char*>(nullptr)), str_t(""),
                         str_t(static_cast<const WCHAR*>(nullptr)), str_t(u"")}) {
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.capacity(), 0u);
    str_t copy(s);
    // A text without a representation still has to give a readable, terminated pointer.
    EXPECT_EQ(std::u16string(copy.c_str()), u"") << "c_str is never null";
  }
}

TEST(StrCopyOnWrite, CopiesShareUntilOneIsWritten) {
  str_t a(u"hello");
  str_t b(a);
  EXPECT_EQ(a.c_str(), b.c_str());
  // The edit must separate b from the shared text before it writes, or a would change too.
  b.makeUpper();
  EXPECT_EQ(a, u"hello");
  EXPECT_EQ(b, u"HELLO");
  str_t c(a);
  c += u'!';
  EXPECT_EQ(a, u"hello");
  EXPECT_EQ(c, u"hello!");
}

TEST(StrCopyOnWrite, HandedOutBufferIsNeverSeenThroughACopy) {
  str_t s(u"abc");
  // From here on the caller may write at any moment, so a copy made now has to be deep. After
  // releaseBuffer copies share again.
  WCHAR* buffer = s.getBuffer();
  str_t deep(s);
  EXPECT_NE(deep.c_str(), s.c_str());
  buffer[0] = u'x';
  EXPECT_EQ(deep, u"abc");
  EXPECT_EQ(s, u"xbc");
  s.releaseBuffer();
  str_t shared(s);
  EXPECT_EQ(shared.c_str(), s.c_str());
}

TEST(StrCopyOnWrite, CountIsAtomicAcrossThreads) {
  str_t original(u"shared text");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&original] {
      for (int i = 0; i < 20000; ++i) {
        // Each thread makes and drops 40000 copies of one text. A lost count update could free the
        // text while it is in use.
        str_t copy(original);
        str_t another = copy;
        ASSERT_EQ(another.length(), 11u);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // The original still holds the text, so this edit has to copy it. A count that had drifted too
  // low would let it write in place.
  str_t last(original);
  last.makeUpper();
  EXPECT_EQ(original, u"shared text");
}

TEST(StrGrowth, CapacityIsExactlyWhatWasAskedFor) {
  str_t s(u"abc");
  EXPECT_EQ(s.capacity(), 3u);
  // Growth leaves no slack, so code that appends many characters should call reserve first. A
  // smaller reserve does not shrink the capacity.
  s += u'd';
  EXPECT_EQ(s.capacity(), 4u);
  s.reserve(10);
  EXPECT_EQ(s.capacity(), 10u);
  s.reserve(2);
  EXPECT_EQ(s.capacity(), 10u);
}

// The length is kept in the representation: every way the text changes must
// leave the count of characters before the terminator.
TEST(StrLength, FollowsEveryChangeOfTheText) {
  str_t s(u"abcdef");
  EXPECT_EQ(s.length(), 6u);
  WCHAR* buffer = s.getBuffer();
  buffer[2] = 0;
  EXPECT_EQ(s.length(), 2u) << "counted while the buffer is handed out";
  buffer[2] = u'c';
  EXPECT_EQ(s.length(), 6u);
  buffer[4] = 0;
  // Releasing fixes the length at the first terminator: with a zero at index 4, "abcdef" becomes
  // "abcd".
  s.releaseBuffer();
  EXPECT_EQ(s.length(), 4u);
  EXPECT_EQ(str_t(s).length(), 4u) << "a copy shares the kept length";

  // The zero at index 1 leaves "a", which makeUpper turns into "A". The append below must continue
  // from there and not from the earlier length of 4.
  s.getBuffer()[1] = 0;
  s.makeUpper();
  EXPECT_EQ(s.length(), 1u) << "an edit of a handed-out buffer keeps counting";
  s.releaseBuffer();
  s += u"xyz";
  EXPECT_EQ(s, u"Axyz");
  EXPECT_EQ(s.length(), 4u);
  s.reserve(20);
  EXPECT_EQ(s.length(), 4u);
  s.clear();
  EXPECT_EQ(s.length(), 0u);
  s += u'q';
  EXPECT_EQ(s.length(), 1u);

  str_t t(u"abab");
  t.replace(str_t(u"ab"), str_t(u"x"));
  EXPECT_EQ(t.length(), 2u);
  t.replace(u'x', u'y');
  EXPECT_EQ(t.length(), 2u);
  str_t empty;
  EXPECT_EQ(empty.c_str()[0], 0);
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(str_t().format("%s-%d", "n", 42).length(), 4u);
}

TEST(StrAppend, AppendingAStringToItselfDoublesIt) {
  str_t s(u"ab");
  // The appended text lies in the very buffer that has to grow, so it must stay readable until it
  // has been copied.
  s += s;
  EXPECT_EQ(s, u"abab");
  str_t t(u"xy");
  t += t.c_str();
  EXPECT_EQ(t, u"xyxy");
}

TEST(StrAssign, FromTextInsideItself) {
  str_t s(u"abcdef");
  // The source points into the string's own text, which therefore must not be released or
  // overwritten before it is read.
  s = s.c_str() + 2;
  EXPECT_EQ(s, u"cdef");
}

TEST(StrCompare, EdgeCases) {
  struct Case {
    const WCHAR* self;
    const WCHAR* other;  // nullptr: a null argument
    bool caseSensitive;
    int sign;
  } cases[] = {
      {u"", nullptr, true, 0},   {u"a", nullptr, true, 1},  {u"", u"a", true, -1},
      {u"", u"", true, 0},       {u"B", u"a", true, -1},    {u"a", u"B", true, 1},
      {u"abc", u"ABC", false, 0}, {u"_", u"a", true, -1},   {u"_", u"A", false, -1},
      {u"abc", u"abd", true, -1}, {u"abc", u"ab", true, 1},
  };
  // A null argument counts as empty. Ignoring case compares lower-case forms: "_" (0x5F) sorts
  // before "a" (0x61), although it lies above "A" (0x41).
  for (const Case& c : cases) {
    str_t s(c.self);
    int result = s.compare(c.other, c.caseSensitive);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << decore::toUtf8(c.self);
  }
  EXPECT_EQ(str_t().compare(str_t()), 0);
  EXPECT_EQ(str_t(u"a").compare(str_t()), 1);
  EXPECT_EQ(str_t().compare(str_t(u"a")), -1);
  EXPECT_TRUE(str_t("abc") == "abc");
  EXPECT_TRUE(str_t(u"B") < str_t(u"a"));
  EXPECT_TRUE(str_t(u"abc").equals(u"ABC", false));
}

TEST(StrSearch, FindsAndNotFounds) {
  str_t s(u"abcabc");
  EXPECT_EQ(s.find(u"bc"), 1);
  EXPECT_EQ(s.find(u"bc", 2), 4);
  EXPECT_EQ(s.find("ca"), 2);
  EXPECT_EQ(s.find(str_t(u"x")), -1);
  // An empty or null search text is reported as not found, not as a match at 0.
  EXPECT_EQ(s.find(u""), -1);
  EXPECT_EQ(s.find(static_cast<const WCHAR*>(nullptr)), -1);
  EXPECT_EQ(str_t().find(u"a"), -1);
  EXPECT_EQ(s.find(u'c'), 2);
  EXPECT_EQ(s.find('c', 3), 5);
  EXPECT_EQ(s.rfind(u'a'), 3);
  EXPECT_EQ(s.rfind('z'), -1);
  EXPECT_EQ(str_t().rfind(u'a'), -1);
  // A CR LF pair wins over a lone LF that comes earlier: the LF is at 1, yet the result is 3.
  // Without such a pair the lone LF is taken.
  EXPECT_EQ(str_t(u"a\nb\r\n").findLineBreak(0), 3);
  EXPECT_EQ(str_t(u"a\nb").findLineBreak(0), 1);
  int position = 42;
  // A failed search leaves the position as it was, so callers must go by the returned bool.
  EXPECT_FALSE(s.find(position, u"zz"));
  EXPECT_EQ(position, 42);
  EXPECT_TRUE(s.find(position, u"ca", 0));
  EXPECT_EQ(position, 2);
}

TEST(StrSubstrings, Bounds) {
  str_t abc(u"abc");
  // A count of -1 means up to the end. Counts that are too large are cut off, and a start beyond
  // the end gives an empty text.
  EXPECT_EQ(abc.mid(0, -1).c_str(), abc.c_str()) << "whole mid shares";
  EXPECT_TRUE(abc.mid(5, 2).isEmpty());
  EXPECT_EQ(abc.mid(1, 10), u"bc");
  EXPECT_EQ(abc.mid(1, 1), u"b");
  EXPECT_EQ(abc.right(10).c_str(), abc.c_str());
  EXPECT_EQ(abc.right(2), u"bc");
  EXPECT_EQ(abc.left(2), u"ab");
  // The argument is a set of characters, so their order does not matter.
  EXPECT_EQ(abc.spanIncluding(u"ba"), u"ab");
  EXPECT_TRUE(abc.spanIncluding(u"x").isEmpty());
  EXPECT_EQ(abc.spanExcluding(u"c"), u"ab");
}

TEST(StrEdits, TrimReplaceAndCase) {
  EXPECT_TRUE(str_t(u"   \t ").trimLeft().isEmpty());
  EXPECT_TRUE(str_t(u"   \t ").trimRight().isEmpty());
  EXPECT_EQ(str_t(u"  ab c \r\n").trimLeft().trimRight(), u"ab c");
  EXPECT_EQ(str_t(u"\u00e9 ").trimRight(), u"\u00e9") << "a multi-byte character is not blank";

  str_t s(u"abab");
  EXPECT_EQ(s.replace(str_t(u"ab"), str_t(u"xyz")), 2);
  EXPECT_EQ(s, u"xyzxyz");
  // Replacing a text with itself reports 0, although it occurs twice.
  EXPECT_EQ(s.replace(str_t(u"xyz"), str_t(u"xyz")), 0);
  EXPECT_EQ(s.replace(str_t(u"yz"), str_t(u"YZ")), 2);
  EXPECT_EQ(s, u"xYZxYZ");
  EXPECT_EQ(s.replace(str_t(u"q"), str_t(u"long")), 0);
  EXPECT_EQ(s.replace(str_t(), str_t(u"x")), 0) << "an empty old text does not loop";
  EXPECT_EQ(s.replace(u'x', u'-'), 2);
  EXPECT_EQ(s, u"-YZ-YZ");
  str_t aaa(u"aaa");
  EXPECT_EQ(aaa.replace(str_t(u"aa"), str_t(u"b")), 1) << "occurrences never overlap";
  EXPECT_EQ(aaa, u"ba");

  str_t shared(u"MiXed");
  str_t copy(shared);
  shared.makeLower();
  EXPECT_EQ(shared, u"mixed");
  EXPECT_EQ(copy, u"MiXed");
  EXPECT_STREQ(copy.makeUpper().toMultiByte(), "MIXED");
  EXPECT_EQ(str_t(u"abc").makeReverse(), u"cba");
  EXPECT_EQ(str_t(u"\u00e4a").makeUpper(), u"\u00e4A") << "only A-Z and a-z change case";
}

TEST(StrCaches, RefreshedOnlyWhenTheTextChanges) {
  str_t s(u"caf\u00e9");
  EXPECT_STREQ(s.toMultiByte(), "caf\xc3\xa9");
  BSTR first = s.bstr();
  // The BSTR is cached and belongs to the string. It must not be freed by the caller, unlike the
  // one from allocBSTR below.
  EXPECT_EQ(s.bstr(), first);
  EXPECT_EQ(SysStringLen(first), 4u);
  s.makeUpper();
  // The edit must drop the narrow form cached above, or the old lower-case bytes would come back.
  EXPECT_STREQ(s.toMultiByte(), "CAF\xc3\xa9");
  BSTR owned = s.allocBSTR();
  EXPECT_EQ(std::u16string(owned), u"CAF\u00e9");
  SysFreeString(owned);
}

TEST(StrConversions, NonAsciiRoundTripsThroughNarrowAndBstr) {
  const WCHAR text[] = u"\u00e9\u4e2d\U0001F600z";  // a surrogate pair included
  str_t wide(text);
  // The length counts UTF-16 units: the character outside the basic plane takes two, so four
  // characters give 5.
  EXPECT_EQ(wide.length(), 5u);
  str_t back(wide.toMultiByte());
  EXPECT_EQ(back, text);
  BSTR b = wide.allocBSTR();
  EXPECT_EQ(str_t(b), text);
  SysFreeString(b);
  EXPECT_EQ(wide.charAt(4), 'z');
  EXPECT_EQ(wide.charAt(0), 0) << "a character that needs two bytes has no one-byte form";
}

TEST(StrFormat, ReplacesTheOldContent) {
  str_t s(u"old text");
  s.format(u"%s=%d", u"n", -5);
  EXPECT_EQ(s, u"n=-5");
  // In a narrow format %s takes narrow text and %S wide text; in the wide format above %s takes
  // wide text.
  s.format("%s %S", "narrow", u"wide");
  EXPECT_EQ(s, u"narrow wide");
  // The magnitude of INT32_MIN does not fit in a signed 32-bit integer, so simply negating it
  // would overflow.
  EXPECT_EQ(gpzef::intToString(INT32_MIN), u"-2147483648");
  EXPECT_EQ(gpzef::intToString(0), u"0");
}

TEST(StrResources, LoadStringFromATableAndMissingEntries) {
  win::registerStringTable(win::mainModule(), {{101, u"Compress"}, {102, std::u16string(2000, u'x')}});
  str_t s(u"before");
  EXPECT_EQ(s.loadString(101), u"Compress");
  EXPECT_EQ(s.loadString(102).length(), 1023u) << "read through a 1024-character buffer";
  // A missing entry empties the string; the text loaded before is not kept.
  EXPECT_TRUE(s.loadString(999).isEmpty());
  win::unregisterStringTable(win::mainModule());
  EXPECT_TRUE(s.loadString(101).isEmpty());
}

TEST(StrSplit, AtTheFirstSeparator) {
  str_t left(u"L"), right(u"R");
  EXPECT_TRUE(str_t(u"a=b=c").split('=', left, right));
  EXPECT_EQ(left, u"a");
  EXPECT_EQ(right, u"b=c");
  EXPECT_TRUE(str_t(u"key::value").split(u"::", left, right));
  EXPECT_EQ(left, u"key");
  EXPECT_EQ(right, u"value");
  str_t untouchedLeft(u"L"), untouchedRight(u"R");
  // Without a separator both outputs keep their old content.
  EXPECT_FALSE(str_t(u"abc").split(u'=', untouchedLeft, untouchedRight));
  EXPECT_EQ(untouchedLeft, u"L");
  EXPECT_EQ(untouchedRight, u"R");
  str_t self(u"x=y");
  // The string is its own left output, so the right part has to be taken before the text is
  // overwritten.
  EXPECT_TRUE(self.split(u'=', self, right));
  EXPECT_EQ(self, u"x");
  EXPECT_EQ(right, u"y");
}

namespace {
struct CountingAllocator : decore::mem_allocator_t {
  // Counts the blocks handed out and not yet returned; 0 at the end means that each one came back
  // through this allocator.
  int live = 0;
  void* alloc(std::size_t size) override {
    ++live;
    return ::operator new(size);
  }
  void free(void* pointer) override {
    --live;
    ::operator delete(pointer);
  }
};
}  // namespace

TEST(StrAllocator, HookedRepresentationsKeepTheirTableForLife) {
  str_t before(u"made before the hook");
  CountingAllocator hook;
  decore::setStrAllocator(&hook);
  {
    str_t s(u"hooked");
    s.toMultiByte();
    EXPECT_GT(hook.live, 0);
    // The copy shares a text made before the hook was set, so the append has to allocate through
    // the hook without returning the old block to it.
    str_t copy(before);
    copy += u'!';  // deep copy made now goes through the hook
  }
  before += u'?';  // released and regrown through whichever table owns it
  // The hook is a local object, so it must be unset before it goes out of scope. The string
  // "before" is still alive at the check below, so a count of 0 also shows that its regrown text
  // is not in the hook's memory.
  decore::setStrAllocator(nullptr);
  EXPECT_EQ(hook.live, 0);
}

#include "core/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/tests/test_text.h"

using decore::Exception;
using decore::RootException;
using decore::src_location_t;
using decore::str_t;

namespace {
// Counts live exceptions, so that each cause is seen to be released once.
int liveCounted = 0;
struct CountedException : Exception {
  CountedException(const src_location_t& at, const str_t& message) : Exception(at, message, nullptr) { ++liveCounted; }
  CountedException(const CountedException& other) : Exception(other) { ++liveCounted; }
  ~CountedException() override { --liveCounted; }
  RootException* clone() const override { return new CountedException(*this); }
};
}  // namespace

TEST(Exception, FullTextWithAndWithoutCauses) {
  src_location_t inner(u"Compressor\\numlen", 12);
  src_location_t outer(u"sources\\string_utils", 345);
  Exception root(inner, u"root cause", nullptr);
  Exception middle(src_location_t(u"a\\b", 7), u"middle", root.duplicate());
  Exception top(outer, u"top", middle.duplicate());

  EXPECT_EQ(top.getFullText(false), u"top\nFile: sources\\string_utils, line: 345");
  EXPECT_EQ(top.getFullText(true),
            u"top\nFile: sources\\string_utils, line: 345\n"
            u"middle\nFile: a\\b, line: 7\n"
            u"root cause\nFile: Compressor\\numlen, line: 12");
  EXPECT_EQ(top.getLocation().toString(), u"File: sources\\string_utils, line: 345");
}

TEST(Exception, RaiseFormsThrowWithTheLocationAndNoCause) {
  src_location_t at(u"Compressor\\line", 99);
  auto check = [&](auto&& raise, const WCHAR* expected) {
    try {
      raise();
      FAIL() << "raise returned";
    } catch (const RootException& e) {
      EXPECT_EQ(e.getMessage(), expected);
      EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\line");
      EXPECT_EQ(e.getLocation().getLine(), 99);
      EXPECT_EQ(e.getCause(), nullptr);
    }
  };
  const WCHAR* pointer = u"from a pointer";
  check([&] { at.raise(pointer); }, u"from a pointer");
  check([&] { at.raise(str_t(u"from a string")); }, u"from a string");
  check([&] { at.raise(u"from a literal"); }, u"from a literal");
  check([&] { at.raise("Line64Compressor in V2 does not supported"); }, u"Line64Compressor in V2 does not supported");
  check([&] { at.raise(u""); }, u"");
  try {
    at.raise("");
  } catch (const RootException& e) {
    EXPECT_EQ(e.getFullText(true).left(1), u"\n") << "an empty message gives an empty first line";
  }
}

TEST(Exception, IsNotAStdException) {
  bool caughtAsRoot = false;
  try {
    try {
      decore::throwException(src_location_t(u"x", 1), u"m", nullptr);
    } catch (const std::exception&) {
      FAIL() << "caught as std::exception";
    }
  } catch (Exception& e) {
    caughtAsRoot = true;
  }
  EXPECT_TRUE(caughtAsRoot);
}

TEST(Exception, CopiesOwnTheirCausesAndReleaseEachOnce) {
  liveCounted = 0;
  {
    auto* cause = new CountedException(src_location_t(u"c", 1), u"cause");
    Exception first(src_location_t(u"f", 2), u"first", cause);
    Exception second(first);
    EXPECT_NE(second.getCause(), first.getCause());
    EXPECT_EQ(liveCounted, 2);
    Exception third = second;
    third = first;
    EXPECT_EQ(liveCounted, 3);
    try {
      third.raise();
    } catch (const RootException& e) {
      EXPECT_EQ(e.getCause()->getMessage(), u"cause");
    }
    EXPECT_EQ(liveCounted, 3);
    std::unique_ptr<Exception> heap(decore::newException(src_location_t(u"h", 3), u"heap", first.duplicate()));
    EXPECT_EQ(liveCounted, 4);
  }
  EXPECT_EQ(liveCounted, 0);
}

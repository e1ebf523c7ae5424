// The compiler and the loaders never crash: random and mutated program
// texts either compile (and then save and load back to the same bytes) or
// fail with a code; mutated program and library files either load or are
// refused, and what loads runs to a code.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/tests/fendel.h"
#include "Bixx/formula/tests/program_files.h"
#include "platform/win/message_box.h"
#include "platform/win/tests/scratch.h"

using namespace fendel_test;

namespace {

// Besides words and operators the list holds halves of pairs, such as a lone quote or a comment
// opener, so that unclosed strings and comments turn up. It also has numbers past the limits:
// 99999999999999999999 is more than a 64-bit integer holds and 1e999 more than a double does.
constexpr std::u16string_view kTokens[] = {
    u"var", u"proc", u"private", u"if", u"then", u"else", u"while", u"do", u"repeat", u"until", u"for",
    u"uses", u"library", u"null", u"true", u"false", u"not", u"and", u"or", u"x", u"y", u"a", u"f", u"g",
    u"strlen", u"substr", u"call", u"return", u"break", u"continue", u"system", u"main", u"(", u")", u"[",
    u"]", u"{", u"}", u",", u";", u".", u"@", u"&", u":=", u"+", u"-", u"*", u"/", u"=", u"<>", u"<",
    u">", u"<=", u">=", u"//", u"/*", u"*/", u"'", u"\"", u"\r\n", u"\n", u"0", u"1", u"2.5", u"1e3",
    u"99999999999999999999", u"1e999", u"'a'", u"''", u"\"F\"", u"\u00e9t\u00e9", u"\u0663", u"_",
};

// Each of these must compile, as TheProgramLoaderLoadsOrRefuses asserts before it mutates their
// saved files.
constexpr std::u16string_view kPrograms[] = {
    u"var x; { x := 1 + 2 * 3; x }",
    u"proc fact(n); if n < 2 then return(1) else return(n * fact(n - 1)); fact(10)",
    u"var i, s; { s := 0; for (i := 0; i < 5; i := i + 1) s := s + i; s }",
    u"var a; proc set(&item); item := 9; { a := new(2); set(a[1]); a }",
    u"var i; { i := 0; repeat i := i + 1 until i >= 4; while i > 0 do i := i - 1; i }",
    u"proc p; 4; iif(isnull(null), call(@p), substr('abc', 1, 2) + str(1.5))",
    u"private var g; proc f(a, &b); var l; { l := a; b := l; return(b) }; { f(1, g); g }",
};

// Joins 1 to 40 tokens. About one token in three gets no space after it, so neighbours run
// together: x and 1 become the name x1, < and = the operator <=.
std::u16string randomText(std::mt19937& random) {
  std::u16string text;
  for (unsigned n = 1 + random() % 40; n-- > 0;) {
    text += kTokens[random() % std::size(kTokens)];
    if (random() % 3) text += u' ';
  }
  return text;
}

std::u16string mutatedText(std::mt19937& random) {
  std::u16string text(kPrograms[random() % std::size(kPrograms)]);
  // Makes 1 to 4 edits, but stops once erasing has emptied the text, because the position below
  // would then be a remainder by 0.
  for (unsigned n = 1 + random() % 4; n-- > 0 && !text.empty();) {
    const std::size_t at = random() % text.size();
    switch (random() % 3) {
      case 0: text.erase(at, 1 + random() % 3); break;
      case 1: text.insert(at, kTokens[random() % std::size(kTokens)]); break;
      // Gives the characters 32 to 126, the printable ones of ASCII.
      default: text[at] = static_cast<char16_t>(u' ' + random() % 95);
    }
  }
  return text;
}

Bytes mutatedBytes(std::mt19937& random, const Bytes& valid) {
  Bytes bytes = valid;
  switch (random() % 4) {
    case 0:
      // The + 1 lets the length run from 0 to the whole size, so a file may also stay uncut.
      bytes.resize(random() % (bytes.size() + 1));
      break;
    case 1:
      for (unsigned i = random() % 8; i-- > 0;) bytes.push_back(static_cast<std::uint8_t>(random()));
      break;
    case 2:  // a small number where a count or an index may be
      // Picks one whole 32-bit word after the 64-byte header; a file of 68 bytes has exactly one
      // such word, hence the test for that size. The values 0 to 23 take in the cell kinds 1 to 16
      // and some numbers just outside them.
      if (bytes.size() >= 68) setWord(bytes, 64 + 4 * (random() % ((bytes.size() - 64) / 4)), random() % 24);
      break;
  }
  // Flips a single bit up to two times, on top of the change made above. The fourth value of the
  // switch changes nothing, so a file can come through whole. Empty files are left out, as they
  // have no byte to choose.
  if (!bytes.empty())
    for (unsigned i = random() % 3; i-- > 0;) bytes[random() % bytes.size()] ^= std::uint8_t(1 << random() % 8);
  return bytes;
}

class FormulaFuzz : public testing::Test {
 protected:
  std::u16string path(const std::string& name) const { return (dir_ / name).u16string(); }
  win_test::ScratchDirectory dir_;
};

}  // namespace

TEST_F(FormulaFuzz, TheCompilerCompilesOrFails) {
  // The start value is fixed and std::mt19937 gives the same sequence everywhere, so a failure
  // comes back on the next run. Adding a draw anywhere shifts all the texts after it.
  constexpr unsigned kStart = 6131;
  std::mt19937 random(kStart);
  for (int i = 0; i < 20000; ++i) {
    const std::u16string text = i % 2 ? randomText(random) : mutatedText(random);
    TFdlStdComp comp;
    const int code = comp.compileProgram(text);
    ASSERT_TRUE(code >= 0 && code <= kFdlVarOrProcExpected) << "random start " << kStart << ", text " << narrow(text);
    // The position may equal the size, which is where a text that ends too early is reported.
    ASSERT_LE(comp.position(), text.size());
    if (code) {
      ASSERT_EQ(comp.cellCount(), 0u);
      continue;
    }
    // What compiled is saved, loaded, saved again and compared, but not run here, since a random
    // loop need not end.
    ASSERT_EQ(comp.saveExeProgram(path("p.exe")), 0) << narrow(text);
    TFdlStdComp loaded;
    ASSERT_EQ(loaded.loadExeProgram(path("p.exe")), 0) << narrow(text);
    ASSERT_EQ(loaded.saveExeProgram(path("q.exe")), 0);
    ASSERT_EQ(readBytes(dir_ / "q.exe"), readBytes(dir_ / "p.exe")) << narrow(text);
  }
}

TEST_F(FormulaFuzz, TheProgramLoaderLoadsOrRefuses) {
  // Answers message boxes with IDOK, so that a mutated program that raises one does not wait for a
  // user.
  win::setMessageBoxHandler([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  std::vector<Bytes> valid;
  for (std::u16string_view text : kPrograms) {
    TFdlStdComp comp;
    ASSERT_EQ(comp.compileProgram(text), 0) << narrow(text);
    ASSERT_EQ(comp.saveExeProgram(path("valid.exe")), 0);
    valid.push_back(readBytes(dir_ / "valid.exe"));
  }
  constexpr unsigned kStart = 6133;
  std::mt19937 random(kStart);
  int loaded = 0;
  for (int i = 0; i < 4000; ++i) {
    writeBytes(dir_ / "m.exe", mutatedBytes(random, valid[random() % valid.size()]));
    TFdlStdComp comp;
    const int code = comp.loadExeProgram(path("m.exe"));
    ASSERT_TRUE(code == 0 || code == kFdlLoadingProgram) << "random start " << kStart << ", iteration " << i;
    if (code) {
      ASSERT_EQ(comp.cellCount(), 0u);
      continue;
    }
    ++loaded;
    // A mutation can make a loop or a recursion endless, so only programs that endsSurely accepts
    // are run.
    if (endsSurely(comp)) comp.run();
  }
  win::setMessageBoxHandler(nullptr);
  // Guards the test itself: if nearly all mutations were refused, the runs above would hardly be
  // tried.
  EXPECT_GT(loaded, 100) << "mutations that still load, so that their runs are tried";
}

TEST_F(FormulaFuzz, TheLibraryLoaderLoadsOrRefuses) {
  TFdlStdComp writer;
  ASSERT_EQ(writer.compileLibrary(u"library geo; var g; proc f(a, &b); var l; { l := a; b := l }; "
                                  u"proc h; f(g, g); g := 3",
                                  path("valid.lib")),
            0);
  const Bytes valid = readBytes(dir_ / "valid.lib");
  // The text stays the same throughout; the file it names is written anew in each pass, and the
  // compiler loads it while compiling the uses clause.
  const std::u16string text = u"uses \"" + path("m.lib") + u"\"; 1";
  constexpr unsigned kStart = 6134;
  std::mt19937 random(kStart);
  for (int i = 0; i < 4000; ++i) {
    Bytes bytes = valid;
    if (random() % 2) {
      bytes = mutatedBytes(random, valid);
    } else {
      // Unlike mutatedBytes this can hit any aligned word of the file, the header included.
      setWord(bytes, 4 * (random() % (bytes.size() / 4)), random() % 24);
    }
    writeBytes(dir_ / "m.lib", bytes);
    TFdlStdComp comp;
    const int code = comp.compileProgram(text);
    ASSERT_TRUE(code >= 0 && code <= kFdlVarOrProcExpected) << "random start " << kStart << ", iteration " << i;
    if (code) {
      ASSERT_EQ(comp.cellCount(), 0u);
      // A library that fails to load must leave neither cells nor names behind, just the 54
      // built-ins.
      ASSERT_EQ(comp.symbolCount(), 54u);
    } else if (endsSurely(comp)) {
      comp.run();
    }
  }
}

// Compiled programs and libraries saved, loaded and run, and every refusal
// of a file that is cut, corrupted or written by another compiler.
#include <gtest/gtest.h>

#include <string>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/tests/fendel.h"
#include "Bixx/formula/tests/program_files.h"
#include "platform/win/file_io.h"
#include "platform/win/tests/scratch.h"

using namespace fendel_test;

namespace {

// Field values are their names with "!".
class FieldComp : public TFdlStdComp {
 public:
  // The value goes back through the result register and 0 reports success, so "Code" reads as
  // 'Code!'. TFdlStdComp itself answers a field with kFdlUnknownField.
  int resolveField(const std::u16string& name) override {
    resultRegister().setString(name + u"!");
    return 0;
  }
};

// One built-in more than the standard compiler, under the same name.
class WiderComp : public TFdlStdComp {
 public:
  void registerFunctions() override {
    // The standard functions come first so that they keep their rows 0 to 53 and seven takes row
    // 54. Saved programs refer to a built-in by its row, so another order would change what the
    // files mean.
    TFdlStdComp::registerFunctions();
    addFunction(5, u"seven", u"", [](TResult& result, TResult*, TFdlComp&) {
      result = TResult::integer(7);
      return 0;
    });
  }
};

std::u16string quoted(const std::filesystem::path& path) { return u"\"" + path.u16string() + u"\""; }

class FormulaFiles : public testing::Test {
 protected:
  // The compiler takes its paths as UTF-16 text, the helpers that read and write bytes take a
  // filesystem path; path and file give the same place in each form.
  std::u16string path(const std::string& name) const { return (dir_ / name).u16string(); }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }

  // A library and a program that together hold every kind of cell.
  std::u16string writeEveryKindProgram() {
    // The library has to be on disk before the returned program is compiled, as its uses clause
    // loads lib.lib. Calling this again simply writes the same library once more.
    TFdlStdComp libraryCompiler;
    EXPECT_EQ(libraryCompiler.compileLibrary(
                  u"library lib; var libvalue; proc twice(n); n * 2; libvalue := twice(21)", path("lib.lib")),
              0);
    return u"uses " + quoted(file("lib.lib")) +
           u";\r\n"
           u"var g, a;\r\n"
           u"proc add(x, &y); var t; { t := x; y := y + t };\r\n"
           u"proc pick; 5;\r\n"
           u"{\r\n"
           u"  a := new(3);\r\n"
           u"  for (g := 0; g < 3; g := g + 1) a[g] := g * 1.5; // 0, 1.5, 3\r\n"
           u"  while g > 0 do g := g - 1;\r\n"
           u"  repeat g := g + 1 until g = 2;\r\n"
           u"  if g = 2 then add(10, g) else null;\r\n"
           u"  a[0] := \"Code\" + '';\r\n"
           u"  a[1] := call(@pick) + libvalue + g;\r\n"
           u"  a[2] := iif(true, null, 'x');\r\n"
           u"  a\r\n"
           u"}";
  }

  win_test::ScratchDirectory dir_;
};

// How the values come about: the for loop leaves g at 3, the while loop takes it to 0 and the
// repeat loop to 2. add(10, g) then makes it 12 through &y. a[1] is 5 from pick, 42 from libvalue
// and 12 from g, which is 59. FieldComp turns the field into 'Code!', and iif picks null for a[2].
constexpr char kEveryKindResult[] = "array (text 'Code!', integer 59, null)";

// The program «f(1)» with «proc f(a); a;», assembled: the main entry, f's
// entry, the read of a, the call, the constant 1.
std::vector<std::vector<std::uint32_t>> callProgram() {
  // Each row starts with the kind and the position in the text. An entry goes on with its
  // parameters, locals and body; a call with its argument count, the entry cell and the argument
  // cells; a read with its slot, the entry cell and the count of index operands; a constant with
  // its type and its value, here the low and the high half of a 64-bit integer.
  return {
      {1, 4, 0, 0, 3},     // 0 main entry: body 3
      {1, 9, 1, 1, 2},     // 1 f: one parameter, one local, body 2
      {6, 11, 0, 1, 0},    // 2 read slot 0 of f's locals
      {2, 14, 1, 1, 4},    // 3 call f with cell 4
      {3, 13, 2, 1, 0},    // 4 the integer 1
  };
}

// «strlen('ab')»: the main entry, the built-in call (row 46), the text.
std::vector<std::vector<std::uint32_t>> builtinProgram() {
  // The text constant is type 4, then its length in bytes, 4 for two UTF-16 characters, then both
  // characters in one word with 'a' in the low half. Row 46 depends on the order in which the
  // built-ins are registered, so it has to follow any change there.
  return {
      {1, 12, 0, 0, 1},
      {5, 12, 1, 46, 2},
      {3, 11, 4, 4, 'a' | 'b' << 16},
  };
}

}  // namespace

TEST_F(FormulaFiles, EveryKindSavedLoadedAndRunAsCompiled) {
  FieldComp compiled;
  ASSERT_EQ(compiled.compileProgram(writeEveryKindProgram()), 0) << compiled.position();
  ASSERT_EQ(compiled.run(), 0);
  EXPECT_EQ(describe(compiled.resultRegister()), kEveryKindResult);
  // Indexed by the kind itself, 1 to 16, so element 0 goes unused. This check keeps the program
  // honest: a kind missing from it would make the round trip below prove less than its name says.
  bool kinds[17] = {};
  for (std::uint32_t i = 0; i < compiled.cellCount(); ++i) kinds[compiled.cell(i).kind] = true;
  for (int kind = 1; kind <= 16; ++kind) EXPECT_TRUE(kinds[kind]) << "kind " << kind;

  ASSERT_EQ(compiled.saveExeProgram(path("p.exe")), 0);
  FieldComp loaded;
  ASSERT_EQ(loaded.loadExeProgram(path("p.exe")), 0);
  EXPECT_EQ(loaded.cellCount(), compiled.cellCount());
  ASSERT_EQ(loaded.run(), 0);
  EXPECT_EQ(describe(loaded.resultRegister()), kEveryKindResult);
  // Saving what was loaded and comparing the bytes shows that loading loses nothing the file
  // holds.
  ASSERT_EQ(loaded.saveExeProgram(path("again.exe")), 0);
  EXPECT_EQ(readBytes(file("again.exe")), readBytes(file("p.exe"))) << "saved again, byte for byte";
}

// Fixes the layout of the file byte by byte; a change that fails here also makes programs saved
// earlier unreadable or different in meaning.
TEST_F(FormulaFiles, ProgramFileBytes) {
  TFdlStdComp comp;
  ASSERT_EQ(comp.compileProgram(u"1"), 0);
  ASSERT_EQ(comp.saveExeProgram(path("one.exe")), 0);
  Bytes expected;
  // Each character takes two bytes, low byte first. The 15 characters fill 30 bytes, and the zeros
  // added next bring the header to 64.
  for (char c : std::string("Fendel ExeProg ")) expected.insert(expected.end(), {std::uint8_t(c), 0});
  expected.resize(64, 0);
  // The compiler's name starts at byte 32, again two bytes to a character.
  expected[32] = 'v', expected[34] = '4', expected[36] = '.', expected[38] = '1';
  for (std::uint32_t word : {2u, 0u,                // two cells, entry 0
                             1u, 1u, 0u, 0u, 1u,    // entry: position 1, no locals, body 1
                             3u, 1u, 2u, 1u, 0u}) { // the integer 1
    // Words are stored low byte first. Twelve of them after the header make a file of 112 bytes.
    expected.insert(expected.end(), {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                                     std::uint8_t(word >> 24)});
  }
  EXPECT_EQ(readBytes(file("one.exe")), expected);
}

TEST_F(FormulaFiles, NullAndEmptyTextConstantsSurvive) {
  TFdlStdComp comp;
  ASSERT_EQ(comp.compileProgram(u"var a; { a := new(2); a[0] := null; a[1] := ''; a }"), 0);
  ASSERT_EQ(comp.saveExeProgram(path("c.exe")), 0);
  const Bytes bytes = readBytes(file("c.exe"));
  // null is looked for as a word with all bits set, the empty text as type 4 followed by a length
  // of 0. The two must differ in the file, or a[0] and a[1] could not be told apart after loading.
  const Bytes nullWord = {0xFF, 0xFF, 0xFF, 0xFF}, emptyText = {4, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), nullWord.begin(), nullWord.end()), bytes.end());
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), emptyText.begin(), emptyText.end()), bytes.end());
  TFdlStdComp loaded;
  ASSERT_EQ(loaded.loadExeProgram(path("c.exe")), 0);
  ASSERT_EQ(loaded.run(), 0);
  EXPECT_EQ(describe(loaded.resultRegister()), "array (null, text '')");
}

TEST_F(FormulaFiles, AssembledProgramsRun) {
  writeBytes(file("call.exe"), assembleProgram(callProgram(), 0));
  writeBytes(file("builtin.exe"), assembleProgram(builtinProgram(), 0));
  // One compiler loads all three files in turn, so each load has to replace the program before it.
  TFdlStdComp comp;
  ASSERT_EQ(comp.loadExeProgram(path("call.exe")), 0);
  ASSERT_EQ(comp.run(), 0);
  EXPECT_EQ(describe(comp.resultRegister()), "integer 1");
  ASSERT_EQ(comp.loadExeProgram(path("builtin.exe")), 0);
  ASSERT_EQ(comp.run(), 0);
  EXPECT_EQ(describe(comp.resultRegister()), "integer 2");

  // An empty program is accepted by the loader, yet running it fails with the same code as running
  // after a refused load.
  writeBytes(file("empty.exe"), assembleProgram({}, 0));
  EXPECT_EQ(comp.loadExeProgram(path("empty.exe")), 0) << "no cells loads, with nothing to run";
  EXPECT_EQ(comp.cellCount(), 0u);
  EXPECT_EQ(comp.run(), kFdlBadFunction);
}

// Each case changes one word of a sound program, so the refusal can be put down to that word
// alone. Many values are the first ones out of range: callProgram has the cells 0 to 4, so a body
// of 5 is one too far, and row 54 is the first after the built-ins.
TEST_F(FormulaFiles, CorruptedProgramsAreRefusedAndNothingIsKept) {
  struct Corruption {
    const char* what;
    bool builtin;  // in builtinProgram, else callProgram
    std::size_t cell, word;
    std::uint32_t value;
  } corruptions[] = {
      {"a kind outside 1 to 16", false, 2, 0, 17},
      {"a kind of 0", false, 4, 0, 0},
      {"a body beyond the cells", false, 0, 4, 5},
      {"a call of a cell that is no procedure", false, 3, 3, 2},
      {"a call with more arguments than parameters", false, 1, 2, 0},
      {"more parameters than locals", false, 1, 3, 0},
      {"more locals than any program declares", false, 1, 3, 70000},
      {"a slot beyond the procedure's locals", false, 2, 2, 1},
      {"a variable of a cell that holds none", false, 2, 3, 4},
      {"two index operands", false, 2, 4, 2},
      {"a constant of the array type", false, 4, 2, 6},
      {"a constant of an unknown type", false, 4, 2, 9},
      {"a built-in row beyond the table", true, 1, 3, 54},
      {"a built-in row of another argument count", true, 1, 3, 4},
  };
  for (const Corruption& c : corruptions) {
    // The cells are built anew for each case, so no earlier change remains in them.
    auto cells = c.builtin ? builtinProgram() : callProgram();
    cells[c.cell][c.word] = c.value;
    writeBytes(file("bad.exe"), assembleProgram(cells, 0));
    TFdlStdComp comp;
    EXPECT_EQ(comp.loadExeProgram(path("bad.exe")), kFdlLoadingProgram) << c.what;
    EXPECT_EQ(comp.cellCount(), 0u) << c.what;
    // A refused program must not be left half loaded; the run has nothing to start from.
    EXPECT_EQ(comp.run(), kFdlBadFunction) << c.what;
  }
  struct Header {
    const char* what;
    Bytes bytes;
  } headers[] = {
      {"an entry beyond the cells", assembleProgram(callProgram(), 5)},
      {"another compiler's name", assembleProgram(callProgram(), 0, u"v4.0")},
      {"a name that only starts alike", assembleProgram(callProgram(), 0, u"v4.1x")},
  };
  auto field = builtinProgram();
  // A field cell is laid out like a constant, and its name has to be a text. The words here are
  // sound for an integer constant, so only the type can be the ground for refusal.
  field[2] = {4, 1, 2, 1, 0};  // a field named by the integer 1
  Bytes magic = assembleProgram(callProgram(), 0);
  magic[0] = 'f';
  for (const Header& h : headers) {
    writeBytes(file("bad.exe"), h.bytes);
    EXPECT_EQ(TFdlStdComp().loadExeProgram(path("bad.exe")), kFdlLoadingProgram) << h.what;
  }
  writeBytes(file("bad.exe"), assembleProgram(field, 0));
  EXPECT_EQ(TFdlStdComp().loadExeProgram(path("bad.exe")), kFdlLoadingProgram) << "a field named by no text";
  writeBytes(file("bad.exe"), magic);
  EXPECT_EQ(TFdlStdComp().loadExeProgram(path("bad.exe")), kFdlLoadingProgram) << "a magic of another case";
  // A file that does not exist gives the same code as one that is damaged.
  EXPECT_EQ(TFdlStdComp().loadExeProgram(path("missing.exe")), kFdlLoadingProgram);
}

TEST_F(FormulaFiles, EveryCutOfAProgramFileIsRefused) {
  FieldComp compiled;
  ASSERT_EQ(compiled.compileProgram(writeEveryKindProgram()), 0);
  ASSERT_EQ(compiled.saveExeProgram(path("p.exe")), 0);
  const Bytes whole = readBytes(file("p.exe"));
  // Tries each length from 0 to one byte short of the whole, so the loader has to notice even a
  // single missing byte at the end.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    writeBytes(file("cut.exe"), Bytes(whole.begin(), whole.begin() + cut));
    FieldComp comp;
    ASSERT_EQ(comp.loadExeProgram(path("cut.exe")), kFdlLoadingProgram) << "cut at " << cut;
    ASSERT_EQ(comp.cellCount(), 0u);
  }
}

TEST_F(FormulaFiles, ABuiltinTheLoaderLacksIsRefused) {
  WiderComp wider;
  // Both compilers carry the same name, so the check of the name in the header cannot tell them
  // apart. What stops TFdlStdComp is the row: seven is row 54 and its table ends at 53.
  ASSERT_EQ(wider.getName(), u"v4.1");
  ASSERT_EQ(wider.compileProgram(u"seven() + 1"), 0);
  ASSERT_EQ(wider.saveExeProgram(path("wide.exe")), 0);
  WiderComp same;
  ASSERT_EQ(same.loadExeProgram(path("wide.exe")), 0);
  ASSERT_EQ(same.run(), 0);
  EXPECT_EQ(describe(same.resultRegister()), "integer 8");
  EXPECT_EQ(TFdlStdComp().loadExeProgram(path("wide.exe")), kFdlLoadingProgram);
}

TEST_F(FormulaFiles, SaveFailuresLeaveTheOldFile) {
  TFdlStdComp comp;
  EXPECT_EQ(comp.saveExeProgram(path("none.exe")), kFdlSavingProgram) << "nothing compiled";
  ASSERT_EQ(comp.compileProgram(u"1"), 0);
  EXPECT_EQ(comp.saveExeProgram(path("no/such/dir.exe")), kFdlSavingProgram);
  ASSERT_EQ(comp.saveExeProgram(path("kept.exe")), 0);
  const Bytes old = readBytes(file("kept.exe"));
  ASSERT_EQ(comp.compileProgram(u"2 + 3"), 0);
  // The write itself is made to fail here, after a good file of the same name has been saved, so
  // the old bytes have to survive.
  win::failNextWrite(ERROR_HANDLE_DISK_FULL);
  EXPECT_EQ(comp.saveExeProgram(path("kept.exe")), kFdlSavingProgram);
  EXPECT_EQ(readBytes(file("kept.exe")), old);
  // The next write is cut short at 10 bytes, which has to count as a failure just like an error
  // does.
  win::shortenNextWrite(10);
  EXPECT_EQ(comp.saveExeProgram(path("kept.exe")), kFdlSavingProgram);
  EXPECT_EQ(readBytes(file("kept.exe")), old);
  // kept.exe must be the only entry, so the refused saves at the top may not have created none.exe
  // or the folders either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "no part left beside it";
}

TEST_F(FormulaFiles, LibrariesUsedAndMadeVisible) {
  TFdlStdComp comp;
  // b.lib has to be written first, because compiling a.lib loads it.
  ASSERT_EQ(comp.compileLibrary(u"library b; proc half(n); n / 2; {}", path("b.lib")), 0);
  ASSERT_EQ(comp.compileLibrary(u"library a; uses " + quoted(file("b.lib")) + u"; proc quarter(n); half(half(n)); {}",
                                path("a.lib")),
            0);
  EXPECT_EQ(comp.cellCount(), 0u) << "a library's code is not kept";

  const std::u16string a = quoted(file("a.lib")), b = quoted(file("b.lib"));
  // quarter(20) halves twice, 20 to 10 to 5, through half in b.lib, although half itself cannot be
  // named by this program.
  auto outcome = runProgram(comp, u"uses " + a + u"; quarter(20)");
  EXPECT_EQ(outcome.result, "integer 5");
  EXPECT_EQ(runProgram(comp, u"uses " + a + u"; half(20)").compileCode, kFdlUnknownFunction)
      << "what a.lib imported is hidden";
  // The order counts. With a.lib first, the imported half is hidden and does not stand in the way
  // when b.lib brings it in openly, and 10 + 5 gives 15. With b.lib first, half is already visible
  // when a.lib brings it in again, which is the duplicate checked below.
  outcome = runProgram(comp, u"uses " + a + u", " + b + u"; half(20) + quarter(20)");
  EXPECT_EQ(outcome.result, "integer 15") << "naming b.lib makes its names visible";
  EXPECT_EQ(runProgram(comp, u"uses " + a + u"; uses " + b + u"; b.half(8)").result, "integer 4");
  EXPECT_EQ(runProgram(comp, u"uses " + b + u", " + a + u"; 1").compileCode, kFdlDuplicateIdentifier)
      << "a.lib brings b's names again";
  // No duplicate arises, because the unit's procedures are at level 3 and library names at level
  // 2.
  EXPECT_EQ(runProgram(comp, u"uses " + a + u"; proc quarter(n); 0; quarter(20)").result, "integer 0")
      << "the unit's own names hide a library's";
}

TEST_F(FormulaFiles, LibraryBodiesRunFirstAndLinkingDropsWhatIsNotCalled) {
  TFdlStdComp comp;
  // The library's own body is the call set() at the end, so g holds 42 only if that body runs
  // before the program's g + 1.
  ASSERT_EQ(comp.compileLibrary(u"var g; proc unused(n); n * n * n; proc set; g := 42; set()", path("g.lib")), 0);
  const Bytes bytes = readBytes(file("g.lib"));
  std::u16string unit;
  // The unit name follows the 64-byte header and takes at most 9 characters, 18 bytes, so the loop
  // ends at 82 or at a zero.
  for (std::size_t i = 64; i < 82 && bytes[i]; i += 2) unit += char16_t(bytes[i]);
  EXPECT_EQ(unit, u"_g") << "without a library clause: _ and the file's base name";

  ASSERT_EQ(comp.compileProgram(u"uses " + quoted(file("g.lib")) + u"; g + 1"), 0);
  const std::uint32_t cells = comp.cellCount();
  ASSERT_EQ(comp.run(), 0);
  EXPECT_EQ(describe(comp.resultRegister()), "integer 43");
  ASSERT_EQ(comp.compileProgram(u"uses " + quoted(file("g.lib")) + u"; unused(2)"), 0);
  // Compares only the sizes of the two linked programs: calling unused has to bring in more cells
  // than reading g does.
  EXPECT_LT(cells, comp.cellCount()) << "unused's cells only when something calls it";
}

TEST_F(FormulaFiles, LibraryNamesAndTheLibraryFolder) {
  class FolderComp : public TFdlStdComp {
   public:
    explicit FolderComp(std::u16string folder) : folder_(std::move(folder)) {}
    std::u16string getLibraryFolder() override { return folder_; }

   private:
    std::u16string folder_;
  };
  TFdlStdComp writer;
  ASSERT_EQ(writer.compileLibrary(u"library long_unit_name; proc one; 1; {}", path("x.lib")), 0);
  const Bytes bytes = readBytes(file("x.lib"));
  // The name fills its field to the last character, so it is read by length; looking for a
  // terminator would run on into the bytes after it.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&bytes[64]), 9), u"long_unit") << "9 characters, no NUL";

  FolderComp inFolder(dir_.path().u16string());
  // The folder is given once without and once with a closing backslash, and both have to find the
  // same file.
  EXPECT_EQ(runProgram(inFolder, u"uses \"x.lib\"; one()").result, "integer 1") << "the folder, \"\\\", the name";
  FolderComp withSeparator(dir_.path().u16string() + u"\\");
  EXPECT_EQ(runProgram(withSeparator, u"uses \"x.lib\"; one()").result, "integer 1");
  EXPECT_EQ(runProgram(inFolder, u"uses \"\"; 1").compileCode, kFdlLoadingLibrary);
  EXPECT_EQ(runProgram(inFolder, u"uses \"q:x.lib\"; 1").compileCode, kFdlLoadingLibrary)
      << "a drive name is a full path, not in the folder";
  // TFdlComp writes the name v4.0 into the library, which the standard compiler, v4.1, then
  // refuses.
  EXPECT_EQ(TFdlComp().compileLibrary(u"1", path("bare.lib")), 0);
  EXPECT_EQ(runProgram(writer, u"uses " + quoted(file("bare.lib")) + u"; 1").compileCode, kFdlLoadingLibrary)
      << "written by \"v4.0\"";
}

TEST_F(FormulaFiles, CutAndCorruptedLibrariesAreRefused) {
  TFdlStdComp comp;
  ASSERT_EQ(comp.compileLibrary(u"library geo; proc f(a); a; {}", path("geo.lib")), 0);
  const Bytes whole = readBytes(file("geo.lib"));
  const std::u16string uses = u"uses " + quoted(file("bad.lib")) + u"; f(1)";
  writeBytes(file("bad.lib"), whole);
  // Checks first that the undamaged copy works under this name, so that the failures below come
  // from the damage.
  ASSERT_EQ(runProgram(comp, uses).result, "integer 1");

  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    writeBytes(file("bad.lib"), Bytes(whole.begin(), whole.begin() + cut));
    // The same compiler goes through all the cuts, so each failed load has to leave it fit for the
    // next compile.
    ASSERT_EQ(comp.compileProgram(uses), kFdlLoadingLibrary) << "cut at " << cut;
  }
  // The symbol record of f starts at 86: class, name length, name, cell,
  // tag, unit name, parameter count, signature; then the cells.
  const std::size_t cellCountOffset = 86 + 4 + 4 + 2 + 4 + 4 + 18 + 4 + 2;
  // Cells without positions: the unit body (4 words), f's entry (4), the
  // read of a (4), the empty block (2).
  ASSERT_EQ(wordAt(whole, cellCountOffset), 4u);
  // The offsets follow from the layout above. cellCountOffset is 86 + 42 = 128, so the cells begin
  // at 132. 16 bytes later f's entry starts at 148, and its parameter count is at 152; 0 there
  // disagrees with the signature's one parameter. The word at 144 is the body index of the first
  // cell, and 9 is beyond the 4 cells.
  struct Corruption {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
    // Each case states its own code because they differ: an impossible cell kind is reported as
    // kFdlLoadingProgram, the other damage as kFdlLoadingLibrary.
    int code;
  } corruptions[] = {
      {"a symbol class of neither", 86, 7, kFdlLoadingLibrary},
      {"a name longer than the file", 90, 1000, kFdlLoadingLibrary},
      {"a symbol's cell beyond the cells", 96, 4, kFdlLoadingLibrary},
      {"a procedure at a cell that is no entry", 96, 2, kFdlLoadingLibrary},
      {"a signature that is not the entry's", cellCountOffset + 4 + 16 + 4, 0, kFdlLoadingLibrary},
      {"a cell kind outside 1 to 16", cellCountOffset + 4, 40, kFdlLoadingProgram},
      {"a cell index beyond the cells", cellCountOffset + 16, 9, kFdlLoadingLibrary},
  };
  for (const Corruption& c : corruptions) {
    // Starts from the whole file each time, so that exactly one word is wrong.
    Bytes bytes = whole;
    setWord(bytes, c.offset, c.value);
    writeBytes(file("bad.lib"), bytes);
    EXPECT_EQ(comp.compileProgram(uses), c.code) << c.what;
    EXPECT_EQ(comp.cellCount(), 0u) << c.what;
    // The symbols stand before the cells in the file, so damage in the cells may be found after f
    // was read; its name must be gone all the same.
    EXPECT_EQ(comp.symbolCount(), 54u) << c.what;
  }
}

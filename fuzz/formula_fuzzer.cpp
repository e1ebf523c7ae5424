// libFuzzer target over the formula compiler and the program loader. Byte 0
// even: the rest is program text (UTF-16LE code units), which compiles or
// fails with a code. Byte 0 odd: the rest is a program file, which loads or
// is refused with 30; what loads and can only end is run. A crash, a
// sanitizer report or any other code is a fault.
//
//   cmake --build build/fuzz --target formula_fuzzer
//   build/fuzz/fuzz/formula_fuzzer -max_total_time=60 CORPUS_DIR
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Bixx/formula/error_codes.h"
#include "Bixx/formula/std_comp.h"
#include "Bixx/formula/tests/program_files.h"
#include "platform/win/message_box.h"

namespace {
std::string programFile;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  programFile = "/tmp/formula_fuzzer_" + std::to_string(getpid()) + ".exe";
  std::atexit([] { std::remove(programFile.c_str()); });
  win::setMessageBoxHandler([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TFdlStdComp comp;
  if (data[0] % 2 == 0) {
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const int code = comp.compileProgram(text);
    if (code < 0 || code > kFdlVarOrProcExpected) std::abort();
    return 0;
  }
  fendel_test::writeBytes(programFile, fendel_test::Bytes(data + 1, data + size));
  const std::u16string path(programFile.begin(), programFile.end());
  const int code = comp.loadExeProgram(path);
  if (code != 0 && code != kFdlLoadingProgram) std::abort();
  if (code == 0 && fendel_test::endsSurely(comp)) comp.run();
  return 0;
}

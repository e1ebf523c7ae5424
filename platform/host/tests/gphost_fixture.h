// gphost run as a user runs it, in a scratch folder: its exit code and
// what it printed.
#pragma once

#include <sys/wait.h>

#include <fstream>
#include <string>

#include "platform/host/tests/korvane_fixture.h"

namespace host_test {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

class GphostFixture : public ::testing::Test {
 protected:
  std::string read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    std::ofstream(scratch / name, std::ios::binary) << text;
    return scratch / name;
  }
  // A shell command line run in the scratch folder, where "gphost" stands
  // for the program; arguments reach the shell as they are.
  Outcome shell(const std::string& line) const {
    std::filesystem::path out = scratch / "stdout", err = scratch / "stderr";
    std::string command = "cd '" + scratch.path().string() + "' && gphost() { '" GPHOST_PATH "' \"$@\"; } && { " +
                          line + "; } >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
  }
  Outcome gphost(const std::string& arguments) const { return shell("gphost " + arguments); }

  win_test::ScratchDirectory scratch;
};

}  // namespace host_test

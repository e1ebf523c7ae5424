// gphost: the command-line stand-in of the host's geoprocessing window.
//
//   gphost create K.kvn
//   gphost import K.kvn NAME FILE [--feature-dataset FD] [--resolution R]
//                                 [--tolerance T] [--quiet]
//   gphost list K.kvn
//   gphost export K.kvn NAME FILE [--quiet]
//
// Exit codes: 0 done, 1 a user error (arguments, input, korvane), 2 an
// internal error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/host/gphost/commands.h"
#include "platform/host/korvane_errors.h"

namespace {

constexpr const char* kUsage =
    "usage: gphost create K.kvn\n"
    "       gphost import K.kvn NAME FILE [--feature-dataset FD] [--resolution R] [--tolerance T] [--quiet]\n"
    "       gphost list K.kvn\n"
    "       gphost export K.kvn NAME FILE [--quiet]\n";

struct UsageError {
  std::string text;
};

gphost::Arguments parse(int argc, char** argv, int first) {
  gphost::Arguments arguments;
  for (int i = first; i < argc; ++i) {
    std::string argument = argv[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) throw UsageError{argument + " needs a value"};
      target = argv[++i];
    };
    if (argument == "--feature-dataset") {
      value(arguments.featureDataset);
    } else if (argument == "--resolution") {
      value(arguments.resolution);
    } else if (argument == "--tolerance") {
      value(arguments.tolerance);
    } else if (argument == "--quiet") {
      arguments.quiet = true;
    } else if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
      throw UsageError{"unknown option " + argument};
    } else {
      arguments.positional.push_back(argument);
    }
  }
  return arguments;
}

void requireCount(const gphost::Arguments& arguments, std::size_t count, const char* command) {
  if (arguments.positional.size() != count) throw UsageError{std::string(command) + ": wrong number of arguments"};
}

void requireNoImportOptions(const gphost::Arguments& arguments, const char* command) {
  if (!arguments.featureDataset.empty() || !arguments.resolution.empty() || !arguments.tolerance.empty()) {
    throw UsageError{std::string(command) + " takes no --feature-dataset, --resolution or --tolerance"};
  }
}

void run(int argc, char** argv) {
  if (argc < 2) throw UsageError{"no command"};
  std::string command = argv[1];
  gphost::Arguments arguments = parse(argc, argv, 2);
  if (command == "create") {
    requireCount(arguments, 1, "create");
    requireNoImportOptions(arguments, "create");
    gphost::createKorvane(arguments);
  } else if (command == "import") {
    requireCount(arguments, 3, "import");
    gphost::importFile(arguments);
  } else if (command == "list") {
    requireCount(arguments, 1, "list");
    requireNoImportOptions(arguments, "list");
    gphost::listKorvane(arguments);
  } else if (command == "export") {
    requireCount(arguments, 3, "export");
    requireNoImportOptions(arguments, "export");
    gphost::exportDataset(arguments);
  } else {
    throw UsageError{"unknown command " + command};
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    run(argc, argv);
    return 0;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "gphost: %s\n%s", error.text.c_str(), kUsage);
    return 1;
  } catch (const host::KorvaneError& error) {
    std::fprintf(stderr, "gphost: %s\n", error.what());
    return error.isUserError() ? 1 : 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gphost: internal error: %s\n", error.what());
    return 2;
  } catch (...) {
    std::fprintf(stderr, "gphost: internal error\n");
    return 2;
  }
}

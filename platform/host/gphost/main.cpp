// gphost: the command-line stand-in of the host's geoprocessing window.
//
//   gphost create K.kvn
//   gphost import K.kvn NAME FILE [--feature-dataset FD] [--srs SRS]
//                 [--resolution R] [--tolerance T] [--schema FILE] [-q]
//   gphost list K.kvn
//   gphost export K.kvn NAME FILE [-q]
//
// FILE "-" is standard input or output. Options also take "--option=value",
// and "--" ends them. Exit codes: 0 done, 1 a user error (arguments, input,
// korvane), 2 an internal error, 128 + the signal's number when SIGINT or
// SIGTERM cancelled the work.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/host/gphost/commands.h"
#include "platform/host/interruption.h"
#include "platform/host/korvane_errors.h"

namespace {

constexpr const char* kVersion = "gphost 1.0\n";

constexpr const char* kUsage =
    "usage: gphost create K.kvn\n"
    "       gphost import K.kvn NAME FILE [--feature-dataset FD] [--srs SRS] [--resolution R]\n"
    "                     [--tolerance T] [--schema FILE] [-q|--quiet]\n"
    "       gphost list K.kvn\n"
    "       gphost export K.kvn NAME FILE [-q|--quiet]\n"
    "       gphost help | --help | -h | --version\n";

constexpr const char* kHelp =
    "\n"
    "Makes a file korvane (a folder named *.kvn), imports GeoJSON into it as\n"
    "a table or feature class, lists its datasets and exports one as GeoJSON\n"
    "lines. FILE is one feature a line, a text sequence or a FeatureCollection;\n"
    "\"-\" is standard input (import) or output (export).\n"
    "\n"
    "  --feature-dataset FD  put the feature class into FD, made when missing\n"
    "  --srs SRS             an EPSG code (4326, EPSG:3857) or a .prj/WKT file;\n"
    "                        WGS 84 when not given\n"
    "  --resolution R        the grid of the coordinates (1e-9 degrees, or\n"
    "                        0.0001 units for a projected system)\n"
    "  --tolerance T         the XY tolerance (not set when not given)\n"
    "  --schema FILE         declared field types: {\"name\": \"Single\",\n"
    "                        \"text\": {\"type\": \"String\", \"length\": 40}}\n"
    "  -q, --quiet           no progress bar\n"
    "\n"
    "Exit codes: 0 done, 1 a user error, 2 an internal error, 130 or 143\n"
    "when interrupted (SIGINT, SIGTERM).\n";

// Thrown for a malformed command line. It is a type of its own so that main can print the usage
// text after the message, and as it does not derive from std::exception it needs its own handler.
struct UsageError {
  std::string text;
};

// Pairs an option's spelling with the member of Arguments it fills. The member pointer lets parse
// store every such option with the same code.
struct ValueOption {
  const char* name;
  std::string gphost::Arguments::*target;
};
constexpr ValueOption kValueOptions[] = {
    {"--feature-dataset", &gphost::Arguments::featureDataset}, {"--srs", &gphost::Arguments::spatialReference},
    {"--resolution", &gphost::Arguments::resolution},          {"--tolerance", &gphost::Arguments::tolerance},
    {"--schema", &gphost::Arguments::schema},
};

// Sorts the arguments from argv[first] on into positional ones and options, which may be mixed. It
// does not know the command, so run checks counts and unsuitable options afterwards. When an
// option is repeated, the last value wins.
gphost::Arguments parse(int argc, char** argv, int first) {
  gphost::Arguments arguments;
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    std::string argument = argv[i];
    // A lone "-" is positional because it names standard input or output; after "--" even "-x" is
    // positional.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      arguments.positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-q" || argument == "--quiet") {
      arguments.quiet = true;
      continue;
    }
    // Without "=" the name is the whole argument, and the size comparison below relies on that.
    // For "--srs=4326" the name has 5 of 10 characters and the value starts at position 6.
    std::string name = argument.substr(0, argument.find('='));
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : kValueOptions) {
      if (name == candidate.name) option = &candidate;
    }
    if (!option) throw UsageError{"unknown option " + name};
    std::string& target = arguments.*(option->target);
    if (name.size() < argument.size()) {
      target = argument.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      // Takes the next argument whatever it looks like, so "--tolerance -1" yields "-1"; advancing
      // i keeps the loop from reading it a second time.
      target = argv[++i];
    } else {
      throw UsageError{name + " needs a value"};
    }
    // An empty member means "not given" everywhere else, so an explicit "--srs=" is refused here
    // instead of being silently ignored.
    if (target.empty()) throw UsageError{name + " needs a value"};
  }
  return arguments;
}

void requireCount(const gphost::Arguments& arguments, std::size_t count, const char* command) {
  if (arguments.positional.size() != count) throw UsageError{std::string(command) + ": wrong number of arguments"};
}

// Refuses the import options for the other commands, since parse accepts them for any. Testing for
// empty is enough because parse never stores an empty value. A new import option has to be added
// here as well as to kValueOptions.
void requireNoImportOptions(const gphost::Arguments& arguments, const char* command) {
  if (!arguments.featureDataset.empty() || !arguments.resolution.empty() || !arguments.tolerance.empty() ||
      !arguments.spatialReference.empty() || !arguments.schema.empty()) {
    throw UsageError{std::string(command) +
                     " takes no --feature-dataset, --srs, --resolution, --tolerance or --schema"};
  }
}

// Carries out one command; returning normally means success, and every failure leaves as an
// exception. Help and version are answered before parse, which would reject "--help" as an unknown
// option, and arguments after them are ignored.
void run(int argc, char** argv) {
  if (argc < 2) throw UsageError{"no command"};
  std::string command = argv[1];
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return;
  }
  if (command == "--version") {
    std::fputs(kVersion, stdout);
    return;
  }
  // Parsing starts behind the program name and the command, so the command has to come before its
  // options.
  gphost::Arguments arguments = parse(argc, argv, 2);
  if (command == "create") {
    // The count is checked before each command function runs, because those index positional
    // without looking at its size.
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

// Only passes the signal's number on; the work ends later, when host::Interrupted reaches main
// with that number.
void onSignal(int signal) { host::requestInterruption(signal); }

// Without SA_RESTART, so that a read waiting on a pipe returns and the
// work sees the request.
void catchSignals() {
  // The empty braces zero sa_flags, which is what leaves SA_RESTART off.
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

// Maps every outcome of run to an exit code. The handlers are installed first, so that a signal
// early in the work is already taken as a request to stop.
int main(int argc, char** argv) {
  catchSignals();
  try {
    run(argc, argv);
    // Standard output is buffered, so a failed write, such as to a full disk, may show only at
    // this flush; without it, truncated output could end with exit code 0.
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "gphost: cannot write standard output: %s\n", std::strerror(errno));
      return 1;
    }
    return 0;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "gphost: %s\n%s", error.text.c_str(), kUsage);
    return 1;
  } catch (const host::Interrupted& interrupted) {
    std::fprintf(stderr, "gphost: interrupted; nothing was changed\n");
    // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    return 128 + interrupted.signal();
  } catch (const host::KorvaneError& error) {
    std::fprintf(stderr, "gphost: %s\n", error.what());
    // A KorvaneError can also stand for an internal fault, so the type alone does not settle the
    // exit code.
    return error.isUserError() ? 1 : 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gphost: internal error: %s\n", error.what());
    return 2;
  } catch (...) {
    std::fprintf(stderr, "gphost: internal error\n");
    return 2;
  }
}

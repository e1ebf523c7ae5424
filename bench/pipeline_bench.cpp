// The compression pipeline's throughput: one whole run of the generic
// compress driver over a table of a korvane, as the tools run it (the
// parameters the table's description gives, 1000 records a block, no
// blocking file, one thread: every query is synchronous), from the host's
// rows to the committed container. bench/run-pipeline drives it:
//
//   pipeline_bench import KORVANE NAME FILE [TIMES]
//       imports the GeoJSON lines file, TIMES times over (default 1), as the
//       table NAME of the korvane (made when missing); untimed
//   pipeline_bench compress KORVANE NAME OUT
//       compresses NAME into the container OUT (.zef, .zei beside it) and
//       prints one JSON line:
//         {"dataset":"cities","program":"gpzef","records":135233,
//          "seconds":...,"records_per_second":...,"container_bytes":...}
//       seconds: the best of 3 runs, in the thread's processor time
//   pipeline_bench verify KORVANE NAME OUT
//       reads the container back through the independent reader and holds
//       every value of every record against the host's row of its object
//       ID (coordinates within half a grid cell); exits 1 at a difference
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/exception.h"
#include "platform/host/geojson_import.h"
#include "platform/host/host_objects.h"
#include "platform/host/korvane.h"
#include "platform/win/codepage.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/compress/GpZefCompressImpl.h"
#include "testsupport/pipeline_rows.h"

namespace {

constexpr int kPasses = 3;
constexpr std::uint32_t kRecordsPerBlock = 1000;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "pipeline_bench: %s\n", what.c_str());
  std::exit(1);
}

// The machine may be busy with other work, which wall time would count.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void import(const std::filesystem::path& folder, const std::string& name, const std::filesystem::path& file,
            int times) {
  std::shared_ptr<host::Korvane> korvane =
      std::filesystem::exists(folder) ? host::Korvane::open(folder, false) : host::Korvane::create(folder);
  std::filesystem::path input = file;
  if (times > 1) {
    input = folder.parent_path() / (name + ".input.geojsonl");
    std::ofstream out(input, std::ios::binary);
    for (int i = 0; i < times; ++i) out << std::ifstream(file, std::ios::binary).rdbuf();
    if (!out) fail("cannot write " + input.string());
  }
  host::ImportOptions options;
  options.name = win::toUtf16(name);
  host::importGeoJson(*korvane, input, options);
  if (input != file) std::filesystem::remove(input);
}

struct Opened {
  win::ComPtr<host::IWorkspace> workspace;
  gpzef::ConnectedTable table;
};

Opened openTable(const std::filesystem::path& folder, const std::string& name) {
  Opened opened;
  opened.workspace = host::openWorkspace(folder);
  win::ComPtr<host::IHostTable> table;
  opened.workspace.as<host::IHostTableOpener>()->OpenTable(decore::str_t(name.c_str()).bstr(), table.put());
  if (!table) fail("no table " + name);
  opened.table = gpzef::openTableConnection(table.get());
  return opened;
}

void compress(const std::filesystem::path& folder, const std::string& name, const std::filesystem::path& output) {
  Opened opened = openTable(folder, name);
  const gpzefparams::CompressParameters parameters = testsupport::describedParameters(opened.table);
  const int records = gpzef::countRecords(*opened.table.connection, opened.table.tableName);
  double best = 1e300;
  for (int pass = 0; pass < kPasses; ++pass) {
    gpzef::CGpZefCompressImpl driver;
    driver.addDataset(opened.table.connection, opened.table.tableName, parameters);
    driver.setOutputPath(decore::str_t(output.u16string().c_str()));
    driver.setRecordsPerBlock(kRecordsPerBlock);
    const double start = threadSeconds();
    driver.run();
    best = std::min(best, threadSeconds() - start);
  }
  std::uintmax_t bytes = std::filesystem::file_size(output);
  std::filesystem::path index = output;
  if (std::filesystem::exists(index.replace_extension(".zei"))) bytes += std::filesystem::file_size(index);
  std::printf(
      "{\"dataset\":\"%s\",\"program\":\"gpzef\",\"records\":%d,\"seconds\":%.4f,\"records_per_second\":%.0f,"
      "\"container_bytes\":%ju}\n",
      name.c_str(), records, best, records / best, bytes);
}

void verify(const std::filesystem::path& folder, const std::string& name, const std::filesystem::path& output) {
  std::shared_ptr<host::Korvane> korvane = host::Korvane::open(folder, true);
  const std::vector<std::string> differences = testsupport::hostRowDifferences(
      korvane, korvane->findDataset(win::toUtf16(name)).value(), testsupport::readContainerRows(output));
  for (const std::string& difference : differences) std::fprintf(stderr, "%s: %s\n", name.c_str(), difference.c_str());
  if (!differences.empty()) fail("the container of " + name + " differs from the host's rows");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() >= 4 && args[0] == "import") {
      import(args[1], args[2], args[3], args.size() > 4 ? std::atoi(args[4].c_str()) : 1);
    } else if (args.size() == 4 && args[0] == "compress") {
      compress(args[1], args[2], args[3]);
    } else if (args.size() == 4 && args[0] == "verify") {
      verify(args[1], args[2], args[3]);
    } else {
      fail("usage: pipeline_bench import KORVANE NAME FILE [TIMES] | compress|verify KORVANE NAME OUT");
    }
  } catch (const decore::RootException& e) {
    fail(win::fromUtf16(e.getFullText(true).c_str()));
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return 0;
}

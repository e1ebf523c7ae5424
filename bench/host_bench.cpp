// Import and export throughput of the host stand-in on the shared data sets:
// one JSON line per data set with features per second each way, the peak
// memory of the import (run in a child process of its own), and whether the
// export compares equal to the input feature by feature. A last series
// imports growing prefixes of cities to show that the import's memory is
// flat in the number of features.
//
//   {"dataset":"cities","features":135233,"import_seconds":...,
//    "import_features_per_second":...,"export_seconds":...,
//    "export_features_per_second":...,"import_peak_memory_kb":...,"verified":true}
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/geojson_export.h"
#include "platform/host/geojson_import.h"
#include "platform/host/korvane.h"
#include "platform/host/tests/geojson_compare.h"

namespace {

constexpr int kRepetitions = 3;

struct ImportRun {
  double seconds = 0;
  long peakKb = 0;
};

// The peak memory of this process image (VmHWM), which, unlike the
// resource usage, does not count what the spawning process held.
long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The child's part: imports the file into a new korvane and writes the
// seconds it took and its peak memory to standard output.
int importOnly(const char* korvane, const char* file) {
  auto start = std::chrono::steady_clock::now();
  host::ImportOptions options;
  options.name = u"data";
  host::importGeoJson(*host::Korvane::create(korvane), file, options);
  ImportRun run{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), peakKilobytes()};
  return write(STDOUT_FILENO, &run, sizeof run) == sizeof run ? 0 : 1;
}

// Runs importOnly in a new process image, so that its peak memory is the
// import's own.
ImportRun importInChild(const std::filesystem::path& korvane, const std::filesystem::path& file) {
  std::filesystem::remove_all(korvane);
  int timing[2];
  if (pipe(timing) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, timing[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, timing[0]);
  std::string korvaneText = korvane.string(), fileText = file.string();
  char* arguments[] = {const_cast<char*>("host_bench"), const_cast<char*>("--import"), korvaneText.data(),
                       fileText.data(), nullptr};
  pid_t child;
  if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(timing[1]);
  ImportRun run;
  if (read(timing[0], &run, sizeof run) != sizeof run) {
    std::fprintf(stderr, "the import of %s failed\n", file.c_str());
    std::exit(1);
  }
  close(timing[0]);
  int status;
  waitpid(child, &status, 0);
  return run;
}

std::filesystem::path prefixOf(const std::filesystem::path& file, std::uint64_t lines,
                               const std::filesystem::path& target) {
  std::ifstream in(file);
  std::ofstream out(target);
  std::string line;
  for (std::uint64_t i = 0; i < lines && std::getline(in, line); ++i) out << line << '\n';
  return target;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--import") return importOnly(argv[2], argv[3]);
  const std::filesystem::path data = GPZEF_DATA_DIR;
  const std::filesystem::path work = std::filesystem::temp_directory_path() / ("host_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  const std::filesystem::path korvane = work / "bench.kvn";
  bool allVerified = true;
  for (const char* name : {"cities", "counties", "borders", "flights"}) {
    const std::filesystem::path input = data / (std::string(name) + ".geojsonl");
    ImportRun best{1e300, 0};
    for (int i = 0; i < kRepetitions; ++i) {
      ImportRun run = importInChild(korvane, input);
      if (run.seconds < best.seconds) best.seconds = run.seconds;
      if (run.peakKb > best.peakKb) best.peakKb = run.peakKb;
    }
    auto opened = host::Korvane::open(korvane, true);
    const std::filesystem::path output = work / "out.geojsonl";
    double exportSeconds = 1e300;
    std::uint64_t features = 0;
    for (int i = 0; i < kRepetitions; ++i) {
      auto start = std::chrono::steady_clock::now();
      features = host::exportGeoJson(opened, u"data", output);
      exportSeconds =
          std::min(exportSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    geojson_compare::Comparison comparison = geojson_compare::compareFiles(input, output, 0);
    bool verified = comparison.firstDifference.empty() && comparison.features == features;
    allVerified = allVerified && verified;
    std::printf(
        "{\"dataset\":\"%s\",\"features\":%llu,\"import_seconds\":%.4f,\"import_features_per_second\":%.0f,"
        "\"export_seconds\":%.4f,\"export_features_per_second\":%.0f,\"import_peak_memory_kb\":%ld,\"verified\":%s}\n",
        name, static_cast<unsigned long long>(features), best.seconds, features / best.seconds, exportSeconds,
        features / exportSeconds, best.peakKb, verified ? "true" : "false");
  }
  const std::filesystem::path cities = data / "cities.geojsonl";
  for (std::uint64_t lines : {16904ull, 33808ull, 67616ull, 135233ull}) {
    ImportRun run = importInChild(korvane, prefixOf(cities, lines, work / "prefix.geojsonl"));
    std::printf("{\"memory_series\":\"cities\",\"features\":%llu,\"import_peak_memory_kb\":%ld}\n",
                static_cast<unsigned long long>(lines), run.peakKb);
  }
  std::filesystem::remove_all(work);
  return allVerified ? 0 : 1;
}

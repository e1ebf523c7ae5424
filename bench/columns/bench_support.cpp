/*
 * Support code for the column benchmarks: it prepares columns with optional sorting and nulls,
 * times callables, prints results as one-line JSON and wraps zstd as a block codec to measure. A
 * line starts in columnLine with the facts about the column, and further fields can be chained on
 * before print closes it. The zstd contexts live as long as their ZstdBlocks object and are reused
 * for each block. An error from zstd ends the process through fail.
 */
#include "bench/columns/bench_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>


namespace bench {

namespace {

// Odd, so that the median is a single measured time: element 7 of 15.
constexpr int kPasses = 15;
constexpr std::size_t kValuesPerPass = 400000;
constexpr int kZstdLevel = 3;

[[noreturn]] void zstdFault(const char* step, std::size_t result) {
  fail(std::string("zstd ") + step + ": " + ZSTD_getErrorName(result));
}

}  // namespace

// The first field opens the brace and later ones add a comma. Key and text are copied without
// escaping, so neither may hold quotes, backslashes or control characters.
JsonLine& JsonLine::add(const char* key, const std::string& text) {
  text_ += text_.empty() ? "{" : ", ";
  text_ += std::string("\"") + key + "\": \"" + text + "\"";
  return *this;
}

JsonLine& JsonLine::add(const char* key, std::size_t number) {
  text_ += text_.empty() ? "{" : ", ";
  text_ += std::string("\"") + key + "\": " + std::to_string(number);
  return *this;
}

JsonLine& JsonLine::add(const char* key, bool flag) {
  text_ += text_.empty() ? "{" : ", ";
  text_ += std::string("\"") + key + "\": " + (flag ? "true" : "false");
  return *this;
}

// A rate of zero or less, or NaN, is written as null.
JsonLine& JsonLine::addRate(const char* key, double mbps) {
  char number[32] = "null";
  if (mbps > 0) std::snprintf(number, sizeof number, "%.1f", mbps);
  text_ += text_.empty() ? "{" : ", ";
  text_ += std::string("\"") + key + "\": " + number;
  return *this;
}

void JsonLine::print() const {
  std::printf("%s}\n", text_.c_str());
  std::fflush(stdout);
}

BenchColumn benchColumn(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values, bool sorted,
                        std::uint32_t nullEvery) {
  BenchColumn column{&source, sorted, nullEvery, testsupport::Values(values.begin(), values.end())};
  if (sorted) std::sort(column.values.begin(), column.values.end());
  // Nulls go in after sorting, since an empty optional orders before every value and would gather
  // at the front. They replace values, so the count stays: with nullEvery 4, indexes 3, 7, 11
  // become null.
  if (nullEvery != 0)
    for (std::size_t i = nullEvery - 1; i < column.values.size(); i += nullEvery) column.values[i] = std::nullopt;
  return column;
}

JsonLine columnLine(const char* kind, const BenchColumn& column, std::size_t rawBytes) {
  JsonLine line;
  line.add("kind", kind)
      .add("column", column.source->property)
      .add("sorted", column.sorted)
      .add("null_every", static_cast<std::size_t>(column.nullEvery))
      .add("values", column.values.size())
      .add("blocks", (column.values.size() + kBlockRows - 1) / kBlockRows)
      .add("raw_bytes", rawBytes);
  return line;
}

// Each pass runs all measurements in turn, so a slow spell of the machine is spread over them
// instead of hitting one.
std::vector<double> medianSeconds(const std::vector<std::function<void()>>& measurements, int repetitions) {
  std::vector<std::vector<double>> seconds(measurements.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    for (std::size_t m = 0; m < measurements.size(); ++m) {
      const auto start = std::chrono::steady_clock::now();
      for (int r = 0; r < repetitions; ++r) measurements[m]();
      seconds[m].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           repetitions);
    }
  }
  std::vector<double> medians;
  for (auto& times : seconds) {
    std::nth_element(times.begin(), times.begin() + kPasses / 2, times.end());
    medians.push_back(times[kPasses / 2]);
  }
  return medians;
}

int repetitionsFor(std::size_t values) {
  // 1000 values give 400 repetitions; above 400000 the quotient is 0 and is raised to 1. The inner
  // max avoids division by zero.
  return static_cast<int>(std::max<std::size_t>(1, kValuesPerPass / std::max<std::size_t>(values, 1)));
}

void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// ---------------------------------------------------------------------------
// zstd
// ---------------------------------------------------------------------------

ZstdBlocks::ZstdBlocks(std::vector<std::span<const std::uint8_t>> raw)
    : PeerBlocks(std::move(raw)), cctx_(ZSTD_createCCtx()), dctx_(ZSTD_createDCtx()) {
  compressAndCheck("zstd", [](std::size_t largest) { return ZSTD_compressBound(largest); });
}

ZstdBlocks::~ZstdBlocks() {
  ZSTD_freeCCtx(cctx_);
  ZSTD_freeDCtx(dctx_);
}

std::size_t ZstdBlocks::compressBlock(std::size_t i) {
  const std::size_t n =
      ZSTD_compressCCtx(cctx_, scratch_.data(), scratch_.size(), raw_[i].data(), raw_[i].size(), kZstdLevel);
  // The returned size doubles as an error code, so it is tested before use as a length.
  if (ZSTD_isError(n)) zstdFault("compress", n);
  return n;
}

std::size_t ZstdBlocks::decompressBlock(std::size_t i) {
  const std::size_t n = ZSTD_decompressDCtx(dctx_, decompressed_.data(), decompressed_.size(), compressed_[i].data(),
                                            compressed_[i].size());
  if (ZSTD_isError(n)) zstdFault("decompress", n);
  return n;
}

}  // namespace bench

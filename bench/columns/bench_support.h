// What the column benchmarks share: the columns of the shared data sets cut
// into blocks as the pipeline cuts them, passes timed in turns, the zstd
// figures of the same blocks, and the JSON line of a set of figures.
#pragma once

#include <zstd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bench/columns/peer_blocks.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"

namespace bench {

constexpr std::size_t kBlockRows = 1000;

// A column as a family benchmarks it: a data set's column as it comes or
// sorted, and with every nullEvery-th value null (0: none).
struct BenchColumn {
  const testsupport::DataColumn* source;
  bool sorted;
  std::uint32_t nullEvery;
  testsupport::Values values;
};

// The figures of one column through one kind, as one JSON line.
class JsonLine {
 public:
  JsonLine& add(const char* key, const std::string& text);
  JsonLine& add(const char* key, const char* text) { return add(key, std::string(text)); }
  JsonLine& add(const char* key, std::size_t number);
  JsonLine& add(const char* key, bool flag);
  // With one decimal; a speed that was not measured is null.
  JsonLine& addRate(const char* key, double mbps);
  // Printed and flushed at once, so that a long run shows its progress.
  void print() const;

 private:
  std::string text_;
};

// The column of `source` as a family benchmarks it.
BenchColumn benchColumn(const testsupport::DataColumn& source, const std::vector<std::int64_t>& values, bool sorted,
                        std::uint32_t nullEvery);

// Starts a line with the keys of the column: column, sorted, null_every,
// values, blocks and raw_bytes.
JsonLine columnLine(const char* kind, const BenchColumn& column, std::size_t rawBytes);

// Runs every measurement once per pass, in turn, so that a busy machine
// slows all of them alike, each pass repeating a measurement `repetitions`
// times; returns the median seconds of one repetition of each.
std::vector<double> medianSeconds(const std::vector<std::function<void()>>& measurements, int repetitions);
// Repetitions that make a pass cover about 400000 values.
int repetitionsFor(std::size_t values);

// Stops the benchmark: what it measures is not what went in.
[[noreturn]] void fail(const std::string& what);

// zstd at level 3 as a peer of the column compressors.
class ZstdBlocks : public PeerBlocks {
 public:
  explicit ZstdBlocks(std::vector<std::span<const std::uint8_t>> raw);
  ~ZstdBlocks() override;

 private:
  std::size_t compressBlock(std::size_t i) override;
  std::size_t decompressBlock(std::size_t i) override;

  ZSTD_CCtx* cctx_;
  ZSTD_DCtx* dctx_;
};

}  // namespace bench

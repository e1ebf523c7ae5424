// The blocking index file as spatial blocking fills it and the data
// compressor reads it: 1,000,000 records in 1,000 blocks with dotted names
// (0.0.0 to 9.9.9), each record in a block of its own choosing, in record
// order. One JSON line:
//   write_records_per_s     create, one moveRecord per record from the empty
//                           name, close (one transaction, committed at close)
//   walk_records_per_s      open, every block of "Blocks" and every record of
//                           it through the record iterator, each record
//                           checked against the block it was written to
//   count_records_per_s     getRecordCount: one walk of "Records" in key order
//   opened_moves_per_s      moves into an opened index, which commits each
//                           change on its own (20,000 moves between blocks)
//   file_bytes              size of the written file
// Each figure is the best of several passes, on one thread.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

#include "dataconn/GpZefBlockingIndex.h"

namespace {

constexpr std::uint32_t kRecords = 1000000;
constexpr std::uint32_t kBlocks = 1000;
constexpr std::uint32_t kOpenedMoves = 20000;
constexpr int kPasses = 3;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

[[noreturn]] void fail(const char* what, std::uint64_t a, std::uint64_t b) {
  std::fprintf(stderr, "blocking_index_bench: %s (%llu, %llu)\n", what, static_cast<unsigned long long>(a),
               static_cast<unsigned long long>(b));
  std::exit(1);
}

decore::str_t blockName(std::uint32_t block) {
  const std::string text = std::to_string(block / 100) + "." + std::to_string(block / 10 % 10) + "." +
                           std::to_string(block % 10);
  return decore::str_t(text.c_str());
}

// A fixed scatter of records over blocks (a linear congruential step).
std::vector<std::uint32_t> assignBlocks() {
  std::vector<std::uint32_t> blockOf(kRecords);
  std::uint32_t state = 1923;
  for (std::uint32_t& block : blockOf) {
    state = state * 1664525u + 1013904223u;
    block = (state >> 8) % kBlocks;
  }
  return blockOf;
}

double writeIndex(const decore::path_t& path, const std::vector<std::uint32_t>& blockOf,
                  const std::vector<decore::str_t>& names) {
  const auto start = Clock::now();
  gpzef::GpZefBlockingIndex index;
  index.create(path);
  for (std::uint32_t record = 0; record < kRecords; ++record) index.moveRecord(record, u"", names[blockOf[record]]);
  index.close();
  return secondsSince(start);
}

double walkIndex(const decore::path_t& path, const std::vector<std::uint32_t>& blockOf,
                 const std::map<std::u16string, std::uint32_t>& blockNamed) {
  const auto start = Clock::now();
  gpzef::GpZefBlockingIndex index;
  index.open(path);
  std::uint64_t seen = 0;
  std::uint32_t blocks = 0;
  for (auto& block = index.firstBlock(); !block.atEnd(); block.nextBlock(), ++blocks) {
    const decore::str_t name = block.blockName();
    const auto named = blockNamed.find(name.c_str());
    if (named == blockNamed.end()) fail("unknown block", blocks, 0);
    std::uint32_t previous = 0;
    bool first = true;
    for (auto& record = index.firstRecordOfBlock(name); !record.atEnd(); record.nextRecord(), ++seen) {
      const std::uint32_t id = record.currentRecordId();
      if (id >= kRecords || blockOf[id] != named->second) fail("record in the wrong block", id, blocks);
      if (!first && id <= previous) fail("records out of order", previous, id);
      previous = id;
      first = false;
    }
  }
  index.close();
  if (seen != kRecords || blocks != kBlocks) fail("walk count", seen, blocks);
  return secondsSince(start);
}

double countIndex(const decore::path_t& path) {
  gpzef::GpZefBlockingIndex index;
  index.open(path);
  const auto start = Clock::now();
  const std::uint64_t count = index.getRecordCount();
  const double seconds = secondsSince(start);
  if (count != kRecords) fail("record count", count, kRecords);
  return seconds;
}

double moveInOpenedIndex(const decore::path_t& path, const std::vector<std::uint32_t>& blockOf,
                         const std::vector<decore::str_t>& names, int pass) {
  gpzef::GpZefBlockingIndex index;
  index.open(path);
  const auto start = Clock::now();
  for (std::uint32_t record = 0; record < kOpenedMoves; ++record) {
    const std::uint32_t from = (blockOf[record] + pass) % kBlocks;
    index.moveRecord(record, names[from], names[(from + 1) % kBlocks]);
  }
  const double seconds = secondsSince(start);
  index.close();
  return seconds;
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("blocking_index_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const decore::path_t path((folder / "bench.blk").string().c_str());
  const std::vector<std::uint32_t> blockOf = assignBlocks();
  std::vector<decore::str_t> names;
  std::map<std::u16string, std::uint32_t> blockNamed;
  for (std::uint32_t block = 0; block < kBlocks; ++block) {
    names.push_back(blockName(block));
    blockNamed[names.back().c_str()] = block;
  }

  double write = 1e9, walk = 1e9, count = 1e9, moves = 1e9;
  for (int pass = 0; pass < kPasses; ++pass) {
    write = std::min(write, writeIndex(path, blockOf, names));
    walk = std::min(walk, walkIndex(path, blockOf, blockNamed));
    count = std::min(count, countIndex(path));
  }
  const auto fileBytes = std::filesystem::file_size(folder / "bench.blk");
  for (int pass = 0; pass < kPasses; ++pass) moves = std::min(moves, moveInOpenedIndex(path, blockOf, names, pass));
  std::filesystem::remove_all(folder);

  std::printf(
      "{\"records\": %u, \"blocks\": %u, \"write_records_per_s\": %.0f, \"walk_records_per_s\": %.0f, "
      "\"count_records_per_s\": %.0f, \"opened_moves_per_s\": %.0f, \"file_bytes\": %llu}\n",
      kRecords, kBlocks, kRecords / write, kRecords / walk, kRecords / count, kOpenedMoves / moves,
      static_cast<unsigned long long>(fileBytes));
  return 0;
}

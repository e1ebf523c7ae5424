// The sample job, until the compress tool can run on a file korvane here:
// generates a small table of three integer columns, compresses every column
// of every block of 1000 records with its column compressor, writes the
// blocks into a Zef container, then reads the container back through the
// database library's reader and checks every value.
//
//   zef_sample [output folder]     (default: the current folder)
#include <cstdio>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "Compressor/zeftypes.h"
#include "container/container_writer.h"
#include "core/exception.h"
#include "core/guid.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/rlenumlen_reader.h"
#include "platform/rereri/zef_container_reader.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kRecordsPerBlock = 1000;
constexpr std::uint32_t kFormatVersion = 2304;  // the 9.x stream layout
constexpr std::uint32_t kUtf16CodePage = 1023;

struct Column {
  const char* name;
  const char* kind;
  const char16_t* kindGuid;
  std::vector<int> values;
};

// Record ids with gaps, a noisy measurement and zone codes in long runs.
std::vector<Column> generateTable() {
  std::mt19937 random(1923);
  std::vector<Column> columns = {
      {"id", "NUMLEN32", u"{C682F4E4-5B79-421F-A3CC-1CA9632D5044}", {}},
      {"reading", "NUMLEN32", u"{C682F4E4-5B79-421F-A3CC-1CA9632D5044}", {}},
      {"zone", "RLENUMLEN", u"{0EA100F5-6463-4C5C-A2A7-006C6CF187EA}", {}},
  };
  int id = 1000, reading = 5000, zone = 1;
  for (int i = 0; i < kRecords; ++i) {
    id += 1 + static_cast<int>(random() % 3);
    reading += static_cast<int>(random() % 201) - 100;
    if (random() % 150 == 0) zone = 1 + static_cast<int>(random() % 40);
    columns[0].values.push_back(id);
    columns[1].values.push_back(reading);
    columns[2].values.push_back(zone);
  }
  return columns;
}

std::vector<std::uint8_t> compressBlock(const Column& column, int first, int count) {
  zefdb_utils::IVekCompressor* compressor =
      zefdb_utils::createCompressor(decore::guid_t(decore::str_t(column.kindGuid)));
  zefdb_utils::IVekDataAccessor* accessor =
      zefdb_utils::createIntAccessor(column.values.data() + first, static_cast<std::uint32_t>(count));
  zefdb_utils::VekBufStream* stream = zefdb_utils::createBufStream(zefdb_utils::Layout::v9x);
  compressor->compress(accessor, zefdb_utils::Layout::v9x, stream);
  std::vector<std::uint8_t> bytes(stream->getData(), stream->getData() + stream->getFinalLength());
  stream->release();
  accessor->release();
  compressor->release();
  return bytes;
}

void writeContainer(const std::vector<Column>& columns, const std::filesystem::path& base,
                    std::vector<std::size_t>& compressedBytes) {
  const int blockCount = (kRecords + kRecordsPerBlock - 1) / kRecordsPerBlock;
  zefdb_utils::IZEFFileWriter* writer = zefdb_utils::createZEFFileWriter();
  try {
    writer->open(decore::str_t(base.string().c_str()), true);
    writer->setVersion(kFormatVersion);
    writer->setCodePage(kUtf16CodePage);
    writer->setPhysFieldCount(static_cast<int>(columns.size()));
    for (const Column& column : columns) {
      writer->addPhysField({decore::guid_t(decore::str_t(column.kindGuid)), 4});
    }
    writer->setBlockCount(blockCount);
    for (int block = 0; block < blockCount; ++block) {
      writer->addBlock(static_cast<std::uint32_t>(std::min(kRecordsPerBlock, kRecords - block * kRecordsPerBlock)));
    }
    for (int block = 0; block < blockCount; ++block) {
      int first = block * kRecordsPerBlock;
      int count = std::min(kRecordsPerBlock, kRecords - first);
      for (std::size_t field = 0; field < columns.size(); ++field) {
        std::vector<std::uint8_t> bytes = compressBlock(columns[field], first, count);
        compressedBytes[field] += bytes.size();
        writer->writeMiniBlock(block, static_cast<int>(field), bytes.data(), static_cast<int>(bytes.size()));
      }
    }
    writer->close();
  } catch (...) {
    writer->abort();
    writer->release();
    throw;
  }
  writer->release();
}

// Every value of every mini-block, decoded by the reader, against the table.
bool readBack(const std::vector<Column>& columns, const std::filesystem::path& mainFile) {
  zefdb::ZefContainer container = zefdb::ZefContainer::read(mainFile);
  const zefdb::ZefMainFile& main = container.main();
  const zefdb::NumlenStreamOptions options{zefdb::NumlenWidth::bits32, zefdb::Layout::v9x};
  std::size_t first = 0;
  for (std::size_t block = 0; block < main.blocks().size(); ++block) {
    std::size_t count = main.blocks()[block].recordCount;
    for (std::size_t field = 0; field < columns.size(); ++field) {
      std::span<const std::uint8_t> bytes = main.miniBlock(block, field);
      std::vector<std::optional<std::int64_t>> values = std::string(columns[field].kind) == "RLENUMLEN"
                                                             ? zefdb::decodeRlenumlenColumn(bytes, count, options)
                                                             : zefdb::decodeNumlenColumn(bytes, count, options);
      for (std::size_t i = 0; i < count; ++i) {
        if (values[i] != columns[field].values[first + i]) return false;
      }
    }
    first += count;
  }
  return first == static_cast<std::size_t>(kRecords);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = argc > 1 ? argv[1] : ".";
  std::filesystem::create_directories(folder);
  std::filesystem::path base = folder / "sample";
  std::vector<Column> columns = generateTable();
  std::vector<std::size_t> compressedBytes(columns.size());
  try {
    writeContainer(columns, base, compressedBytes);
    std::filesystem::path mainFile = base;
    mainFile += ".zef";
    std::printf("Wrote %s: %d records in blocks of %d, %ju bytes\n", mainFile.string().c_str(), kRecords,
                kRecordsPerBlock, static_cast<std::uintmax_t>(std::filesystem::file_size(mainFile)));
    std::printf("%-8s %-10s %10s %10s %7s\n", "column", "compressor", "raw bytes", "stored", "ratio");
    for (std::size_t field = 0; field < columns.size(); ++field) {
      std::size_t raw = columns[field].values.size() * sizeof(int);
      std::printf("%-8s %-10s %10zu %10zu %6.1fx\n", columns[field].name, columns[field].kind, raw,
                  compressedBytes[field], double(raw) / double(compressedBytes[field]));
    }
    if (!readBack(columns, mainFile)) {
      std::printf("Read back: values differ\n");
      return 1;
    }
    std::printf("Read back through the reader: all %zu values equal\n", columns.size() * kRecords);
  } catch (const char* failure) {
    std::fprintf(stderr, "container writer: %s\n", failure);
    return 1;
  } catch (const decore::RootException& failure) {
    std::fprintf(stderr, "%s\n", failure.getFullText(true).toMultiByte());
    return 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return 0;
}

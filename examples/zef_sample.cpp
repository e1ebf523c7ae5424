// The sample job, until the compress tool can run on a file korvane here:
// one column of every compressor kind (a table's column
// of a thousand rows with nulls, testsupport/kind_columns) compressed by
// the factory's compressor into a Zef container, one container per stream
// layout (format versions 2304, 9.x, and 512, V2, which holds the kinds
// that write V2), then read back through the container reader and the
// column decoders and compared row by row. Any difference fails the job
// and names the kind and row.
//
//   zef_sample [output folder]     (default: the current folder)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "container/container_writer.h"
#include "core/exception.h"
#include "platform/rereri/zef_container_reader.h"
#include "platform/rereri/zef_field_values.h"
#include "testsupport/kind_columns.h"

namespace {

using testsupport::KindColumn;
using testsupport::KindSamples;
using testsupport::Layout;

constexpr std::uint32_t kUtf16CodePage = 1023;

struct Field {
  const KindSamples* kind;
  KindColumn column;
  testsupport::Bytes stream;
};

std::vector<Field> compressedFields(Layout layout) {
  std::vector<Field> fields;
  for (const KindSamples& kind : testsupport::everyKind()) {
    if (layout == Layout::v2 && kind.v2Refusal != nullptr) continue;
    KindColumn column = kind.columns(false).front();
    testsupport::Bytes stream = testsupport::compressKindColumn(kind, column, layout);
    fields.push_back({&kind, std::move(column), std::move(stream)});
  }
  return fields;
}

void writeContainer(const std::vector<Field>& fields, std::uint32_t version, const std::filesystem::path& base) {
  zefdb_utils::IZEFFileWriter* writer = zefdb_utils::createZEFFileWriter();
  try {
    writer->open(decore::str_t(base.string().c_str()), true);
    writer->setVersion(version);
    writer->setCodePage(kUtf16CodePage);
    writer->setPhysFieldCount(static_cast<int>(fields.size()));
    for (const Field& field : fields) writer->addPhysField({field.kind->guid, field.kind->valueSize});
    writer->setBlockCount(1);
    writer->addBlock(static_cast<std::uint32_t>(fields.front().column.cells.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const testsupport::Bytes& bytes = fields[i].stream;
      writer->writeMiniBlock(0, static_cast<int>(i), bytes.data(), static_cast<int>(bytes.size()));
    }
    writer->close();
  } catch (...) {
    writer->abort();
    writer->release();
    throw;
  }
  writer->release();
}

// Every row of every field against what went in; false after printing the
// first difference of each field that differs.
bool readBack(const std::vector<Field>& fields, Layout layout, const std::filesystem::path& mainFile) {
  const zefdb::ZefContainer container = zefdb::ZefContainer::read(mainFile);
  bool same = true;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    const zefdb_utils::VekColumn decoded = zefdb::decodePhysicalColumn(container.main(), i, 0);
    const std::vector<std::string> rows = field.kind->decoded(decoded, field.column);
    const std::vector<std::string> expected = field.kind->expected(field.column, layout);
    if (rows.size() != expected.size()) {
      std::printf("%s: %zu rows read, %zu written\n", field.kind->name, rows.size(), expected.size());
      same = false;
      continue;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r] == expected[r]) continue;
      std::printf("%s, row %zu: read %s, written %s\n", field.kind->name, r, rows[r].c_str(), expected[r].c_str());
      same = false;
      break;
    }
  }
  return same;
}

bool runLayout(const std::filesystem::path& folder, std::uint32_t version, Layout layout) {
  const std::vector<Field> fields = compressedFields(layout);
  const std::filesystem::path base = folder / ("sample-" + std::to_string(version));
  writeContainer(fields, version, base);
  std::filesystem::path mainFile = base;
  mainFile += ".zef";
  std::printf("Wrote %s (format %u, %s layout): %zu columns of %zu rows, %ju bytes\n", mainFile.string().c_str(),
              version, testsupport::layoutName(layout), fields.size(), fields.front().column.cells.size(),
              static_cast<std::uintmax_t>(std::filesystem::file_size(mainFile)));
  std::printf("  %-12s %-28s %8s\n", "compressor", "column", "stored");
  for (const Field& field : fields)
    std::printf("  %-12s %-28s %8zu\n", field.kind->name, field.column.shape.c_str(), field.stream.size());
  if (!readBack(fields, layout, mainFile)) {
    std::printf("Read back: values differ\n");
    return false;
  }
  std::printf("Read back through the reader: every row of every column equal\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
  std::filesystem::create_directories(folder);
  try {
    bool same = runLayout(folder, 2304, Layout::v9x);
    same = runLayout(folder, 512, Layout::v2) && same;
    return same ? 0 : 1;
  } catch (const char* failure) {
    std::fprintf(stderr, "container writer: %s\n", failure);
  } catch (const decore::RootException& failure) {
    std::fprintf(stderr, "%s\n", failure.getFullText(true).toMultiByte());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
  }
  return 1;
}

// Writes the column fuzzer's corpus: the columns of every kind
// (testsupport/kind_columns) in both layouts, compressed by the factory's
// compressors, one file a stream, into FOLDER/KIND/ (a build folder, never
// the source tree).
//
//   write_corpus FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/exception.h"
#include "fuzz/fuzz_input.h"
#include "testsupport/kind_columns.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const auto kinds = zefdb::columnKinds();
  std::size_t files = 0;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const testsupport::KindSamples* samples = testsupport::kindNamed(kinds[k].name);
    if (samples == nullptr) {
      std::fprintf(stderr, "%s has no columns in testsupport/kind_columns\n", kinds[k].name);
      return 1;
    }
    std::filesystem::create_directories(folder / kinds[k].name);
    std::size_t n = 0;
    for (const testsupport::KindColumn& column : samples->columns(false)) {
      for (testsupport::Layout layout : testsupport::kLayouts) {
        if (layout == testsupport::Layout::v2 && samples->v2Refusal != nullptr) continue;
        const testsupport::Bytes stream = testsupport::compressKindColumn(*samples, column, layout);
        const auto input = zefdb::fuzz::makeInput(k, testsupport::readerLayout(layout), column.cells.size(), stream);
        std::ofstream out(folder / kinds[k].name / (std::to_string(n++) + "-" + testsupport::layoutName(layout)),
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        ++files;
      }
    }
  }
  std::printf("wrote %zu streams of %zu kinds into %s\n", files, kinds.size(), folder.string().c_str());
  return 0;
}

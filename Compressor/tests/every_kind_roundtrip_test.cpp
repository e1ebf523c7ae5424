// The compressor subsystem whole: every kind the factory makes, in both
// layouts, over the column shapes of its kind (testsupport/kind_columns),
// compressed by the factory's compressor and read back by the decoder
// that the container's reader picks for the kind's GUID
// (platform/rereri/column_decoders), row by row. A kind that writes the
// 9.x layout only refuses V2 with its own text. The per-family round trips
// go deeper into each kind's shapes and input forms.
#include <gtest/gtest.h>

#include <string>

#include "Compressor/factory.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/rereri/column_decoders.h"
#include "platform/rereri/stream_reader_errors.h"
#include "testsupport/kind_columns.h"

namespace testsupport {
void PrintTo(const KindSamples& kind, std::ostream* out) { *out << kind.name; }
}  // namespace testsupport

using namespace testsupport;

namespace {

class EveryKind : public testing::TestWithParam<KindSamples> {};

const zefdb::ColumnKind& columnKindOf(const KindSamples& kind) {
  const zefdb::ColumnKind* found = zefdb::findColumnKind(storedGuid(kind.guid));
  if (found == nullptr) throw std::logic_error(std::string("no column kind for ") + kind.name);
  return *found;
}

TEST_P(EveryKind, ColumnsComeBackThroughTheReader) {
  const KindSamples& kind = GetParam();
  const zefdb::ColumnKind& reader = columnKindOf(kind);
  ASSERT_EQ(std::string(reader.name), kind.name);
  for (const KindColumn& column : kind.columns(true)) {
    for (Layout layout : kLayouts) {
      const std::string where = std::string(kind.name) + ", " + column.shape + ", " + layoutName(layout);
      if (layout == Layout::v2 && kind.v2Refusal != nullptr) {
        try {
          compressKindColumn(kind, column, layout);
          ADD_FAILURE() << where << ": written";
        } catch (const decore::Exception& e) {
          EXPECT_EQ(e.getMessage(), decore::str_t(kind.v2Refusal)) << where;
        }
        continue;
      }
      Bytes stream;
      try {
        stream = compressKindColumn(kind, column, layout);
      } catch (const decore::RootException& e) {
        ADD_FAILURE() << where << ": " << decore::toUtf8(e.getMessage().c_str());
        continue;
      }
      zefdb_utils::VekColumn decoded;
      try {
        reader.decode(stream, column.cells.size(), readerLayout(layout), decoded);
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
        continue;
      }
      const std::vector<std::string> expected = kind.expected(column, layout);
      const std::vector<std::string> rows = kind.decoded(decoded, column);
      ASSERT_EQ(rows.size(), expected.size()) << where;
      for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], expected[i]) << where << ", row " << i << " of " << rows.size();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, testing::ValuesIn(everyKind().begin(), everyKind().end()),
                         [](const testing::TestParamInfo<KindSamples>& info) { return info.param.name; });

// The reader of a kind that writes 9.x only has no V2 stream to read.
TEST(EveryKindTable, NineXOnlyKindsRefuseAV2Stream) {
  for (const KindSamples& kind : everyKind()) {
    if (kind.v2Refusal == nullptr) continue;
    const KindColumn column = kind.columns(false).front();
    const Bytes stream = compressKindColumn(kind, column, Layout::v9x);
    zefdb_utils::VekColumn decoded;
    try {
      columnKindOf(kind).decode(stream, column.cells.size(), zefdb::Layout::v2, decoded);
      ADD_FAILURE() << kind.name << ": read";
    } catch (const zefdb::CorruptStream& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Corrupt ") + kind.name +
                                           " column: its coder writes the 9.x layout only, and this container "
                                           "has the V2 layout");
    }
  }
}

// Every kind the factory makes and the reader decodes is in the table
// above, so that none goes without its round trip.
TEST(EveryKindTable, HoldsEveryKind) {
  for (const zefdb::ColumnKind& kind : zefdb::columnKinds()) {
    const KindSamples* samples = kindNamed(kind.name);
    ASSERT_NE(samples, nullptr) << kind.name << " has no columns in testsupport/kind_columns";
    EXPECT_EQ(storedGuid(samples->guid), kind.guid) << kind.name;
    testsupport::CompressorPtr compressor(zefdb_utils::createCompressor(samples->guid));
    EXPECT_NE(compressor, nullptr) << kind.name;
  }
}

}  // namespace

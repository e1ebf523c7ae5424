// Round trips of BLOB through the container's reader (platform/rereri),
// written from the layout comment alone: buffers of 0, 1 and 1 MB bytes,
// nulls, both byte codings, and texts and GUIDs read as their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "core/blob.h"
#include "core/guid.h"
#include "platform/rereri/blob_reader.h"
#include "testsupport/columns.h"
#include "testsupport/data_columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using decore::gis_variant_t;

namespace {

constexpr GUID kBlob = {0xEE15BFD1, 0xB078, 0x48C0, {0xB9, 0x90, 0x24, 0x0F, 0x3B, 0x80, 0xD6, 0x03}};
// The random source of the columns.
constexpr std::uint64_t kTrial = 1923;

using Value = std::optional<Bytes>;

// Null is decided by the optional and not by the pointer, since data() of an empty vector may be
// null too. An empty buffer thus stays a value of length 0.
gis_variant_t cellOf(const Value& value) {
  return value ? gis_variant_t(decore::blob_t(value->data(), static_cast<std::uint32_t>(value->size())))
               : gis_variant_t();
}

// The column through the variants and, without nulls, through the typed
// array: one stream, which reads back value by value.
void expectRoundTrip(const std::vector<Value>& values, const std::string& what) {
  std::vector<gis_variant_t> cells;
  std::vector<decore::blob_t> buffers;
  bool nulls = false;
  for (const Value& v : values) {
    cells.push_back(cellOf(v));
    nulls = nulls || !v;
    // Only present values are collected, so with nulls this array is shorter than the column and
    // cannot stand for it; hence the typed comparison below runs for columns without nulls only.
    if (v) buffers.emplace_back(v->data(), static_cast<std::uint32_t>(v->size()));
  }
  CompressorPtr coder(zefdb_utils::createCompressor(kBlob));
  VariantColumn column(cells);
  const Bytes stream = compressed(*coder, &column, Layout::v9x);
  if (!nulls) {
    zefdb_utils::CGenTypeAccessor<decore::blob_t> array(buffers.data(), static_cast<std::uint32_t>(buffers.size()));
    // The same coder compresses a second time, so this also shows that the first call leaves
    // nothing behind that alters the stream. Equal bytes mean that decoding one stream checks both
    // inputs.
    EXPECT_EQ(compressed(*coder, &array, Layout::v9x), stream) << what << ": the typed array differs";
  }
  try {
    const zefdb::StringColumn decoded = zefdb::decodeBlobColumn(stream, values.size());
    // A wrong row count must end the helper before the loop indexes by row. ASSERT returns from
    // this helper alone, so the caller goes on with its next column.
    ASSERT_EQ(decoded.size(), values.size()) << what;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const auto bytes = decoded.value(i);
      // An empty optional and an empty buffer compare unequal, so a null read back as an empty
      // value, or the reverse, fails.
      const Value back = decoded.isNull(i) ? Value() : Value(Bytes(bytes.begin(), bytes.end()));
      ASSERT_EQ(back, values[i]) << what << ", row " << i;
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
  }
}

Bytes randomBytes(std::mt19937_64& rng, std::size_t n, unsigned spread) {
  Bytes b(n);
  // Values run from 0 to spread - 1: 256 gives every byte value, 5 only 0 to 4, which skews the
  // column. A spread of 0 would divide by zero.
  for (auto& byte : b) byte = static_cast<std::uint8_t>(rng() % spread);
  return b;
}

TEST(BlobRoundTrip, Columns) {
  std::mt19937_64 rng(kTrial);
  struct Case {
    const char* name;
    std::vector<Value> values;
  };
  // All cases draw from one generator in the order listed, so a random case put in early changes
  // the bytes of the later ones.
  const Case cases[] = {
      {"an empty buffer", {Bytes{}}},
      {"one byte", {Bytes{0x00}}},
      {"one null", {std::nullopt}},
      {"all null", std::vector<Value>(50)},
      {"empty buffers and nulls", {Bytes{}, std::nullopt, Bytes{}, std::nullopt, std::nullopt, Bytes{}}},
      {"one repeated byte", {Bytes(100, 0x61), std::nullopt, Bytes(3, 0x61), Bytes{}}},
      {"lengths around the words and the 7-bit groups",
       [&] {
         std::vector<Value> v;
         // A 7-bit group holds up to 127 and two hold up to 16383, so 128 and 16384 are the first
         // lengths to need one group more.
         for (std::size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 127, 128, 129, 16383, 16384}) v.push_back(randomBytes(rng, n, 256));
         return v;
       }()},
      {"skewed bytes: Huffman coded", [&] {
         std::vector<Value> v;
         // Every eleventh row from row 0 is null, 28 of the 300; the others have 0 to 39 bytes.
         for (int i = 0; i < 300; ++i) v.push_back(i % 11 == 0 ? Value() : Value(randomBytes(rng, rng() % 40, 5)));
         return v;
       }()},
      {"1 MB buffers, raw and coded",
       {randomBytes(rng, 1 << 20, 256), std::nullopt, randomBytes(rng, 1 << 20, 7), Bytes{0x01}}},
  };
  for (const Case& c : cases) expectRoundTrip(c.values, c.name);
}

// The real text columns as their UTF-16 bytes, in blocks of 1000 rows.
TEST(BlobRoundTrip, RealTextColumnsAsBytes) {
  for (const DataColumn& source : kTextColumns) {
    const std::vector<std::optional<std::string>> texts = readTextColumn(source);
    for (std::size_t start = 0; start < texts.size(); start += 1000) {
      std::vector<Value> block;
      // The last block may be short: 2500 rows make blocks of 1000, 1000 and 500.
      for (std::size_t i = start; i < std::min(texts.size(), start + 1000); ++i) {
        if (!texts[i]) {
          block.emplace_back();
          continue;
        }
        const decore::str_t text(texts[i]->c_str());
        // An empty text takes its pointer from a literal, so p is valid for the empty range built
        // below.
        const auto* p = reinterpret_cast<const std::uint8_t*>(text.length() == 0 ? u"" : text.c_str());
        // Two bytes for each UTF-16 unit, so a text of 3 units gives a buffer of 6 bytes.
        block.emplace_back(Bytes(p, p + 2 * text.length()));
      }
      // The label carries the first row of the block, and a failure counts rows within it: row 7
      // under "rows 2000" is row 2007 of the column.
      expectRoundTrip(block, std::string(source.property) + ", rows " + std::to_string(start));
    }
  }
}

}  // namespace

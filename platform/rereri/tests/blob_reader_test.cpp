/*
 * Tests the BLOB column decoder on raw and Huffman streams, both through the one-shot function and
 * through a decoder reused from block to block. One stream is written out byte by byte and also
 * pins down the stream builder, which the larger and random columns rely on. The fault tests
 * change single bytes of that stream and mend the section sums, so that the check under test is
 * the one that fails.
 */
#include "platform/rereri/blob_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/rereri/tests/string_column_values.h"
#include "platform/rereri/tests/symbol_stream_builder.h"

namespace zefdb {
namespace {

using test::Bytes;
using test::hexBytes;
using test::Value;
using Values = std::vector<Value>;

const Value null = std::nullopt;

Values decoded(const Bytes& stream, std::size_t count) {
  return test::valuesOf(decodeBlobColumn(stream, count));
}

Values longBlobs() {
  Bytes long1(1000);
  // The cast keeps the low byte; as 7 is odd, the first 256 bytes take every byte value once,
  // which gives the Huffman form a full alphabet.
  for (std::size_t i = 0; i < long1.size(); ++i) long1[i] = static_cast<std::uint8_t>(i * 7);
  return {Bytes{}, Bytes{0x7F}, long1, null, Bytes{1, 2, 3, 4, 5}};
}

struct Golden {
  const char* name;
  Bytes bytes;
  Values values;
};

// Raw: lengths 0, 1 and 5 at bytes 21, 22 and 27; the header sum is the
// flag byte 18 plus the offset table's u16 words 3 + 21 + 22 + 27.
std::vector<Golden> goldens() {
  // Other tests take entry 1 by its index, so the raw stream must stay second. In it zero bytes
  // fill the data of a blob up to a multiple of four: 1 byte gets three, 5 bytes get three, and
  // the empty blob none.
  return {
      {"every value null", hexBytes("00 00 00 00 00 00 00 00"), {null, null}},
      {"raw blobs of 0, 1 and 5 bytes",
       hexBytes("61 00 94 00 03 00 00 00 15 00 00 00 16 00 00 00 1B 00 00 00 18 00 01 7F 00 00 00 05 01 02 03 04 05 00 "
                "00 00"),
       {Bytes{}, Bytes{0x7F}, Bytes{1, 2, 3, 4, 5}}},
      {"Huffman, one byte value: lengths only", test::blobStream({Bytes(9, 0x41), null, Bytes(3, 0x41)}, true),
       {Bytes(9, 0x41), null, Bytes(3, 0x41)}},
      {"raw with nulls and a long blob", test::blobStream(longBlobs(), false), longBlobs()},
      {"Huffman with nulls and a long blob", test::blobStream(longBlobs(), true), longBlobs()},
      // As the writer gives a column without rows every value null.
      {"a column without rows", hexBytes("00 00 00 00 00 00 00 00"), {}},
  };
}

TEST(BlobGolden, StreamsDecodeToTheirColumns) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(decoded(g.bytes, g.values.size()), g.values);
  }
  // Ties the builder to the handwritten bytes, so that builder and decoder cannot share a mistake
  // in the raw form unnoticed.
  EXPECT_EQ(test::blobStream(goldens()[1].values, false), goldens()[1].bytes);
}

TEST(BlobTruncation, EveryPrefixOfAGoldenStreamFails) {
  for (const Golden& g : goldens()) {
    // The column without rows is cut too: a count of 0 does not excuse a missing header.
    for (std::size_t n = 0; n < g.bytes.size(); ++n) {
      SCOPED_TRACE(std::string(g.name) + ", prefix of " + std::to_string(n));
      EXPECT_THROW(decodeBlobColumn(Bytes(g.bytes.begin(), g.bytes.begin() + n), g.values.size()), CorruptStream);
    }
  }
}

TEST(BlobColumns, RandomBlocksThroughOneDecoder) {
  const unsigned trial = 2133;
  std::mt19937 random(trial);
  // Decoder and column outlive the blocks, so anything left over from an earlier, longer block
  // would show in a later one.
  BlobColumnDecoder decoder;
  StringColumn column;
  for (int block = 0; block < 60; ++block) {
    Values values(1 + random() % 50);
    for (Value& v : values) {
      // A skipped value stays null, which must come back distinct from the empty blob that a
      // length of 0 gives.
      if (random() % 5 == 0) continue;
      v = Bytes(random() % 200);
      // The range grows with the block from 1 to 241 byte values. Blocks 9, 27 and 45 hold only
      // zero bytes and are Huffman coded, the case of a single symbol.
      for (auto& b : *v) b = static_cast<std::uint8_t>(random() % (1 + block % 9 * 30));
    }
    const bool huffman = block % 2;
    decoder.decode(test::blobStream(values, huffman), values.size(), column);
    Values got;
    for (std::size_t i = 0; i < column.size(); ++i)
      got.push_back(column.isNull(i) ? null : Value(Bytes(column.value(i).begin(), column.value(i).end())));
    ASSERT_EQ(got, values) << "failing trial: " << trial << ", block " << block;
  }
}

TEST(BlobFaults, TextsNameTheFaultAndTheNumbers) {
  const Bytes raw = goldens()[1].bytes;
  // `s1Change` moves the header sum along with the changed byte: the offset 16 made 17 needs 1.
  // Only the sum's low byte is adjusted, so a change must not carry out of it.
  auto with = [&](std::size_t at, std::uint8_t value, int s1Change) {
    Bytes b = raw;
    b[at] = value;
    b[0] = static_cast<std::uint8_t>(b[0] + s1Change);
    return b;
  };
  auto valueSum = [](Bytes b, std::size_t at, std::uint8_t value) {
    // The old byte has to be read for the difference before the next line overwrites it.
    b[2] = static_cast<std::uint8_t>(b[2] + value - b[at]);
    b[at] = value;
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t count;
    std::string text;
  };
  // The total lies above the two low bits of byte 20, so 18 says 6 bytes and 1C says 7, adding 4
  // to the sum. The padding fault is set in byte 25 but reported at bit 192, where the padding
  // starts. The appended zero byte changes no sum and so reaches the length check.
  const Case cases[] = {
      {"header sum", with(0, 0x62, 0), 3, "Corrupt BLOB column: header section byte sum is 97, the block header says 98"},
      {"an offset off its value", with(12, 0x17, 1), 3,
       "Corrupt BLOB column: value 1 starts at byte 22, the offset table says 23"},
      {"more present values than the column's", raw, 2,
       "Corrupt BLOB column: the offset table counts 3 values, the column's present 2"},
      {"the header's total bytes", with(20, 0x1C, 4), 3, "Corrupt BLOB column: the values hold 6 bytes, the header says 7"},
      {"padding of a raw value", valueSum(raw, 25, 1), 3, "Corrupt BLOB column: padding bits at bit 192 are not zero"},
      {"bytes after the values", [&] { Bytes b = raw; b.push_back(0); return b; }(), 3,
       "Corrupt BLOB column: the 3 values end at byte 36 of 37"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test::faultText([&] { decodeBlobColumn(c.bytes, c.count); }), c.text);
  }
}

}  // namespace
}  // namespace zefdb

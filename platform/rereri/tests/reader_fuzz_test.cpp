// The readers never crash: random bytes, and valid streams with bits
// flipped, cut or extended, either decode or throw CorruptStream.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/rereri/bit_vector_reader.h"
#include "platform/rereri/blob_reader.h"
#include "platform/rereri/double_reader.h"
#include "platform/rereri/fixed_reader.h"
#include "platform/rereri/line_reader.h"
#include "platform/rereri/hufftree_reader.h"
#include "platform/rereri/numlen_reader.h"
#include "platform/rereri/point_reader.h"
#include "platform/rereri/rangeCompressor_reader.h"
#include "platform/rereri/rlenumlen_reader.h"
#include "platform/rereri/symbol_reader.h"
#include "platform/rereri/word_reader.h"
#include "platform/rereri/timeDate_reader.h"
#include "platform/rereri/zips_reader.h"
#include "platform/rereri/tests/golden_streams.h"
#include "platform/rereri/tests/line_stream_builder.h"
#include "platform/rereri/tests/symbol_stream_builder.h"

namespace zefdb::test {
namespace {

// Each test runs this many inputs, half of them mutated valid streams and half random bytes.
constexpr int kIterations = 100000;

// Keeps the encoded streams and drops the expected values, since a mutated stream has no known
// right answer.
template <typename Golden>
std::vector<Bytes> bytesOf(const std::vector<Golden>& goldens) {
  std::vector<Bytes> bytes;
  for (const Golden& g : goldens) bytes.push_back(g.bytes);
  return bytes;
}

// One call in three cuts the stream, one in three extends it and one leaves its length alone; then
// one to three bits are flipped. Two flips can hit the same bit and cancel, so now and then a
// stream comes out as it went in. `valid` must not be empty, because its size is the divisor of
// the pick.
Bytes mutated(std::mt19937& random, const std::vector<Bytes>& valid) {
  Bytes bytes = valid[random() % valid.size()];
  switch (random() % 3) {
    case 0:
      // The new length runs from 0 to the full size, so a cut may remove nothing or leave an empty
      // stream.
      bytes.resize(random() % (bytes.size() + 1));
      break;
    case 1:
      // Appends 0 to 3 bytes.
      for (unsigned i = random() % 4; i-- > 0;) bytes.push_back(static_cast<std::uint8_t>(random()));
      break;
  }
  // A cut to length 0 leaves no bit to flip, and the modulo below would divide by zero.
  if (!bytes.empty())
    for (unsigned i = 1 + random() % 3; i-- > 0;) bytes[random() % bytes.size()] ^= std::uint8_t(1 << random() % 8);
  return bytes;
}

// Lengths run from 0 to 47 bytes, so the empty stream is among the inputs.
Bytes randomBytes(std::mt19937& random) {
  Bytes bytes(random() % 48);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Feeds decode kIterations inputs, random bytes and mutated valid streams
// in turn; it may throw CorruptStream and nothing else.
template <typename Decode>
void fuzz(unsigned start, const std::vector<Bytes>& valid, Decode&& decode) {
  // With a fixed start each run of the test sees the same inputs. The one generator makes the
  // bytes and then the options inside decode, so adding or removing a draw changes the inputs that
  // follow.
  std::mt19937 random(start);
  for (int i = 0; i < kIterations; ++i) {
    const Bytes bytes = i % 2 ? randomBytes(random) : mutated(random, valid);
    try {
      // decode draws its count, kind or layout apart from the stream, so even an unflipped stream
      // is often read with options it was not written for.
      decode(bytes, random);
    } catch (const CorruptStream&) {
    } catch (const std::exception& e) {
      // Handlers are tried in order, so CorruptStream is taken above and what lands here is a
      // different exception, such as a failed allocation or a range error. The start and iteration
      // printed are enough to replay the input.
      FAIL() << "random start " << start << ", iteration " << i << ": " << e.what();
    }
    // An ASSERT inside decode returns from the lambda alone. Without this check the loop would go
    // on and could report the same failure thousands of times.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(ReaderFuzz, NumlenColumnsDecodeOrThrow) {
  fuzz(2304, bytesOf(numlenGoldens()), [&](const Bytes& bytes, std::mt19937& random) {
    // The count is 0 to 63 whatever the stream holds; a decode that succeeds must still give
    // exactly that many values.
    const std::size_t count = random() % 64;
    ASSERT_EQ(decodeNumlenColumn(bytes, count, kEveryWidthAndLayout[random() % 4]).size(), count);
  });
}

TEST(ReaderFuzz, HuffmanTablesReadAndDecodeOrThrow) {
  // Each table followed by code bits.
  std::vector<Bytes> valid = bytesOf(tableGoldens());
  // Gives decode something to read after the table; with the table alone, most streams would end
  // at the first code.
  for (Bytes& bytes : valid) bytes.insert(bytes.end(), {0xFF, 0x00});
  fuzz(1997, valid, [&](const Bytes& bytes, std::mt19937& random) {
    BitReader in(bytes, "fuzzed table");
    // The table form is drawn independently of the form the stream was written in, so tables are
    // also read through the wrong reader.
    const unsigned form = random() % 3;
    HuffmanDecoder decoder(form == 2   ? readHuffmanTableVarSymbols(in)
                           : form == 1 ? readHuffmanTable(in, ShapeForm::index)
                                       : readHuffmanTable(in, ShapeForm::flags));
    const auto& symbols = decoder.table().symbols;
    // Tables whose codes take bits soon exhaust the input and end in CorruptStream. A table with a
    // single leaf can have a code of no bits, which never runs out, so the loop needs a bound of
    // its own. Each symbol decoded must be one the table lists.
    for (int code = 0; code < 50; ++code)
      ASSERT_NE(std::find(symbols.begin(), symbols.end(), decoder.decode(in)), symbols.end());
  });
}

TEST(ReaderFuzz, BitVectorsDecodeOrThrow) {
  fuzz(2107, bytesOf(bitVectorGoldens()), [&](const Bytes& bytes, std::mt19937& random) {
    // Half the draws stay below 64 bits, which short streams can satisfy; the rest go up to 1999,
    // beyond what most of these inputs store bit for bit.
    const std::size_t nBits = random() % 2 ? random() % 64 : random() % 2000;
    BitReader in(bytes, "fuzzed bit vector");
    // The decoder is built from the same reader that decodeData uses next, so the data is read
    // from where construction left off.
    BitVectorDecoder decoder(in);
    ASSERT_EQ(decoder.decodeData(in, nBits).size(), nBits);
  });
}

TEST(ReaderFuzz, RlenumlenColumnsDecodeOrThrow) {
  fuzz(2160, bytesOf(rlenumlenGoldens()), [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 64;
    // Runs have to add up to the count, so a success with a different size would mean a run was
    // lost or written past the end.
    ASSERT_EQ(decodeRlenumlenColumn(bytes, count, kEveryWidthAndLayout[random() % 4]).size(), count);
  });
}

TEST(ReaderFuzz, ZipsColumnsDecodeOrThrow) {
  fuzz(2161, bytesOf(zipsGoldens()), [&](const Bytes& bytes, std::mt19937& random) {
    // Rows run from 0 to 31, with 0 asking for an empty column.
    const std::size_t rows = random() % 32;
    ASSERT_EQ(decodeZipsColumn(bytes, rows, random() % 2 ? Layout::v9x : Layout::v2).size(), rows);
  });
}

TEST(ReaderFuzz, WordColumnsDecodeOrThrow) {
  // All null in both layouts and kinds, A B A, V2 repeat bits, RLEWORD runs,
  // a null beside an empty text.
  const std::vector<Bytes> valid = {hexBytes("0C 00 00 00 01 01 08 02"),
                                    hexBytes("D0 01 02 00 84 41 08 56 10 04 41 10 00 40 08 00 02"),
                                    hexBytes("84 60 10 04 02 21 10 04 00 00"),
                                    hexBytes("1E 01 00 00 14 04 81 80 00 04 01"),
                                    hexBytes("14 0C 02 84 60 10 04 02 21 10 04 00 00"),
                                    hexBytes("85 80 10 A4 82 20 08 82 00 00 42 00 14"),
                                    hexBytes("14 02 0C 00 04 08 C1 11 06 21 58 41 10 04 41 00 00 21 00 0C"),
                                    hexBytes("43 01 11 00 03 21 18 04 97 06 21 00 00 04 41 00 11")};
  // The four pairs match the `% 4` below; a pair added here is not drawn until that number grows
  // too.
  constexpr WordStreamOptions kEveryKindAndLayout[] = {{WordKind::word, Layout::v9x},
                                                       {WordKind::word, Layout::v2},
                                                       {WordKind::rleWord, Layout::v9x},
                                                       {WordKind::rleWord, Layout::v2}};
  fuzz(2132, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 64;
    StringColumn column = decodeWordColumn(bytes, count, kEveryKindAndLayout[random() % 4]);
    ASSERT_EQ(column.size(), count);
    ASSERT_EQ(column.nulls.size(), count);
    // `ends` holds the end offset of each row's text in `bytes`, so the last one must equal the
    // total. With no rows there is no last end, and the bytes must be empty as well.
    ASSERT_EQ(column.ends.empty() ? 0 : column.ends.back(), column.bytes.size());
  });
}

// The shape checks for the symbol and blob tests: one null flag per row, and text bytes that stop
// at the last row's end. A failed ASSERT returns from this function only; fuzz notices it through
// HasFatalFailure.
void expectColumnShape(const StringColumn& column, std::size_t count) {
  ASSERT_EQ(column.size(), count);
  ASSERT_EQ(column.nulls.size(), count);
  ASSERT_EQ(column.ends.empty() ? 0 : column.ends.back(), column.bytes.size());
}

TEST(ReaderFuzz, SymbolColumnsDecodeOrThrow) {
  // Every kind in both layouts, with repeats, nulls and words, and the
  // all-null forms.
  const std::vector<Value> values{utf16(u"ab a"), utf16(u"ab a"), std::nullopt, utf16(u""), utf16(u"ab")};
  // Three nulls and nothing else, to reach the all-null form of each kind that is built from it.
  const std::vector<Value> nulls(3, std::nullopt);
  std::vector<Bytes> valid;
  for (SymbolKind kind : {SymbolKind::symbol, SymbolKind::rleSymbol, SymbolKind::sepSymbol, SymbolKind::freqWord,
                          SymbolKind::rleFreqWord}) {
    for (Layout layout : {Layout::v9x, Layout::v2}) {
      SymbolStreamShape shape{kind, layout};
      shape.words = {utf16(u"ab")};
      // This pair gets a stream of its own with two distinct present values, and skips the lists
      // with repeats and nulls used for the others.
      if (kind == SymbolKind::sepSymbol && layout == Layout::v9x) {
        valid.push_back(symbolStream({utf16(u"ab a"), utf16(u"")}, shape));
        continue;
      }
      valid.push_back(symbolStream(values, shape));
      valid.push_back(symbolStream(nulls, shape));
    }
  }
  fuzz(2135, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 8;
    // The cast covers the values 0 to 4, one for each of the five kinds in the loop above, so a
    // sixth kind would need a larger modulus. Braces evaluate their items left to right, which
    // keeps the order of the two draws fixed.
    const SymbolStreamOptions options{SymbolKind(random() % 5), random() % 2 ? Layout::v9x : Layout::v2};
    expectColumnShape(decodeSymbolColumn(bytes, count, options), count);
    if (options.kind == SymbolKind::sepSymbol) {
      // Reached only when the whole column decoded. It reads the same bytes again by index, and
      // its size comes from the stream and not from `count`, so the loop is capped at 8 reads. The
      // results are not compared; reading must merely succeed or throw CorruptStream.
      SepSymbolValues direct(bytes, options.layout);
      std::vector<std::uint8_t> value;
      for (std::size_t i = 0; i < direct.size() && i < 8; ++i) direct.read(i, value);
    }
  });
}

TEST(ReaderFuzz, BlobColumnsDecodeOrThrow) {
  // An empty value next to a null, so that the two have to be told apart, and lengths of one and
  // five bytes.
  const std::vector<Value> values{Bytes{}, Bytes{0x7F}, std::nullopt, Bytes{1, 2, 3, 4, 5}};
  const std::vector<Bytes> valid{blobStream(values, false), blobStream(values, true),
                                 blobStream({Bytes(9, 0x41)}, true), blobStream({std::nullopt}, false)};
  fuzz(2133, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 8;
    expectColumnShape(decodeBlobColumn(bytes, count), count);
  });
}

TEST(ReaderFuzz, DoubleColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("01 00 00 00 01"),
                                    hexBytes("6A 07 1C 00 44 21 65 40 7A 21 E1 9F FF FF FF FF 3F 08 02 1C")};
  fuzz(3606, valid, [&](const Bytes& bytes, std::mt19937& random) {
    // Zero to 15 values, close to what such short streams can hold.
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodeDoubleColumn(bytes, count).size(), count);
  });
}

TEST(ReaderFuzz, FixedColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("61 02 A2 00 42 00 00 00 00 00 00 F8 1F 02 82 82 02 99 09"),
                                    hexBytes("82 00 00 00 00 00 00 F0 3F 04 0C 0A 9A 99"),
                                    hexBytes("23 01 00 00 02 81 80 20 00"),
                                    hexBytes("42 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00 00 04 0C 02")};
  fuzz(2577, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 16;
    // The layout is a coin toss, so a stream of one layout is also read as the other.
    ASSERT_EQ(decodeFixedColumn(bytes, count, random() % 2 ? Layout::v9x : Layout::v2).size(), count);
  });
}

TEST(ReaderFuzz, DateTimeColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("01 00 00 00 01"),
                                    hexBytes("0E 04 31 00 56 60 40 3A 40 E0 9F F4 23 08 00 31"),
                                    hexBytes("8D 01 00 00 B0 95 07 41 00")};
  fuzz(3056, valid, [&](const Bytes& bytes, std::mt19937& random) {
    // No layout is drawn here: the decoder takes only the bytes and the count.
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodeDateTimeColumn(bytes, count).size(), count);
  });
}

TEST(ReaderFuzz, RangeColumnsDecodeOrThrow) {
  const std::vector<Bytes> valid = {hexBytes("4D 01 4F 01 10 40 14 75 63 10 01 51 FB 03"),
                                    hexBytes("79 00 02 00 53 10 04 08 08 02 02"),
                                    hexBytes("FF FF FF FF 7F 48 81 20 10 00 04 0C 12"),
                                    hexBytes("15 00 00 00 11 00 04")};
  fuzz(2204, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodeRangeColumn(bytes, count, random() % 2 ? Layout::v9x : Layout::v2).size(), count);
  });
}

TEST(ReaderFuzz, PointColumnsDecodeOrThrow) {
  // The three option sets match the `% 3` below.
  constexpr PointStreamOptions kEveryKind[] = {kPointV9x, kPointV2, kPoint64};
  fuzz(3792, bytesOf(pointGoldens()), [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t count = random() % 16;
    ASSERT_EQ(decodePointColumn(bytes, count, kEveryKind[random() % 3]).size(), count);
  });
}

TEST(ReaderFuzz, LineColumnsDecodeOrThrow) {
  // V2 LINE of two parts with a null and an empty record; 9.x LINE with Z,
  // M, IDs, a null point and a curve; BBLINE64 with delta part sizes.
  using Point = std::optional<std::pair<std::int64_t, std::int64_t>>;
  // Fills in part sizes and points and leaves the other fields at their defaults. The sizes add up
  // to the number of points: {2, 1} goes with three.
  auto record = [](std::vector<std::uint32_t> sizes, std::vector<Point> points) {
    TestRecord r;
    r.sizes = std::move(sizes);
    r.points = std::move(points);
    return r;
  };
  // A null record has its flag set, while a plain TestRecord{} is a present record without parts;
  // the blocks contain both.
  TestRecord null;
  null.null = true;
  std::vector<TestLineBlock> blocks(3);
  blocks[0].layout = Layout::v2;
  blocks[0].records = {record({2, 1}, {{{1, 2}}, {{3, 5}}, {{-4, 0}}}), null, TestRecord{}, record({1}, {{{9, 9}}})};
  // The second point and the second Z are absent, but each list still has four entries, one per
  // point.
  TestRecord rich = record({4}, {{{0, 0}}, Point{}, {{5, 6}}, {{7, 9}}});
  rich.zs = {1, std::nullopt, 3, 4};
  rich.ms = {0.5, 1.5, -2.5, 8};
  rich.ids = {1, 2, 3, 4};
  TestRecord curved = record({3}, {{{1, 1}}, {{0, 0}}, {{0, 0}}});
  curved.curves = {{1, 4, {1.5, 2.5, 3.5, 4.5}, std::vector<std::uint8_t>(32, 7)}};
  blocks[1].records = {rich, null, curved, TestRecord{}};
  blocks[2].kind = LineKind::bbLine64;
  // The coordinate 2^40 does not fit in 32 bits, so this block needs the 64-bit kind.
  blocks[2].records = {record({2, 2}, {{{1, 2}}, {{3, 4}}, {{std::int64_t(1) << 40, 0}}, {{0, 1}}}), TestRecord{},
                       record({1}, {{{-8, -8}}})};
  std::vector<Bytes> valid;
  for (TestLineBlock& block : blocks) valid.push_back(block.build());
  valid.push_back(hexBytes("03 00 00 00 03"));
  constexpr LineStreamOptions kKinds[] = {{LineKind::line, Layout::v2},      {LineKind::line, Layout::v9x},
                                          {LineKind::sepLine, Layout::v2},   {LineKind::bbLine, Layout::v9x},
                                          {LineKind::line64, Layout::v9x},   {LineKind::bbLine64, Layout::v9x}};
  fuzz(2141, valid, [&](const Bytes& bytes, std::mt19937& random) {
    const std::size_t rows = random() % 6;
    // The modulus is the length of kKinds, and the two must change together.
    const LineStreamOptions options = kKinds[random() % 6];
    zefdb_utils::VekColumn column;
    decodeLineColumn(bytes, rows, options, column);
    ASSERT_EQ(column.shapes.size(), rows);
    // For these two kinds the record-by-record reader must agree with the column decoded above.
    // Its constructor may still throw CorruptStream, which fuzz accepts.
    if (options.kind == LineKind::bbLine || options.kind == LineKind::bbLine64) {
      SeparatedLineReader reader(bytes, rows, options);
      for (std::size_t k = 0; k < rows; ++k) ASSERT_TRUE(reader.record(k) == column.shapes[k]);
    }
  });
}

}  // namespace
}  // namespace zefdb::test

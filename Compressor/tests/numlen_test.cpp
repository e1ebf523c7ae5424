#include "Compressor/numlen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/tests/test_text.h"
#include "testsupport/columns.h"
#include "testsupport/streams.h"

using namespace testsupport;
using zefdb_utils::VekNL32compressor;
using zefdb_utils::VekNL64compressor;

namespace {

constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();


template <typename Coder, typename Int>
Bytes compressedColumn(const Column<Int>& column, Layout layout) {
  Coder coder;
  VariantColumn cells = VariantColumn::of(column);
  return compressed(coder, &cells, layout);
}

}  // namespace

TEST(NumLen, LengthClasses) {
  struct Case {
    std::int32_t d;
    std::uint32_t c;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {-1, 3}, {-2, 2}, {2, 4}, {-3, 7}, {5, 9}, {kInt32Max, 121}, {kInt32Min, 122}};
  for (const auto& c : cases) {
    EXPECT_EQ(zefdb_utils::lengthClass(c.d), c.c) << c.d;
    EXPECT_EQ(zefdb_utils::lengthClass(std::int64_t(c.d)), c.c) << c.d;
  }
  EXPECT_EQ(zefdb_utils::lengthClass(std::numeric_limits<std::int64_t>::max()), 4u * 62 + 1);
  EXPECT_EQ(zefdb_utils::lengthClass(std::numeric_limits<std::int64_t>::min()), 4u * 62 + 2);
}

// The streams the layout gives, byte for byte, through every input form.
TEST(NumLen, GoldenStreams) {
  const Column<std::int32_t> sevens{7, 7, 7};
  const Column<std::int32_t> withNull{7, std::nullopt, 7, 7};
  const Column<std::int32_t> nulls{std::nullopt, std::nullopt, std::nullopt};
  struct Case {
    const char* name;
    Column<std::int32_t> column;
    Layout layout;
    const char* bytes;
  };
  const Case cases[] = {
      {"7 7 7, 9.x", sevens, Layout::v9x, "41 00 00 00 3C 04 01"},
      {"7 7 7, V2", sevens, Layout::v2, "3C 0C 02"},
      {"7 null 7 7, 9.x", withNull, Layout::v9x, "F7 01 02 00 06 0F C2 31 E0 0F 02"},
      {"nulls, 9.x", nulls, Layout::v9x, "07 00 00 00 02 04 01"},
      {"no rows, 9.x", {}, Layout::v9x, "07 00 00 00 02 04 01"},
      {"nulls, V2", nulls, Layout::v2, "FE FF FF FF FF F0 FF FF FF FF 07 83 00"},
      // A tie between the modes goes to offset: mode bit 1, mean 0.
      {"0, 9.x", {0}, Layout::v9x, "09 00 00 00 04 04 01"},
      // Offset mode, mean 2: the classes 2 and 5 tie at two values each, so
      // the lower class is the first leaf merged and takes the code 1; the
      // leaf list is 5, 2 and the values are 1 0 1 0.
      {"0 5 0 5, 9.x", {0, 5, 0, 5}, Layout::v9x, "F4 00 05 00 14 08 C3 15 05"},
  };
  for (const auto& c : cases) {
    const std::string expected = toHex(hex(c.bytes));
    EXPECT_EQ(toHex(compressedColumn<VekNL32compressor>(c.column, c.layout)), expected) << c.name << ", variants";
    VekNL32compressor coder;
    FlaggedArrayAccessor<std::int32_t> flagged(c.column);
    EXPECT_EQ(toHex(compressed(coder, &flagged, c.layout)), expected) << c.name << ", flagged array";
    bool anyNull = false;
    for (const auto& v : c.column) anyNull |= !v.has_value();
    if (!anyNull) {
      std::vector<std::int32_t> values = presentValues(c.column);
      zefdb_utils::IVekDataAccessor* array = zefdb_utils::createIntAccessor(values.data(), values.size());
      EXPECT_EQ(toHex(compressed(coder, array, c.layout)), expected) << c.name << ", array";
      array->release();
    }
  }
}

// NUMLEN64 writes the same bits where the 64-bit fields agree with the 32-bit
// ones; its V2 null value is the whole 64-bit default.
TEST(NumLen, GoldenStreams64) {
  const Column<std::int64_t> sevens{7, 7, 7};
  const Column<std::int64_t> nulls{std::nullopt, std::nullopt};
  EXPECT_EQ(toHex(compressedColumn<VekNL64compressor>(sevens, Layout::v9x)), "41 00 00 00 3C 04 01");
  EXPECT_EQ(toHex(compressedColumn<VekNL64compressor>(sevens, Layout::v2)), "3C 0C 02");
  EXPECT_EQ(toHex(compressedColumn<VekNL64compressor>(nulls, Layout::v9x)), "07 00 00 00 02 04 01");
  EXPECT_EQ(toHex(compressedColumn<VekNL64compressor>(Column<std::int64_t>{}, Layout::v9x)),
            "07 00 00 00 02 04 01");
  // 0, 1, varUint5x64 of 0x7FFF...F (12 groups of 63, then 7), 1, the same
  // value as the mean, 0, 1, the one-leaf table.
  EXPECT_EQ(toHex(compressedColumn<VekNL64compressor>(nulls, Layout::v2)),
            "FE FF FF FF FF FF FF FF FF 1F FF FF FF FF FF FF FF FF FF 0F 83 00");
  std::vector<std::int64_t> values{7, 7, 7};
  zefdb_utils::IVekDataAccessor* array = zefdb_utils::createInt64Accessor(values.data(), 3);
  VekNL64compressor coder;
  EXPECT_EQ(toHex(compressed(coder, array, Layout::v9x)), "41 00 00 00 3C 04 01");
  array->release();
}

// A column without a present value costs the 32 bits of the all-null
// stream, in both widths and layouts.
TEST(NumLen, AllNullCost) {
  VariantColumn nulls = VariantColumn::of(Column<std::int32_t>(3, std::nullopt));
  for (Layout layout : kLayouts) {
    VekNL32compressor coder32;
    compressed(coder32, &nulls, layout);
    EXPECT_EQ(coder32.getCost(layout), 32u) << layoutName(layout);
    VekNL64compressor coder64;
    compressed(coder64, &nulls, layout);
    EXPECT_EQ(coder64.getCost(layout), 32u) << layoutName(layout);
  }
}

TEST(NumLen, ModeChoice) {
  VekNL32compressor coder;
  StreamPtr stream = newStream(Layout::v9x);
  coder.stream = stream.get();

  std::vector<std::int32_t> rising;
  for (int i = 0; i < 100; ++i) rising.push_back(1000 + i);
  coder.analyse(rising.data(), rising.size());
  EXPECT_FALSE(coder.useOffset);
  EXPECT_EQ(coder.chosenTree, &coder.deltaTree);
  EXPECT_EQ(coder.mean, 1049);  // (100 x 1000 + 4950) / 100, truncated

  coder.deltaAllowed = false;
  coder.analyse(rising.data(), rising.size());
  EXPECT_TRUE(coder.useOffset);
  EXPECT_EQ(coder.chosenTree, &coder.offsetTree);
  stream->allocate(coder.getCost(Layout::v9x) / 8 + 20);
  coder.writeHeader(Layout::v9x);
  stream->finish();
  EXPECT_EQ(stream->getData()[4] & 0x04, 0x04) << "mode bit";

  const std::int32_t equal[] = {-40, -40, -40, -40};
  coder.deltaAllowed = true;
  coder.analyse(equal, 4);
  EXPECT_TRUE(coder.useOffset);
  EXPECT_EQ(coder.mean, -40);
  EXPECT_EQ(coder.offsetTree.getMaxCodeLength(), 0u);
}

// 9.x: a null keeps the delta base; V2: the null value is a value and the
// next difference is taken from it.
TEST(NumLen, NullsAndTheDeltaBase) {
  const std::int32_t values[] = {5, 0, 7};
  const std::uint8_t flags[] = {0, 1, 0};
  VekNL32compressor coder;
  StreamPtr stream = newStream(Layout::v9x);
  stream->allocate(64);
  coder.stream = stream.get();
  coder.deltaAllowed = true;

  coder.analyseFlagged(values, flags, 3);
  EXPECT_EQ(coder.nullCount, 1u);
  EXPECT_EQ(coder.mean, 6);
  coder.useOffset = false;  // read the delta classes back through encodeNext
  coder.codes = coder.deltaTree.getCodes();
  coder.resetPrevious();
  coder.encodeNext(5, 0);
  EXPECT_EQ(coder.currentClass, zefdb_utils::lengthClass(5));
  coder.encodeNext(7, 2);
  EXPECT_EQ(coder.currentClass, zefdb_utils::lengthClass(2));

  coder.intNullValue = 0;
  coder.analyseFlaggedV2(values, flags, 3);
  EXPECT_EQ(coder.nullCount, 1u);
  EXPECT_EQ(coder.mean, 4);  // (5 + 0 + 7) / 3
  coder.useOffset = false;
  coder.codes = coder.deltaTree.getCodes();
  coder.resetPrevious();
  coder.encodeNext(5, 0);
  coder.encodeNext(0, 1);
  EXPECT_EQ(coder.currentClass, zefdb_utils::lengthClass(-5));
  coder.encodeNext(7, 2);
  EXPECT_EQ(coder.currentClass, zefdb_utils::lengthClass(7));
}

// The sum of two INT64_MAX is beyond the range of the mean: it becomes the
// most negative value, and the differences still wrap back exactly.
TEST(NumLen, MeanOutsideTheRange64) {
  const std::int64_t values[] = {kInt64Max, kInt64Max};
  VekNL64compressor coder;
  coder.analyse(values, 2);
  EXPECT_EQ(coder.mean, std::numeric_limits<std::int64_t>::min());
  const std::int64_t small[] = {-7, -8};
  coder.analyse(small, 2);
  EXPECT_EQ(coder.mean, -7);  // truncated toward zero
}

// "nullVal not found" guards the header: nulls counted, no null leaf.
TEST(NumLen, NullValueMissingFromTheTable) {
  const std::int32_t values[] = {1, 2};
  const std::uint8_t flags[] = {0, 1};
  VekNL32compressor coder;
  StreamPtr stream = newStream(Layout::v9x);
  stream->allocate(64);
  coder.stream = stream.get();
  coder.analyseFlagged(values, flags, 2);
  coder.analyse(values, 2);  // rebuilds the trees without the null class
  coder.nullCount = 1;
  try {
    coder.writeHeader(Layout::v9x);
    FAIL() << "no exception";
  } catch (const decore::Exception& e) {
    EXPECT_EQ(e.getMessage(), u"nullVal not found");
    EXPECT_EQ(e.getLocation().getFile(), u"Compressor\\numlen");
    EXPECT_EQ(e.getLocation().getLine(), 462);
  }
  EXPECT_EQ(stream->getByteLength(), 4u) << "nothing written";
}

// writeValues hands its bits over a word at a time; coding value by value
// through encodeValue, as the embedding compressors do, gives the same bits.
TEST(NumLen, ValueByValueEqualsTheWholeSequence) {
  for (std::uint64_t trial = 1; trial <= 40; ++trial) {
    std::mt19937_64 random(trial);
    const int bits = 1 + static_cast<int>(random() % 63);
    std::vector<std::int64_t> wide(1 + random() % 600);
    for (auto& v : wide) v = static_cast<std::int64_t>(random()) >> (64 - bits);
    std::vector<std::int32_t> narrow(wide.begin(), wide.end());

    VekNL32compressor coder32;
    StreamPtr whole = newStream(false), single = newStream(false);
    coder32.analyse(narrow.data(), narrow.size());
    for (auto* out : {whole.get(), single.get()}) out->allocate(coder32.getCost(Layout::v9x) / 8 + 20);
    coder32.stream = whole.get();
    coder32.writeValues(narrow.data(), narrow.size());
    coder32.stream = single.get();
    coder32.resetPrevious();
    for (std::uint32_t i = 0; i < narrow.size(); ++i) coder32.encodeNext(narrow[i], i);
    whole->finish();
    single->finish();
    ASSERT_EQ(finishedBytes(*whole), finishedBytes(*single)) << "32-bit, trial " << trial;

    VekNL64compressor coder64;
    whole = newStream(false);
    single = newStream(false);
    coder64.analyse(wide.data(), wide.size());
    for (auto* out : {whole.get(), single.get()}) out->allocate(coder64.getCost(Layout::v9x) / 8 + 40);
    coder64.stream = whole.get();
    coder64.writeValues(wide.data(), wide.size());
    const bool offset = !(coder64.deltaBits < coder64.offsetBits);
    coder64.stream = single.get();
    coder64.codes = (offset ? coder64.offsetTree : coder64.deltaTree).getCodes();
    std::int64_t previous = 0;
    for (std::int64_t v : wide) {
      const std::int64_t d = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) -
                                                       static_cast<std::uint64_t>(offset ? coder64.mean : previous));
      previous = v;
      coder64.currentClass = zefdb_utils::lengthClass(d);
      coder64.encodeValue(d);
    }
    whole->finish();
    single->finish();
    ASSERT_EQ(finishedBytes(*whole), finishedBytes(*single)) << "64-bit, trial " << trial;
  }
}

// ---------------------------------------------------------------------------
// The operations embedding compressors call
// ---------------------------------------------------------------------------

namespace {

// One column in every input form the coder operations take.
template <typename Int>
struct Inputs {
  explicit Inputs(const Column<Int>& column) : column(column), values(presentValues(column)) {
    for (std::size_t i = 0; i < column.size(); ++i) {
      flags.push_back(column[i] ? 0 : 1);
      records.push_back({-1, values[i], static_cast<std::uint8_t>(i)});
    }
  }
  // A field between two others, 12 bytes from record to record.
  struct Record {
    std::int32_t before;
    Int value;
    std::uint8_t after;
  };
  std::uint32_t count() const { return static_cast<std::uint32_t>(values.size()); }

  Column<Int> column;
  std::vector<Int> values;
  std::vector<std::uint8_t> flags;
  std::vector<Record> records;
};

// The stream an embedding compressor writes with `analysis` and `values`,
// framed as compress frames its own: the all-null stream, or the header,
// then the values, with the 9.x byte sums. The 64-bit coder first adds its
// table costs, as NUMLEN64 does before it writes.
template <typename Coder, typename Int>
Bytes framedBy(Layout layout, const Inputs<Int>& in, void (*analysis)(Coder&, const Inputs<Int>&),
               void (*values)(Coder&, const Inputs<Int>&)) {
  Coder coder;
  StreamPtr stream = newStream(layout);
  coder.stream = stream.get();
  analysis(coder, in);
  if (coder.allNull) {
    coder.writeAllNull(layout);
    return finishedBytes(*stream);
  }
  if constexpr (sizeof(Int) == 8) {
    coder.deltaBits += coder.deltaTree.getTableCost(zefdb_utils::headerTableForm(layout), 0);
    coder.offsetBits += coder.offsetTree.getTableCost(zefdb_utils::headerTableForm(layout), 0);
  }
  stream->allocate(coder.getCost(layout) / 8 + 64);
  coder.writeHeader(layout);
  const std::uint32_t headerSum = layout == Layout::v9x ? stream->alignAndSum() : 0;
  values(coder, in);
  if (layout == Layout::v9x)
    stream->setHeader(static_cast<std::uint16_t>(headerSum), static_cast<std::uint16_t>(stream->alignAndSum()));
  stream->finish();
  return finishedBytes(*stream);
}

template <typename Coder, typename Int>
struct EntryCase {
  const char* name;
  Layout layout;
  // The input form compress reads the same column in: a flagged one (32-bit:
  // the flagged array; 64-bit: the variant column) or the plain array.
  bool flagged;
  void (*analysis)(Coder&, const Inputs<Int>&);
  void (*values)(Coder&, const Inputs<Int>&);
};

using In32 = Inputs<std::int32_t>;
using In64 = Inputs<std::int64_t>;

const EntryCase<VekNL32compressor, std::int32_t> kEntryCases32[] = {
    {"analyseStrided, writeValues", Layout::v9x, false,
     [](VekNL32compressor& c, const In32& in) {
       c.analyseStrided(&in.records[0].value, in.count(), sizeof(In32::Record));
     },
     [](VekNL32compressor& c, const In32& in) { c.writeValues(in.values.data(), in.count()); }},
    {"analyseFlagged, writeFlaggedValues", Layout::v9x, true,
     [](VekNL32compressor& c, const In32& in) { c.analyseFlagged(in.values.data(), in.flags.data(), in.count()); },
     [](VekNL32compressor& c, const In32& in) { c.writeFlaggedValues(in.values.data(), in.flags.data(), in.count()); }},
    {"analyseV2, writeValues", Layout::v2, false,
     [](VekNL32compressor& c, const In32& in) { c.analyseV2(in.values.data(), in.count()); },
     [](VekNL32compressor& c, const In32& in) { c.writeValues(in.values.data(), in.count()); }},
    {"analyseFlaggedV2, writeFlaggedValues", Layout::v2, true,
     [](VekNL32compressor& c, const In32& in) { c.analyseFlaggedV2(in.values.data(), in.flags.data(), in.count()); },
     [](VekNL32compressor& c, const In32& in) { c.writeFlaggedValues(in.values.data(), in.flags.data(), in.count()); }},
};

const EntryCase<VekNL64compressor, std::int64_t> kEntryCases64[] = {
    {"analyseValues, writeValues", Layout::v9x, false,
     [](VekNL64compressor& c, const In64& in) { c.analyseValues(in.values.data(), in.count()); },
     [](VekNL64compressor& c, const In64& in) { c.writeValues(in.values.data(), in.count()); }},
    {"analyseFlagged, writeFlaggedValues", Layout::v9x, true,
     [](VekNL64compressor& c, const In64& in) { c.analyseFlagged(in.values.data(), in.flags.data(), in.count()); },
     [](VekNL64compressor& c, const In64& in) { c.writeFlaggedValues(in.values.data(), in.flags.data(), in.count()); }},
    {"analyseV2, writeValues", Layout::v2, false,
     [](VekNL64compressor& c, const In64& in) { c.analyseV2(in.values.data(), in.count()); },
     [](VekNL64compressor& c, const In64& in) { c.writeValues(in.values.data(), in.count()); }},
};

Values randomColumn(std::uint64_t trial, int nullPercent) {
  std::mt19937_64 random(trial);
  const int bits = 1 + static_cast<int>(random() % 63);
  Values column(1 + random() % 700);
  for (auto& v : column) {
    if (static_cast<int>(random() % 100) < nullPercent) continue;
    v = static_cast<std::int64_t>(random()) >> (64 - bits);
  }
  return column;
}

// Every operation gives the stream that compress gives from the same values.
template <typename Coder, typename Int, std::size_t N>
void expectEntryPointsAsCompress(const EntryCase<Coder, Int> (&cases)[N], const char* width) {
  for (std::uint64_t trial = 1; trial <= 60; ++trial) {
    for (int nullPercent : {0, 20, 100}) {
      const Inputs<Int> in(narrow<Int>(randomColumn(trial, nullPercent)));
      for (const auto& c : cases) {
        if (!c.flagged && nullPercent > 0) continue;
        Coder coder;
        Bytes expected;
        if (!c.flagged) {
          zefdb_utils::CGenTypeAccessor<Int> array(in.values.data(), in.count());
          expected = compressed(coder, &array, c.layout);
        } else if constexpr (sizeof(Int) == 4) {
          FlaggedArrayAccessor<Int> flagged(in.column);
          expected = compressed(coder, &flagged, c.layout);
        } else {
          VariantColumn cells = VariantColumn::of(in.column);
          expected = compressed(coder, &cells, c.layout);
        }
        ASSERT_EQ(toHex(framedBy(c.layout, in, c.analysis, c.values)), toHex(expected))
            << width << " " << c.name << ", " << layoutName(c.layout) << ", " << nullPercent << "% nulls, trial "
            << trial;
      }
    }
  }
}

}  // namespace

TEST(NumLen, EmbeddedOperationsWriteWhatCompressWrites) {
  expectEntryPointsAsCompress(kEntryCases32, "32-bit");
  expectEntryPointsAsCompress(kEntryCases64, "64-bit");
}

TEST(NumLen, ReleaseDeletesAtZero) {
  auto* coder = new VekNL32compressor;
  EXPECT_EQ(coder->addRef(), 2u);
  EXPECT_EQ(coder->release(), 1u);
  EXPECT_EQ(coder->getParamSet()->intNullValue, 0x7FFFFFFFFFFFFFFF);
  EXPECT_EQ(coder->release(), 0u);
}

// Round trips of the run coders (bit vectors, RLENUMLEN, RLENUMLEN64, ZIPS)
// through the container's reader (platform/rereri), which is written from
// the layout comments alone. One table of shapes per value kind, run over
// every kind, layout, null value and input form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Compressor/BitCompressor.h"
#include "Compressor/rlenumlen.h"
#include "Compressor/tests/data_columns.h"
#include "Compressor/tests/test_support.h"
#include "Compressor/zips.h"
#include "core/blob.h"
#include "core/exception.h"
#include "core/tests/test_text.h"
#include "platform/rereri/bit_vector_reader.h"
#include "platform/rereri/rlenumlen_reader.h"
#include "platform/rereri/zips_reader.h"

using namespace compressor_test;
using zefdb_utils::BitCompressor;

namespace {

// Cast to 32 bits this is -1, so in a 32-bit column -1 is the value that can be mistaken for a
// null, while in a 64-bit column it is the 64-bit maximum itself. The expected values below depend
// on that cast.
constexpr std::int64_t kDefaultNull = std::numeric_limits<std::int64_t>::max();
// Each shape starts a new generator from this seed, so its data does not change when shapes are
// added, removed or reordered.
constexpr std::uint64_t kSeed = 1923;

Values repeated(const Values& pattern, std::size_t times) {
  Values column;
  for (std::size_t i = 0; i < times; ++i) column.insert(column.end(), pattern.begin(), pattern.end());
  return column;
}

// Runs of random lengths in [1, maxLength], each of a value from `pick` or,
// nullPercent of the time, null.
Values randomRuns(std::mt19937_64& rng, std::size_t runs, std::uint32_t maxLength, int nullPercent,
                  const std::function<std::int64_t()>& pick) {
  // Neighbouring runs may draw the same value and then merge, so `runs` is an upper bound on the
  // maximal runs of the result. Tests therefore derive the expected runs from the finished column
  // and not from this count.
  Values column;
  for (std::size_t r = 0; r < runs; ++r) {
    // A null draws nothing from `pick`. With nullPercent 0 the comparison can't hold, so the
    // column has no nulls and the plain array form gets tested too.
    const std::optional<std::int64_t> value =
        static_cast<int>(rng() % 100) < nullPercent ? std::nullopt : std::optional(pick());
    column.insert(column.end(), 1 + rng() % maxLength, value);
  }
  return column;
}

// ---------------------------------------------------------------------------
// Bit vectors
// ---------------------------------------------------------------------------

struct BitShape {
  const char* name;
  std::function<std::vector<bool>(std::mt19937_64&)> make;
};

// Lengths {2, 3} with first = true give 11000. The value flips after each length, even a zero one,
// so a zero would join its two neighbours into one run; the callers here pass lengths of at least
// 1.
std::vector<bool> runsOfBits(const std::vector<std::uint32_t>& lengths, bool first) {
  std::vector<bool> bits;
  for (std::uint32_t length : lengths) {
    bits.insert(bits.end(), length, first);
    first = !first;
  }
  return bits;
}

std::vector<bool> randomBits(std::mt19937_64& rng, std::size_t n, int onePercent) {
  std::vector<bool> bits;
  for (std::size_t i = 0; i < n; ++i) bits.push_back(static_cast<int>(rng() % 100) < onePercent);
  return bits;
}

// The shapes aim at the coder's choice of form as well as at edge lengths. In "runs of 0 and 7"
// the numbers are run lengths less one: the runs are 1 and 8 bits long, 64 bits in all.
const BitShape kBitShapes[] = {
    {"one bit 0", [](auto&) { return std::vector<bool>{false}; }},
    {"one bit 1", [](auto&) { return std::vector<bool>{true}; }},
    {"all zeros", [](auto&) { return std::vector<bool>(1000, false); }},
    {"all ones, 13 bits", [](auto&) { return std::vector<bool>(13, true); }},
    {"alternating", [](auto&) { return runsOfBits(std::vector<std::uint32_t>(999, 1), true); }},
    {"runs about a word", [](auto&) { return runsOfBits({31, 32, 33, 63, 64, 65, 1, 96, 97}, false); }},
    {"runs of 0 and 7", [](auto&) { return runsOfBits({1, 8, 1, 8, 1, 8, 1, 8, 1, 8, 1, 8, 1, 8, 1}, true); }},
    {"sparse null mask", [](auto& rng) { return randomBits(rng, 5000, 1); }},
    {"dense null mask", [](auto& rng) { return randomBits(rng, 5000, 97); }},
    {"random bits", [](auto& rng) { return randomBits(rng, 777, 50); }},
    {"few run lengths, many runs",
     [](auto& rng) {
       // Two distinct lengths, 3 and 40, over 400 runs: about a third of the runs are long ones,
       // in random order.
       std::vector<std::uint32_t> lengths;
       for (int i = 0; i < 400; ++i) lengths.push_back(rng() % 3 == 0 ? 40 : 3);
       return runsOfBits(lengths, false);
     }},
    {"run lengths at class boundaries",
     [](auto&) {
       // k = 1 gives lengths 1, 2, 3 and k = 16 gives 65535, 65536, 65537, so each power of two is
       // met from below, exactly and from above. The column has 393210 bits.
       std::vector<std::uint32_t> lengths;
       for (std::uint32_t k = 1; k <= 16; ++k)
         for (std::uint32_t length : {(1u << k) - 1, 1u << k, (1u << k) + 1}) lengths.push_back(length);
       return runsOfBits(lengths, true);
     }},
    {"one run of 2^20 and one bit", [](auto&) { return runsOfBits({1u << 20, 1}, false); }},
};

// Bit i goes to byte i / 8 at position i % 8, lowest bit first. For 13 bits that is two bytes;
// with fill 0xFF the last one gets 0xE0 or'ed in, setting the three unused high bits. A coder that
// took those bits for data would see a longer last run or a different length.
std::vector<std::uint8_t> packed(const std::vector<bool>& bits, std::uint8_t fill) {
  std::vector<std::uint8_t> bytes((bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i) bytes[i / 8] |= std::uint8_t(bits[i]) << (i % 8);
  // Garbage above the last bit.
  if (bits.size() % 8) bytes.back() |= static_cast<std::uint8_t>(fill << (bits.size() % 8));
  return bytes;
}

// The mode and the body in one stream, as the owners of a bit vector write it.
Bytes writtenBitVector(BitCompressor& coder, std::uint32_t cost) {
  // The coder must have analysed the bits before this call, and `cost` must be the result of that
  // analysis. It is in bits, hence the division by 8; the 64 bytes on top leave room for what the
  // cost does not count. The mode has to precede the body because the reader builds its decoder
  // from the stream before it decodes the data.
  StreamPtr stream = newStream(false);
  stream->allocate(cost / 8 + 64);
  coder.write(stream.get());
  coder.writeData(stream.get());
  stream->finish();
  return finishedBytes(*stream);
}

TEST(RunsRoundTrip, BitVectorShapes) {
  // Collects the form chosen for each shape, so that the end of the test can demand that raw,
  // huffman and numberLength all occurred. Without that check a change to the shapes or to the
  // cost estimate could leave a form untested while the test still passed.
  std::vector<BitCompressor::Form> formsSeen;
  // Since one coder serves all shapes, state left over from a longer or differently coded vector
  // would spoil the next one and show up here.
  zefdb_utils::BitCompressor coder;  // reused, as its owners reuse it
  for (const auto& shape : kBitShapes) {
    std::mt19937_64 rng(kSeed);
    const std::vector<bool> bits = shape.make(rng);
    const std::vector<std::uint8_t> bytes = packed(bits, 0xFF);
    // The cost in bits both sizes the stream and bounds what is written. A cost of 100 allocates
    // 12 + 64 = 76 bytes and allows at most 12 + 8 = 20 written ones.
    const std::uint32_t cost = coder.analyse(bytes.data(), static_cast<std::uint32_t>(bits.size()));
    formsSeen.push_back(coder.form);
    const Bytes written = writtenBitVector(coder, cost);
    // The cost is the body and the mode, less the number-length header's
    // flag bits and mean, which no cost counts.
    EXPECT_LE(written.size(), cost / 8 + 8) << shape.name;
    // The reader reports a malformed stream by throwing. Turning that into a failure with the
    // shape's name and the start of the stream lets the loop go on to the other shapes.
    try {
      zefdb::BitReader in(written, "bit vector");
      zefdb::BitVectorDecoder decoder(in);
      EXPECT_EQ(decoder.decodeData(in, bits.size()), bits) << shape.name << ", form " << int(coder.form);
      // After the body nothing but the padding of the last byte may follow. Leftover bytes would
      // mean that coder and reader disagree on the length even though the bits matched.
      in.alignToByte();
      EXPECT_EQ(in.bytesLeft(), 0u) << shape.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << shape.name << ": " << e.what() << "\nstream: " << toHex(written).substr(0, 300);
    }
  }
  for (auto form : {BitCompressor::Form::raw, BitCompressor::Form::huffman, BitCompressor::Form::numberLength})
    EXPECT_NE(std::find(formsSeen.begin(), formsSeen.end(), form), formsSeen.end()) << "form " << int(form);
}

TEST(RunsRoundTrip, RandomBitVectorsManySeeds) {
  zefdb_utils::BitCompressor coder;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::uint32_t> lengths(1 + rng() % 200);
    const std::uint32_t longest = 1 + rng() % 100;
    // Three times in four the length is 1 to 3, otherwise 1 to `longest`, which itself varies from
    // 1 to 100 by seed. This mixes many short runs with a few long ones, so different seeds favour
    // different forms.
    for (auto& length : lengths) length = 1 + rng() % (rng() % 4 == 0 ? longest : 3);
    const std::vector<bool> bits = runsOfBits(lengths, rng() & 1);
    // The fill is random here, so the unused bits of the last byte vary as well and cannot agree
    // with one fixed assumption.
    const std::vector<std::uint8_t> bytes = packed(bits, static_cast<std::uint8_t>(rng()));
    const std::uint32_t cost = coder.analyse(bytes.data(), static_cast<std::uint32_t>(bits.size()));
    const Bytes written = writtenBitVector(coder, cost);
    try {
      zefdb::BitReader in(written, "bit vector");
      zefdb::BitVectorDecoder decoder(in);
      ASSERT_EQ(decoder.decodeData(in, bits.size()), bits) << "form " << int(coder.form);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    if (HasFailure()) FAIL() << "failing seed: " << seed;
  }
}

// ---------------------------------------------------------------------------
// RLENUMLEN and RLENUMLEN64
// ---------------------------------------------------------------------------

struct RunShape {
  const char* name;
  // wide: values of the full 64-bit range, else of 32 bits.
  std::function<Values(std::mt19937_64&, bool wide)> make;
};

// With wide = false the extremes are those of 32 bits, so the same shape can be narrowed to a
// 32-bit column without changing its values.
std::int64_t minOf(bool wide) { return wide ? std::numeric_limits<std::int64_t>::min() : INT32_MIN; }
std::int64_t maxOf(bool wide) { return wide ? std::numeric_limits<std::int64_t>::max() : INT32_MAX; }

// Shared by both coders: the 32-bit test asks for wide = false, the 64-bit test for both. Shapes
// that ignore `wide` give the same column each time.
const RunShape kRunShapes[] = {
    {"one value", [](auto&, bool wide) { return Values{wide ? std::int64_t(1) << 50 : 42}; }},
    {"one null", [](auto&, bool) { return Values{std::nullopt}; }},
    {"all equal", [](auto&, bool) { return Values(1000, std::int64_t(-77)); }},
    {"all null", [](auto&, bool) { return Values(10, std::nullopt); }},
    {"alternating values", [](auto&, bool) { return repeated({3, 4}, 500); }},
    {"alternating extremes", [](auto&, bool wide) { return repeated({maxOf(wide), minOf(wide)}, 100); }},
    {"alternating value and null", [](auto&, bool) { return repeated({5, std::nullopt}, 300); }},
    {"nulls inside and around runs",
     [](auto&, bool) {
       // Gives 19 rows in eight runs. The value 7 returns after a null, after four nulls and an 8,
       // and its runs must stay separate, with the nulls between them kept in place.
       Values column{std::nullopt, std::nullopt};
       for (const Values& part : {Values(5, 7), Values{std::nullopt}, Values(3, 7), Values(4, std::nullopt),
                                  Values{8}, Values(2, 7), Values{std::nullopt}})
         column.insert(column.end(), part.begin(), part.end());
       return column;
     }},
    {"random runs of few values",
     [](auto& rng, bool) { return randomRuns(rng, 300, 40, 15, [&] { return std::int64_t(rng() % 7) - 3; }); }},
    {"random runs of any value",
     [](auto& rng, bool wide) {
       std::uniform_int_distribution<std::int64_t> value(minOf(wide), maxOf(wide));
       return randomRuns(rng, 500, 10, 10, [&] { return value(rng); });
     }},
    {"random single values", [](auto& rng, bool) { return randomRuns(rng, 800, 1, 0, [&] { return rng() % 1000; }); }},
    {"values equal to the null values",
     [](auto&, bool) {
       // Holds 0 and -1, the 32-bit forms of the two null values in use, next to real nulls, and
       // the 64-bit default null as a value. This is where a layout without nulls of its own loses
       // the difference between value and null.
       return Values{0, 0, -1, -1, std::nullopt, INT32_MAX, INT32_MAX, std::nullopt, 0, kDefaultNull};
     }},
    {"run lengths at class boundaries",
     [](auto&, bool) {
       Values column;
       for (std::uint32_t k = 1; k <= 16; ++k)
         for (std::uint32_t length : {(1u << k) - 1, 1u << k, (1u << k) + 1})
           column.insert(column.end(), length, std::int64_t(column.size() % 3));
       return column;
     }},
    {"a run over the whole column", [](auto&, bool) { return Values(1 << 17, std::int64_t(9)); }},
    {"a run all but one value long",
     [](auto&, bool) {
       // 131071 nulls and a single value: the longest run that still leaves room for a second one
       // in a column of 2^17 rows.
       Values column((1 << 17) - 1, std::nullopt);
       column.push_back(9);
       return column;
     }},
};

// What the reader must give back for a column. V2 has no nulls of its own:
// with nulls in the column every value equal to the null value reads as
// null.
template <typename Int>
Values readBackAs(const Column<Int>& column, Layout layout, std::int64_t nullValue) {
  const bool anyNull = std::any_of(column.begin(), column.end(), [](const auto& v) { return !v; });
  Values expected;
  for (const auto& v : column) {
    // The null value is cast to the column's type before the comparison. Under V2 with null value
    // 0, {5, null, 0} is expected back as 5, null, null, while {5, 0} keeps its 0 because the
    // column has no null. In the other layouts the 0 survives in both cases.
    const bool isNull = !v || (layout == Layout::v2 && anyNull && *v == static_cast<Int>(nullValue));
    expected.push_back(isNull ? std::nullopt : std::optional<std::int64_t>(*v));
  }
  return expected;
}

// The maximal runs of a column (a null and a value equal to the null value
// stay apart), with their values as the reader gives them.
template <typename Int>
std::vector<zefdb::RleRun> runsOf(const Column<Int>& column, const Values& readBack) {
  // Runs are split by the original column and labelled with the values read back. For {null, 0, 0}
  // under V2 with null value 0 the result is two runs, null of length 1 and null of length 2;
  // splitting by the read-back values would wrongly give one run of 3.
  std::vector<zefdb::RleRun> runs;
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (i > 0 && column[i] == column[i - 1])
      ++runs.back().length;
    else
      runs.push_back({readBack[i], 1});
  }
  return runs;
}

template <typename Coder, typename Int>
Bytes compressRuns(const Column<Int>& column, Form form, Layout layout, std::int64_t nullValue) {
  // The null value must be set before compress, which codes with it. A new coder for each call
  // keeps the forms and layouts independent of each other.
  Coder coder;
  coder.intNullValue = nullValue;
  StreamPtr stream = newStream(layout);
  // The accessor below points into this vector, so it must live until compress returns. The plain
  // array has no way to mark a null, and the caller asks for that form just for columns without
  // nulls.
  std::vector<Int> plain = presentValues(column);
  zefdb_utils::CGenTypeAccessor<Int> array(plain.data(), static_cast<std::uint32_t>(plain.size()));
  VariantColumn cells = VariantColumn::of(column);
  FlaggedArrayAccessor<Int> flagged(column);
  zefdb_utils::IVekDataAccessor* accessor = &cells;
  if (form == Form::flaggedArray) accessor = &flagged;
  if (form == Form::plainArray) accessor = &array;
  coder.compress(accessor, layout, stream.get());
  return finishedBytes(*stream);
}

// Compresses the column in each input form that can carry it and demands identical bytes, so
// decoding the one reference stream covers them all. The stream is then read twice, as runs and as
// a column, for each layout and usable null value.
template <typename Coder, typename Int>
void expectRunsRoundTrip(const Column<Int>& column, const std::string& what) {
  const zefdb::NumlenWidth width = sizeof(Int) == 4 ? zefdb::NumlenWidth::bits32 : zefdb::NumlenWidth::bits64;
  const bool anyNull = std::any_of(column.begin(), column.end(), [](const auto& v) { return !v; });
  std::vector<Form> forms{Form::variants};
  if (sizeof(Int) == 4) forms.push_back(Form::flaggedArray);  // RLENUMLEN64 reads arrays without flags
  if (!anyNull) forms.push_back(Form::plainArray);
  for (Layout layout : kLayouts) {
    for (std::int64_t nullValue : {kDefaultNull, std::int64_t(0)}) {
      // The 9.x layout does not read it, nor V2 without nulls.
      if (nullValue == 0 && (layout == Layout::v9x || !anyNull)) continue;
      const zefdb::NumlenStreamOptions options{width, readerLayout(layout)};
      const std::string where = what + ", " + layoutName(layout) + (nullValue == 0 ? ", null value 0" : "");
      const Values expected = readBackAs(column, layout, nullValue);
      const Bytes stream = compressRuns<Coder, Int>(column, forms[0], layout, nullValue);
      for (std::size_t f = 1; f < forms.size(); ++f) {
        EXPECT_EQ((compressRuns<Coder, Int>(column, forms[f], layout, nullValue)), stream)
            << where << ": " << formName(forms[f]) << " differs from " << formName(forms[0]);
      }
      try {
        zefdb::BitReader in(stream, "RLE column");
        // Comparing runs is stricter than comparing values: a coder that split a run of 10 into 4
        // and 6 would still decode to the right column, but it fails here.
        EXPECT_EQ(zefdb::readRleRuns(in, column.size(), options), runsOf(column, expected)) << where;
        const Values decoded = zefdb::decodeRlenumlenColumn(stream, column.size(), options);
        // The sizes are asserted first because the loop indexes both vectors. Comparing row by row
        // names the first wrong row instead of printing columns of over 100000 values. A failed
        // assertion leaves this helper, not the calling test.
        ASSERT_EQ(decoded.size(), expected.size()) << where;
        for (std::size_t i = 0; i < expected.size(); ++i)
          ASSERT_EQ(decoded[i], expected[i]) << where << ", row " << i << " of " << expected.size();
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": " << e.what() << "\nstream: " << toHex(stream).substr(0, 300);
      }
    }
  }
}

TEST(RunsRoundTrip, Rlenumlen32Shapes) {
  for (const auto& shape : kRunShapes) {
    std::mt19937_64 rng(kSeed);
    expectRunsRoundTrip<zefdb_utils::VekRleNL32compressor>(narrow<std::int32_t>(shape.make(rng, false)),
                                                           std::string("RLENUMLEN ") + shape.name);
  }
}

TEST(RunsRoundTrip, Rlenumlen64Shapes) {
  for (const auto& shape : kRunShapes) {
    // The narrow range also goes through the 64-bit coder, since small values in 64-bit cells are
    // input of their own, not just the extremes.
    for (bool wide : {false, true}) {
      std::mt19937_64 rng(kSeed);
      expectRunsRoundTrip<zefdb_utils::VekRleNL64compressor>(
          narrow<std::int64_t>(shape.make(rng, wide)),
          std::string("RLENUMLEN64 ") + shape.name + (wide ? " (64-bit range)" : ""));
    }
  }
}

TEST(RunsRoundTrip, RandomRunColumnsManySeeds) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    std::mt19937_64 rng(seed);
    // The values lie in a window of 1 to 1000 numbers at a random place in the 32-bit range. A sum
    // past the top wraps in the cast: centre 2147483647 plus 1 becomes -2147483648, so some
    // columns may hold both ends of the range.
    const std::uint32_t spread = 1 + static_cast<std::uint32_t>(rng() % 1000);
    const std::int64_t centre = static_cast<std::int32_t>(rng());
    // The null percentage is 0, 10, 20 or 30. The zero matters because a column without nulls is
    // what brings in the plain array form.
    Values column = randomRuns(rng, 1 + rng() % 300, 1 + rng() % 60, static_cast<int>(rng() % 4) * 10,
                               [&] { return static_cast<std::int32_t>(centre + rng() % spread); });
    const std::string what = "random runs, seed " + std::to_string(seed);
    expectRunsRoundTrip<zefdb_utils::VekRleNL32compressor>(narrow<std::int32_t>(column), "RLENUMLEN " + what);
    expectRunsRoundTrip<zefdb_utils::VekRleNL64compressor>(narrow<std::int64_t>(column), "RLENUMLEN64 " + what);
    // The helper's assertions return just from the helper, so the test has to ask for failures
    // itself. Stopping at the first failing seed keeps the output short and names the seed to
    // rerun.
    if (HasFailure()) FAIL() << "failing seed: " << seed;
  }
}

// The real integer columns in blocks of 1000 rows, as they come and sorted.
TEST(RunsRoundTrip, RealColumnsInBlocks) {
  for (const DataColumn& source : kDataColumns) {
    // An empty column would run through the loops below without a single check, so it counts as a
    // failure here.
    std::vector<std::int64_t> values = readDataColumn(source);
    ASSERT_FALSE(values.empty()) << source.property;
    // The unsorted pass must come first, as the sort changes `values` in place. Sorting brings
    // equal values together and so makes longer runs.
    for (bool sorted : {false, true}) {
      if (sorted) std::sort(values.begin(), values.end());
      for (std::size_t start = 0; start < values.size(); start += 1000) {
        // The last block may be shorter: 2500 values give blocks of 1000, 1000 and 500. The blocks
        // have no nulls, so all three input forms are compared.
        const std::size_t end = std::min(values.size(), start + 1000);
        const Values block(values.begin() + start, values.begin() + end);
        const std::string what = std::string(source.property) + (sorted ? " sorted" : "") + ", rows " +
                                 std::to_string(start);
        expectRunsRoundTrip<zefdb_utils::VekRleNL32compressor>(narrow<std::int32_t>(block), "RLENUMLEN " + what);
      }
    }
  }
}

// The runs of the longest column a count can hold, 2^32 - 1 values, whose
// lengths - 1 lie above the 32-bit sign: handed to the coder run by run, as
// no column of that size fits a test.
class GivenRuns final : public zefdb_utils::RunSource<std::int32_t> {
 public:
  explicit GivenRuns(std::vector<zefdb_utils::Run<std::int32_t>> runs) : runs_(std::move(runs)) {}
  // Hands out the runs once, in order. At the end it returns false and leaves `run` untouched;
  // there is no rewind, so each compression needs a new object.
  bool nextRun(zefdb_utils::Run<std::int32_t>& run) override {
    if (next_ == runs_.size()) return false;
    run = runs_[next_++];
    return true;
  }

 private:
  std::vector<zefdb_utils::Run<std::int32_t>> runs_;
  std::size_t next_ = 0;
};

// Makes compressRuns callable from the test, which feeds it a run source directly instead of a
// column accessor.
class RunsCoder : public zefdb_utils::VekRleNL32compressor {
 public:
  using VekRleNL32compressor::compressRuns;
};

TEST(RunsRoundTrip, LongestRuns) {
  constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
  using Given = std::vector<zefdb_utils::Run<std::int32_t>>;
  // The lengths in each case must add up to kMost, the count passed to the coder, and neighbouring
  // runs must differ to be maximal. In the third case the lengths less one are 0x7FFFFFFF and
  // 0x7FFFFFFE, just below the sign bit; in the first two it is 0xFFFFFFFE, well above it.
  const Given cases[] = {
      {{true, 0, kMost}},
      {{false, 0, kMost}},
      {{true, 5, 0x80000000u}, {true, 6, kMost - 0x80000000u}},
      {{false, 0, 1}, {true, -2, kMost - 2}, {false, 0, 1}},
  };
  for (const Given& given : cases) {
    std::vector<zefdb::RleRun> expected;
    for (const auto& run : given)
      expected.push_back({run.present ? std::optional<std::int64_t>(run.value) : std::nullopt, run.length});
    for (Layout layout : kLayouts) {
      RunsCoder coder;
      GivenRuns runs(given);
      StreamPtr stream = newStream(layout);
      coder.compressRuns(runs, kMost, layout, stream.get());
      const Bytes written = finishedBytes(*stream);
      const std::string what = std::to_string(given.size()) + " runs, " + layoutName(layout);
      try {
        zefdb::BitReader in(written, "RLENUMLEN column");
        const zefdb::NumlenStreamOptions options{zefdb::NumlenWidth::bits32, readerLayout(layout)};
        // Stops at the runs on purpose: expanding them would need a column of 4294967295 entries.
        EXPECT_EQ(zefdb::readRleRuns(in, kMost, options), expected) << what;
      } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what() << "\nstream: " << toHex(written);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// ZIPS
// ---------------------------------------------------------------------------

// A row: a pair of codes, or none (the row holds no pair).
using Rows = std::vector<std::optional<std::pair<std::int32_t, std::int32_t>>>;

struct ZipsShape {
  const char* name;
  std::function<Rows(std::mt19937_64&)> make;
};

Rows randomRows(std::mt19937_64& rng, std::size_t n, std::int32_t low, std::int32_t high, int emptyPercent) {
  // Both bounds are included, so the full 32-bit range can be asked for without overflow.
  std::uniform_int_distribution<std::int32_t> code(low, high);
  Rows rows;
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<int>(rng() % 100) < emptyPercent)
      rows.push_back(std::nullopt);
    else
      rows.push_back(std::pair(code(rng), code(rng)));
  }
  return rows;
}

const ZipsShape kZipsShapes[] = {
    {"rising", [](auto&) { return Rows{std::pair(1, 1), std::pair(1, 2), std::pair(2, 2)}; }},
    {"one empty row", [](auto&) { return Rows{std::nullopt}; }},
    {"every row empty", [](auto&) { return Rows(7, std::nullopt); }},
    {"repeated codes", [](auto&) { return Rows(500, std::pair(5, 5)); }},
    {"a repeated pair", [](auto&) { return Rows(300, std::pair(1, 2)); }},
    {"unique codes", [](auto& rng) { return randomRows(rng, 500, INT32_MIN, INT32_MAX, 0); }},
    {"runs across rows",
     [](auto&) {
       Rows rows;
       // The codes of the first rows, read one after the other, are 0 0, 0 0, 0 1, 1 1, 1 1, 1 2.
       // The five zeros end in the middle of a row and the six ones begin and end in the middle of
       // one, so runs cross the pair boundaries.
       for (std::int32_t i = 0; i < 200; ++i) rows.push_back(std::pair(i / 3, (i + 1) / 3));
       return rows;
     }},
    {"empty rows inside and around runs",
     [](auto&) {
       return Rows{std::nullopt,     std::pair(4, 4), std::nullopt,    std::nullopt, std::pair(4, 4),
                   std::pair(4, 5),  std::nullopt,    std::pair(5, 5), std::nullopt};
     }},
    {"codes equal to the null codes",
     [](auto&) {
       // 0 and -1 are the 32-bit forms of the four null values tried below. They appear as first
       // code, as second code and as both, because each half of a pair can become null by itself.
       return Rows{std::pair(0, -1), std::nullopt, std::pair(-1, -1), std::pair(0, 0), std::pair(INT32_MAX, 0)};
     }},
    {"small codes with empty rows", [](auto& rng) { return randomRows(rng, 1000, -2, 2, 10); }},
};

// A row without a pair as the column form may hold it: an empty variant or
// an empty buffer.
decore::gis_variant_t cellOf(const Rows::value_type& row, std::size_t index) {
  // A present row is eight bytes: the first code in bytes 0 to 3, the second in 4 to 7. An absent
  // row becomes an empty variant at odd indexes and an empty buffer at even ones, so that both
  // spellings occur in a column with several such rows.
  if (row) {
    std::uint8_t bytes[8];
    std::memcpy(bytes, &row->first, 4);
    std::memcpy(bytes + 4, &row->second, 4);
    return decore::gis_variant_t(decore::blob_t(bytes, 8));
  }
  return index % 2 ? decore::gis_variant_t() : decore::gis_variant_t(decore::blob_t());
}

std::vector<zefdb::ZipsPair> readBackAs(const Rows& rows, Layout layout, std::int64_t intNullValue) {
  // A negative null value makes its low 32 bits count as null in every layout. The minimum of 64
  // bits gives code 0, so the row (0, -1) is expected as (null, -1); null value -1 turns the same
  // row into (0, null).
  const bool emptyGiven = intNullValue < 0;
  const std::int32_t nullCode = static_cast<std::int32_t>(intNullValue);
  auto isNull = [&](std::int32_t code) { return emptyGiven && code == nullCode; };
  bool anyNull = false;
  // One null anywhere, be it an absent row or a single code, affects the whole column under V2.
  // The test for an absent row must stand first, as it keeps the codes of such a row from being
  // read.
  for (const auto& row : rows) anyNull |= !row || isNull(row->first) || isNull(row->second);
  auto read = [&](std::int32_t code) {
    return isNull(code) || (layout == Layout::v2 && anyNull && code == nullCode) ? std::nullopt : std::optional(code);
  };
  std::vector<zefdb::ZipsPair> expected;
  for (const auto& row : rows)
    expected.push_back(row ? zefdb::ZipsPair{read(row->first), read(row->second)} : zefdb::ZipsPair{});
  return expected;
}

void expectZipsRoundTrip(const Rows& rows, const std::string& what) {
  std::vector<decore::gis_variant_t> cells;
  std::vector<decore::blob_t> buffers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    cells.push_back(cellOf(rows[i], i));
    // The pointer into the last cell is used at once, before a further push_back can move the
    // cells. An absent row is an empty buffer here whatever form its cell took, which is why both
    // inputs must give the same stream.
    buffers.push_back(rows[i] ? *cells.back().GetPtr<decore::blob_t>() : decore::blob_t());
  }
  // As 32-bit codes these are -1, 0, 0 and -1. Each code thus occurs with a non-negative and with
  // a negative null value, the two cases that the expected rows tell apart.
  const std::int64_t nullValues[] = {kDefaultNull, 0, std::numeric_limits<std::int64_t>::min(), -1};
  for (Layout layout : kLayouts) {
    for (std::int64_t intNullValue : nullValues) {
      const std::string where = what + ", " + layoutName(layout) + ", null value " + std::to_string(intNullValue);
      Bytes streams[2];
      for (int form : {0, 1}) {
        zefdb_utils::VekZipCompressor coder;
        coder.intNullValue = intNullValue;
        StreamPtr stream = newStream(layout);
        zefdb_utils::CGenTypeAccessor<decore::blob_t> array(buffers.data(), static_cast<std::uint32_t>(rows.size()));
        VariantColumn column(cells);
        try {
          // The cast gives both branches of the conditional a common type, as the two accessors
          // are of different classes. Form 0 is the buffer array, form 1 the variant column.
          coder.compress(form == 0 ? static_cast<zefdb_utils::IVekDataAccessor*>(&array) : &column, layout,
                         stream.get());
        } catch (const decore::Exception& e) {
          ADD_FAILURE() << where << ": " << decore::toUtf8(e.getMessage().c_str());
          // Without a stream there is nothing to compare or decode, so the remaining layouts and
          // null values of this column are skipped too.
          return;
        }
        streams[form] = finishedBytes(*stream);
      }
      EXPECT_EQ(streams[1], streams[0]) << where << ": the variant column differs from the buffer array";
      try {
        // Decoding the first stream is enough, since the second was just required to equal it.
        EXPECT_EQ(zefdb::decodeZipsColumn(streams[0], rows.size(), readerLayout(layout)),
                  readBackAs(rows, layout, intNullValue))
            << where;
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": " << e.what() << "\nstream: " << toHex(streams[0]).substr(0, 300);
      }
    }
  }
}

TEST(RunsRoundTrip, ZipsShapes) {
  for (const auto& shape : kZipsShapes) {
    std::mt19937_64 rng(kSeed);
    expectZipsRoundTrip(shape.make(rng), std::string("ZIPS ") + shape.name);
  }
}

TEST(RunsRoundTrip, RandomZipsColumnsManySeeds) {
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    std::mt19937_64 rng(seed);
    // The codes reach from -spread to spread with spread 1 to 5, so 0 and -1 are in range for
    // every seed and collide often with the null codes. So few distinct codes also make repeats
    // common.
    const std::int32_t spread = 1 + static_cast<std::int32_t>(rng() % 5);
    expectZipsRoundTrip(randomRows(rng, 1 + rng() % 400, -spread, spread, static_cast<int>(rng() % 3) * 10),
                        "ZIPS random, seed " + std::to_string(seed));
    if (HasFailure()) FAIL() << "failing seed: " << seed;
  }
}

}  // namespace

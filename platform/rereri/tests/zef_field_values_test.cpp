// Logical values of stored fields: small containers written by the
// container writer with real formatter parameters and hand-made column
// streams, read back, and one table of stored faults, each pinned to its
// text. Damaged parameters read or fail cleanly, never crash.
#include "platform/rereri/zef_field_values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "container/container_writer.h"
#include "container/formatters/tests/formatter_test_support.h"
#include "container/tests/temp_folder.h"
#include "core/tests/test_text.h"
#include "platform/rereri/zef_reader_common.h"

namespace {

using namespace formatter_test;

constexpr GUID kNumlen32 = {0xC682F4E4, 0x5B79, 0x421F, {0xA3, 0xCC, 0x1C, 0xA9, 0x63, 0x2D, 0x50, 0x44}};
constexpr GUID kZips = {0x32342E11, 0x866E, 0x4AF2, {0x83, 0xA9, 0xBF, 0xCF, 0x77, 0x2D, 0xCA, 0x71}};
// In neither the compressor table nor the formatter table, so the fault cases use it for both
// unknown kinds. Its last eight bytes, 1 to 8, print as 0102-030405060708 in the fault texts.
constexpr GUID kNoKind = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kFixed = {0x0E64875A, 0x36DB, 0x41C6, {0xA3, 0xC3, 0x90, 0x32, 0x30, 0xC0, 0xB5, 0x89}};
constexpr GUID kRange = {0x6983D415, 0x46F5, 0x4D4C, {0x81, 0x1A, 0x9F, 0x5F, 0xD6, 0x55, 0x8C, 0x14}};

// The worked examples of Compressor/numlen and Compressor/zips, 9.x layout:
// NUMLEN32 7, null, 7, 7; ZIPS (1, 1), (1, 2), (2, 2).
const Bytes kSevens = hex("F7 01 02 00 06 0F C2 31 E0 0F 02");
const Bytes kPairs = hex("A3 00 00 00 14 04 01 08 82");
// V2 streams whose headers carry a field's parameter: FIXED, two nulls under
// the null value 0.0; RANGE, three empty values under the empty value
// 0xFFFFFFFF.
const Bytes kFixedNullsV2 = hex("42 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00 00 04 0C 02");
const Bytes kRangeEmptyV2 = hex("FF FF FF FF 7F 48 81 20 10 00 04 0C 12");


struct StoredField {
  GUID formatter;
  Bytes params;
};

// One physical field and its logical fields, named "id", "id2", ...
struct Stored {
  // The defaults belong together: 2304 goes with the 9.x layout of kSevens, a NUMLEN32 stream of
  // four 4-byte values, hence records = {4}. A test that swaps the stream must change version,
  // compressor, valueSize and records to match.
  std::uint32_t version = 2304;
  std::uint32_t codePage = 1023;
  GUID compressor = kNumlen32;
  std::int32_t valueSize = 4;
  std::vector<StoredField> fields;
  // Value count of each block. miniBlocks runs parallel to it: written() indexes both by block
  // number, so miniBlocks needs at least as many entries, and a block of 0 records still has an
  // entry, an empty one.
  std::vector<std::uint32_t> records = {4};
  std::vector<Bytes> miniBlocks = {kSevens};
};

// A formatter of the pair, configured, and its parameters.
StoredField field(std::uint32_t version, const char16_t* physical, const char16_t* logical,
                  const std::function<void(VekFormatter&)>& configure = {}) {
  Formatter formatter = byPair(version, physical, logical);
  // The default argument is an empty std::function, which tests false; calling it would throw
  // std::bad_function_call.
  if (configure) configure(*formatter);
  return {*formatter->getGuid(), paramsOf(*formatter)};
}

// A V2 FIXED or RANGE field of those streams, its formatter configured.
void headerParameterField(Stored& s, bool fixed, const std::function<void(VekFormatter&)>& configure) {
  // Version, compressor, row size, record count and stream have to change together: FIXED gives
  // two 8-byte FLOAT64 nulls, RANGE three 16-byte rows read as INT32. The formatter is looked up
  // under the same version 512, so container and formatter agree.
  s.version = 512;
  s.compressor = fixed ? kFixed : kRange;
  s.valueSize = fixed ? 8 : 16;
  s.records = {fixed ? 2u : 3u};
  s.miniBlocks = {fixed ? kFixedNullsV2 : kRangeEmptyV2};
  s.fields = {field(512, fixed ? u"FLOAT64" : u"INT32", fixed ? u"FLOAT64" : u"INT32", configure)};
}

// A nullable text field of `width` characters, padded with `pad` before
// (kFlagRightJustified) or after (kFlagLeftJustified).
std::function<void(VekFormatter&)> padded(std::uint32_t justification, char pad, std::uint32_t width) {
  return [=](VekFormatter& f) {
    StringParams params{};
    if (justification == kFlagRightJustified) {
      params.beforeLength = 2;
      // BYTE is unsigned, so '\xFF' arrives as 255 even where plain char is signed; the case of
      // the rejected pad character depends on that byte.
      params.beforeChar[0] = static_cast<BYTE>(pad);
    } else {
      params.afterLength = 2;
      params.afterChar[0] = static_cast<BYTE>(pad);
    }
    f.setStringParams(params);
    // The field is nullable, starts at byte offset 0 of the stored row and takes its width in
    // characters as the last argument: 7 in width 3, padded before with '0', becomes 007.
    f.setFieldParams(true, 0, GUID_NULL, width);
  };
}

// Renders a value with its type visible, so that a formatter returning the wrong type fails the
// comparison: INT16 gives "short 7", INT32 a bare 7, and text is quoted. Null is tested first,
// whatever the type.
std::string text(const decore::gis_variant_t& value) {
  if (value.IsNull()) return "null";
  if (const auto* v = value.GetPtr<short>()) return "short " + std::to_string(*v);
  if (const auto* v = value.GetPtr<int>()) return std::to_string(*v);
  if (const auto* v = value.GetPtr<decore::str_t>()) return "\"" + decore::toUtf8(v->c_str()) + "\"";
  return "type " + std::to_string(value.TypeIndex());
}

std::vector<std::string> texts(const std::vector<decore::gis_variant_t>& values) {
  std::vector<std::string> out;
  for (const auto& value : values) out.push_back(text(value));
  return out;
}

// Drives the round trip: written() turns a Stored into a container file and reads it back, and
// faultOf() reduces the same path to a fault text. Both use one file name, so a later call in a
// test writes the file anew.
class ZefFieldValues : public TempFolderTest {
 protected:
  zefdb::ZefContainer written(const Stored& stored) {
    const std::string base = native("fields");
    struct Release {
      void operator()(IZEFFileWriter* writer) const { writer->release(); }
    };
    std::unique_ptr<IZEFFileWriter, Release> writer(createZEFFileWriter());
    writer->open(decore::str_t(base.c_str()), false);
    writer->setVersion(stored.version);
    writer->setCodePage(stored.codePage);
    writer->setPhysFieldCount(1);
    writer->addPhysField({stored.compressor, stored.valueSize});
    writer->setLogFieldCount(static_cast<int>(stored.fields.size()));
    for (std::size_t i = 0; i < stored.fields.size(); ++i) {
      std::u16string name = i == 0 ? u"id" : u"id" + std::u16string(1, u'1' + char16_t(i));
      Bytes params = stored.fields[i].params;
      writer->addLogField(0, {static_cast<std::int32_t>(2 * name.size()), reinterpret_cast<const BYTE*>(name.data()),
                              stored.fields[i].formatter, static_cast<std::int32_t>(params.size()), params.data()});
    }
    writer->setBlockCount(static_cast<int>(stored.records.size()));
    for (std::uint32_t records : stored.records) writer->addBlock(records);
    for (std::size_t b = 0; b < stored.records.size(); ++b) {
      const Bytes& bytes = stored.miniBlocks[b];
      writer->writeMiniBlock(static_cast<int>(b), 0, bytes.data(), static_cast<int>(bytes.size()));
    }
    writer->close();
    return zefdb::ZefContainer::read(base + ".zef");
  }

  // The fault text of reading field 0 of block 0, or "read".
  std::string faultOf(const Stored& stored) {
    try {
      written(stored).values(0, 0);
    } catch (const zefdb::CorruptStream& fault) {
      return fault.what();
    }
    return "read";
  }
};

TEST_F(ZefFieldValues, StoredFieldsReadBack) {
  Stored stored;
  // Three readings of 7, null, 7, 7: as INT32, as INT16, and as text padded on the left with '0'
  // to three characters. The null stays null in each, instead of becoming 0 or 000.
  stored.fields = {field(2304, u"INT32", u"INT32", [](VekFormatter& f) { f.setFieldParams(true, 0, GUID_NULL, 10); }),
                   field(2304, u"INT32", u"INT16"),
                   field(2304, u"INT32", u"STRING", padded(kFlagRightJustified, '0', 3))};
  const zefdb::ZefContainer container = written(stored);
  EXPECT_THAT(texts(container.values(0, 0)), ::testing::ElementsAre("7", "null", "7", "7"));
  EXPECT_THAT(texts(container.values(1, 0)), ::testing::ElementsAre("short 7", "null", "short 7", "short 7"));
  EXPECT_THAT(texts(container.values(2, 0)), ::testing::ElementsAre("\"007\"", "null", "\"007\"", "\"007\""));
  EXPECT_EQ(zefdb::readFieldFormatter(container.main(), 2)->getFieldType(), kVekString);

  // Both codes of ZIPS rows, each at its offset.
  Stored pairs;
  pairs.compressor = kZips;
  pairs.valueSize = 8;
  pairs.records = {3};
  pairs.miniBlocks = {kPairs};
  // A ZIPS row is 8 bytes, two 4-byte codes. Offset 0 reads the first codes of (1, 1), (1, 2), (2,
  // 2), which are 1, 1, 2; offset 4 reads the second ones, 1, 2, 2.
  pairs.fields = {field(2304, u"INT32", u"INT32"),
                  field(2304, u"INT32", u"INT32", [](VekFormatter& f) { f.setFieldParams(false, 4, GUID_NULL, 10); })};
  const zefdb::ZefContainer zips = written(pairs);
  EXPECT_THAT(texts(zips.values(0, 0)), ::testing::ElementsAre("1", "1", "2"));
  EXPECT_THAT(texts(zips.values(1, 0)), ::testing::ElementsAre("1", "2", "2"));

  // A table without records: its one block is empty.
  Stored empty;
  empty.fields = {field(2304, u"INT32", u"INT32")};
  empty.records = {0};
  empty.miniBlocks = {{}};
  EXPECT_TRUE(written(empty).values(0, 0).empty());

  // Indices past the end are the caller's error, thrown as std::out_of_range and not as
  // CorruptStream: the fields are 0 to 2 and the single block is 0.
  EXPECT_THROW(container.values(3, 0), std::out_of_range);
  EXPECT_THROW(container.values(0, 1), std::out_of_range);
}

TEST_F(ZefFieldValues, StoredFaultsNameTheField) {
  // Valid parameters of 18 bytes: a 17-byte head and one byte for the maximum size. Cases below
  // cut, extend or replace that tail, and the byte counts in their texts follow from it.
  const StoredField int32 = field(2304, u"INT32", u"INT32");
  const std::string id = "Zef logical field 0 (\"id\")";
  struct Case {
    const char* name;
    std::function<void(Stored&)> change;
    std::string expected;
  };
  const Case cases[] = {
      {"unknown formatter",
       [&](Stored& s) {
         s.fields = {{kNoKind, int32.params}};
       },
       id + ": formatter {01234567-89AB-CDEF-0102-030405060708} is unknown"},
      {"parameters cut off",
       [&](Stored& s) {
         s.fields = {{int32.formatter, Bytes(int32.params.begin(), int32.params.end() - 1)}};
       },
       id + ": parameters of CI32I32Formatter: readParams: end of parameters (17 bytes held)"},
      {"parameters too long",
       [&](Stored& s) {
         Bytes params = int32.params;
         params.push_back(0);
         s.fields = {{int32.formatter, params}};
       },
       id + ": parameters hold 19 bytes, CI32I32Formatter reads 18"},
      {"maximum size beyond 64 bits",
       [&](Stored& s) {
         // Ten 0xFF bytes each announce another byte, but a 64-bit value ends by the tenth. With
         // the 17-byte head kept, 17 + 10 + 1 gives the 28 bytes in the text.
         Bytes params(int32.params.begin(), int32.params.end() - 1);
         params.insert(params.end(), 10, 0xFF);
         params.push_back(0x01);
         s.fields = {{int32.formatter, params}};
       },
       id + ": parameters of CI32I32Formatter: readVluint7: corrupted value (28 bytes held)"},
      {"a pair the table does not have", [](Stored& s) { s.fields = {field(2304, u"INT64", u"INT64")}; },
       id + ": CI64I64Formatter does not read INT32 columns, and Zef physical field 0 holds one (compressor NUMLEN32)"},
      {"a pair of the other version", [](Stored& s) { s.fields = {field(512, u"INT32", u"DATETIME")}; },
       id + ": CI32DateV2Formatter does not read INT32 columns, and Zef physical field 0 holds one (compressor "
            "NUMLEN32)"},
      {"old text field without character size",
       [](Stored& s) {
         s.version = 512;
         s.fields = {{kStrStrFormatterGuid, headed(0x24, hex("00 01 14"))}};
       },
       id + ": CStrStrFormatter refuses its parameters: a nullable field of the old format needs a character size"},
      {"text field without code page",
       [](Stored& s) {
         // The code page belongs to the container, not to the field, yet reading text parameters
         // needs it: 0 fails while the 17 + 1 bytes are being read.
         s.codePage = 0;
         s.fields = {{kStrStrFormatterGuid, headed(0x00, hex("14"))}};
       },
       id + ": parameters of CStrStrFormatter: codePage is undefined (18 bytes held)"},
      {"offset outside the ZIPS rows",
       [](Stored& s) {
         s.compressor = kZips;
         s.valueSize = 8;
         s.records = {3};
         s.miniBlocks = {kPairs};
         // An INT32 at offset 6 would end at 6 + 4 = 10, past the 8-byte row; 4 is the last offset
         // that fits.
         s.fields = {
             field(2304, u"INT32", u"INT32", [](VekFormatter& f) { f.setFieldParams(false, 6, GUID_NULL, 10); })};
       },
       id + ": offset 6 leaves no 4 bytes in the 8-byte rows of Zef physical field 0"},
      {"padded texts beyond a column's bytes",
       [](Stored& s) { s.fields = {field(2304, u"INT32", u"STRING", padded(kFlagRightJustified, ' ', 0x7FFFFFFF))}; },
       id + ": CI32StrFormatter refuses a column of type 2"},
      {"a pad character its page rejects",
       [](Stored& s) {
         s.codePage = 511;  // UTF-8
         // 0xFF occurs nowhere in valid UTF-8, and width 4 leaves three places to pad before the
         // 7, so the pad character reaches the conversion.
         s.fields = {field(2304, u"INT32", u"STRING", padded(kFlagRightJustified, '\xFF', 4))};
       },
       id + ": CI32StrFormatter cannot convert its column: Text is not valid in code page 511"},
      {"a FIXED null value that is not the field's",
       [](Stored& s) { headerParameterField(s, true, [](VekFormatter& f) { f.setDblNullValue(-1.5); }); },
       id + ", block 0: the FIXED header's null value 0 differs from the field's -1.5"},
      {"a RANGE empty value that is not the field's",
       [](Stored& s) { headerParameterField(s, false, [](VekFormatter& f) { f.setIntNullValue(7); }); },
       id + ", block 0: the RANGE header's empty value 4294967295 differs from the field's 7"},
      {"unknown compressor",
       [&](Stored& s) {
         s.compressor = kNoKind;
         s.fields = {int32};
       },
       "Zef physical field 0: compressor {01234567-89AB-CDEF-0102-030405060708} is unknown"},
      {"mini-block cut off",
       [&](Stored& s) {
         s.fields = {int32};
         s.miniBlocks = {Bytes(kSevens.begin(), kSevens.end() - 1)};
       },
       "Zef block 0, Zef physical field 0 (NUMLEN32): "},
  };
  for (const Case& c : cases) {
    Stored stored;
    c.change(stored);
    const std::string fault = faultOf(stored);
    // A trailing space marks an expected text that is just the beginning of the fault, as for the
    // cut mini-block. back() requires the text to be non-empty.
    if (c.expected.back() == ' ') {
      EXPECT_THAT(fault, ::testing::StartsWith(c.expected)) << c.name;
    } else {
      EXPECT_EQ(fault, c.expected) << c.name;
    }
  }
}

// The same streams under the fields' own values read back.
TEST_F(ZefFieldValues, HeaderValuesThatAreTheFieldsRead) {
  Stored fixed, range;
  headerParameterField(fixed, true, [](VekFormatter& f) { f.setDblNullValue(0.0); });
  // -1 as 32 unsigned bits is 4294967295, the header's empty value 0xFFFFFFFF, so the RANGE field
  // matches, as 0.0 matches the FIXED header. The fault table sets 7 and -1.5 on the same streams.
  headerParameterField(range, false, [](VekFormatter& f) { f.setIntNullValue(-1); });
  EXPECT_EQ(written(fixed).values(0, 0).size(), 2u);
  EXPECT_EQ(written(range).values(0, 0).size(), 3u);
  // A block without records has no header to compare.
  fixed.records = {0};
  fixed.miniBlocks = {Bytes{}};
  EXPECT_TRUE(written(fixed).values(0, 0).empty());
}

// Parameters with bytes changed, cut or extended after their head: every
// class either reads them and gives values, or fails with a fault.
TEST_F(ZefFieldValues, DamagedParametersNeverCrash) {
  const std::vector<StoredField> valid = {
      field(512, u"INT32", u"INT32", [](VekFormatter& f) { f.setIntNullValue(7); }),
      field(2304, u"INT32", u"INT16"),
      field(2304, u"INT32", u"OID"),
      field(2304, u"INT32", u"RASTER",
            [](VekFormatter& f) {
              f.setRasterParams({1, decore::str_t(u"r"), {}});
            }),
      field(2304, u"INT32", u"STRING", padded(kFlagLeftJustified, '.', 6)),
      field(512, u"INT32", u"STRING"),
  };
  for (std::uint32_t trial = 1; trial <= 300; ++trial) {
    // The seed is the trial number, so the number in a failure message is enough to replay that
    // trial alone.
    std::mt19937 random(trial);
    const StoredField& original = valid[random() % valid.size()];
    Stored stored;
    // Drawn independently of the formatter, so a formatter of one version also lands in a
    // container of the other.
    stored.version = random() % 2 ? 2304 : 512;
    Bytes params = original.params;
    params[0] = static_cast<std::uint8_t>(random() % 0x80);
    switch (random() % 3) {
      case 0:
        // Leaves 17 to params.size() bytes, so the head keeps its length; 18 bytes become 17 or
        // 18.
        params.resize(17 + random() % (params.size() - 16));
        break;
      case 1:
        for (unsigned i = random() % 4; i-- > 0;) params.push_back(static_cast<std::uint8_t>(random()));
        break;
    }
    // With the head alone there is nothing to flip, and the modulo below would divide by zero.
    if (params.size() > 17) {
      // Flips up to two bits after the head; % binds tighter than <<, so the shift is 0 to 7. Two
      // flips can hit the same bit and cancel out.
      for (unsigned i = random() % 3; i-- > 0;) params[17 + random() % (params.size() - 17)] ^= 1 << random() % 8;
    }
    stored.fields = {{original.formatter, params}};
    try {
      const zefdb::ZefContainer container = written(stored);
      // Parameters that are accepted must still give one value per record, four for kSevens; the
      // values themselves depend on the damage and are not compared.
      EXPECT_EQ(container.values(0, 0).size(), 4u) << "trial " << trial;
    } catch (const zefdb::CorruptStream&) {
    } catch (const std::exception& failure) {
      ADD_FAILURE() << "trial " << trial << ": " << failure.what();
    }
  }
}

}  // namespace

/*
 * Checks the .ixx reader on small files made in memory: a worked example whose offsets are all
 * known, and files that ixxFile builds from a FileSpec. Good files go through IxxReader::fromBytes
 * to expectKeys, which compares the listed keys and looks each one up again. Bad files are either
 * the worked example with a few bytes patched or a spec with one part changed, and faultOf turns
 * what the reader throws into a string that is compared whole. A changed message or a changed
 * order of the reader's checks therefore shows up here.
 */
#include "Bixx/tests/ixx_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Bixx/tests/ixx_file_fixture.h"

using ixx_fixture::Bytes;
using ixx_fixture::FileSpec;
using ixx_fixture::hexBytes;
using ixx_fixture::ixxFile;
using ixx_test::IdSetForm;
using ixx_test::IxxReader;
using Ids = std::vector<std::uint64_t>;
namespace keysize = ixx_test::keysize;

namespace {

// The text of the CorruptStream that read throws, or a note saying what
// happened instead.
template <typename Read>
std::string faultOf(Read read) {
  // The CorruptStream handler has to come first, since a handler for std::exception ahead of it
  // could take the same object.
  try {
    read();
  } catch (const zefdb::CorruptStream& e) {
    return e.what();
  } catch (const std::exception& e) {
    // The note in front makes a wrong exception type fail the comparison even if its text is the
    // expected one.
    return std::string("(not a CorruptStream) ") + e.what();
  }
  // Reached only when read returned normally, so a file accepted by mistake fails the comparison
  // too.
  return "(no fault)";
}

std::string faultOf(const Bytes& file) {
  // The lambda selects the template above. The reader is dropped at once, so a fault counts only
  // if fromBytes itself finds it, also one deep inside a block, with no call of block or lookup.
  return faultOf([&] { IxxReader::fromBytes(file); });
}

ixx_test::Guid guidOf(std::uint8_t fill) {
  ixx_test::Guid guid;
  guid.fill(fill);
  return guid;
}

// Takes the file by value, so the caller's copy stays intact for the next case. Bytes are
// overwritten, never inserted: the size and all offsets stay as they were, and offset plus the
// patch must lie within the file.
Bytes patched(Bytes file, std::size_t offset, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), file.begin() + std::ptrdiff_t(offset));
  return file;
}

// Starts with the empty file and stops one byte short of the whole one, which is valid.
void expectEveryCutRefused(const Bytes& file) {
  for (std::size_t n = 0; n < file.size(); ++n) {
    const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
    EXPECT_THROW(IxxReader::fromBytes(prefix), zefdb::CorruptStream) << "prefix of " << n;
  }
}

// The ids must be listed in the order the reader returns them, ascending, as vectors are compared
// element by element.
struct KeyIds {
  std::uint64_t key;
  Ids ids;
};

// The keys of the worked example and of the files made like it.
const std::vector<KeyIds> kWorkedKeys{{0x1234, {5, 6, 9}}, {0x1299, {7}}, {0x1334, {1}}};

void expectKeys(const IxxReader& reader, const std::vector<KeyIds>& expected) {
  const auto keys = reader.keys();
  // Fatal, because the loop indexes expected by the size of keys. It leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(keys.size(), expected.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    EXPECT_EQ(keys[i].key, expected[i].key);
    // The parts are worked out again from the key: with the divisor 256, 0x1299 gives the high
    // part 0x12 and the low part 0x99.
    EXPECT_EQ(keys[i].high, expected[i].key / reader.header().divisor);
    EXPECT_EQ(keys[i].low, expected[i].key % reader.header().divisor);
    EXPECT_EQ(keys[i].ids, expected[i].ids);
    // Looks the key up on its own as well, so the listing and the search have to agree.
    EXPECT_EQ(reader.lookup(expected[i].key), expected[i].ids);
  }
}

// ---------------------------------------------------------------------------
// The worked example
// ---------------------------------------------------------------------------

TEST(IxxReader, WorkedExampleReadsAsItWasWorkedOut) {
  const Bytes file = ixx_fixture::workedFile();
  ASSERT_EQ(file.size(), 287u);
  // The spec and the finished bytes must describe the same file, since later tests patch the one
  // and alter the other.
  EXPECT_EQ(ixxFile(ixx_fixture::workedSpec()), file);
  const IxxReader reader = IxxReader::fromBytes(file);

  EXPECT_EQ(reader.prefix().version, 512u);
  EXPECT_EQ(reader.prefix().fileGuid, guidOf(0xF1));
  EXPECT_EQ(reader.prefix().localeWord, 0x04E40409u);
  EXPECT_EQ(reader.prefix().directoryOffset, 214u);

  const auto& header = reader.header();
  EXPECT_EQ(header.tableId, guidOf(0xA0));
  EXPECT_EQ(header.reservedId, guidOf(0xFF));
  // The header starts at 38 and its two 16-byte ids end at 70. The encoder record then takes 16
  // bytes of class, a length byte and 16 bytes of data, which puts the cracker at 103.
  EXPECT_EQ(header.encoder.offset, 70u);
  EXPECT_EQ(header.encoder.classGuid, ixx_fixture::kUintEncoderGuid);
  EXPECT_EQ(header.encoder.bytes, Bytes(16, 0xB0));
  EXPECT_EQ(header.cracker.offset, 103u);
  EXPECT_EQ(header.cracker.classGuid, ixx_test::kDivCrackerGuid);
  // Low byte first, 00 01 is 256, the divisor expected below.
  EXPECT_EQ(header.cracker.bytes, hexBytes("00 01"));
  EXPECT_EQ(header.divisor, 256u);
  EXPECT_EQ(header.keySizeFlags, 0x404u);
  EXPECT_EQ(header.blockCount, 2u);

  // These offsets count from the start of the file. The two arrays of two 4-byte values fill 198
  // to 206 and 206 to 214, where the directory itself begins.
  EXPECT_EQ(reader.directory().header, 38u);
  EXPECT_EQ(reader.directory().data, 125u);
  EXPECT_EQ(reader.directory().highKeys, 198u);
  EXPECT_EQ(reader.directory().blockOffsets, 206u);
  EXPECT_EQ(reader.highKeys(), Ids({0x12, 0x13}));
  // Block offsets also count from the start of the file: block 0 takes 42 bytes, so block 1 starts
  // at 125 + 42 = 167.
  EXPECT_EQ(reader.blockOffsets(), Ids({125, 167}));

  const ixx_test::IxxBlock block0 = reader.block(0);
  EXPECT_EQ(block0.layout.offset, 125u);
  EXPECT_EQ(block0.layout.size, 42u);
  EXPECT_EQ(block0.layout.groupCount, 2u);
  // Offsets inside a block count from the block's own start, so the low keys at 16 are at 125 + 16
  // = 141 in the file.
  EXPECT_EQ(block0.layout.directoryOffset, 32u);
  EXPECT_EQ(block0.layout.directoryCountWord, 4u);
  EXPECT_EQ(block0.layout.setsOffset, 11u);
  EXPECT_EQ(block0.layout.lowKeysOffset, 16u);
  EXPECT_EQ(block0.layout.countsOffset, 24u);
  // The flags 0x404 lack 0x200, so the block stores no group offsets, and where a set starts
  // follows from the sizes of the sets before it.
  EXPECT_FALSE(block0.layout.groupOffsetsOffset);
  EXPECT_EQ(block0.layout.counts, Ids({3, 1}));
  ASSERT_EQ(block0.groups.size(), 2u);
  // The first set takes 3 bytes from 11: the marker, the first id 5 and one bitmap byte for 6 and
  // 9. The second holds the id 7 alone and needs no bitmap byte, so it ends at 16, where the low
  // keys start.
  EXPECT_EQ(block0.groups[1].setOffset, 14u);
  EXPECT_EQ(block0.groups[1].setSize, 2u);
  EXPECT_EQ(block0.groups[1].form, IdSetForm::bitmap);
  EXPECT_EQ(reader.block(1).layout.directoryCountWord, 3u);
  EXPECT_THROW(reader.block(2), std::out_of_range);

  expectKeys(reader, kWorkedKeys);
  EXPECT_EQ(reader.crack(0x1299), (std::pair<std::uint64_t, std::uint64_t>(0x12, 0x99)));
  EXPECT_EQ(reader.lookup(0x12, 0x34), Ids({5, 6, 9}));
  // Covers each way to miss: a low part between two others, below the first and above the last of
  // its block, then a high part below the first and above the last, and the key 0. A miss is
  // nullopt, not an empty list.
  for (std::uint64_t missing : {0x1235, 0x1233, 0x12FF, 0x1134, 0x1434, 0x0})
    EXPECT_EQ(reader.lookup(missing), std::nullopt) << missing;
}

TEST(IxxReader, OpensAFileByPathAndNamesOneItCannotRead) {
  // The process id keeps test processes that run at the same time from sharing the file.
  const auto path = std::filesystem::temp_directory_path() / ("ixx_reader_" + std::to_string(getpid()) + ".ixx");
  {
    const Bytes file = ixx_fixture::workedFile();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reader opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  expectKeys(IxxReader::open(path), kWorkedKeys);
  // Cleans up and also sets up the second half, which opens the same path once it no longer
  // exists.
  std::filesystem::remove(path);
  try {
    IxxReader::open(path);
    FAIL() << "no fault";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "ixx file \"" + path.string() + "\" cannot be read: No such file or directory");
  }
}

// ---------------------------------------------------------------------------
// Every array and set form
// ---------------------------------------------------------------------------

// A coder stream that its layout comment works out: 7 7 7 in offset mode
// from 7 is one leaf of class 0, no value bits (the reader tests' golden);
// 0, 100 in delta mode are the classes 0 and 24 (L 6, x 50: further bits
// 10010), leaves 0 and 1 of a 5-bit table.
TEST(IxxReader, TheFixtureCoderWritesTheCoderLayout) {
  // The third argument is the base of offset mode; the call without it further down uses delta
  // mode.
  EXPECT_EQ(ixx_fixture::numlenV2({7, 7, 7}, false, 7), hexBytes("3C 0C 02"));
  zefdb::test::BitPacker expected;
  expected.bit(0).bit(0).bit(0).bit(0).bit(1);
  expected.varUint5(2).varUint5(5).bits(1, 2).bits(2, 2).bits(0, 5).bits(24, 5);
  // Bit 0 picks leaf 0 for the value 0, which needs nothing more. Bit 1 picks leaf 1 for 100,
  // followed by the five bits of 50, binary 110010, that come after its leading 1.
  expected.bit(0).bit(1).bits(0b10010, 5);
  EXPECT_EQ(ixx_fixture::numlenV2({0, 100}, false), expected.align().bytes());
}

// The builder's flags (0x704): sets that may be bitmaps, group offsets,
// compressed arrays; in block 1 the ids 0, 100 span more than the estimate
// 2 x 1 + 40, so they are the marked compressed array.
FileSpec builderFlagsSpec(std::uint32_t flags) {
  // Only the marked compressed set depends on this; the bitmaps are built the same way for both
  // coders.
  const bool wide = flags & keysize::kNumlen64;
  return {flags,
          {{0x12, {{0x34, 2, ixx_fixture::bitmapSet({3, 5})}, {0x99, 1, ixx_fixture::bitmapSet({7})}}},
           {0x13, {{0x34, 2, ixx_fixture::markedSet({0, 100}, wide)}}}}};
}
const std::vector<KeyIds> kBuilderFlagsKeys{{0x1234, {3, 5}}, {0x1299, {7}}, {0x1334, {0, 100}}};

TEST(IxxReader, ReadsTheBuilderFlagsWithGroupOffsetsAndBothSetForms) {
  // 0x724 adds the 64-bit coder. 0x705 adds flag 0x01, under which the form is chosen by the
  // compressed size in bits instead of the estimate; the range 100 must exceed either one to stay
  // compressed.
  for (std::uint32_t flags : {0x704u, 0x724u, 0x705u}) {
    SCOPED_TRACE(flags);
    const IxxReader reader = IxxReader::fromBytes(ixxFile(builderFlagsSpec(flags)));
    expectKeys(reader, kBuilderFlagsKeys);
    const auto block0 = reader.block(0);
    // One more than the 4 of the worked example's block 0, which also has two groups but no group
    // offsets.
    EXPECT_EQ(block0.layout.directoryCountWord, 5u);
    ASSERT_TRUE(block0.layout.groupOffsetsOffset);
    // The set of 3 and 5 is a marker, the first id and one bitmap byte, so the second set starts
    // at 11 + 3 = 14.
    EXPECT_EQ(block0.layout.groupOffsets, Ids({11, 14}));
    EXPECT_EQ(block0.groups[0].form, IdSetForm::bitmap);
    const auto block1 = reader.block(1);
    EXPECT_EQ(block1.layout.directoryCountWord, 4u);
    EXPECT_EQ(block1.groups[0].form, IdSetForm::markedCompressed);
    EXPECT_EQ(reader.lookup(0x1298), std::nullopt);
    EXPECT_EQ(reader.lookup(0x1434), std::nullopt);
  }
}

// Without flag 0x400 every set is the compressed array alone; without 0x100
// the key arrays take the width of bits 2-3 and offsets and counts u32.
TEST(IxxReader, ReadsEveryFixedWidthAndEveryCompressedForm) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::uint64_t divisor;
    std::uint64_t high;  // of the second block
  };
  // The long high part does not fit 32 bits, yet its product with the divisor stays within 64, so
  // it shows whether the wide arrays keep the upper half.
  const Case cases[] = {
      {"16-bit keys", 0x000, 256, 0x13},
      {"32-bit keys", 0x004, 256, 0x13},
      {"64-bit keys, NUMLEN64 sets", 0x028, 1u << 16, 0x123456789AB},
      {"compressed, NUMLEN32", 0x104, 256, 0x13},
      {"compressed, NUMLEN64", 0x128, 1000, 0x123456789AB},
      {"compressed with group offsets", 0x304, 256, 0x13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sets must be coded in the width that the flags announce, or the reader would decode them
    // by the wrong coder.
    const bool wide = c.flags & keysize::kNumlen64;
    // Block 0 has the high part 0, so its keys equal their low parts, 1 and 9. The id 4000000000
    // is above 2^31 but still fits 32 unsigned bits.
    const FileSpec spec{
        c.flags,
        {{0, {{1, 3, ixx_fixture::numlenV2({2, 40, 41}, wide)}, {9, 1, ixx_fixture::numlenV2({8}, wide)}}},
         {c.high, {{0, 2, ixx_fixture::numlenV2({0, 4000000000}, wide)}}}},
        c.divisor};
    const IxxReader reader = IxxReader::fromBytes(ixxFile(spec));
    expectKeys(reader, {{1, {2, 40, 41}}, {9, {8}}, {c.high * c.divisor, {0, 4000000000}}});
    EXPECT_EQ(reader.block(0).groups[0].form, IdSetForm::compressed);
    // The high part exists here and only the low part 1 is missing, so the search has to get as
    // far as the block's low keys.
    EXPECT_EQ(reader.lookup(c.high * c.divisor + 1), std::nullopt);
  }
}

TEST(IxxReader, ReadsAFileWithoutBlocks) {
  for (std::uint32_t flags : {0x004u, 0x704u, 0x728u}) {
    SCOPED_TRACE(flags);
    const Bytes file = ixxFile({flags, {}});
    const IxxReader reader = IxxReader::fromBytes(file);
    EXPECT_EQ(reader.header().blockCount, 0u);
    // With no blocks the data section is empty and shares its offset with the array after it.
    EXPECT_EQ(reader.directory().data, reader.directory().highKeys);
    EXPECT_TRUE(reader.keys().empty());
    EXPECT_EQ(reader.lookup(0), std::nullopt);
    // Only the fixed-width arrays are expected to take no bytes at all when they are empty.
    if (!(flags & keysize::kCompressedArrays)) {
      EXPECT_EQ(reader.directory().blockOffsets, reader.prefix().directoryOffset);
      // 122 bytes come before the flags, as in the worked example; the flags 0x004 and the block
      // count 0 take one byte each, and the directory takes 73, as in 287 - 214.
      EXPECT_EQ(file.size(), 122 + 2 + 73u);
    }
  }
}

TEST(IxxReader, RefusesEveryCutAndAByteTooMany) {
  for (const Bytes& file : {ixx_fixture::workedFile(), ixxFile(builderFlagsSpec(0x704)), ixxFile({0x704, {}})}) {
    expectEveryCutRefused(file);
    Bytes longer = file;
    longer.push_back(0);
    // The directory is the last part and must end exactly where the file does: one byte added to
    // the worked example gives 287 against 288.
    EXPECT_EQ(faultOf(longer), "ixx directory: the directory ends at offset " + std::to_string(file.size()) +
                                   ", but the end of the file is at offset " + std::to_string(longer.size()));
  }
}

// ---------------------------------------------------------------------------
// Faults, each pinned to its text
// ---------------------------------------------------------------------------

struct Fault {
  const char* name;
  Bytes file;
  // Compared whole, numbers included. The reader stops at its first fault, so the change in file
  // must not trip an earlier check.
  std::string text;
};

TEST(IxxReader, RefusesCorruptFieldsOfTheWorkedExample) {
  const Bytes w = ixx_fixture::workedFile();
  // Each patch is aimed at one check. The block count 20 fails against the room in the data
  // section, while 3 passes that and fails at the high keys, where 3 x 4 = 12 bytes do not fit in
  // 8. The flags take two bytes, of which 0x8C replaces the lower, turning 0x404 into 0x40C. The
  // bitmap byte 0x19 has the bits 0 and 3 for the ids 6 and 9 after 5, and bit 4 as one too many.
  const Fault faults[] = {
      {"magic", patched(w, 0, {'3'}), "ixx prefix: magic 0x49445833 is not \"2XDI\""},
      {"version", patched(w, 4, {0x01}), "ixx prefix: version is 513, expected 512"},
      {"reserved byte of the prefix", patched(w, 31, {0x01}), "ixx prefix: byte at offset 31 is 0x01, expected 0x00"},
      {"directory offset past the file", patched(w, 28, {0xFF, 0x7F}),
       "ixx prefix: directory offset 32767 is outside 38 to 286"},
      {"directory count", patched(w, 214, {5}), "ixx directory: 5 entries, expected 4"},
      {"section id", patched(w, 215, {0x42}),
       "ixx directory entry 0: section id {00000042-0000-0000-0000-000000000000}, expected "
       "{00000041-0000-0000-0000-000000000000}"},
      {"header offset", patched(w, 231, {39}), "ixx directory: header offset is 39, expected 38"},
      {"data offset", patched(w, 249, {126}),
       "ixx header: the header ends at offset 125, but the data section is at offset 126"},
      {"cracker class", patched(w, 103, {0xE3}),
       "ixx cracker record: class {890754E3-48A7-4F70-A1C4-FBF21FF4D62F} is not the divisor cracker, the one "
       "cracker whose record this reader knows"},
      {"cracker record length", patched(w, 119, {3}),
       "ixx cracker record: record length 3, but the divisor's Vluint15 takes 2 bytes"},
      {"divisor 0", patched(w, 120, {0, 0}), "ixx cracker record: the divisor is 0"},
      {"key width 12", patched(w, 122, {0x8C}),
       "ixx header: KeySize flags 0x40C give fixed-width key values the width bits 0x0C, which name no width"},
      {"block count beyond the data", patched(w, 124, {20}),
       "ixx header: block count 20, but the data section's 73 bytes hold at most 6 blocks of 11 bytes or more"},
      {"block count beyond the high keys", patched(w, 124, {3}),
       "ixx high-key array: 3 values of 4 bytes need 12 bytes, but offsets 198 to 206 hold 8"},
      {"high keys not ascending", patched(w, 202, {0x12}),
       "ixx high-key array: high part of block 1 is 18, not above the one before it, 18"},
      {"block 0 not at the data section", patched(w, 206, {126}),
       "ixx block-offset array: offset of block 0 is 126, expected 125"},
      {"group count 0", patched(w, 125, {0}), "ixx block 0: group count is 0"},
      {"reserved byte of a block", patched(w, 130, {1}), "ixx block 0: byte at offset 130 is 0x01, expected 0x00"},
      {"block directory count word", patched(w, 157, {3}), "ixx block 0: block directory count word is 3, expected 4"},
      {"block directory tag", patched(w, 158, {69}),
       "ixx block 0: block directory entry 0 has the tag 69, expected 70"},
      {"low parts not ascending", patched(w, 145, {0x34}),
       "ixx block 0 low-key array: low part of group 1 is 52, not above the one before it, 52"},
      {"low part not below the divisor", patched(w, 145, {0x00, 0x01}),
       "ixx block 0: low part 256 of group 1 is not below the divisor 256"},
      {"count 0", patched(w, 153, {0}), "ixx block 0 count array: count of group 1 is 0"},
      {"bitmap short of its count", patched(w, 153, {2}),
       "ixx block 0 id set 1: the bitmap from offset 141 holds 0 of the 1 ids after the first before offset 141"},
      {"bitmap bits after the last id", patched(w, 138, {0x19}),
       "ixx block 0 id set 0: bitmap byte 0x19 at offset 138 has bits set after the last id's"},
      {"form marker", patched(w, 136, {3}), "ixx block 0 id set 0: form marker 3 at offset 136, expected 1 or 2"},
  };
  // EXPECT rather than ASSERT, so one wrong text does not hide the cases after it.
  for (const Fault& f : faults) EXPECT_EQ(faultOf(f.file), f.text) << f.name;
}

TEST(IxxReader, RefusesSetsAndGroupOffsetsThatBreakTheLayout) {
  FileSpec bitmapTooWide = builderFlagsSpec(0x704);
  // The range 100 is above the estimate 42, so these ids belong in a compressed set.
  bitmapTooWide.blocks[1].groups[0].set = ixx_fixture::bitmapSet({0, 100});
  FileSpec markedTooNarrow = builderFlagsSpec(0x704);
  // The opposite case: the range 2 is within 42, so a bitmap is due.
  markedTooNarrow.blocks[0].groups[0].set = ixx_fixture::markedSet({3, 5}, false);
  // 0, 20 take 5 bytes: 40 bits, more than the range.
  FileSpec markedBelowItsSize = builderFlagsSpec(0x705);
  markedBelowItsSize.blocks[1].groups[0].set = ixx_fixture::markedSet({0, 20}, false);
  // Without flag 0x400 the set has no marker and no choice of form, so the repeated 3 is what the
  // reader meets.
  FileSpec idTwice{0x004, {{0, {{1, 3, ixx_fixture::numlenV2({3, 3, 5}, false)}}}}};
  FileSpec wrongGroupOffset = builderFlagsSpec(0x704);
  // The true second offset is 14, so the stored array contradicts the sets it points to.
  wrongGroupOffset.blocks[0].groupOffsets = Ids{11, 15};
  FileSpec byteAfterTheSets = ixx_fixture::workedSpec();
  // The id 7 alone needs just 02 07. The extra byte moves the low keys to 142, while the set still
  // ends at 141.
  byteAfterTheSets.blocks[0].groups[1].set = hexBytes("02 07 00");
  // The group announces one id, but the coder was given none, and the reader meets a null in its
  // place.
  FileSpec nullInArray{0x104, {{0, {{1, 1, ixx_fixture::numlenV2({}, false)}}}}};

  const Fault faults[] = {
      {"bitmap beyond the estimate", ixxFile(bitmapTooWide),
       "ixx block 1 id set 0: bitmap form for the id range 100, but the estimate 42 chooses the compressed form"},
      {"compressed within the estimate", ixxFile(markedTooNarrow),
       "ixx block 0 id set 0: compressed form for the id range 2, but the estimate 42 chooses the bitmap form"},
      {"compressed within its size (flag 0x01)", ixxFile(markedBelowItsSize),
       "ixx block 1 id set 0: compressed form for the id range 20, but the compressed size in bits 40 chooses the "
       "bitmap form"},
      {"an id twice", ixxFile(idTwice), "ixx block 0 id set 0: id 1 is 3, not above the one before it, 3"},
      {"group offset", ixxFile(wrongGroupOffset),
       "ixx block 0: offset of group 1's id set in the group-offset array is 15, expected 14"},
      {"a byte between the sets and the low keys", ixxFile(byteAfterTheSets),
       "ixx block 0: the last id set ends at offset 141, but the low-key array is at offset 142"},
      {"a null in a compressed array", ixxFile(nullInArray), "ixx block 0 id set 0: value 0 is coded as a null"},
  };
  for (const Fault& f : faults) EXPECT_EQ(faultOf(f.file), f.text) << f.name;
}

}  // namespace

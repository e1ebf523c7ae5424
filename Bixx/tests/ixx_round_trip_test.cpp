// Files of the writer read back through the .ixx reader of the tests,
// which was written from the layout alone: for every KeySize form, every
// key found with exactly its record ids, and the Header as it was given.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "Bixx/div_cracker.h"
#include "Bixx/ixx_file_writer.h"
#include "Bixx/key_batch.h"
#include "Bixx/tests/encoder_fixtures.h"
#include "Bixx/tests/ixx_reader.h"

namespace {

using namespace zef2x0ixx;

using KeyIds = std::map<std::uint64_t, std::set<std::uint64_t>>;

class IxxRoundTrip : public zefdb_utils::TempFolderTest {
 protected:
  // Writes the entries of keyIds (a record id may be given twice, as a
  // build can give it) in key order, cracked by the divisor.
  void writeIndex(std::uint32_t flags, const std::vector<std::pair<std::uint64_t, std::uint32_t>>& entries,
                  const char16_t* divisor) {
    DivCracker cracker;
    ASSERT_TRUE(cracker.init(flags, divisor));
    std::vector<IxxKeyRecord> sorted;
    for (const auto& [key, id] : entries) {
      IxxKeyRecord record{0, 0, id};
      cracker.crack(key, record.high, record.low);
      sorted.push_back(record);
    }
    std::vector<IxxKeyRecord> spare;
    sortKeyBatch(sorted, spare);
    std::vector<std::vector<IxxKeyRecord>> blocks;
    for (const IxxKeyRecord& record : sorted) {
      if (blocks.empty() || blocks.back().front().high != record.high) blocks.emplace_back();
      blocks.back().push_back(record);
    }
    auto encoder = bixx_test::readyEncoder(kUintEncoderGuid, kFieldInt32, flags);
    IxxFileWriter writer;
    ASSERT_TRUE(writer.create(path("index.ixx")));
    writer.setLocale(0x04E40409);
    writer.setTableId(bixx_test::kFieldId);
    writer.setKeySizeFlags(flags);
    writer.setHighKeyBlockCount(static_cast<std::uint32_t>(blocks.size()));
    writer.writePrefix();
    writer.writeHeader(*encoder, cracker);
    for (std::size_t b = 0; b < blocks.size(); ++b) writer.writeKeyBlock(static_cast<std::uint32_t>(b), blocks[b]);
    writer.writePointers();
    writer.finish();
  }

  // Every key of the file is a key of keyIds with its ids, and the other
  // way round; lookups by key find the same.
  void expectKeys(const KeyIds& keyIds, std::uint32_t flags) {
    const ixx_test::IxxReader reader = ixx_test::IxxReader::open(native("index.ixx"));
    EXPECT_EQ(reader.header().keySizeFlags, flags);
    EXPECT_EQ(reader.prefix().localeWord, 0x04E40409u);
    EXPECT_EQ(reader.header().blockCount, reader.highKeys().size());
    KeyIds stored;
    for (const ixx_test::IxxKey& key : reader.keys())
      EXPECT_TRUE(stored.emplace(key.key, std::set<std::uint64_t>(key.ids.begin(), key.ids.end())).second);
    EXPECT_EQ(stored, keyIds);
    for (const auto& [key, ids] : keyIds) {
      const auto found = reader.lookup(key);
      ASSERT_TRUE(found) << key;
      EXPECT_EQ(std::vector<std::uint64_t>(ids.begin(), ids.end()), *found) << key;
    }
    std::uint64_t missing = 8;
    while (keyIds.count(missing)) ++missing;
    EXPECT_FALSE(reader.lookup(missing)) << "a key that is not there";
  }
};

TEST_F(IxxRoundTrip, EveryKeySizeFormHoldsEveryKeyWithItsIds) {
  const std::uint32_t start = 7;
  std::mt19937_64 random(start);
  struct Form {
    std::uint32_t flags;
    const char16_t* divisor;
  };
  const Form forms[] = {
      {kKeySize32 | kCompressedArrays | kGroupOffsets | kBitmapSets, u"256"},  // the builder's 0x704
      {kKeySize32 | kCompressedArrays | kGroupOffsets | kBitmapSets | kZefIdType, u"256"},
      {kKeySize64 | kWideArrays | kCompressedArrays | kGroupOffsets | kBitmapSets, u"65536"},
      {kKeySize64 | kWideArrays | kBitmapSets | kZefIdType, u"1000"},
      {kKeySize16, u"16"},
      {kKeySize32, u"1"},
      {kKeySize64 | kWideArrays | kCompressedArrays, u"4294967296"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE("flags " + std::to_string(form.flags) + ", random state " + std::to_string(start));
    // The whole width of the key; without kWideArrays the high parts of
    // compressed arrays are their low 32 bits, as are 32-bit keys.
    const std::uint32_t width = keyWidthOf(form.flags);
    const std::uint64_t keyMask = width == kKeySize16 ? 0xFFFF : width == kKeySize32 ? 0xFFFFFFFF : ~0ull;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    KeyIds keyIds;
    // Few keys with many ids (bitmaps), many keys with one or two, spread
    // ids (compressed sets), and ids repeated under a key.
    for (int i = 0; i < 3000; ++i) {
      const std::uint64_t key = i % 3 == 0 ? random() % 8 : random() & keyMask;
      const auto id = static_cast<std::uint32_t>(i % 5 == 0 ? random() : random() % 4000);
      entries.push_back({key, id});
      if (i % 7 == 0) entries.push_back({key, id});
      keyIds[key].insert(id);
    }
    writeIndex(form.flags, entries, form.divisor);
    expectKeys(keyIds, form.flags);
  }
}

TEST_F(IxxRoundTrip, AnIndexWithoutEntries) {
  writeIndex(kKeySize32 | kCompressedArrays | kGroupOffsets | kBitmapSets, {}, u"256");
  expectKeys({}, kKeySize32 | kCompressedArrays | kGroupOffsets | kBitmapSets);
}

}  // namespace

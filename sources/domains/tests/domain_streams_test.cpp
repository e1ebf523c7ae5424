// The saved state of the four domains, byte for byte, and what loading
// gives back or refuses.
#include <gtest/gtest.h>

#include "platform/host/gp/gp_objects.h"
#include "sources/domains/tests/domain_classes.h"

using domain_test::load;
using domain_test::makeDomain;
using domain_test::saved;
using Bytes = std::vector<BYTE>;

namespace {

// Integers are little-endian: version 3, a count of 5 in two bytes, then the types 4, 5, 10, 12
// and 16 in four bytes each. The filter block follows at offset 24: version 2, one byte for
// checking on, and VARIANT_TRUE as FF FF. That makes 29 bytes.
const Bytes kFiveTypesCompressed = {0x03, 0x00, 0x05, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,
                                    0x00, 0x0C, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0xFF, 0xFF};

win::ComPtr<host::IGPDatasetDomain> datasetsDomain(std::initializer_list<LONG> types) {
  host::registerGeoprocessingClasses();
  auto domain = makeDomain<host::IGPDatasetDomain>(CLSID_GpZefFKVNDatasetsDomain);
  for (LONG type : types) domain->addType(type);
  return domain;
}

void setChecking(IUnknown* domain, VARIANT_BOOL wanted) {
  win::ComPtr<IGpZefFKVNDatasetsDomain>(win::ComPtr<IUnknown>(domain).as<IGpZefFKVNDatasetsDomain>())
      ->put_CompressedChecking(wanted);
}

}  // namespace

TEST(DomainStreams, TheDatasetsDomainSavesItsTypesAscendingThenTheFilterAndLoadsThemBack) {
  // The types go in descending with 5 given twice, so the expected bytes prove both the sorting
  // and the single entry.
  auto domain = datasetsDomain({16, 12, 10, 5, 4, 5});
  setChecking(domain.get(), VARIANT_TRUE);
  EXPECT_EQ(saved(domain.get()), kFiveTypesCompressed);

  // Starts with a type that is not in the stream, to show that loading replaces the set and does
  // not add to it.
  auto loaded = datasetsDomain({11});
  ASSERT_EQ(load(loaded.get(), kFiveTypesCompressed), S_OK);
  EXPECT_EQ(saved(loaded.get()), kFiveTypesCompressed) << "types, checking and wanted state all came back";
}

TEST(DomainStreams, AStreamWithoutTypesGivesFeatureClassesAndTablesAndTheFieldsOfItsVersion) {
  auto fromTwo = datasetsDomain({4});
  // A version 2 stream is the filter block alone. The domain drops its type 4 for the default
  // types 5 and 10, takes the filter from the stream, and saves everything as version 3.
  ASSERT_EQ(load(fromTwo.get(), {0x02, 0x00, 0x01, 0x00, 0x00}), S_OK);
  EXPECT_EQ(saved(fromTwo.get()),
            (Bytes{0x03, 0x00, 0x02, 0x00, 0x05, 0, 0, 0, 0x0A, 0, 0, 0, 0x02, 0x00, 0x01, 0x00, 0x00}));

  auto fromOne = datasetsDomain({4});
  setChecking(fromOne.get(), VARIANT_TRUE);
  // Version 1 carries nothing after its number, so there is no filter to read and the one set
  // before stays.
  ASSERT_EQ(load(fromOne.get(), {0x01, 0x00}), S_OK);
  EXPECT_EQ(saved(fromOne.get()),
            (Bytes{0x03, 0x00, 0x02, 0x00, 0x05, 0, 0, 0, 0x0A, 0, 0, 0, 0x02, 0x00, 0x01, 0xFF, 0xFF}))
      << "the filter stays as it was";
}

TEST(DomainStreams, ARefusedOrCutStreamLeavesTheDatasetsDomainAsItWas) {
  auto domain = datasetsDomain({4});
  const Bytes before = saved(domain.get());
  Bytes laterBase = kFiveTypesCompressed;
  // The type list in front is complete and valid, so the refusal comes only after it has been
  // read. The types must not be stored before the filter block is accepted.
  laterBase[24] = 0x03;  // the base block's version
  // The count FF FF is -1 as a signed 16-bit number. The filter block follows at once, with
  // checking off.
  Bytes negativeCount = {0x03, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(load(domain.get(), {0x04, 0x00}), E_FAIL);
  EXPECT_EQ(load(domain.get(), laterBase), E_FAIL);
  EXPECT_EQ(saved(domain.get()), before);
  // Cuts the stream at every length from 0 to 28, so each field is missing or incomplete at least
  // once.
  for (std::size_t size = 0; size < kFiveTypesCompressed.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(load(domain.get(), Bytes(kFiveTypesCompressed.begin(), kFiveTypesCompressed.begin() + size)), E_FAIL);
    EXPECT_EQ(saved(domain.get()), before);
  }
  ASSERT_EQ(load(domain.get(), negativeCount), S_OK) << "a count below 0 reads no types";
  EXPECT_EQ(saved(domain.get()), (Bytes{0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}));
}

TEST(DomainStreams, TheFeatureClassDomainSavesTheFilterBlockAlone) {
  auto domain = makeDomain<IUnknown>(CLSID_GpZefFKVNFeatureClassesDomain);
  setChecking(domain.get(), VARIANT_FALSE);
  // The same layout as the last five bytes of a datasets domain's stream.
  EXPECT_EQ(saved(domain.get()), (Bytes{0x02, 0x00, 0x01, 0x00, 0x00}));
  auto other = makeDomain<IUnknown>(CLSID_GpZefFKVNFeatureClassesDomain);
  EXPECT_EQ(load(other.get(), {0x02, 0x00, 0x01, 0xFF, 0xFF}), S_OK);
  EXPECT_EQ(saved(other.get()), (Bytes{0x02, 0x00, 0x01, 0xFF, 0xFF}));
  EXPECT_EQ(load(other.get(), {0x03, 0x00}), E_FAIL);
  // Ends before the two bytes of the wanted state. The checking flag read as 0 must not be kept,
  // as the saved bytes below show.
  EXPECT_EQ(load(other.get(), {0x02, 0x00, 0x00}), E_FAIL);
  EXPECT_EQ(saved(other.get()), (Bytes{0x02, 0x00, 0x01, 0xFF, 0xFF}));
}

TEST(DomainStreams, TheStatelessDomainsSaveVersionOneAndRefuseALaterOne) {
  for (const CLSID& clsid : {CLSID_GpZefFKVNRasterDatasetsDomain, CLSID_GpZefFKVNsDomain}) {
    auto domain = makeDomain<IUnknown>(clsid);
    EXPECT_EQ(saved(domain.get()), (Bytes{0x01, 0x00}));
    EXPECT_EQ(load(domain.get(), {0x02, 0x00}), E_FAIL);
    // Version 0 is accepted: only a number above 1 or a stream too short for it is refused.
    EXPECT_EQ(load(domain.get(), {0x00, 0x00}), S_OK);
    EXPECT_EQ(load(domain.get(), {0x01, 0x00}), S_OK);
    EXPECT_EQ(load(domain.get(), {0x01}), E_FAIL);
  }
}

TEST(DomainStreams, EveryDomainNamesItsClassNeverReportsChangesAndRefusesANullStream) {
  for (const CLSID& clsid : {CLSID_GpZefFKVNDatasetsDomain, CLSID_GpZefFKVNFeatureClassesDomain,
                             CLSID_GpZefFKVNRasterDatasetsDomain, CLSID_GpZefFKVNsDomain}) {
    auto persist = makeDomain<IPersistStream>(clsid);
    CLSID named = GUID_NULL;
    EXPECT_EQ(persist->GetClassID(&named), S_OK);
    EXPECT_TRUE(IsEqualGUID(named, clsid));
    EXPECT_EQ(persist->GetClassID(nullptr), E_POINTER);
    // The query gives an empty pointer for the two domains without a filter, which are then tested
    // unchanged.
    if (auto filter = persist.as<IGpZefFKVNDatasetsDomain>()) filter->put_CompressedChecking(VARIANT_TRUE);
    // A host cannot rely on this answer to decide whether a domain needs saving.
    EXPECT_EQ(persist->IsDirty(), S_FALSE) << "not even right after a change";
    ULARGE_INTEGER size{};
    EXPECT_EQ(persist->GetSizeMax(&size), E_NOTIMPL);
    EXPECT_EQ(persist->Load(nullptr), E_POINTER);
    EXPECT_EQ(persist->Save(nullptr, TRUE), E_POINTER);
  }
}

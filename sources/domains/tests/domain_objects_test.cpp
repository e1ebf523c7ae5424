// The COM face of the domains: their interface maps, cloning, the type set
// of the datasets domain and the browse filters.
#include <gtest/gtest.h>

#include "platform/atl/module.h"
#include "platform/host/gp/gp_objects.h"
#include "sources/domains/tests/domain_classes.h"

using domain_test::makeDomain;
using domain_test::saved;

namespace {

const CLSID kAllDomains[] = {CLSID_GpZefFKVNDatasetsDomain, CLSID_GpZefFKVNFeatureClassesDomain,
                             CLSID_GpZefFKVNRasterDatasetsDomain, CLSID_GpZefFKVNsDomain};

// The pointer found is released on return, so asking leaves the object's reference count
// unchanged.
bool answers(IUnknown* object, const IID& iid) {
  win::ComPtr<IUnknown> found;
  return object->QueryInterface(iid, found.putVoid()) == S_OK;
}

// Names each filter by the class identifier it reports through IPersist, in the order of the list.
// The flag chooses which of the two getters is asked.
std::vector<CLSID> filtersOf(host::IGxFilterInfo* info, bool browse = false) {
  win::ComPtr<host::IHostArray> list;
  EXPECT_EQ(browse ? info->get_BrowseFilters(list.put()) : info->get_Filters(list.put()), S_OK);
  std::vector<CLSID> classes;
  LONG count = 0;
  list->get_Count(&count);
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<IUnknown> filter;
    list->get_Element(i, filter.put());
    CLSID clsid = GUID_NULL;
    filter.as<IPersist>()->GetClassID(&clsid);
    classes.push_back(clsid);
  }
  return classes;
}

// The sizes are compared first because this form of std::equal takes no end for the second range
// and would read past a shorter one. Order counts.
bool operator==(const std::vector<CLSID>& a, const std::vector<CLSID>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), IsEqualGUID);
}

win::ComPtr<host::IGPDatasetDomain> datasetsDomain(std::initializer_list<LONG> types) {
  auto domain = makeDomain<host::IGPDatasetDomain>(CLSID_GpZefFKVNDatasetsDomain);
  for (LONG type : types) domain->addType(type);
  return domain;
}

}  // namespace

TEST(DomainObjects, EachAnswersItsMapAndNeitherIPersistNorIXMLSerialize) {
  host::registerGeoprocessingClasses();
  for (const CLSID& clsid : kAllDomains) {
    auto domain = makeDomain<IUnknown>(clsid);
    EXPECT_TRUE(answers(domain.get(), host::IGPDomain::iid));
    EXPECT_TRUE(answers(domain.get(), host::IClone::iid));
    EXPECT_TRUE(answers(domain.get(), IPersistStream::iid));
    EXPECT_TRUE(answers(domain.get(), host::IGxFilterInfo::iid));
    // IPersistStream derives from IPersist, yet the map lists only the derived interface, so a
    // query for the base is refused. GetClassID is reached through IPersistStream.
    EXPECT_FALSE(answers(domain.get(), IPersist::iid));
    EXPECT_FALSE(answers(domain.get(), host::IXMLSerialize::iid));
    // Only the datasets and feature class domains can filter by compression state; the type set
    // belongs to the datasets domain alone.
    bool filtersByState = !IsEqualGUID(clsid, CLSID_GpZefFKVNRasterDatasetsDomain) &&
                          !IsEqualGUID(clsid, CLSID_GpZefFKVNsDomain);
    EXPECT_EQ(answers(domain.get(), IGpZefFKVNDatasetsDomain::iid), filtersByState);
    EXPECT_EQ(answers(domain.get(), host::IGPDatasetDomain::iid), IsEqualGUID(clsid, CLSID_GpZefFKVNDatasetsDomain));
  }
}

TEST(DomainObjects, AnyTwoDomainsAreEqualButOnlyOneObjectIsIdenticalToItself) {
  auto domain = datasetsDomain({5});
  win::ComPtr<host::IClone> clone = domain.as<host::IClone>();
  // Differs from the first domain in both its types and its filter.
  auto other = datasetsDomain({10, 12});
  other.as<IGpZefFKVNDatasetsDomain>()->put_CompressedChecking(VARIANT_TRUE);
  VARIANT_BOOL answer = 0;
  EXPECT_EQ(clone->isEqualTo(other.as<host::IClone>().get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE) << "even with other settings";
  // Null is a valid argument to compare with and equals nothing; only a null result pointer is an
  // error.
  EXPECT_EQ(clone->isEqualTo(nullptr, &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_FALSE);
  EXPECT_EQ(clone->isEqualTo(nullptr, nullptr), E_POINTER);

  // The second pointer is reached by way of another interface. Identity is decided by comparing
  // IUnknown pointers, which COM keeps the same for one object whichever interface is asked.
  auto throughAnotherInterface = domain.as<IPersistStream>();
  win::ComPtr<host::IClone> same = throughAnotherInterface.as<host::IClone>();
  EXPECT_EQ(clone->isIdenticalTo(same.get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE);
  win::ComPtr<host::IClone> copy;
  ASSERT_EQ(clone->cloneObject(copy.put()), S_OK);
  EXPECT_EQ(clone->isIdenticalTo(copy.get(), &answer), S_OK);
  // A clone is equal to its original but never identical, being a separate object.
  EXPECT_EQ(answer, VARIANT_FALSE);
  EXPECT_EQ(clone->isIdenticalTo(nullptr, &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_FALSE);
  EXPECT_EQ(clone->cloneObject(nullptr), E_POINTER);
  EXPECT_EQ(clone->assignFrom(nullptr), E_POINTER);
}

TEST(DomainObjects, AClonesStateIsItsOriginalsAsFarAsTheClassHoldsAny) {
  auto datasets = datasetsDomain({4, 5, 10, 12, 16});
  datasets.as<IGpZefFKVNDatasetsDomain>()->put_CompressedChecking(VARIANT_TRUE);
  auto featureClasses = makeDomain<IGpZefFKVNDatasetsDomain>(CLSID_GpZefFKVNFeatureClassesDomain);
  featureClasses->put_CompressedChecking(VARIANT_FALSE);
  // The casts give both pointers one type, which the braced list needs.
  for (IUnknown* original : {static_cast<IUnknown*>(datasets.get()), static_cast<IUnknown*>(featureClasses.get())}) {
    win::ComPtr<host::IClone> copy;
    ASSERT_EQ(win::ComPtr<IUnknown>(original).as<host::IClone>()->cloneObject(copy.put()), S_OK);
    // The saved bytes are compared because isEqualTo answers true for any two domains and would
    // prove nothing about the copied state.
    EXPECT_EQ(saved(copy.get()), saved(original));
  }
  // These two classes have no settings, so the clone can only be checked by its class.
  for (const CLSID& clsid : {CLSID_GpZefFKVNRasterDatasetsDomain, CLSID_GpZefFKVNsDomain}) {
    win::ComPtr<host::IClone> copy;
    ASSERT_EQ(makeDomain<host::IClone>(clsid)->cloneObject(copy.put()), S_OK);
    CLSID named = GUID_NULL;
    copy.as<IPersistStream>()->GetClassID(&named);
    EXPECT_TRUE(IsEqualGUID(named, clsid)) << "a fresh object of the same class";
  }

  // A feature-class domain gives its filter to a datasets domain, whose
  // types it has none of.
  auto target = datasetsDomain({11});
  ASSERT_EQ(target.as<host::IClone>()->assignFrom(featureClasses.as<host::IClone>().get()), S_OK);
  // Type 11 is still there while the filter has been taken over. The bytes are version 3, a count
  // of 1, the type as four bytes, then the filter block: version 2, checking on, and the wanted
  // state false.
  EXPECT_EQ(saved(target.get()), (std::vector<BYTE>{0x03, 0x00, 0x01, 0x00, 0x0B, 0, 0, 0, 0x02, 0x00, 0x01, 0, 0}));
}

TEST(DomainObjects, TheTypeSetIsAscendingWithoutDuplicatesAndRefusesIndexesOutside) {
  // Four types are added, 12 twice, so three remain, and the valid indexes run from 0 to 2.
  auto domain = datasetsDomain({12, 5, 12, 4});
  LONG count = 0, type = 0;
  EXPECT_EQ(domain->typeCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  std::vector<LONG> types;
  for (LONG i = 0; i < count; ++i) {
    EXPECT_EQ(domain->typeAt(i, &type), S_OK);
    types.push_back(type);
  }
  EXPECT_EQ(types, (std::vector<LONG>{4, 5, 12}));
  EXPECT_EQ(domain->typeAt(3, &type), E_INVALIDARG);
  EXPECT_EQ(domain->typeAt(-1, &type), E_INVALIDARG);
  EXPECT_EQ(domain->typeAt(0, nullptr), E_POINTER);
  EXPECT_EQ(domain->typeCount(nullptr), E_POINTER);
  EXPECT_EQ(domain->clearTypes(), S_OK);
  domain->typeCount(&count);
  EXPECT_EQ(count, 0);
}

TEST(DomainObjects, TheBrowseFiltersFollowTheTypesAndEachOtherDomainHasOne) {
  host::registerGeoprocessingClasses();
  auto filters = [](std::initializer_list<LONG> types) {
    return filtersOf(datasetsDomain(types).as<host::IGxFilterInfo>().get());
  };
  const std::vector<CLSID> all = {host::CLSID_FeatureClassFilter, host::CLSID_FeatureDatasetFilter,
                                  host::CLSID_TableFilter, host::CLSID_RasterDatasetFilter};
  // Five types give four filters, as no filter is listed twice. Type 1 alone brings the same four.
  EXPECT_TRUE(filters({5, 4, 10, 16, 12}) == all);
  EXPECT_TRUE(filters({1}) == all);
  // Without type 4 the feature dataset filter is gone, and type 11 adds none. The filters come in
  // a fixed order, whatever the order of the types.
  EXPECT_TRUE(filters({5, 10, 16, 12, 11}) ==
              (std::vector<CLSID>{host::CLSID_FeatureClassFilter, host::CLSID_TableFilter,
                                  host::CLSID_RasterDatasetFilter}));
  EXPECT_TRUE(filters({}).empty());
  auto browse = datasetsDomain({10});
  EXPECT_TRUE(filtersOf(browse.as<host::IGxFilterInfo>().get(), true) == std::vector<CLSID>{host::CLSID_TableFilter});

  EXPECT_TRUE(filtersOf(makeDomain<host::IGxFilterInfo>(CLSID_GpZefFKVNFeatureClassesDomain).get()) ==
              std::vector<CLSID>{host::CLSID_FeatureClassFilter});
  EXPECT_TRUE(filtersOf(makeDomain<host::IGxFilterInfo>(CLSID_GpZefFKVNRasterDatasetsDomain).get()) ==
              std::vector<CLSID>{host::CLSID_RasterDatasetFilter});
  EXPECT_TRUE(filtersOf(makeDomain<host::IGxFilterInfo>(CLSID_GpZefFKVNsDomain).get(), true) ==
              std::vector<CLSID>{host::CLSID_FileKorvaneFilter});

  win::ComPtr<host::IHostArray> none;
  EXPECT_EQ(browse.as<host::IGxFilterInfo>()->get_Filters(nullptr), E_POINTER);
  // The list object cannot be made now, so the call fails and must leave the out pointer null.
  host::script().removeInterface("IHostArray");
  EXPECT_EQ(browse.as<host::IGxFilterInfo>()->get_Filters(none.put()), E_FAIL);
  EXPECT_FALSE(none);
  // The script is shared by the tests, so a removed interface must not outlast this one.
  host::script().clear();
}

TEST(DomainObjects, EveryLiveDomainHoldsALockOnTheModule) {
  // The module must exist before the first domain, because objects add their lock to it when they
  // are created.
  ATL::CAtlModule module;
  {
    auto first = makeDomain<IUnknown>(CLSID_GpZefFKVNsDomain);
    win::ComPtr<host::IClone> copy;
    first.as<host::IClone>()->cloneObject(copy.put());
    // The original and its clone count one lock each; further interface pointers to the same
    // object add none. The inner scope then releases both before the count is read again.
    EXPECT_EQ(module.GetLockCount(), 2);
  }
  EXPECT_EQ(module.GetLockCount(), 0);
}

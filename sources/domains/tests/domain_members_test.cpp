// The member checks of the four domains over a korvane of the shared
// datasets: what each accepts, each rejection with its text, and the
// failures inside a check.
#include <gtest/gtest.h>

#include "platform/host/gp/tests/gp_fixture.h"
#include "sources/domains/tests/domain_classes.h"

using domain_test::makeDomain;
using gp_test::GpKorvaneTest;
using gp_test::MessageFields;

namespace {

// Result and message are compared together, so a right answer with the wrong text still fails.
struct Verdict {
  HRESULT result;
  MessageFields message;
  bool operator==(const Verdict&) const = default;
};

void PrintTo(const Verdict& v, std::ostream* out) {
  *out << std::hex << v.result << std::dec << " ";
  gp_test::PrintTo(v.message, out);
}

// Even an acceptance must bring a message object. Only E_POINTER may come without one.
Verdict verdictOf(host::IGPDomain* domain, host::IGPValue* value) {
  win::ComPtr<host::IGPMessage> message;
  HRESULT result = domain->checkMember(value, message.put());
  EXPECT_TRUE(message || result == E_POINTER) << "a message comes with every answer";
  return {result, gp_test::fieldsOf(message.get())};
}

// A rejection is S_FALSE, which is a success code: FAILED() does not catch it, and the error lies
// in the message, with code 1.
Verdict rejected(const char16_t* text) { return {S_FALSE, {host::kMessageError, 1, text}}; }
// An accepted value has a message whose fields all keep their defaults.
const Verdict kAccepted = {S_OK, {}};

// A dataset value outside every korvane, which the catalog cannot make.
class OutsideDataset final
    : public host::ComObject<OutsideDataset, host::IGPValue, host::IDataElement, host::IDEDataset, host::IDEFeatureClass> {
 public:
  explicit OutsideDataset(LONG type) : type_(type) {}
  // Hides the feature class interface unless the type is that of a feature class; every other
  // interface is left on offer. One class can thus stand for a feature class or a raster dataset.
  bool offers(REFIID iid) const { return type_ == host::kFeatureClassType || !IsEqualGUID(iid, host::IDEFeatureClass::iid); }
  HRESULT get_IsEmpty(VARIANT_BOOL* empty) override { return *empty = VARIANT_FALSE, S_OK; }
  HRESULT GetAsText(BSTR* text) override { return get_CatalogPath(text); }
  // The path has no korvane in it, and the string belongs to the caller.
  HRESULT get_CatalogPath(BSTR* path) override { return *path = SysAllocString(u"/nowhere/data/item"), S_OK; }
  HRESULT get_DatasetType(LONG* type) override { return *type = type_, S_OK; }

 private:
  LONG type_;
};

class DomainMembersTest : public GpKorvaneTest {
 protected:
  void SetUp() override {
    GpKorvaneTest::SetUp();
    domain_test::registerDomainClasses();
  }
  // Without types the domain stays as created and accepts nothing. The filter is set only when a
  // state is given, since false is a setting too: it asks for uncompressed datasets, while leaving
  // it out means no filter at all.
  win::ComPtr<host::IGPDomain> datasets(std::initializer_list<LONG> types, std::optional<VARIANT_BOOL> wanted = {}) {
    auto domain = makeDomain<host::IGPDatasetDomain>(CLSID_GpZefFKVNDatasetsDomain);
    for (LONG type : types) domain->addType(type);
    if (wanted) domain.as<IGpZefFKVNDatasetsDomain>()->put_CompressedChecking(*wanted);
    return domain.as<host::IGPDomain>();
  }
  win::ComPtr<host::IGPDomain> featureClasses(std::optional<VARIANT_BOOL> wanted = {}) {
    auto domain = makeDomain<host::IGPDomain>(CLSID_GpZefFKVNFeatureClassesDomain);
    if (wanted) domain.as<IGpZefFKVNDatasetsDomain>()->put_CompressedChecking(*wanted);
    return domain;
  }
  // Marks the dataset as compressed in the korvane's database. The commit has to come before the
  // checks, which open the dataset anew through its path.
  void compress(const char16_t* name) {
    auto korvane = host::Korvane::open(folder(), false);
    host::Transaction transaction(korvane->db());
    korvane->setStorage(korvane->findDataset(name)->id, true, u"");
    transaction.commit();
  }
};

// The order does not matter, as the domain keeps its types ascending.
const std::initializer_list<LONG> kToolTypes = {5, 4, 10, 16, 12};

}  // namespace

TEST_F(DomainMembersTest, TheDatasetsDomainTakesDatasetsOfAKorvaneByTheirTypes) {
  auto domain = datasets(kToolTypes);
  struct Case {
    std::u16string inside;
    Verdict verdict;
  };
  // The two rejection texts tell the stages apart. A raster band and the korvane itself are
  // datasets of a type not in the set, while a missing item offers no dataset interface, so its
  // type is never compared.
  const Case cases[] = {
      {u"cities", kAccepted},
      {u"flights", kAccepted},
      {u"boundaries", kAccepted},
      {u"boundaries\\borders", kAccepted},
      {u"elevation", kAccepted},
      {u"scenes", kAccepted},
      {u"elevation\\Band_1", rejected(u"Invalid input")},
      {u"", rejected(u"Invalid input")},  // the korvane: no dataset of a korvane, and of type 2
      {u"missing", rejected(u"Invalid input (cannot get IDEDataset interface)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inside.begin(), c.inside.end()));
    EXPECT_EQ(verdictOf(domain.get(), value(path(c.inside)).get()), c.verdict);
  }
  EXPECT_EQ(verdictOf(datasets({}).get(), value(path(u"cities")).get()), rejected(u"Invalid input"))
      << "a new domain takes nothing";
  // A plain text value fails in the same way as a missing item, even though its text is the name
  // of a real dataset.
  EXPECT_EQ(verdictOf(domain.get(), text(u"cities").get()), rejected(u"Invalid input (cannot get IDEDataset interface)"));
}

TEST_F(DomainMembersTest, TheCompressionFilterRejectsTheOtherStateAndStaysRejectedWhenTheTypeFits) {
  compress(u"counties");
  // The argument is the state to keep, so a domain for compressing asks for false: what is still
  // uncompressed can be compressed.
  auto forCompress = datasets(kToolTypes, VARIANT_FALSE);
  auto forUncompress = datasets(kToolTypes, VARIANT_TRUE);
  EXPECT_EQ(verdictOf(forCompress.get(), value(path(u"cities")).get()), kAccepted);
  EXPECT_EQ(verdictOf(forCompress.get(), value(path(u"counties")).get()), rejected(u"Dataset is compressed"));
  EXPECT_EQ(verdictOf(forUncompress.get(), value(path(u"counties")).get()), kAccepted);
  EXPECT_EQ(verdictOf(forUncompress.get(), value(path(u"cities")).get()), rejected(u"Dataset is uncompressed"));

  // The dataset used here is compressed and was rejected by this same domain above, so acceptance
  // can only come from the failed read.
  host::script().fail("IHostCompressionStatus.get_IsCompressed", E_FAIL);
  EXPECT_EQ(verdictOf(forCompress.get(), value(path(u"counties")).get()), kAccepted)
      << "a state that cannot be read is accepted";
}

TEST_F(DomainMembersTest, FailuresInsideACheckAreAMessageForAHostFailureAndEFailForTheRest) {
  auto domain = datasets(kToolTypes, VARIANT_TRUE);
  // This failure arises while the korvane is looked up. It becomes a rejection whose text
  // describes the error, and its code stays 0 where an ordinary rejection has 1.
  host::script().fail("IGPUtilities.CreateName", E_ACCESSDENIED);
  Verdict failed = verdictOf(domain.get(), value(path(u"cities")).get());
  EXPECT_EQ(failed.result, S_FALSE);
  EXPECT_EQ(failed.message.type, host::kMessageError);
  EXPECT_EQ(failed.message.code, 0) << "not set";
  // Only the start is compared: finding the text at position 0 is a prefix test, and what follows
  // names a source file.
  EXPECT_EQ(failed.message.text.rfind(u"Access is denied.;  (code 80070005)\n\nFile: ", 0), 0u);

  // Each scripted failure is cleared before the next, or the earlier one would still decide the
  // result.
  host::script().clear();
  host::script().removeInterface("IDataElement");
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"cities")).get()), (Verdict{E_FAIL, {}}));
  host::script().clear();
  // Here the host's own HRESULT comes back as the result of the check, unlike the lookup failure
  // above, which ended as S_FALSE with a text.
  host::script().fail("IDataElement.get_CatalogPath", E_ACCESSDENIED);
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"cities")).get()).result, E_ACCESSDENIED);

  host::script().clear();
  // With no message object to fill, the check cannot report anything and fails as a whole, even
  // for a dataset it would accept. The out pointer must then be null.
  host::script().removeInterface("IGPMessage");
  win::ComPtr<host::IGPMessage> none;
  EXPECT_EQ(domain->checkMember(value(path(u"cities")).get(), none.put()), E_FAIL);
  EXPECT_FALSE(none);
  host::script().clear();
  EXPECT_EQ(domain->checkMember(value(path(u"cities")).get(), nullptr), E_POINTER);
}

// A feature dataset is rejected although the feature class inside it is accepted. Both kinds of
// slash work in the paths of these tests.
TEST_F(DomainMembersTest, TheFeatureClassDomainTakesFeatureClassesOfAKorvane) {
  auto domain = featureClasses();
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"cities")).get()), kAccepted);
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"boundaries/borders")).get()), kAccepted);
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"flights")).get()),
            rejected(u"The value is not a File korvane feature class"));
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"boundaries")).get()),
            rejected(u"The value is not a File korvane feature class"));

  compress(u"cities");
  // The dataset is a feature class, so only the filter can reject it, and the filter's text must
  // survive the feature class check.
  EXPECT_EQ(verdictOf(featureClasses(VARIANT_FALSE).get(), value(path(u"cities")).get()),
            rejected(u"Dataset is compressed"))
      << "rejected by the base and a feature class all the same";
  // The korvane can no longer be recognised through its workspace factory, so the text speaks of a
  // dataset, not of a feature class.
  host::script().removeInterface("IHostWorkspaceFactory");
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"counties")).get()),
            rejected(u"The value is not a File korvane dataset"));
}

TEST_F(DomainMembersTest, TheRasterDomainTakesRasterDatasetsWhereverTheyAre) {
  auto domain = makeDomain<host::IGPDomain>(CLSID_GpZefFKVNRasterDatasetsDomain);
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"elevation")).get()), kAccepted);
  // This dataset lies outside every korvane and is still accepted, since the raster domain looks
  // at the dataset type alone.
  EXPECT_EQ(verdictOf(domain.get(), host::makeAs<host::IGPValue, OutsideDataset>(host::kRasterDatasetType).get()),
            kAccepted);
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"flights")).get()), rejected(u"The value is not a raster dataset"));
  // A band lies inside a raster dataset but is not one itself.
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"elevation\\Band_1")).get()),
            rejected(u"The value is not a raster dataset"));
  EXPECT_EQ(verdictOf(domain.get(), text(u"elevation").get()),
            rejected(u"The value is not a raster dataset (cannot get IDEDataset interface)"));
}

TEST_F(DomainMembersTest, TheKorvaneDomainLooksAtTheEndOfThePathExactly) {
  auto domain = makeDomain<host::IGPDomain>(CLSID_GpZefFKVNsDomain);
  EXPECT_EQ(verdictOf(domain.get(), value(path()).get()), kAccepted);
  // A blank and a tab after the extension are ignored, so the comparison runs on the trimmed path.
  EXPECT_EQ(verdictOf(domain.get(), value(path() + u" \t ").get()), kAccepted) << "trailing blanks";
  // The comparison is case-sensitive, so an upper-case extension fails. The bare letters without a
  // name and a dot before them fail as well.
  EXPECT_EQ(verdictOf(domain.get(), value(u"/data/K.KVN").get()), rejected(u"The value is not a file korvane"));
  EXPECT_EQ(verdictOf(domain.get(), value(u"kvn").get()), rejected(u"The value is not a file korvane"));
  EXPECT_EQ(verdictOf(domain.get(), value(path(u"cities")).get()), rejected(u"The value is not a file korvane"));
  // Without a data element there is no path to look at, which is a failure and not a rejection. A
  // host error while the path is read keeps its own code. The message stays empty in both cases.
  EXPECT_EQ(verdictOf(domain.get(), text(path()).get()), (Verdict{E_FAIL, {}})) << "no data element";
  host::script().fail("IDataElement.get_CatalogPath", E_ACCESSDENIED);
  EXPECT_EQ(verdictOf(domain.get(), value(path()).get()), (Verdict{E_ACCESSDENIED, {}}));
}

// The value's type is among those the datasets domain takes, so its rejection comes from the
// korvane check and not from the type. The two domains word the same refusal differently.
TEST_F(DomainMembersTest, ADatasetOutsideAKorvaneIsRejectedByBothDatasetDomains) {
  auto outside = host::makeAs<host::IGPValue, OutsideDataset>(host::kFeatureClassType);
  EXPECT_EQ(verdictOf(datasets(kToolTypes).get(), outside.get()), rejected(u"The value is not a File korvane dataset"));
  EXPECT_EQ(verdictOf(featureClasses().get(), outside.get()), rejected(u"The value is not a File korvane feature class"))
      << "the host makes no data element of a path outside its catalog";
}

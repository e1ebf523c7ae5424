// The dataset parameters of the two tools over a korvane of the shared
// datasets: what they tell the host, every kind of value validated, and
// the datasets and data elements they resolve values into.
#include <gtest/gtest.h>

#include "sources/gputils/GpZefCompressFunctionParam.h"
#include "sources/gputils/GpZefUncompressFunctionParam.h"
#include "sources/gputils/tests/dialog.h"

using gp_test::GpKorvaneTest;
using gp_test::MessageFields;
using gp_test::take;
using gputils_test::Dialog;
using Bytes = std::vector<BYTE>;

namespace {

constexpr const char16_t* kInLabel = u"Input file korvane data";
const std::u16string kCompressRule = u"Compression of individual feature classes in feature datasets is not allowed";
const std::u16string kUncompressRule = u"Uncompression of individual feature classes in feature datasets is not allowed";

// The parameters of the two tools, as their constructors make them.
struct CompressParameters {
  // False asks for uncompressed datasets. The out parameter gets no such call, so its domain keeps
  // the filter off.
  CompressParameters() { in.setCompressedChecking(false); }
  gputils::GpCompressFKVNDataFunctionDatasetParam in{u"in_data", kInLabel, gputils::kRequired, gputils::kInput};
  gputils::GpCompressFKVNDataFunctionDatasetParam out{u"out_data", u"Compressed data", gputils::kDerived,
                                                      gputils::kOutput};
};
struct UncompressParameters {
  // True asks for compressed datasets, the opposite of the compress tool.
  UncompressParameters() { in.setCompressedChecking(true); }
  gputils::GpUncompressFunctionDatasetParam in{u"in_data", kInLabel, gputils::kRequired, gputils::kInput};
  gputils::GpUncompressFunctionDatasetParam out{u"out_data", u"Uncompressed data", gputils::kDerived,
                                                gputils::kOutput};
};

// Expects the text alone, for messages that do not name the parameter.
MessageFields error(const std::u16string& text) { return {host::kMessageError, 1, text}; }
// Expects the form addError gives, for example "Input file korvane data: Value is required".
MessageFields labelled(const std::u16string& text) { return error(kInLabel + (u": " + text)); }

// Flattens a composite data type into names, with a nested composite set between "(" and ")", so
// that a test can tell nesting from a flat list. The outermost type has to be a composite, because
// its members are read without a check.
std::vector<std::u16string> dataTypeNames(host::IGPDataType* dataType) {
  std::vector<std::u16string> names;
  win::ComPtr<host::IGPCompositeDataType> composite = win::ComPtr<host::IGPDataType>(dataType).as<host::IGPCompositeDataType>();
  LONG count = 0;
  composite->get_DataTypeCount(&count);
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<host::IGPDataType> member;
    composite->get_DataType(i, member.put());
    if (member.as<host::IGPCompositeDataType>()) {
      names.push_back(u"(");
      for (const auto& name : dataTypeNames(member.get())) names.push_back(name);
      names.push_back(u")");
    } else {
      BSTR text = nullptr;
      member->get_Name(&text);
      names.push_back(take(text));
    }
  }
  return names;
}

// The classes of the composite's members, each datasets domain with its
// saved state.
std::vector<std::pair<CLSID, Bytes>> domainsOf(host::IGPDomain* domain) {
  std::vector<std::pair<CLSID, Bytes>> members;
  auto one = [&](IUnknown* member) {
    CLSID clsid = GUID_NULL;
    win::ComPtr<IUnknown>(member).as<IPersistStream>()->GetClassID(&clsid);
    // Only the datasets domain has its saved state compared; for other classes the bytes stay
    // empty and the class alone decides.
    Bytes state = IsEqualGUID(clsid, CLSID_GpZefFKVNDatasetsDomain) ? domain_test::saved(member) : Bytes{};
    members.emplace_back(clsid, state);
  };
  win::ComPtr<host::IGPCompositeDomain> composite = win::ComPtr<host::IGPDomain>(domain).as<host::IGPCompositeDomain>();
  // A domain that is no composite is reported as a list of one, so callers can compare both forms
  // in the same way.
  if (!composite) {
    one(domain);
    return members;
  }
  LONG count = 0;
  composite->get_DomainCount(&count);
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<host::IGPDomain> member;
    composite->get_Domain(i, member.put());
    one(member.get());
  }
  return members;
}

// The order of the members counts: the same domains in another order are not the same.
bool sameDomains(const std::vector<std::pair<CLSID, Bytes>>& a, const std::vector<std::pair<CLSID, Bytes>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!IsEqualGUID(a[i].first, b[i].first) || a[i].second != b[i].second) return false;
  }
  return true;
}

// Types 4, 5, 10, 12, 16 ascending, then the filter block.
Bytes toolTypes(BYTE checking, BYTE wanted) {
  return {0x03, 0x00, 0x05, 0x00, 4, 0, 0, 0, 5, 0, 0, 0, 10, 0, 0, 0, 12, 0, 0, 0, 16, 0, 0, 0,
          0x02, 0x00, checking, wanted, wanted};
}

class DatasetParamsTest : public GpKorvaneTest {
 protected:
  void compress(const char16_t* name) {
    auto korvane = host::Korvane::open(folder(), false);
    host::Transaction transaction(korvane->db());
    // Changes the dataset's storage directly in the korvane, without running a tool. The name is
    // the bare one, "borders" and not "boundaries\borders", and has to exist, since the result of
    // findDataset is used at once.
    korvane->setStorage(korvane->findDataset(name)->id, true, u"");
    transaction.commit();
  }
  // The message of in_data for a value typed in.
  template <class Parameters>
  MessageFields validated(const std::u16string& text, bool updating = false) {
    // Each call builds new parameters and a new dialog, so no value, flag or message carries over
    // from one case to the next.
    Parameters parameters;
    Dialog dialog({&parameters.in, &parameters.out});
    dialog.type(0, text);
    // The text names no dataset and would be refused if it were looked at, so the empty message
    // shows that validation skipped the derived parameter.
    dialog.type(1, u"not looked at");
    std::vector<MessageFields> messages = dialog.validate(updating);
    EXPECT_EQ(messages[1], MessageFields{}) << "a derived parameter is not validated";
    return messages[0];
  }
  std::u16string pathOfElement(host::IDataElement* element) {
    // A missing element gives a text that no path equals, so a failed lookup shows up as a
    // readable mismatch.
    if (!element) return u"(none)";
    BSTR text = nullptr;
    element->get_CatalogPath(&text);
    return take(text);
  }
  LONG typeOf(host::IHostDataset* dataset) {
    // Stays -1 when there is no dataset, so a null result fails the comparison with an expected
    // type instead of crashing the test.
    LONG type = -1;
    if (dataset) dataset->get_Type(&type);
    return type;
  }
};

}  // namespace

TEST_F(DatasetParamsTest, TheParametersOfferTheirDataTypesAndTheDomainsWithTheirFilters) {
  CompressParameters compress;
  UncompressParameters uncompress;
  gputils::GpFKVNDatasetOrRD datasetOrRaster(u"data", u"Data", gputils::kRequired, gputils::kInput);
  // Several definitions here share a name, so they are addressed by position: 0 and 1 compress, 2
  // and 3 uncompress, 4 the base parameter by itself.
  Dialog dialog({&compress.in, &compress.out, &uncompress.in, &uncompress.out, &datasetOrRaster});
  auto dataType = [&](int index) {
    win::ComPtr<host::IGPDataType> type;
    dialog.parameter(index)->get_DataType(type.put());
    return dataTypeNames(type.get());
  };
  auto domains = [&](int index) {
    win::ComPtr<host::IGPDomain> domain;
    dialog.parameter(index)->get_Domain(domain.put());
    return domainsOf(domain.get());
  };
  const std::vector<std::u16string> all = {u"Workspace", u"Feature Dataset", u"Dataset", u"Raster Dataset"};
  EXPECT_EQ(dataType(0), all);
  // The uncompress parameter nests its base's composite, so the same four names come in two
  // levels, while the compress parameter lists them flat.
  EXPECT_EQ(dataType(2), (std::vector<std::u16string>{u"Workspace", u"Feature Dataset", u"(", u"Dataset",
                                                        u"Raster Dataset", u")"}));
  EXPECT_EQ(dataType(4), (std::vector<std::u16string>{u"Dataset", u"Raster Dataset"}));

  const Bytes unfiltered = toolTypes(0, 0);
  EXPECT_TRUE(sameDomains(domains(0), {{CLSID_GpZefFKVNsDomain, {}},
                                       {CLSID_GpZefFKVNDatasetsDomain, toolTypes(1, 0)}}))
      << "compress in_data: uncompressed datasets only";
  EXPECT_TRUE(sameDomains(domains(2), {{CLSID_GpZefFKVNsDomain, {}},
                                       {CLSID_GpZefFKVNDatasetsDomain, toolTypes(1, 0xFF)}}))
      << "uncompress in_data: compressed datasets only";
  // The out parameters have the same two domains as the in parameters, but with no filter on
  // compression.
  EXPECT_TRUE(sameDomains(domains(1), {{CLSID_GpZefFKVNsDomain, {}}, {CLSID_GpZefFKVNDatasetsDomain, unfiltered}}));
  EXPECT_TRUE(sameDomains(domains(3), {{CLSID_GpZefFKVNsDomain, {}}, {CLSID_GpZefFKVNDatasetsDomain, unfiltered}}));
  EXPECT_TRUE(sameDomains(domains(4), {{CLSID_GpZefFKVNDatasetsDomain,
                                        {0x03, 0x00, 0x05, 0x00, 5, 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0, 16, 0,
                                         0, 0, 0x02, 0x00, 0x00, 0x00, 0x00}}}));

  // The host parameter starts with a value object that reports itself empty; a plain text
  // parameter, by contrast, may start with no value at all.
  win::ComPtr<host::IGPValue> initial;
  dialog.parameter(0)->get_Value(initial.put());
  VARIANT_BOOL empty = VARIANT_FALSE;
  initial->get_IsEmpty(&empty);
  EXPECT_EQ(empty, VARIANT_TRUE) << "an empty value, nothing set";
}

TEST_F(DatasetParamsTest, CompressInputIsValidatedForEveryKindOfValue) {
  // One compressed dataset among uncompressed ones lets the same run show both outcomes of the
  // filter.
  compress(u"counties");
  // The folder's own text is joined with other separators than path() uses, to show that forward
  // slashes and mixed ones resolve too.
  const std::u16string korvane = folder().u16string();
  struct Case {
    std::u16string value;
    MessageFields message;
  };
  // The korvane itself and the feature dataset "boundaries" pass, though the korvane holds the
  // compressed "counties": the filter looks at the value typed in, not at what it contains. A
  // dataset that does not exist is reported with its path as typed, mixed separators included.
  // Only that message and the one for an empty value carry the parameter's label.
  const Case cases[] = {
      {path(), {}},
      {path(u"cities"), {}},
      {path(u"flights"), {}},
      {path(u"boundaries"), {}},
      {path(u"elevation"), {}},
      {path(u"scenes"), {}},
      {korvane + u"/cities", {}},
      {path(u"boundaries\\borders"), error(kCompressRule)},
      {korvane + u"/boundaries\\borders", error(kCompressRule)},
      {path(u"counties"), error(u"Dataset is compressed")},
      {path(u"elevation\\Band_1"), error(u"Invalid input")},
      {path(u"missing"), labelled(u"Dataset " + path(u"missing") + u" does not exist")},
      {korvane + u"\\boundaries/missing", labelled(u"Dataset " + korvane + u"\\boundaries/missing does not exist")},
      {u"", labelled(u"Value is required")},
  };
  for (const Case& c : cases) {
    // Copies each UTF-16 unit into one char, which is enough for a trace of these plain ASCII
    // paths.
    SCOPED_TRACE(std::string(c.value.begin(), c.value.end()));
    EXPECT_EQ(validated<CompressParameters>(c.value), c.message);
  }
}

TEST_F(DatasetParamsTest, UncompressInputWantsCompressedDatasetsAndKeepsItsOwnFeatureDatasetRule) {
  compress(u"counties");
  // Compressed as well, so that the filter accepts "borders" and only the feature dataset rule is
  // left to refuse it.
  compress(u"borders");
  EXPECT_EQ(validated<UncompressParameters>(path(u"counties")), MessageFields{});
  EXPECT_EQ(validated<UncompressParameters>(path(u"cities")), error(u"Dataset is uncompressed"));
  EXPECT_EQ(validated<UncompressParameters>(path(u"boundaries\\borders")), error(kUncompressRule));
  // The whole korvane is accepted even though "cities" in it is uncompressed.
  EXPECT_EQ(validated<UncompressParameters>(path()), MessageFields{});
  EXPECT_EQ(validated<UncompressParameters>(path(u"missing")),
            labelled(u"Dataset " + path(u"missing") + u" does not exist"));
}

TEST_F(DatasetParamsTest, WhileUpdatingAValueTheHostValidatedAlreadyIsNotLookedUpAgain) {
  CompressParameters parameters;
  Dialog dialog({&parameters.in, &parameters.out});
  dialog.type(0, path(u"missing"));
  // Marks the value as already checked by the host, although it names nothing that exists, so a
  // lookup would be noticed.
  dialog.parameter(0).as<host::IGPParameterEdit>()->put_HasBeenValidated(VARIANT_TRUE);
  // In an updating run the flag is believed and the message stays empty; the full run after it
  // ignores the flag and reports the missing dataset.
  EXPECT_EQ(dialog.validate(true)[0], MessageFields{});
  EXPECT_EQ(dialog.validate(false)[0], labelled(u"Dataset " + path(u"missing") + u" does not exist"))
      << "a full validation looks";
}

TEST_F(DatasetParamsTest, TheToolsGetTheDatasetBehindEveryKindOfValue) {
  CompressParameters compress;
  UncompressParameters uncompress;
  Dialog dialog({&compress.in, &uncompress.in});
  // Types the same text into both parameters and resolves it with each, the compress result first.
  // The context is made after typing so that it belongs to the current values.
  auto datasets = [&](const std::u16string& text) {
    dialog.type(0, text);
    dialog.type(1, text);
    gputils::GpParameterContext context = dialog.context();
    return std::make_pair(compress.in.getDataset(context), uncompress.in.getDataset(context));
  };
  auto [workspace, workspaceToo] = datasets(path());
  // Each check asks for the interface that only the expected kind of object has, so it tests what
  // was opened and not merely that something was.
  EXPECT_TRUE(workspace.as<host::IWorkspace>());
  EXPECT_TRUE(workspaceToo.as<host::IWorkspace>());
  auto [borders, bordersToo] = datasets(path(u"boundaries/borders"));
  EXPECT_TRUE(borders.as<host::IHostFeatureClass>());
  EXPECT_TRUE(bordersToo.as<host::IHostFeatureClass>());
  auto [boundaries, boundariesToo] = datasets(path(u"boundaries"));
  EXPECT_TRUE(boundaries.as<host::IHostFeatureDataset>());
  auto [raster, rasterToo] = datasets(path(u"elevation"));
  // An assertion and not an expectation, because the next checks on the raster make sense only
  // when it was resolved.
  ASSERT_TRUE(raster.as<host::IHostClass>()) << "the class of the raster's blocks";
  EXPECT_TRUE(rasterToo.as<host::IHostClass>());
  EXPECT_EQ(typeOf(raster.get()), host::kRasterDatasetType);
  // The band is where the two parameters differ: compress returns the band dataset that the host
  // opens, while uncompress returns a class, as it does for a whole raster.
  auto [band, bandToo] = datasets(path(u"elevation\\Band_1"));
  EXPECT_EQ(typeOf(band.get()), host::kRasterBandType) << "what the host opens: the band, no class";
  EXPECT_TRUE(bandToo.as<host::IHostClass>()) << "the uncompress parameter takes any value as a raster";
  auto [missing, missingToo] = datasets(path(u"missing"));
  // getDataset answers a missing dataset with null and no exception, so a caller has to test the
  // result.
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missingToo);
}

TEST_F(DatasetParamsTest, TheDataElementOfAValueIsItsOwnOrTheOneTheHostMakes) {
  CompressParameters compress;
  UncompressParameters uncompress;
  Dialog dialog({&compress.in, &uncompress.in});
  auto elements = [&](const std::u16string& text) {
    dialog.type(0, text);
    dialog.type(1, text);
    gputils::GpParameterContext context = dialog.context();
    // The paths are compared and not the elements, since an element may be a new object on each
    // call.
    return std::make_pair(pathOfElement(compress.in.getDataElement(context).get()),
                          pathOfElement(uncompress.in.getDataElement(context).get()));
  };
  const std::u16string korvane = folder().u16string();
  const std::u16string mixed = korvane + u"/boundaries/borders";
  // The typed path ends in "/boundaries/borders" and comes back with backslashes, which shows that
  // the element was not taken from the value.
  EXPECT_EQ(elements(mixed), std::make_pair(path(u"boundaries\\borders"), path(u"boundaries\\borders")))
      << "a class's data element is made anew, its path as the host writes it";
  // For the korvane, a feature dataset, a raster and even a missing name the path comes back
  // exactly as typed, slashes included, so the value's own element was used.
  const std::u16string ownKinds[] = {korvane + u"/", korvane + u"/boundaries", korvane + u"/elevation",
                                     korvane + u"/missing"};
  for (const std::u16string& own : ownKinds) {
    EXPECT_EQ(elements(own), std::make_pair(own, own)) << std::string(own.begin(), own.end());
  }
  EXPECT_EQ(gputils::GpFKVNDatasetOrRD::getRasterDataset(value(path(u"cities")).get()).get(), nullptr)
      << "no raster behind a feature class";
  // Null in gives null out, so a caller need not test the value first.
  EXPECT_EQ(gputils::GpFKVNDatasetOrRD::getRasterDataset(nullptr).get(), nullptr);
}

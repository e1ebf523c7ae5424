#include <gtest/gtest.h>

#include "platform/host/gp/catalog_path.h"
#include "platform/host/gp/tests/gp_fixture.h"
#include "platform/win/com_classes.h"

using gp_test::GpKorvaneTest;
using gp_test::take;
using gp_test::Text;
using Kind = host::CatalogItem::Kind;

namespace {
win::ComPtr<host::IGPUtilities> utilities() {
  win::ComPtr<host::IGPUtilities> made;
  EXPECT_EQ(CoCreateInstance(host::CLSID_GPUtilities, nullptr, CLSCTX_ALL, host::IGPUtilities::iid, made.putVoid()),
            S_OK);
  return made;
}

LONG datasetTypeOf(IUnknown* object) {
  LONG type = -1;
  win::ComPtr<host::IHostDataset> dataset = win::ComPtr<IUnknown>(object).as<host::IHostDataset>();
  if (dataset) dataset->get_Type(&type);
  return type;
}
}  // namespace

TEST_F(GpKorvaneTest, CatalogPathsMixingBothSeparatorsNameTheSameItems) {
  const std::u16string dir = scratch.path().u16string();
  struct Case {
    std::u16string path;
    Kind kind;
    LONG type;
    std::u16string canonical;  // inside the korvane's folder
  };
  const Case cases[] = {
      {dir + u"/K.kvn", Kind::Workspace, 2, u""},
      {dir + u"\\K.kvn\\", Kind::Workspace, 2, u""},
      {dir + u"/K.kvn/cities", Kind::Dataset, 5, u"\\cities"},
      {dir + u"\\K.kvn\\flights", Kind::Dataset, 10, u"\\flights"},
      {dir + u"/K.kvn\\boundaries", Kind::FeatureDataset, 4, u"\\boundaries"},
      {dir + u"\\K.kvn/boundaries\\borders", Kind::Dataset, 5, u"\\boundaries\\borders"},
      {dir + u"/K.kvn/elevation", Kind::Dataset, 12, u"\\elevation"},
      {dir + u"/K.kvn/elevation\\Band_1", Kind::RasterBand, 13, u"\\elevation\\Band_1"},
      {dir + u"/K.kvn/scenes", Kind::Dataset, 16, u"\\scenes"},
      {dir + u"/K.kvn/borders", Kind::Nothing, 0, u""},
      {dir + u"/K.kvn/cities/borders", Kind::Nothing, 0, u""},
      {dir + u"/K.kvn/boundaries/borders/more", Kind::Nothing, 0, u""},
      {dir + u"/K.kvn/missing", Kind::Nothing, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    host::CatalogItem item = host::resolveCatalogPath(c.path);
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(item.datasetType(), c.type);
    if (c.kind != Kind::Nothing) {
      EXPECT_EQ(item.canonicalPath, dir + u"/K.kvn" + c.canonical);
      EXPECT_EQ(datasetTypeOf(item.object().get()), c.type);
    }
  }
  EXPECT_EQ(host::resolveCatalogPath(dir).kind, Kind::Folder);
  EXPECT_EQ(host::resolveCatalogPath(dir + u"/none.kvn/cities").kind, Kind::Nothing);
  EXPECT_EQ(host::resolveCatalogPath(u"").kind, Kind::Nothing);
}

TEST_F(GpKorvaneTest, DataElementValuesOfferTheInterfacesOfWhatTheyName) {
  auto offers = [](const std::u16string& at) {
    win::ComPtr<host::IGPValue> v = value(at);
    LONG type = 0;
    if (auto dataset = v.as<host::IDEDataset>()) dataset->get_DatasetType(&type);
    return std::make_tuple(type, static_cast<bool>(v.as<host::IDEFeatureClass>()),
                           static_cast<bool>(v.as<host::IHostDataElementValue>()));
  };
  EXPECT_EQ(offers(path(u"cities")), std::make_tuple(5, true, true));
  EXPECT_EQ(offers(path(u"flights")), std::make_tuple(10, false, true));
  EXPECT_EQ(offers(path()), std::make_tuple(2, false, true));
  EXPECT_EQ(offers(path(u"missing")), std::make_tuple(0, false, true)) << "no IDEDataset";

  win::ComPtr<host::IGPValue> cities = value(path(u"cities"));
  win::ComPtr<host::IClone> copy;
  ASSERT_EQ(cities.as<host::IClone>()->cloneObject(copy.put()), S_OK);
  BSTR text = nullptr;
  copy.as<host::IDataElement>()->get_CatalogPath(&text);
  EXPECT_EQ(take(text), path(u"cities"));
  EXPECT_TRUE(copy.as<host::IDEFeatureClass>());
}

TEST_F(GpKorvaneTest, TheUtilitiesOpenWhatAValueNamesAndRefuseRastersAsTables) {
  win::ComPtr<host::IGPUtilities> utils = utilities();
  win::ComPtr<IUnknown> dataset, filter;
  ASSERT_EQ(utils->DecodeDataset(value(path()).get(), dataset.put(), filter.put()), S_OK);
  EXPECT_TRUE(dataset.as<host::IWorkspace>()) << "a korvane decodes to its workspace";
  EXPECT_TRUE(dataset.as<host::IHostDataset>());
  ASSERT_EQ(utils->DecodeDataset(value(path(u"boundaries\\borders")).get(), dataset.put(), filter.put()), S_OK);
  EXPECT_TRUE(dataset.as<host::IHostFeatureClass>());
  EXPECT_EQ(utils->DecodeDataset(value(path(u"elevation")).get(), dataset.put(), filter.put()), E_INVALIDARG);
  EXPECT_EQ(utils->DecodeDataset(value(path(u"missing")).get(), dataset.put(), filter.put()), E_INVALIDARG);

  ASSERT_EQ(utils->OpenDataset(value(path(u"elevation")).get(), dataset.put()), S_OK);
  EXPECT_EQ(datasetTypeOf(dataset.get()), host::kRasterDatasetType);
  EXPECT_FALSE(dataset.as<host::IHostClass>()) << "a raster dataset is no class";

  win::ComPtr<IUnknown> element;
  ASSERT_EQ(utils->MakeDataElement(value(path(u"cities")).get(), element.put()), S_OK);
  EXPECT_TRUE(element.as<host::IDEFeatureClass>());
  ASSERT_EQ(utils->MakeDataElement(value(path(u"missing")).get(), element.put()), S_OK);
  EXPECT_FALSE(element);

  VARIANT_BOOL exists = 0;
  utils->Exists(value(path(u"scenes")).get(), VARIANT_TRUE, &exists);
  EXPECT_EQ(exists, VARIANT_TRUE);
  utils->Exists(value(path(u"missing")).get(), VARIANT_FALSE, &exists);
  EXPECT_EQ(exists, VARIANT_FALSE);
}

TEST_F(GpKorvaneTest, ARasterDatasetsNameLeadsToTheClassOfItsBlocks) {
  win::ComPtr<host::IHostName> name;
  ASSERT_EQ(utilities()->CreateName(value(path(u"elevation")).get(), name.put()), S_OK);
  ASSERT_TRUE(name);
  win::ComPtr<IUnknown> opened;
  ASSERT_EQ(name->Open(opened.put()), S_OK);
  win::ComPtr<host::IHostName> again;
  opened.as<host::IHostDataset>()->get_FullName(again.put());
  win::ComPtr<host::IHostRasterDatasetName> raster = again.as<host::IHostRasterDatasetName>();
  ASSERT_TRUE(raster);
  win::ComPtr<IUnknown> backing;
  ASSERT_EQ(raster->get_BackingDataset(backing.put()), S_OK);
  win::ComPtr<host::IHostClass> blocks = backing.as<host::IHostClass>();
  ASSERT_TRUE(blocks);
  VARIANT_BOOL hasOID = 0;
  blocks->get_HasOID(&hasOID);
  EXPECT_EQ(hasOID, VARIANT_TRUE);
  EXPECT_TRUE(backing.as<host::IFileKVNClassImpl>());

  win::ComPtr<host::IHostName> tableName;
  ASSERT_EQ(utilities()->CreateName(value(path(u"flights")).get(), tableName.put()), S_OK);
  EXPECT_FALSE(tableName.as<host::IHostRasterDatasetName>());
  ASSERT_EQ(utilities()->CreateName(value(path(u"missing")).get(), tableName.put()), S_OK);
  EXPECT_FALSE(tableName);
}

TEST_F(GpKorvaneTest, AParameterHandsItsValueThroughTheUtilitiesAndForgetsItsValidation) {
  win::ComPtr<host::IGPUtilities> utils = utilities();
  auto parameter = host::make<host::ParameterObject>();
  IUnknown* element = static_cast<host::IGPParameter*>(parameter.get());
  win::ComPtr<host::IGPValue> cities = value(path(u"cities"));
  ASSERT_EQ(utils->PackParameterValue(cities.get(), element), S_OK);
  parameter->put_HasBeenValidated(VARIANT_TRUE);
  VARIANT_BOOL validated = 0;
  utils->HasBeenValidated(element, &validated);
  EXPECT_EQ(validated, VARIANT_TRUE);

  win::ComPtr<host::IGPValue> back;
  ASSERT_EQ(utils->UnpackParameterValue(element, back.put()), S_OK);
  EXPECT_EQ(back.get(), cities.get());
  ASSERT_EQ(utils->UnpackParameterValue(cities.get(), back.put()), S_OK) << "a value unpacks to itself";
  EXPECT_EQ(back.get(), cities.get());

  utils->PackParameterValue(value(path(u"flights")).get(), element);
  utils->HasBeenValidated(element, &validated);
  EXPECT_EQ(validated, VARIANT_FALSE) << "a new value is not validated yet";
}

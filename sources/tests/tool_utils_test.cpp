// The dataset utilities of the tools and the making of host objects, over
// a korvane of the shared datasets.
#include <gtest/gtest.h>

#include <future>

#include "core/exception.h"
#include "platform/host/gp/tests/gp_fixture.h"
#include "platform/host/raster_objects.h"
#include "platform/win/resources.h"
#include "sources/GpZefFunctionUtils.h"
#include "sources/GpZefHostObjects.h"
#include "sources/GpZefPathUtils.h"

using gp_test::GpKorvaneTest;
using gp_test::Text;

namespace {

// The returned string is a copy, so it can be used after the exception is gone.
std::u16string messageOf(const decore::RootException& error) {
  const WCHAR* text = error.getMessage().c_str();
  return text;
}

// Only RootException is turned into text; an exception of another type escapes and fails the test.
// The bracketed text marks an action that raised nothing, so a comparison with an expected message
// then fails readably.
template <class Action>
std::u16string failureOf(Action&& action) {
  try {
    action();
  } catch (const decore::RootException& error) {
    return messageOf(error);
  }
  return u"(nothing thrown)";
}

class ToolUtilsTest : public GpKorvaneTest {
 protected:
  win::ComPtr<host::IHostDataset> open(const std::u16string& inside) {
    return host::resolveCatalogPath(path(inside)).object();
  }
  std::u16string nameOf(const std::u16string& inside) {
    return gpzef::getDatasetName(open(inside).get()).c_str();
  }
  std::u16string typeNameOf(const std::u16string& inside) {
    return gpzef::getDatasetTypeName(open(inside).get()).c_str();
  }
  win::ComPtr<host::IGPUtilities> utilities() {
    return gpzef::createHostObject<host::IGPUtilities>(host::CLSID_GPUtilities);
  }
  // Goes from a path to its data element, from there to the keyword source, and then to that
  // source's name string. "(none)" stands for a source from which no name can be had.
  std::u16string keywordSourceOf(const std::u16string& at) {
    win::ComPtr<host::IDataElement> element = value(at).as<host::IDataElement>();
    win::ComPtr<IUnknown> source = gpzef::getConfigKeywords(element.get(), utilities().get());
    win::ComPtr<host::IHostName> name = source.as<host::IHostName>();
    if (!name) return u"(none)";
    BSTR text = nullptr;
    name->get_NameString(&text);
    return gp_test::take(text);
  }
};

}  // namespace

TEST(ToolUtils, AHostObjectMissingTheInterfaceIsEmptyAndAClassNobodyServesRaises) {
  // A plain TEST has no fixture to prepare the host, so the classes are registered here before the
  // first object is made.
  host::registerGeoprocessingClasses();
  EXPECT_TRUE(gpzef::createHostObject<host::IGPMessages>(host::CLSID_GPMessages));
  // The class exists but lacks the interface, which gives an empty pointer and no exception.
  // Callers therefore have to check the pointer as well.
  EXPECT_FALSE(gpzef::createHostObject<host::IGPUtilities>(host::CLSID_GPMessages));
  constexpr CLSID kNobody = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  try {
    gpzef::createHostObject<host::IGPMessages>(kNobody);
    ADD_FAILURE() << "no exception";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), REGDB_E_CLASSNOTREG);
  }
}

TEST(ToolUtils, ResourceTextsComeFromTheChosenModuleAndAMissingOneIsEmpty) {
  // The address of a static object serves as a handle that belongs to no loaded module, so the
  // text found below can only come from the table registered for it.
  static char tag;
  HMODULE satellite = reinterpret_cast<HMODULE>(&tag);
  win::registerStringTable(satellite, {{4060, u"Eingabedaten"}});
  gpzef::setResourceModule(satellite);
  EXPECT_EQ(gpzef::loadResourceString(4060), u"Eingabedaten");
  EXPECT_EQ(gpzef::loadResourceString(4061), u"");
  // The chosen module is shared state that outlasts this test. It is reset before the table goes
  // away, so no later lookup is directed at this handle.
  gpzef::setResourceModule(nullptr);
  win::unregisterStringTable(satellite);
}

TEST(ToolUtils, AListHoldsAnErrorWhenAnyMessageIsOne) {
  host::registerGeoprocessingClasses();
  // Builds a message list with one entry per type given, in that order.
  auto list = [](std::initializer_list<LONG> types) {
    auto messages = gpzef::createHostObject<host::IGPMessages>(host::CLSID_GPMessages);
    for (LONG type : types) {
      if (type == host::kMessageError) messages->AddError(1, Text(u"e"));
      if (type == host::kMessageWarning) messages->AddWarning(Text(u"w"));
      if (type == host::kMessageAbort) messages->AddAbort(Text(u"a"));
      if (type == host::kMessageEmpty) messages->AddEmptyMessages(1);
    }
    return messages;
  };
  EXPECT_FALSE(gpzef::hasErrorMessage(nullptr));
  EXPECT_FALSE(gpzef::hasErrorMessage(list({}).get()));
  // Warnings, empty messages and even an abort do not count as errors.
  EXPECT_FALSE(gpzef::hasErrorMessage(list({host::kMessageWarning, host::kMessageEmpty, host::kMessageAbort}).get()));
  // The error stands last, so the whole list has to be searched to find it.
  EXPECT_TRUE(gpzef::hasErrorMessage(list({host::kMessageWarning, host::kMessageEmpty, host::kMessageError}).get()));

  // A message that cannot be asked raises; it is not passed over as harmless.
  host::script().fail("IGPMessage.IsError", E_FAIL);
  EXPECT_EQ(failureOf([&] { gpzef::hasErrorMessage(list({host::kMessageWarning}).get()); }),
            u"Unspecified error;  (code 80004005)\n");
}

TEST_F(ToolUtilsTest, DatasetsAreNamedByTheirTypeWordAndTheirQualifiedName) {
  EXPECT_EQ(typeNameOf(u"cities"), u"feature class");
  EXPECT_EQ(typeNameOf(u"flights"), u"table");
  EXPECT_EQ(typeNameOf(u"boundaries"), u"feature dataset");
  EXPECT_EQ(typeNameOf(u"elevation"), u"raster dataset");
  EXPECT_EQ(typeNameOf(u"elevation\\Band_1"), u"raster band");
  EXPECT_EQ(typeNameOf(u"scenes"), u"raster catalog");
  EXPECT_EQ(typeNameOf(u""), u"") << "a korvane's type 2 has no word";

  const std::u16string korvane = folder().u16string();
  EXPECT_EQ(nameOf(u"cities"), korvane + u"\\cities");
  EXPECT_EQ(nameOf(u"flights"), korvane + u"\\flights");
  EXPECT_EQ(nameOf(u"boundaries"), korvane + u"\\boundaries");
  // The path goes in with a forward slash and the name comes back with a backslash.
  EXPECT_EQ(nameOf(u"boundaries/borders"), korvane + u"\\boundaries\\borders");
  EXPECT_EQ(nameOf(u"elevation"), korvane + u"\\elevation");
}

TEST_F(ToolUtilsTest, TheCompressionStateIsComparedWithTheOneWantedAndEveryFailureToReadItHasOneText) {
  win::ComPtr<host::IHostDataset> cities = open(u"cities");
  // The second argument is the state wanted, not a switch: cities starts uncompressed, so asking
  // for false gives true and asking for true gives false.
  EXPECT_TRUE(gpzef::isDatasetCompressed(cities.get(), false));
  EXPECT_FALSE(gpzef::isDatasetCompressed(cities.get(), true));
  {
    // The inner scope ends the transaction and lets go of the korvane before the state is read
    // again.
    auto korvane = host::Korvane::open(folder(), false);
    host::Transaction transaction(korvane->db());
    korvane->setStorage(korvane->findDataset(u"cities")->id, true, u"");
    transaction.commit();
  }
  // The dataset object was opened before the change, so this shows that the state is read afresh
  // on each call.
  EXPECT_TRUE(gpzef::isDatasetCompressed(cities.get(), true));

  // Each fault breaks a different step on the way to the state: getting the full name, getting a
  // name that is not null, finding the status interface on it, and reading the property.
  const std::function<void()> faults[] = {
      [] { host::script().fail("IHostDataset.get_FullName", E_FAIL); },
      [] { host::script().returnNull("IHostDataset.get_FullName"); },
      [] { host::script().removeInterface("IHostCompressionStatus"); },
      [] { host::script().fail("IHostCompressionStatus.get_IsCompressed", E_ACCESSDENIED); },
  };
  for (const auto& fault : faults) {
    // Without this the earlier faults would stay in force and hide the one being tried.
    host::script().clear();
    fault();
    EXPECT_EQ(failureOf([&] { gpzef::isDatasetCompressed(cities.get(), true); }),
              u"Couldn't check dataset compression status");
  }
  host::script().clear();
  EXPECT_EQ(failureOf([] { gpzef::isDatasetCompressed(nullptr, true); }), u"Couldn't check dataset compression status");
}

TEST_F(ToolUtilsTest, TheKeywordSourceIsTheWorkspaceNameOfWhatTheElementNames) {
  const std::u16string korvane = folder().u16string();
  // The source is the workspace, not the feature dataset that directly holds borders.
  EXPECT_EQ(keywordSourceOf(path(u"boundaries\\borders")), korvane);
  EXPECT_EQ(keywordSourceOf(path()), korvane) << "a workspace's own name";
  EXPECT_EQ(keywordSourceOf(path(u"missing")), u"(none)");
  host::script().returnNull("IGPUtilities.CreateName");
  EXPECT_EQ(keywordSourceOf(path(u"flights")), korvane) << "from the catalog path instead";
  // A missing element or missing utilities object gives an empty result, not an exception.
  EXPECT_FALSE(gpzef::getConfigKeywords(nullptr, utilities().get()));
  EXPECT_FALSE(gpzef::getConfigKeywords(value(path()).as<host::IDataElement>().get(), nullptr));
}

TEST_F(ToolUtilsTest, StrippingParentsThatAreNoFoldersFindsFeatureDatasetsAndEnds) {
  const std::u16string korvane = folder().u16string();
  struct Case {
    std::u16string path;
    std::u16string stripped;
    bool changed;
  };
  // A parent that is not a folder on disk is dropped and the last part moves up: boundaries is a
  // feature dataset, so korvane\boundaries\borders becomes korvane\borders. The separator style
  // given is kept. In a\b\c neither parent is a folder, so only c remains.
  const Case cases[] = {
      {korvane + u"\\boundaries\\borders", korvane + u"\\borders", true},
      {korvane + u"/boundaries/borders", korvane + u"/borders", true},
      {korvane + u"\\cities", korvane + u"\\cities", false},
      {korvane, korvane, false},
      {u"a\\b\\c", u"c", true},
      // The drive is no folder here: without the stop at a directory part
      // that no longer shrinks, Q:b would be rewritten as Q:b for good.
      {u"Q:\\missing\\borders", u"Q:borders", true},
      {u"Q:borders", u"Q:borders", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    // Runs on its own thread so that an endless loop can be noticed from here. The async policy
    // matters: a deferred task would not start by itself, and wait_for would never report it
    // ready.
    std::future<std::pair<std::u16string, bool>> stripped = std::async(std::launch::async, [&] {
      decore::path_t p(c.path.c_str());
      bool changed = gpzef::stripNonFolderParents(p);
      return std::make_pair(std::u16string(p.c_str()), changed);
    });
    if (stripped.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "stripNonFolderParents does not end";
      // Returning is no way out, because the destructor of a future made by std::async waits for
      // its task and would hang with it.
      std::quick_exit(1);
    }
    auto [result, changed] = stripped.get();
    EXPECT_EQ(result, c.stripped);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(ToolUtilsTest, AWorkspaceAncestorIsFoundUpwardsAndNeverAboveADriveRoot) {
  const std::u16string korvane = folder().u16string();
  EXPECT_TRUE(gpzef::hasWorkspaceAncestor(decore::path_t((korvane + u"\\cities").c_str())));
  EXPECT_TRUE(gpzef::hasWorkspaceAncestor(decore::path_t((korvane + u"\\boundaries\\borders").c_str())));
  EXPECT_FALSE(gpzef::hasWorkspaceAncestor(decore::path_t(korvane.c_str()))) << "its parent is no workspace";
  const std::u16string backslashed = scratch.path().u16string() + u"\\K.kvn\\cities";
  EXPECT_TRUE(gpzef::hasWorkspaceAncestor(decore::path_t(backslashed.c_str()))) << "the factory reads \\ as /";

  host::script().startLog();
  EXPECT_FALSE(gpzef::hasWorkspaceAncestor(decore::path_t(u"C:\\cities")));
  // The false result alone would not show whether the drive had been asked about, so the log of
  // host calls is searched too.
  for (const std::string& call : host::script().log()) {
    EXPECT_EQ(call.find("IsWorkspace"), std::string::npos) << "asked about the drive: " << call;
  }

  host::script().clear();
  // A factory without the interface means "no workspace", while a failing IsWorkspace call, tried
  // next, raises.
  host::script().removeInterface("IHostWorkspaceFactory");
  EXPECT_FALSE(gpzef::hasWorkspaceAncestor(decore::path_t((korvane + u"\\cities").c_str())));
  host::script().clear();
  host::script().fail("IHostWorkspaceFactory.IsWorkspace", E_FAIL);
  EXPECT_EQ(failureOf([&] { gpzef::hasWorkspaceAncestor(decore::path_t((korvane + u"\\cities").c_str())); }),
            u"Unspecified error;  (code 80004005)\n");
}

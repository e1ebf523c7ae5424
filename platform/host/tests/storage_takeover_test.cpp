// IFileKVNClassImpl both ways: a written container taken over as a class's
// storage, and the class returned to its rows; every refusal and every
// cancel leaves the korvane as it was.
#include "platform/host/tests/host_objects_fixture.h"

namespace host_test {
namespace {

using namespace host;

// Answers "go on" the given number of times, then "cancelled".
class Tracker final : public ComObject<Tracker, IHostTrackCancel> {
 public:
  explicit Tracker(int polls) : polls_(polls) {}
  HRESULT Continue(VARIANT_BOOL* goOn) override {
    *goOn = polls_-- > 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

 private:
  int polls_;
};

class StorageTakeoverTest : public HostObjectsTest {
 protected:
  void SetUp() override {
    HostObjectsTest::SetUp();
    work = scratch / "work";
    std::filesystem::create_directory(work);
    for (const char* name : {"comp7.zef", "comp7.zei", "comp7.zef.prj", "comp7.OBJECTID.kvntabidx",
                             "comp7.name.kvntabblidx", "comp7.desc", "comp70.zef", "other.zef"}) {
      writeInput("work/" + std::string(name), name);
    }
    towns = openTable(u"towns");
    ASSERT_EQ(addIndex(towns.get(), u"by_name", {u"name"}), S_OK);
    id = korvane->findDataset(u"towns")->id;
  }

  HRESULT replace(std::u16string_view name, bool compress, std::u16string_view keyword, IUnknown* tracker = nullptr) {
    return towns.as<IFileKVNClassImpl>()->ReplaceDataFile(Text(name), compress ? VARIANT_TRUE : VARIANT_FALSE,
                                                          Text(keyword), tracker);
  }

  std::vector<std::string> korvaneFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool compressed() { return Korvane::open(folder(), true)->dataset(id).compressed; }

  std::filesystem::path work;
  win::ComPtr<IHostTable> towns;
  std::int64_t id = 0;
};

TEST_F(StorageTakeoverTest, CompressTakesTheContainerFilesAndUncompressGivesThemUp) {
  const std::u16string base = (work / "comp7").u16string();
  ASSERT_EQ(replace(base, true, u""), S_OK);
  const std::string n = std::to_string(id);
  EXPECT_EQ(korvaneFiles(), (std::vector<std::string>{n + ".OBJECTID.kvntabidx", n + ".desc", n + ".name.kvntabblidx",
                                                      n + ".zef", n + ".zef.prj", n + ".zei", "korvane.sqlite"}));
  EXPECT_TRUE(compressed());
  EXPECT_TRUE(korvane->indexes(id).empty());  // the tool re-creates them
  EXPECT_EQ(korvane->rowCount(id), 3);  // kept until the reader can serve them
  EXPECT_EQ(replace(base, true, u""), E_INVALIDARG);
  EXPECT_EQ(lastErrorText(), "the dataset towns is already compressed");

  ASSERT_EQ(replace(u"towns", false, u"TEXT_UTF16"), S_OK);
  EXPECT_FALSE(compressed());
  EXPECT_EQ(korvane->dataset(id).keyword, u"TEXT_UTF16");
  EXPECT_EQ(korvaneFiles(), std::vector<std::string>{"korvane.sqlite"});
  EXPECT_TRUE(std::filesystem::exists(work / "comp7.zef"));  // copied, not moved
}

TEST_F(StorageTakeoverTest, RefusalsAndCancelsChangeNothing) {
  win::ComPtr<Tracker> cancelsAtOnce = make<Tracker>(0), cancelsOnTheSecondFile = make<Tracker>(2);
  struct Case {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT hr;
    std::string text;
  };
  const Case cases[] = {
      {"no container", [&] { return replace((work / "missing").u16string(), true, u""); }, E_INVALIDARG,
       "no container at " + (work / "missing").string() + ".zef"},
      {"cancel before", [&] { return replace((work / "comp7").u16string(), true, u"", cancelsAtOnce.get()); }, E_ABORT,
       "cancelled"},
      {"cancel between files",
       [&] { return replace((work / "comp7").u16string(), true, u"", cancelsOnTheSecondFile.get()); }, E_ABORT,
       "cancelled"},
      {"not a tracker", [&] { return replace((work / "comp7").u16string(), true, u"", towns.get()); }, E_INVALIDARG,
       "the cancel tracker lacks IHostTrackCancel"},
      {"another name", [&] { return replace(u"cities", false, u""); }, E_INVALIDARG,
       "\"cities\" is not the name of the dataset towns"},
      {"unknown keyword", [&] { return replace(u"towns", false, u"FAST"); }, E_INVALIDARG,
       "unknown configuration keyword FAST"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.hr) << c.what;
    EXPECT_EQ(lastErrorText(), c.text) << c.what;
    EXPECT_FALSE(compressed()) << c.what;
    EXPECT_EQ(korvaneFiles(), std::vector<std::string>{"korvane.sqlite"}) << c.what;
    EXPECT_EQ(korvane->indexes(id).size(), 1u) << c.what;
    EXPECT_EQ(korvane->dataset(id).keyword, u"") << c.what;
  }
}

TEST_F(StorageTakeoverTest, ALockedKorvaneKeepsNoCopiedFile) {
  // Another writer holds the database: the files are copied, then the
  // catalog cannot be changed.
  Database other(folder() / Korvane::kDatabaseName, false, false, folder());
  other.execute("BEGIN IMMEDIATE", "holding the lock");
  EXPECT_EQ(replace((work / "comp7").u16string(), true, u""), host::kUserFault);
  EXPECT_NE(lastErrorText().find("in use by another program"), std::string::npos);
  other.execute("ROLLBACK", "releasing the lock");
  EXPECT_EQ(korvaneFiles(), std::vector<std::string>{"korvane.sqlite"});
  EXPECT_FALSE(compressed());
}

}  // namespace
}  // namespace host_test

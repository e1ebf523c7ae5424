// gphost as a user runs it: its output, its messages and its exit codes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/host/tests/gphost_fixture.h"

namespace host_test {
namespace {

using GphostTest = GphostFixture;

// Chosen to cover the field kinds: 1 and 2.5 together make rank a Double, and the booleans must
// come back as true and false. The text is also the expected export, so it has to be spelled as
// the export writes it.
const std::string kPlaces =
    R"({"type":"Feature","properties":{"name":"Aldea","rank":1,"capital":true},"geometry":{"type":"Point","coordinates":[1.5,2.25]}})"
    "\n"
    R"({"type":"Feature","properties":{"name":"Brugge","rank":2.5,"capital":false},"geometry":{"type":"Point","coordinates":[3,4]}})"
    "\n";

TEST_F(GphostTest, CreatesImportsListsAndExports) {
  write("places.geojsonl", kPlaces);
  write("notes.geojsonl", R"({"type":"Feature","properties":{"text":"hello"},"geometry":null})" "\n");
  EXPECT_EQ(gphost("create K.kvn").exitCode, 0);
  Outcome imported = gphost("import K.kvn places places.geojsonl --feature-dataset region --resolution 0.0001");
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.err, "");  // no progress bar for work shorter than a second
  EXPECT_EQ(gphost("import K.kvn notes notes.geojsonl --quiet").exitCode, 0);
  Outcome listed = gphost("list K.kvn");
  EXPECT_EQ(listed.exitCode, 0);
  // String lengths come from the longest value: "Brugge" gives 6, "hello" gives 5. The feature
  // with a null geometry makes notes a plain table, without a SHAPE field or its index.
  EXPECT_EQ(listed.out,
            "region (feature dataset)\n"
            "places (feature class in region, 2 rows, uncompressed)\n"
            "  OBJECTID: OID\n"
            "  SHAPE: Geometry (points)\n"
            "  name: String(6)\n"
            "  rank: Double\n"
            "  capital: SmallInteger (booleans)\n"
            "  index KVN_OBJECTID (unique): OBJECTID\n"
            "  index KVN_SHAPE: SHAPE\n"
            "notes (table, 1 rows, uncompressed)\n"
            "  OBJECTID: OID\n"
            "  text: String(5)\n"
            "  index KVN_OBJECTID (unique): OBJECTID\n");
  Outcome exported = gphost("export K.kvn places back.geojsonl");
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  // capital is stored as SmallInteger, so this holds only if the mark "booleans" turns 1 and 0
  // back into true and false.
  EXPECT_EQ(read(scratch / "back.geojsonl"), kPlaces);
}

TEST_F(GphostTest, UserErrorsExitWithOneAndNameTheirPlace) {
  ASSERT_EQ(gphost("create K.kvn").exitCode, 0);
  write("bad.geojsonl", kPlaces + "{\"type\":\"Feature\",\"properties\":{\"rank\":[1]},\"geometry\":null}\n");
  struct Case {
    std::string arguments;
    std::string err;  // the start of standard error
  };
  const std::string root = scratch.path().string();
  // No case may succeed, so the cases do not depend on one another, and one korvane serves them
  // all.
  const Case cases[] = {
      {"create K.kvn", "gphost: K.kvn already exists\n"},
      {"import K.kvn bad bad.geojsonl", "gphost: bad.geojsonl:3: property \"rank\": arrays and objects"},
      {"import K.kvn none none.geojsonl", "gphost: none.geojsonl: cannot be read: No such file or directory\n"},
      {"import K.kvn '../x' bad.geojsonl", "gphost: invalid dataset name \"../x\""},
      {"import K.kvn x bad.geojsonl --resolution fine", "gphost: --resolution: \"fine\" is not a number\n"},
      {"list plain", "gphost: plain is not a file korvane: no such folder\n"},
      {"export K.kvn nothing out.geojsonl", "gphost: K.kvn: no dataset named \"nothing\"\n"},
      {"export K.kvn", "gphost: export: wrong number of arguments\nusage:"},
      {"compress K.kvn", "gphost: unknown command compress\nusage:"},
      {"list K.kvn --tolerance 1",
       "gphost: list takes no --feature-dataset, --srs, --resolution, --tolerance or --schema\nusage:"},
  };
  for (const Case& c : cases) {
    Outcome run = gphost(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    // Compares only the beginning, since some messages go on with details or the whole usage text.
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.arguments << ": " << run.err;
  }
  // The import of bad.geojsonl met two good features before the bad one; they must not remain as a
  // dataset either.
  EXPECT_EQ(gphost("list K.kvn").out, "");  // nothing was written
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.geojsonl"));
}

TEST_F(GphostTest, FollowsTheConventionsOfTheCommandLine) {
  for (const char* help : {"--help", "-h", "help"}) {
    Outcome asked = gphost(help);
    EXPECT_EQ(asked.exitCode, 0) << help;
    // Help that was asked for goes to standard output with exit code 0; the same usage after a
    // mistake goes to standard error with exit code 1.
    EXPECT_EQ(asked.out.rfind("usage: gphost create K.kvn\n", 0), 0u) << help;
    EXPECT_NE(asked.out.find("--schema FILE"), std::string::npos) << help;
  }
  EXPECT_EQ(gphost("--version").out, "gphost 1.0\n");
  Outcome bare = gphost("");
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_EQ(bare.err.rfind("gphost: no command\nusage:", 0), 0u);

  write("places.geojsonl", kPlaces);
  ASSERT_EQ(gphost("create K.kvn").exitCode, 0);
  // Options may follow the positional arguments, and a value may be joined with an equals sign.
  // After the double dash, "-places" is a dataset name and not an option.
  Outcome imported = gphost("import K.kvn --resolution=0.0001 -q -- -places places.geojsonl");
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  // A single dash still means standard output after the double dash.
  EXPECT_EQ(gphost("export K.kvn -q -- -places -").out, kPlaces);
  // An equals sign with nothing after it counts as a missing value, not as an empty one.
  EXPECT_EQ(gphost("import K.kvn x places.geojsonl --tolerance=").err.rfind("gphost: --tolerance needs a value\n", 0),
            0u);
  EXPECT_EQ(gphost("import K.kvn x places.geojsonl --colour=red").err.rfind("gphost: unknown option --colour\n", 0),
            0u);

  // Standard error is a file here: no progress bar, however long the work.
  std::string cities = read(std::filesystem::path(GPZEF_DATA_DIR) / "cities.geojsonl");
  // Three copies make the work longer than in the first test, where its shortness alone could
  // explain the missing progress bar.
  write("many.geojsonl", cities + cities + cities);
  Outcome long_import = gphost("import K.kvn many many.geojsonl");
  EXPECT_EQ(long_import.exitCode, 0);
  EXPECT_EQ(long_import.err, "");
}

TEST_F(GphostTest, InternalErrorsExitWithTwo) {
  write("places.geojsonl", kPlaces);
  ASSERT_EQ(gphost("create K.kvn").exitCode, 0);
  ASSERT_EQ(gphost("import K.kvn places places.geojsonl").exitCode, 0);
  {
    // The rows go missing behind the korvane's back: nothing a user did.
    host::Database database(scratch / "K.kvn" / "korvane.sqlite", false, false, scratch / "K.kvn");
    // Only the table of rows goes; the korvane still lists places, so the export finds the dataset
    // and fails when it reads the rows.
    database.execute("DROP TABLE kvn_rows_1", "dropping the rows");
  }
  Outcome run = gphost("export K.kvn places out.geojsonl");
  // Exit code 2 sets this apart from the user errors, which exit with 1.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.rfind("gphost: K.kvn: ", 0), 0u) << run.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.geojsonl"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.geojsonl.partial"));
}

// An import killed part way leaves the dataset whole or not there at all:
// the journal rolls the unfinished transaction back on the next open.
TEST_F(GphostTest, AKilledImportLeavesNoHalfDataset) {
  ASSERT_EQ(gphost("create K.kvn").exitCode, 0);
  std::string korvane = (scratch / "K.kvn").string(), input = std::string(GPZEF_DATA_DIR) + "/cities.geojsonl";
  // The delays aim at different stages of the import. Where each kill lands depends on the
  // machine, so the checks accept both outcomes. Each round uses a new dataset name, because an
  // earlier import may have finished.
  for (int delayMs : {100, 200, 300}) {
    std::string name = "cities" + std::to_string(delayMs);
    // posix_spawn takes mutable strings, so korvane, name and input must outlive the call and stay
    // unchanged until then.
    char* arguments[] = {const_cast<char*>("gphost"), const_cast<char*>("import"), korvane.data(), name.data(),
                         input.data(), const_cast<char*>("--quiet"), nullptr};
    pid_t child;
    ASSERT_EQ(posix_spawn(&child, GPHOST_PATH, nullptr, nullptr, arguments, environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    // Once the child is reaped its file locks are gone, so the open below cannot collide with it.
    waitpid(child, nullptr, 0);
    auto opened = host::Korvane::open(scratch / "K.kvn", false);
    // A missing dataset is a valid result; one that is there must have all its rows.
    if (std::optional<host::DatasetInfo> dataset = opened->findDataset(win::toUtf16(name))) {
      EXPECT_EQ(opened->rowCount(dataset->id), 135233) << delayMs;
    }
  }
  auto checked = host::Korvane::open(scratch / "K.kvn", false);
  host::Statement integrity(checked->db(), "PRAGMA integrity_check");
  ASSERT_TRUE(integrity.step());
  EXPECT_EQ(integrity.text(0), "ok");
}

}  // namespace
}  // namespace host_test

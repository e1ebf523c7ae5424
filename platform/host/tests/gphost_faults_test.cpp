// gphost where users met silent loss or wrong files: streams that cannot be
// read twice, outputs that are no regular files, two exports to one path,
// interrupted work, integers beyond a double, damaged korvanes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/host/tests/gphost_fixture.h"

namespace host_test {
namespace {

// Serves both as input and as the expected output, compared byte for byte, so its key order,
// spacing and number forms must be those the export writes.
const std::string kPlaces =
    R"({"type":"Feature","properties":{"name":"Aldea","rank":1},"geometry":{"type":"Point","coordinates":[1.5,2.25]}})"
    "\n"
    R"({"type":"Feature","properties":{"name":"Brugge","rank":2},"geometry":{"type":"Point","coordinates":[3,4]}})"
    "\n";

class GphostFaultTest : public GphostFixture {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can count on an empty
  // K.kvn in the scratch folder.
  void SetUp() override { ASSERT_EQ(gphost("create K.kvn").exitCode, 0); }

  // Starts gphost with the arguments, waits until ready() holds, sends the
  // signal and returns the exit status.
  template <class Ready>
  int signalled(std::vector<std::string> arguments, Ready&& ready, int signal) const {
    // posix_spawn wants mutable strings and a null pointer at the end. The pointers lead into
    // arguments, this call's own copy, which must not change once they are collected.
    std::vector<char*> argv{const_cast<char*>("gphost")};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (scratch / "stderr").c_str(), O_WRONLY | O_CREAT, 0644);
    EXPECT_EQ(posix_spawn(&child, GPHOST_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // If ready() does not hold within 20 seconds, the signal is sent all the same. A child that
    // finished early then yields its own exit code, which the callers' comparison with 128 +
    // signal exposes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The child is reaped only after this, so its process id cannot have passed to another
    // process, even if it has already ended.
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    // Follows the shell's convention: death by SIGKILL (9) gives 137. A program that catches
    // SIGINT (2) and exits with 130 gives the same number as one that SIGINT kills.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Absolute, because signalled() does not change to the scratch folder as shell() does.
  std::string korvane() const { return (scratch / "K.kvn").string(); }
  std::filesystem::path journal() const { return scratch / "K.kvn" / "korvane.sqlite-journal"; }
};

const std::string kCities = std::string(GPZEF_DATA_DIR) + "/cities.geojsonl";

TEST_F(GphostFaultTest, StreamsThatCannotBeReadTwiceAreReadOnce) {
  write("places.geojsonl", kPlaces);
  // A pipe gives its bytes once: an import that read its input a second time would find it
  // drained.
  ASSERT_EQ(shell("cat places.geojsonl | gphost import K.kvn piped /dev/stdin").exitCode, 0);
  ASSERT_EQ(shell("cat places.geojsonl | gphost import K.kvn dashed -").exitCode, 0);
  // Opening a FIFO blocks until the other end is open too, so the writer runs in the background.
  ASSERT_EQ(shell("mkfifo fifo && { cat places.geojsonl > fifo & } && gphost import K.kvn fifo fifo").exitCode, 0);
  for (const char* name : {"piped", "dashed", "fifo"}) {
    Outcome exported = gphost(std::string("export K.kvn ") + name + " -");
    EXPECT_EQ(exported.exitCode, 0) << name << exported.err;
    EXPECT_EQ(exported.out, kPlaces) << name;
  }
}

TEST_F(GphostFaultTest, ExportWritesThroughWhatIsNoRegularFileAndFollowsLinks) {
  write("places.geojsonl", kPlaces);
  ASSERT_EQ(gphost("import K.kvn places places.geojsonl").exitCode, 0);
  // A FIFO is written through, and stays a FIFO.
  Outcome fifo = shell("mkfifo pipe && { cat pipe > piped.out & } && gphost export K.kvn places pipe && wait");
  // The wait in the command lets the background cat finish, so piped.out is complete when it is
  // read below.
  EXPECT_EQ(fifo.exitCode, 0) << fifo.err;
  struct stat status;
  // lstat looks at the name itself. An export that renamed a finished file over its target would
  // leave a regular file here.
  ASSERT_EQ(lstat((scratch / "pipe").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_EQ(read(scratch / "piped.out"), kPlaces);
  // So is a link that the system resolves to a pipe no path names.
  Outcome descriptor = shell("gphost export K.kvn places /dev/fd/1 | cat > descriptor.out");
  // A pipeline returns the exit code of its last command, here cat, so it is the comparison of the
  // content that shows the export worked.
  EXPECT_EQ(descriptor.exitCode, 0) << descriptor.err;
  EXPECT_EQ(read(scratch / "descriptor.out"), kPlaces);
  // A symbolic link gets its target written, and stays a link.
  write("target.geojsonl", "old\n");
  std::filesystem::create_symlink("target.geojsonl", scratch / "link.geojsonl");
  ASSERT_EQ(gphost("export K.kvn places link.geojsonl").exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link.geojsonl"));
  EXPECT_EQ(read(scratch / "target.geojsonl"), kPlaces);
  EXPECT_FALSE(std::filesystem::exists(scratch / "-"));
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
  }
}

TEST_F(GphostFaultTest, TwoExportsToOnePathGiveOneWholeFile) {
  std::string flights = std::string(GPZEF_DATA_DIR) + "/flights.geojsonl";
  ASSERT_EQ(gphost("import K.kvn cities '" + kCities + "' -q").exitCode, 0);
  ASSERT_EQ(gphost("import K.kvn flights '" + flights + "' -q").exitCode, 0);
  ASSERT_EQ(gphost("export K.kvn cities cities.out -q").exitCode, 0);
  ASSERT_EQ(gphost("export K.kvn flights flights.out -q").exitCode, 0);
  // Each export made alone is the reference for the race below. The two data sets differ, so a
  // mixture of both would match neither.
  const std::string cities = read(scratch / "cities.out"), alone = read(scratch / "flights.out");
  for (int round = 0; round < 3; ++round) {
    // Waiting for each job in turn passes on its exit code, so a failure of either export shows in
    // the outcome.
    Outcome both = shell("gphost export K.kvn cities one.out -q & gphost export K.kvn flights one.out -q & "
                         "wait %1 && wait %2");
    EXPECT_EQ(both.exitCode, 0) << both.err;
    std::string result = read(scratch / "one.out");
    EXPECT_TRUE(result == cities || result == alone) << "round " << round << ": " << result.size() << " bytes";
  }
}

TEST_F(GphostFaultTest, AKilledImportIsRolledBackByTheNextOpen) {
  write("places.geojsonl", kPlaces);
  ASSERT_EQ(gphost("import K.kvn places places.geojsonl").exitCode, 0);
  // Killed once the journal is hot: its header, with its magic, is written
  // only when the database file is about to change.
  auto writing = [&] { return read(journal()).rfind("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 0) == 0; };
  // The exit status 137 proves that the import was killed and did not finish first.
  ASSERT_EQ(signalled({"import", korvane(), "cities", kCities, "-q"}, writing, SIGKILL), 128 + SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(journal()));
  // May not write: told what to do, and nothing is touched.
  std::filesystem::path database = scratch / "K.kvn" / "korvane.sqlite";
  std::filesystem::permissions(database, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Outcome refused = gphost("list K.kvn");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("a change to the korvane was interrupted"), std::string::npos) << refused.err;
  // The journal holds the old content of the pages being changed; without it the import could no
  // longer be rolled back.
  EXPECT_TRUE(std::filesystem::exists(journal()));
  // May write: reading recovers.
  std::filesystem::permissions(database, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  // list only reads, yet opening the korvane rolls the import back: cities is gone, and places,
  // committed earlier, is intact.
  Outcome listed = gphost("list K.kvn");
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out.find("cities"), std::string::npos);
  Outcome exported = gphost("export K.kvn places -");
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.out, kPlaces);
}

TEST_F(GphostFaultTest, SignalsCancelTheWorkAndLeaveNothingBehind) {
  // The journal's existence is enough here, since the program is to undo its own work; it need not
  // be hot as in the test of the killed import.
  auto writing = [&] { return std::filesystem::exists(journal()); };
  for (int signal : {SIGINT, SIGTERM}) {
    EXPECT_EQ(signalled({"import", korvane(), "cities", kCities, "-q"}, writing, signal), 128 + signal);
    EXPECT_EQ(read(scratch / "stderr").find("gphost: interrupted"), 0u) << read(scratch / "stderr");
    EXPECT_FALSE(std::filesystem::exists(journal()));
    // The empty list shows the rollback, and gives the second signal the same starting point as
    // the first.
    EXPECT_EQ(gphost("list K.kvn").out, "");
  }
  ASSERT_EQ(gphost("import K.kvn cities '" + kCities + "' -q").exitCode, 0);
  // A dot file named after the target shows that the export has begun. The same check afterwards
  // shows that it was removed.
  auto exporting = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
      if (entry.path().filename().string().rfind(".out.geojsonl.", 0) == 0) return true;
    }
    return false;
  };
  EXPECT_EQ(signalled({"export", korvane(), "cities", (scratch / "out.geojsonl").string(), "-q"}, exporting, SIGINT),
            128 + SIGINT);
  EXPECT_FALSE(exporting());
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.geojsonl"));
}

// A Double holds every integer up to 9007199254740992, two to the power of 53. "even" is just that
// and stays a number; "odd" is one more and would be rounded.
TEST_F(GphostFaultTest, IntegersKeepTheirValue) {
  write("big.geojsonl",
        R"({"type":"Feature","properties":{"big":9223372036854775807,"odd":9007199254740993,"even":9007199254740992},"geometry":null})"
        "\n"
        R"({"type":"Feature","properties":{"big":18446744073709551616,"odd":-9223372036854775809,"even":1},"geometry":null})"
        "\n");
  Outcome imported = gphost("import K.kvn big big.geojsonl");
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.err,
            "gphost: warning: big.geojsonl: property \"big\": numbers that a Double cannot hold exactly (the first "
            "on line 1) keep their digits as text in a String field\n"
            "gphost: warning: big.geojsonl: property \"odd\": numbers that a Double cannot hold exactly (the first "
            "on line 1) keep their digits as text in a String field\n");
  EXPECT_EQ(gphost("export K.kvn big -").out,
            R"({"type":"Feature","properties":{"big":"9223372036854775807","odd":"9007199254740993","even":9007199254740992},"geometry":null})"
            "\n"
            R"({"type":"Feature","properties":{"big":"18446744073709551616","odd":"-9223372036854775809","even":1},"geometry":null})"
            "\n");
}

TEST_F(GphostFaultTest, DamagedKorvanesAreTheUsersToMend) {
  write("places.geojsonl", kPlaces);
  ASSERT_EQ(gphost("import K.kvn places places.geojsonl").exitCode, 0);
  {
    // A multipoint record that claims far more points than it holds.
    host::Database database(scratch / "K.kvn" / "korvane.sqlite", false, false, scratch / "K.kvn");
    // places is the first dataset, so its rows are in kvn_rows_1, and row 2 is Brugge.
    database.execute("UPDATE kvn_rows_1 SET f1 = x'08000000000000000000000000000000000000000000000000000000000000000000"
                     "0000ffffff7f' WHERE oid = 2",
                     "damaging a shape");
  }
  Outcome damaged = gphost("export K.kvn places out.geojsonl");
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_EQ(damaged.err.rfind("gphost: K.kvn: the shape of row 2 of \"places\" is damaged (", 0), 0u) << damaged.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "out.geojsonl"));

  // More properties than a dataset has fields.
  std::string wide = R"({"type":"Feature","properties":{)";
  // Builds "p0":1,"p1":1 and so on to "p2099":1, with a comma before all but the first.
  for (int i = 0; i < 2100; ++i) wide += (i ? ",\"p" : "\"p") + std::to_string(i) + "\":1";
  write("wide.geojsonl", wide + "},\"geometry\":null}\n");
  Outcome tooWide = gphost("import K.kvn wide wide.geojsonl");
  EXPECT_EQ(tooWide.exitCode, 1);
  // The 2100 properties and the OBJECTID field make 2101; a null geometry adds no SHAPE field.
  EXPECT_EQ(tooWide.err,
            "gphost: wide.geojsonl: the features make 2101 fields, past the limit of the korvane: a dataset holds "
            "at most 2000 fields\n");

  // A damaged page of rows.
  ASSERT_EQ(gphost("import K.kvn cities '" + kCities + "' -q").exitCode, 0);
  {
    // Opened for reading as well as writing, because writing alone would truncate the file.
    std::fstream file(scratch / "K.kvn" / "korvane.sqlite", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0, std::ios::end);
    std::streamoff size = file.tellp();
    // Overwrites bytes in place, so the file keeps its length. The large cities dataset fills most
    // of it, so the middle falls among its data.
    file.seekp(size / 2);
    file << std::string(8192, '\x5A');
  }
  Outcome corrupt = gphost("export K.kvn cities out.geojsonl -q");
  EXPECT_EQ(corrupt.exitCode, 1) << corrupt.err;
  EXPECT_EQ(corrupt.err.rfind("gphost: K.kvn: the korvane database is corrupt", 0), 0u) << corrupt.err;
}

}  // namespace
}  // namespace host_test

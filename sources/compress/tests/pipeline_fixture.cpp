#include "sources/compress/tests/pipeline_fixture.h"

#include <algorithm>

#include "core/tests/test_text.h"
#include "platform/win/codepage.h"

namespace compress_tests {

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void PipelineTest::SetUp() {
  host::script().clear();
  std::filesystem::create_directory(scratch / "tmp");
  std::filesystem::create_directory(scratch / "out");
  korvane = host::Korvane::create(folder());
}

void PipelineTest::TearDown() {
  workspace_ = nullptr;
  host::script().clear();
}

void PipelineTest::importLines(const std::string& name, const std::string& lines, host::ImportOptions options) {
  std::filesystem::path file = scratch / (name + ".geojsonl");
  std::ofstream(file, std::ios::binary) << lines;
  options.name = win::toUtf16(name);
  host::importGeoJson(*korvane, file, options);
}

gpzef::ConnectedTable PipelineTest::connectedTable(const std::u16string& name) {
  if (!workspace_) workspace_ = host::openWorkspace(folder());
  win::ComPtr<host::IHostTable> table;
  workspace_.as<host::IHostTableOpener>()->OpenTable(decore::str_t(name.c_str()).bstr(), table.put());
  return gpzef::openTableConnection(table.get());
}

void PipelineTest::compress(const gpzef::ConnectedTable& table, const gpzefparams::CompressParameters& parameters,
                            gpzef::CGpZefCompressImpl& driver) {
  driver.addDataset(table.connection, table.tableName, parameters);
  driver.setOutputPath(decore::str_t(output().u16string().c_str()));
  driver.setMessages(&warnings);
  driver.run();
}

void PipelineTest::compress(const std::u16string& name, std::uint32_t recordsPerBlock) {
  gpzef::ConnectedTable table = connectedTable(name);
  gpzef::CGpZefCompressImpl driver;
  driver.setRecordsPerBlock(recordsPerBlock);
  compress(table, testsupport::describedParameters(table), driver);
}

void PipelineTest::expectHostRows(const std::u16string& name, const testsupport::ContainerRows& container) {
  EXPECT_EQ(testsupport::hostRowDifferences(korvane, korvane->findDataset(name).value(), container),
            std::vector<std::string>{});
}

std::vector<std::string> PipelineTest::outputFiles() const { return namesIn(scratch / "out"); }
std::vector<std::string> PipelineTest::temporaryFiles() const { return namesIn(scratch / "tmp"); }

}  // namespace compress_tests

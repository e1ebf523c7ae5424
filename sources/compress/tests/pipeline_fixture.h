// The compression run over tables of a korvane of the test's own making, as
// the tools will run it: the parameters the table's description gives
// (testsupport/pipeline_rows.h), the driver's run into a container in the
// scratch folder, and the container read back and held against the host's
// rows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "platform/host/call_script.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_import.h"
#include "platform/host/host_objects.h"
#include "platform/host/korvane.h"
#include "platform/win/tests/scratch.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/compress/GpZefCompressImpl.h"
#include "sources/compress/GpZefCompressionParams.h"
#include "sources/compress/tests/warnings.h"
#include "testsupport/pipeline_rows.h"

namespace compress_tests {

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path folder() const { return scratch / "K.kvn"; }
  std::filesystem::path output() const { return scratch / "out" / "table.zef"; }

  void importLines(const std::string& name, const std::string& lines, host::ImportOptions options = {});
  // A connection to the table, opened as the compress tool opens it.
  gpzef::ConnectedTable connectedTable(const std::u16string& name);

  // The run of the driver over one table into output().
  void compress(const gpzef::ConnectedTable& table, const gpzefparams::CompressParameters& parameters,
                gpzef::CGpZefCompressImpl& driver);
  void compress(const std::u16string& name, std::uint32_t recordsPerBlock = 1000);

  // Every record of the container against the host's row of its object ID.
  void expectHostRows(const std::u16string& name, const testsupport::ContainerRows& container);

  // What the output folder and the temporary folder hold.
  std::vector<std::string> outputFiles() const;
  std::vector<std::string> temporaryFiles() const;

  win_test::ScratchDirectory scratch;
  win_test::ScopedVariable temporaryFolder{"TMPDIR", (scratch / "tmp").c_str()};
  std::shared_ptr<host::Korvane> korvane;
  Warnings warnings;

 private:
  win::ComPtr<host::IWorkspace> workspace_;
};

}  // namespace compress_tests

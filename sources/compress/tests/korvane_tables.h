// The shared datasets in a file korvane (testsupport/data_korvane.h), made
// once for a test suite, with a connection to each of its tables opened as
// the compress tool opens it. Tests only read it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/host/call_script.h"
#include "platform/host/catalog_interfaces.h"
#include "platform/host/geojson_import.h"
#include "platform/host/host_objects.h"
#include "platform/host/korvane.h"
#include "platform/win/tests/scratch.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "testsupport/data_korvane.h"

namespace compress_tests {

class KorvaneTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host::script().clear();
    scratch_ = std::make_unique<win_test::ScratchDirectory>();
    std::filesystem::path folder = *scratch_ / "data.kvn";
    testsupport::makeDataKorvane(folder);
    // Beside the shared ones, which have none: a point class with Z.
    std::filesystem::path peaks = *scratch_ / "peaks.geojsonl";
    std::ofstream(peaks, std::ios::binary)
        << R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1,2,300]}})" "\n"
        << R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[3,4,500]}})" "\n";
    host::ImportOptions options;
    options.name = u"peaks";
    host::importGeoJson(*host::Korvane::open(folder, false), peaks, options);
    workspace_ = host::openWorkspace(folder);
  }

  static void TearDownTestSuite() {
    workspace_ = nullptr;
    scratch_.reset();
  }

  void SetUp() override { host::script().clear(); }
  void TearDown() override { host::script().clear(); }

  // The table's connection and name, as the compress tool has them.
  static gpzef::ConnectedTable connectedTable(const char16_t* name) {
    win::ComPtr<host::IHostTable> table;
    workspace_.as<host::IHostTableOpener>()->OpenTable(decore::str_t(name).bstr(), table.put());
    return gpzef::openTableConnection(table.get());
  }

 private:
  static inline std::unique_ptr<win_test::ScratchDirectory> scratch_;
  static inline win::ComPtr<host::IWorkspace> workspace_;
};

}  // namespace compress_tests

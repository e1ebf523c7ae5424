// A scratch folder with a new korvane "K.kvn", input files written into
// the folder, and a clean call script around every test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/host/call_script.h"
#include "platform/host/geojson_import.h"
#include "platform/host/korvane.h"
#include "platform/win/codepage.h"
#include "platform/win/tests/scratch.h"

namespace host_test {

class KorvaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::script().clear();
    korvane = host::Korvane::create(folder());
  }
  void TearDown() override { host::script().clear(); }

  std::filesystem::path folder() const { return scratch / "K.kvn"; }

  std::filesystem::path writeInput(const std::string& name, const std::string& text) const {
    std::filesystem::path file = scratch / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  host::ImportResult importLines(const std::string& name, const std::string& lines,
                                 host::ImportOptions options = {}) {
    options.name = win::toUtf16(name);
    return host::importGeoJson(*korvane, writeInput(name + ".geojsonl", lines), options);
  }

  // The tables of the database, rows tables included.
  int tableCount() {
    host::Statement count(korvane->db(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    count.step();
    return static_cast<int>(count.integer(0));
  }

  win_test::ScratchDirectory scratch;
  std::shared_ptr<host::Korvane> korvane;
};

inline host::FieldInfo makeField(std::u16string name, LONG type) {
  host::FieldInfo field;
  field.name = std::move(name);
  field.type = type;
  field.nullable = type != 6;  // an OID is never null
  return field;
}

// The text of a thrown error, or "" when nothing was thrown.
template <class Action>
std::string errorOf(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace host_test

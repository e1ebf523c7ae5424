// A korvane of the shared datasets (testsupport/data_korvane.h) with a
// raster dataset and a raster catalog, the geoprocessing classes
// registered, a clean call script around every test, and helpers that
// make values and read texts and messages.
//
// The korvane "K.kvn" holds cities, counties and the table flights at its
// top level, the feature dataset boundaries holding borders, the raster
// dataset elevation and the raster catalog scenes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/host/call_script.h"
#include "platform/host/gp/gp_objects.h"
#include "platform/host/tests/host_objects_fixture.h"
#include "platform/win/tests/scratch.h"
#include "testsupport/data_korvane.h"

namespace gp_test {

using host_test::take;
using host_test::Text;

struct MessageFields {
  LONG type = 0;
  LONG code = 0;
  std::u16string text;
  bool operator==(const MessageFields&) const = default;
};

inline void PrintTo(const MessageFields& m, std::ostream* out) {
  *out << "{" << m.type << ", " << m.code << ", \"" << std::string(m.text.begin(), m.text.end()) << "\"}";
}

inline MessageFields fieldsOf(host::IGPMessage* message) {
  MessageFields fields;
  if (!message) return fields;
  BSTR text = nullptr;
  message->get_Type(&fields.type);
  message->get_ErrorCode(&fields.code);
  message->get_Description(&text);
  fields.text = take(text);
  return fields;
}

inline std::vector<MessageFields> fieldsOf(host::IGPMessages* messages) {
  std::vector<MessageFields> all;
  LONG count = 0;
  messages->get_Count(&count);
  for (LONG i = 0; i < count; ++i) {
    win::ComPtr<host::IGPMessage> message;
    messages->GetMessage(i, message.put());
    all.push_back(fieldsOf(message.get()));
  }
  return all;
}

class GpKorvaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::script().clear();
    testsupport::makeDataKorvane(folder());
    testsupport::addRasterDatasets(folder());
    host::registerGeoprocessingClasses();
  }
  void TearDown() override { host::script().clear(); }

  std::filesystem::path folder() const { return scratch / "K.kvn"; }
  // The korvane's folder, or a path inside it as the host writes one.
  std::u16string path(std::u16string_view inside = {}) const {
    std::u16string text = folder().u16string();
    if (!inside.empty()) text += u"\\" + std::u16string(inside);
    return text;
  }
  static win::ComPtr<host::IGPValue> value(std::u16string path) {
    return host::makeAs<host::IGPValue, host::DataElementValue>(std::move(path));
  }
  static win::ComPtr<host::IGPValue> text(std::u16string text) {
    return host::makeAs<host::IGPValue, host::StringValue>(std::move(text));
  }

  win_test::ScratchDirectory scratch;
};

}  // namespace gp_test

// The formula interpreter over the fields of cities: one program run per
// record, its result taken as the record's key, one thread. The record's
// fields come from a compiler whose field reads hand out the columns
// (the index compiler, with its record slices, is not built yet). Every
// key is checked against the same formula computed in C++. One JSON line:
//   {"formula":"...","records":135233,"seconds":...,"keys_per_second":...,
//    "verified":true}
// The time is the best of several passes over all records.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Bixx/formula/std_comp.h"
#include "platform/win/codepage.h"
#include "testsupport/data_columns.h"

namespace {

constexpr int kPasses = 5;
constexpr char16_t kFormula[] = u"strlen(\"name\") * 1000000 + mod(\"population\", 1000000)";

struct Cities {
  std::vector<std::u16string> names;
  std::vector<std::int64_t> populations;
};

class CitiesComp : public TFdlStdComp {
 public:
  explicit CitiesComp(const Cities& cities) : cities_(cities) {}
  void setRecord(std::size_t record) { record_ = record; }

  int resolveField(const std::u16string& name) override {
    if (name == u"name") {
      resultRegister().setString(cities_.names[record_]);
    } else if (name == u"population") {
      resultRegister() = TResult::integer(cities_.populations[record_]);
    } else {
      return TFdlComp::resolveField(name);
    }
    return 0;
  }

 private:
  const Cities& cities_;
  std::size_t record_ = 0;
};

std::int64_t expectedKey(const Cities& cities, std::size_t record) {
  return static_cast<std::int64_t>(cities.names[record].size()) * 1000000 + cities.populations[record] % 1000000;
}

}  // namespace

int main() {
  Cities cities;
  for (const auto& name : testsupport::readTextColumn({"cities.geojsonl", "name"}))
    cities.names.push_back(win::toUtf16(name.value_or("")));
  cities.populations = testsupport::readDataColumn({"cities.geojsonl", "population"});

  CitiesComp comp(cities);
  if (comp.compileProgram(kFormula) != 0) {
    std::fprintf(stderr, "the formula does not compile: %s\n", win::fromUtf16(comp.getErrorText()).c_str());
    return 1;
  }
  bool verified = true;
  double best = 1e300;
  std::vector<std::int64_t> keys(cities.names.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t record = 0; record < keys.size(); ++record) {
      comp.setRecord(record);
      if (comp.run() != 0 || !comp.resultRegister().isInteger()) {
        verified = false;
        break;
      }
      keys[record] = comp.resultRegister().integerValue();
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  for (std::size_t record = 0; record < keys.size(); ++record) verified = verified && keys[record] == expectedKey(cities, record);
  std::printf(
      "{\"formula\":\"%s\",\"records\":%zu,\"seconds\":%.4f,\"keys_per_second\":%.0f,\"verified\":%s}\n",
      "strlen(\\\"name\\\") * 1000000 + mod(\\\"population\\\", 1000000)", keys.size(), best, keys.size() / best,
      verified ? "true" : "false");
  return verified ? 0 : 1;
}

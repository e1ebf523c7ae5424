// The commands of gphost. Each throws host::KorvaneError for what the user
// can mend and anything else for an internal fault.
#pragma once

#include <string>
#include <vector>

namespace gphost {

struct Arguments {
  std::vector<std::string> positional;
  std::string featureDataset;
  std::string spatialReference;
  std::string resolution;
  std::string tolerance;
  std::string schema;
  bool quiet = false;
};

void createKorvane(const Arguments& arguments);
void importFile(const Arguments& arguments);
void listKorvane(const Arguments& arguments);
void exportDataset(const Arguments& arguments);

}  // namespace gphost

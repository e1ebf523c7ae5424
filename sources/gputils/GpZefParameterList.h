// gputils::GpParameterList: a tool's parameter definitions in the order
// they were added, their indexes by name, and the number of values the host
// must pass at least (the size of the list when its last required
// definition was added). The list does not own the definitions.
#pragma once

#include <map>
#include <vector>

#include "core/str.h"
#include "sources/gputils/GpZefParameterDef.h"

namespace gputils {

class GpParameterList {
 public:
  // Sets the definition's owner and index; a name already listed keeps its
  // first index.
  void add(GpParameterDef* definition);
  // Compared exactly; -1 when absent.
  int indexOf(const decore::str_t& name) const;

  const std::vector<GpParameterDef*>& definitions() const { return definitions_; }
  int size() const { return static_cast<int>(definitions_.size()); }
  int minValueCount() const { return minValueCount_; }

 private:
  std::vector<GpParameterDef*> definitions_;
  std::map<decore::str_t, int> indexByName_;
  int minValueCount_ = 0;
};

}  // namespace gputils

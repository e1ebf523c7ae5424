/*
 * Keeps definitions in the order they were added and maps their names to positions.
 */
#include "sources/gputils/GpZefParameterList.h"

namespace gputils {

void GpParameterList::add(GpParameterDef* definition) {
  definitions_.push_back(definition);
  definition->owner_ = this;
  definition->index_ = size() - 1;
  indexByName_.emplace(definition->name(), definition->index_);
  // Required, optional, derived gives 1; optional, required gives 2, since the optional value sits
  // before the required one.
  if (definition->parameterType() == kRequired) minValueCount_ = size();
}

int GpParameterList::indexOf(const decore::str_t& name) const {
  auto found = indexByName_.find(name);
  return found == indexByName_.end() ? -1 : found->second;
}

}  // namespace gputils

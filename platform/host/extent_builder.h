// The extent of a set of shape records, as a feature class stores it.
#pragma once

#include <optional>

#include "core/bbox.h"
#include "core/shp.h"
#include "platform/host/catalog.h"

namespace host {

class ExtentBuilder {
 public:
  // An empty shape adds nothing.
  void add(const decore::shp_t& shape);
  // None until a shape with coordinates was added. Z and M are NaN when no
  // shape had them.
  std::optional<Extent> extent() const;

 private:
  bool any_ = false;
  decore::bbox_t box_;
};

}  // namespace host

/*
 * Unites the boxes of the added shapes into one running box, where a flag, not a special box
 * value, tells that no shape has counted yet.
 */
#include "platform/host/extent_builder.h"

namespace host {

void ExtentBuilder::add(const decore::shp_t& shape) {
  if (shape.size() < 4 || shape.isEmpty()) return;
  decore::bbox_t box = shape.getExtent();
  if (!any_) {
    box_ = box;
    any_ = true;
  } else {
    box_.unite(box);
  }
}

std::optional<Extent> ExtentBuilder::extent() const {
  if (!any_) return std::nullopt;
  Extent extent{box_.xmin, box_.ymin, box_.xmax, box_.ymax, box_.zmin, box_.zmax, box_.mmin, box_.mmax};
  return extent;
}

}  // namespace host

/*
 * Compares, orders and merges bounding boxes whose state word either names a special box or
 * carries flags for z and m limits. The special states are settled first in each operation,
 * because their limits have no meaning; the coordinates decide only after that.
 */
#include "core/bbox.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace decore {

namespace {

bool isSpecial(std::uint32_t state) {
  return state == bbox_t::kEmpty || state == bbox_t::kEverything || state == bbox_t::kUndefined;
}

// Lexicographic over pairs: the first pair that is not equal (a NaN is
// never equal) decides. 0 when all are equal, else -1 or 1.
int lexicographic(std::initializer_list<std::pair<double, double>> pairs) {
  for (auto [a, b] : pairs) {
    // A pair with a NaN gives 1, so operator< is then false whichever box is on the left.
    if (!(a == b)) return a < b ? -1 : 1;
  }
  return 0;
}

void lower(double& limit, double other) {
  // A NaN in other fails the comparison and leaves the limit alone; the same holds in raise.
  if (limit > other) limit = other;
}

void raise(double& limit, double other) {
  if (limit < other) limit = other;
}

}  // namespace

bool bbox_t::operator==(const bbox_t& other) const {
  if (state != other.state) return false;
  if (state == kEmpty || state == kEverything) return true;
  // An undefined box is not equal even to itself, unlike an undefined extent_t below.
  if (state == kUndefined) return false;
  if (!(xmin == other.xmin && xmax == other.xmax && ymin == other.ymin && ymax == other.ymax)) return false;
  if ((state & kHasZ) && !(zmin == other.zmin && zmax == other.zmax)) return false;
  if ((state & kHasM) && !(mmin == other.mmin && mmax == other.mmax)) return false;
  return true;
}

bool bbox_t::operator<(const bbox_t& other) const {
  // The states compare as signed numbers, so one with the top bit set sorts before 0.
  if (state != other.state) return static_cast<std::int32_t>(state) < static_cast<std::int32_t>(other.state);
  if (isSpecial(state)) return false;
  int order = lexicographic({{xmin, other.xmin}, {ymin, other.ymin}, {xmax, other.xmax}, {ymax, other.ymax}});
  if (order == 0 && (state & kHasZ)) order = lexicographic({{zmin, other.zmin}, {zmax, other.zmax}});
  if (order == 0 && (state & kHasM)) order = lexicographic({{mmin, other.mmin}, {mmax, other.mmax}});
  return order < 0;
}

bool bbox_t::contains(const bbox_t& other, bool useZ, bool useM) const {
  if (state == kUndefined || other.state == kUndefined) return false;
  // The order of these tests matters: an empty box lies in every defined box, itself included, so
  // this precedes the test for an empty container.
  if (other.state == kEmpty) return true;
  if (state == kEmpty) return false;
  if (state == kEverything) return true;
  if (other.state == kEverything) return false;
  // Touching limits count as inside: x from 0 to 10 contains 5 to 10.
  if (xmin > other.xmin || xmax < other.xmax || ymin > other.ymin || ymax < other.ymax) return false;
  if (useZ && (state & kHasZ) && (zmin > other.zmin || zmax < other.zmax)) return false;
  if (useM && (state & kHasM) && (mmin > other.mmin || mmax < other.mmax)) return false;
  return true;
}

void bbox_t::unite(const bbox_t& other) {
  if (&other == this) return;
  if (other.state == kEmpty || other.state == kUndefined || state == kEverything) return;
  if (other.state == kEverything) {
    // The limits keep their old values, which no longer count in this state.
    state = kEverything;
    return;
  }
  // Nothing to widen yet, so the other box is taken whole, with its z and m flags.
  if (state == kEmpty || state == kUndefined) {
    *this = other;
    return;
  }
  // For example, x from 0 to 10 united with 5 to 20 keeps the minimum 0 and raises the maximum to
  // 20.
  lower(xmin, other.xmin);
  lower(ymin, other.ymin);
  lower(zmin, other.zmin);
  lower(mmin, other.mmin);
  raise(xmax, other.xmax);
  raise(ymax, other.ymax);
  raise(zmax, other.zmax);
  raise(mmax, other.mmax);
}

bool extent_t::operator==(const extent_t& other) const {
  if (state != other.state) return false;
  // Two extents in the same special state are equal whatever their coordinates hold.
  if (isSpecial(state)) return true;
  return xmin == other.xmin && ymin == other.ymin && xmax == other.xmax && ymax == other.ymax;
}

}  // namespace decore

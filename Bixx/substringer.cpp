/*
 * Hands out the substrings of one text, one per call: init stores the text, the first next trims
 * it and yields it whole, and later calls cut words off the front of rest_ until done_ is set.
 */
#include "Bixx/substringer.h"

#include "core/exception.h"

namespace zef2x0ixx {

namespace {

constexpr const WCHAR* kSource = u"Bixx\\Substringer";

}  // namespace

void Substringer::init(const decore::str_t& text) {
  if (initialised_) decore::src_location_t(kSource, __LINE__).raise(u"The object is already initialized");
  rest_ = text;
  done_ = false;
  started_ = false;
  wholeYielded_ = false;
  initialised_ = true;
}

bool Substringer::next(decore::str_t& substring) {
  if (!initialised_) decore::src_location_t(kSource, __LINE__).raise(u"The object is not initialized");
  if (done_) return false;
  if (!started_) {
    started_ = true;
    rest_.trimLeft();
    rest_.trimRight();
    substring = rest_;
    if (rest_.isEmpty()) done_ = true;
    else wholeYielded_ = true;
    return true;
  }
  // Drops the rest of a run of spaces, which would otherwise yield empty words.
  rest_.trimLeft();
  const int space = rest_.find(u' ');
  if (space >= 0) {
    substring = rest_.left(space);
    rest_ = rest_.mid(space + 1);
    wholeYielded_ = false;
    return true;
  }
  done_ = true;
  // Still set only when no space was found, so "Main" is not handed out twice.
  if (wholeYielded_) return false;
  substring = rest_;
  return true;
}

}  // namespace zef2x0ixx

/*
 * Narrows the C library's clock, local time and mktime to the runtime's ranges. Both mktime
 * variants share makeTime and differ in the upper limit alone.
 */
#include "platform/win/time.h"

namespace {

constexpr __time64_t kMaxTime64 = 32535215999;  // 3000-12-31 23:59:59 UTC
constexpr __time64_t kMaxTime32 = 0x7FFFFFFF;    // 2038-01-19 03:14:07 UTC

// The runtime leaves *t alone when the time is out of its range.
__time64_t makeTime(std::tm* t, __time64_t limit) {
  // mktime normalises its argument in place, so it works on a copy that is written back once the
  // range check has passed.
  std::tm fields = *t;
  std::time_t result = std::mktime(&fields);
  if (result < 0 || result > limit) return -1;
  *t = fields;
  return result;
}

}  // namespace

__time64_t _time64(__time64_t* result) {
  __time64_t now = std::time(nullptr);
  if (result) *result = now;
  return now;
}

std::tm* _localtime64(const __time64_t* time) {
  thread_local std::tm fields;
  if (!time || *time < 0 || *time > kMaxTime64) return nullptr;
  std::time_t value = *time;
  return localtime_r(&value, &fields);
}

__time64_t _mktime64(std::tm* t) { return makeTime(t, kMaxTime64); }

__time32_t _mktime32(std::tm* t) { return static_cast<__time32_t>(makeTime(t, kMaxTime32)); }

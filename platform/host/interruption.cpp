/*
 * One atomic holds the requested signal; throwIfInterrupted turns a nonzero value into
 * Interrupted, and the value stays set, so later polls throw again.
 */
#include "platform/host/interruption.h"

#include <atomic>

namespace host {

namespace {
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
}  // namespace

void requestInterruption(int signal) { requested.store(signal, std::memory_order_relaxed); }

int interruptionSignal() { return requested.load(std::memory_order_relaxed); }

void throwIfInterrupted() {
  if (int signal = interruptionSignal()) throw Interrupted(signal);
}

}  // namespace host

// Cancelling long work from outside: a signal handler records the signal
// (the only thing it does, so it is safe in a handler) and the work polls
// for it between features, then unwinds through Interrupted, rolling back
// its transaction and removing what it had begun to write.
#pragma once

#include <stdexcept>

namespace host {

class Interrupted : public std::runtime_error {
 public:
  explicit Interrupted(int signal) : std::runtime_error("interrupted"), signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

// Async-signal-safe.
void requestInterruption(int signal);
// 0 while nothing asked for one.
int interruptionSignal();
void throwIfInterrupted();

}  // namespace host

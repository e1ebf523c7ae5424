// A progress bar on standard error for work that takes longer than a
// second: nothing is drawn before that, and at most ten times a second
// after it; never when standard error is no terminal (a log, a pipe).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace gphost {

class Progress {
 public:
  Progress(std::string label, bool quiet);
  ~Progress();
  void update(std::uint64_t done, std::uint64_t total);
  // Ends the bar's line, so that a message can follow on a line of its own.
  void finishLine();

 private:
  void draw(std::uint64_t done, std::uint64_t total);

  std::string label_;
  bool quiet_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace gphost

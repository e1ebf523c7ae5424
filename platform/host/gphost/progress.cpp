/*
 * Draws a single-line bar that each draw overwrites by returning the carriage. update decides
 * whether a draw is due, and drawn_ makes finishLine write its newline only when a bar is on the
 * line, so calling it again is harmless.
 */
#include "platform/host/gphost/progress.h"

#include <unistd.h>

#include <cstdio>

namespace gphost {

namespace {
constexpr int kWidth = 30;
}

Progress::Progress(std::string label, bool quiet)
    : label_(std::move(label)), quiet_(quiet || !isatty(STDERR_FILENO)), start_(std::chrono::steady_clock::now()) {}

Progress::~Progress() { finishLine(); }

void Progress::finishLine() {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
}

void Progress::update(std::uint64_t done, std::uint64_t total) {
  if (quiet_) return;
  auto now = std::chrono::steady_clock::now();
  if (now - start_ < std::chrono::seconds(1)) return;
  // A finished count skips the 100 ms wait, so the last state is shown.
  if (drawn_ && done < total && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  draw(done, total);
}

void Progress::draw(std::uint64_t done, std::uint64_t total) {
  // Rounds down: 50 of 200 fills 30 * 50 / 200 = 7 places. A total of 0 shows a full bar.
  int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
  std::string bar(filled, '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r%s [%s] %llu/%llu features", label_.c_str(), bar.c_str(),
               static_cast<unsigned long long>(done), static_cast<unsigned long long>(total));
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace gphost

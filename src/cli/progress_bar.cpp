/*
 * ProgressBar redraws one terminal line in place with "\r", using the engine's totalWork and
 * workDone. iterationDone and refresh both wait 200 ms between drawings before calling draw, and
 * finish blanks the line only if something was drawn.
 */
#include "cli/progress_bar.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace kelmo {

// Negative values count as 0, and fractions are cut off, so 3725.9 gives "01:02:05". Hours do not
// wrap: 360000 s gives "100:00:00".
std::string formatDuration(double seconds) {
  const auto total = static_cast<long long>(seconds < 0 ? 0 : seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                total % 60);
  return text;
}

ProgressBar::ProgressBar(const Engine& engine, std::ostream* out,
                         const volatile std::sig_atomic_t* stop)
    : engine_(engine),
      out_(out),
      stop_(stop),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

bool ProgressBar::stopRequested() { return stop_ && *stop_ != 0; }

void ProgressBar::iterationDone(int, int) {
  // Reading the clock costs more than a small iteration: look at it every 256 iterations.
  if (!out_ || (++ticks_ & 0xFF) != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < std::chrono::milliseconds(200)) return;
  lastDraw_ = now;
  draw();
}

void ProgressBar::refresh() {
  if (!out_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < std::chrono::milliseconds(200)) return;
  lastDraw_ = now;
  draw();
}

void ProgressBar::draw() {
  const double total = engine_.state.totalWork;
  const double done = engine_.state.workDone;
  // The fraction is capped at 1 once done reaches total, and is 0 when total is not positive.
  const double fraction = total > 0 ? (done < total ? done / total : 1.0) : 0.0;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  constexpr int kWidth = 30;
  // A fraction of 0.5 fills 15 of the 30 cells.
  const int filled = static_cast<int>(fraction * kWidth);
  std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] ";
  char percent[16];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
  line += percent;
  line += "  elapsed " + formatDuration(elapsed);
  // The time left scales elapsed time by the work remaining per unit done: 60 s with 25 of 100
  // done gives 180 s left.
  line += "  left " + (done > 0 ? formatDuration(elapsed * (total - done) / done) : "--:--:--");
  *out_ << line << std::flush;
  drawn_ = true;
}

void ProgressBar::finish() {
  // A drawn line is 70 characters with two-digit hours (33 for the bar, 4 for the percentage, 18
  // for elapsed, 15 for time left), so 72 spaces cover it.
  if (out_ && drawn_) *out_ << '\r' << std::string(72, ' ') << '\r' << std::flush;
}

}  // namespace kelmo

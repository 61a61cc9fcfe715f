// A progress bar for long exports on standard error, drawn only when that is a terminal, so
// that logs and pipes stay quiet. It keeps to one line that fits the terminal's width (asked
// again at every redraw, so a resized terminal is followed), redrawn in place a few times a
// second: the bar, the frames done, frames per second and the time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vek::preview {

// The line for `done` of `total` frames after `seconds`, at most `columns` - 1 characters so that
// the cursor never reaches the last column (where a terminal would wrap the next character).
std::string ProgressLine(std::int64_t done, std::int64_t total, double seconds, int columns);

class ProgressBar {
 public:
  // Draws nothing unless `stream` is a terminal.
  ProgressBar(std::int64_t total, std::FILE* stream);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `done` of the total frames are out; redraws when the last drawing is old enough or at the end.
  void Update(std::int64_t done);

 private:
  using Clock = std::chrono::steady_clock;

  void Draw(std::int64_t done);
  int Columns() const;

  std::int64_t total_;
  std::FILE* stream_;
  bool shown_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  std::int64_t lastDone_ = -1;
};

}  // namespace vek::preview

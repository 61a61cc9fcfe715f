// What an export tells the user on standard error while it runs and when it is done: a progress
// bar, then a one-line summary. Both only when standard error is a terminal and --quiet is not
// given, so that logs and pipes stay clean. The bar keeps to one line that fits the terminal's
// width (asked again at every redraw, so a resized terminal is followed), redrawn in place a few
// times a second: the bar, the frames done, frames per second and the time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vek::preview {

// The line for `done` of `total` frames after `seconds`, at most `columns` - 1 characters so that
// the cursor never reaches the last column (where a terminal would wrap the next character).
std::string ProgressLine(std::int64_t done, std::int64_t total, double seconds, int columns);

// Whether an export reports on `stream`: when it is a terminal, unless the user asked for quiet.
bool ReportsOn(std::FILE* stream, bool quiet);

// "vek-preview: 300 frames, 1.4 MB to 'vek.gif' in 0.8 s": the frames, the bytes written (in
// bytes, kB, MB or GB of 1000), where they went and the time the export took.
std::string SummaryLine(std::int64_t frames, std::uint64_t bytes, std::string_view destination, double seconds);

class ProgressBar {
 public:
  // Draws nothing unless `shown` (ReportsOn).
  ProgressBar(std::int64_t total, std::FILE* stream, bool shown);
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

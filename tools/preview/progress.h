// A progress bar for long exports on standard error, drawn only when that is a terminal, so
// that logs and pipes stay quiet.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vek::preview {

class ProgressBar {
 public:
  // Draws nothing unless `stream` is a terminal.
  ProgressBar(std::int64_t total, std::FILE* stream);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `done` of the total frames are out; redraws when the bar has visibly moved.
  void Update(std::int64_t done);

 private:
  void Draw(std::int64_t done);

  std::int64_t total_;
  std::FILE* stream_;
  bool shown_;
  std::int64_t lastPermille_ = -1;
};

}  // namespace vek::preview

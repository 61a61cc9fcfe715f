/*
 * Keeps one terminal line up to date with a bar, a percentage and a frame count. Update drops
 * calls that would not change the progress in thousandths, which Draw records as it prints.
 */
#include "tools/preview/progress.h"

#include <unistd.h>

#include <string>

namespace vek::preview {
namespace {

constexpr int kBarWidth = 40;
constexpr std::int64_t kPermille = 1000;
constexpr std::int64_t kPercentPerPermille = 10;

}  // namespace

ProgressBar::ProgressBar(std::int64_t total, std::FILE* stream)
    : total_(total), stream_(stream), shown_(isatty(fileno(stream)) != 0) {
  if (shown_) {
    Draw(0);
  }
}

ProgressBar::~ProgressBar() {
  if (shown_) {
    std::fputc('\n', stream_);
  }
}

void ProgressBar::Update(std::int64_t done) {
  // With 5000 frames, 1 to 4 still give 0, as the constructor drew, and 5 gives 1 and redraws.
  if (shown_ && (done * kPermille / total_ != lastPermille_ || done == total_)) {
    Draw(done);
  }
}

void ProgressBar::Draw(std::int64_t done) {
  lastPermille_ = done * kPermille / total_;
  const auto filled = static_cast<std::size_t>(done * kBarWidth / total_);
  const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '-');
  std::fprintf(stream_, "\r[%s] %3lld%%  %lld/%lld frames", bar.c_str(),
               static_cast<long long>(lastPermille_ / kPercentPerPermille), static_cast<long long>(done),
               static_cast<long long>(total_));
  // The line has no newline, so a buffered stream could hold it back.
  std::fflush(stream_);
}

}  // namespace vek::preview

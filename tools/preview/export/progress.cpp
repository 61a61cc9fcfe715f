/*
 * Draws a one-line progress bar over itself and words the closing summary of an export. Update
 * decides whether a redraw is due, Draw takes the time and the terminal's width, and ProgressLine
 * turns them into text without touching the stream. Both the first drawing in the constructor and
 * the newline in the destructor depend on shown_, so a hidden bar prints nothing.
 */
#include "tools/preview/export/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/preview/base/program.h"
#include "tools/preview/base/terminal.h"
#include "tools/preview/output/signal_cleanup.h"

namespace vek::preview {
namespace {

constexpr int kMinBarWidth = 10;  // narrower than this, the bar is left out
constexpr int kPercent = 100;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr char kEraseToLineEnd[] = "\x1b[K";
constexpr double kBytesPerKilobyte = 1000.0;
constexpr const char* kByteUnits[] = {"kB", "MB", "GB", "TB"};

std::string Printed(const char* format, auto... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// "1:05" or "2:01:05".
std::string Duration(double seconds) {
  // Rounded up, so 64.2 seconds left reads 1:05, and 0:00 appears only when nothing is left.
  const auto whole = static_cast<long long>(std::ceil(seconds));
  if (whole >= kSecondsPerHour) {
    return Printed("%lld:%02lld:%02lld", whole / kSecondsPerHour, whole % kSecondsPerHour / kSecondsPerMinute,
                   whole % kSecondsPerMinute);
  }
  return Printed("%lld:%02lld", whole / kSecondsPerMinute, whole % kSecondsPerMinute);
}

}  // namespace

std::string ProgressLine(std::int64_t done, std::int64_t total, double seconds, int columns) {
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const std::string percent = Printed("%3lld%%", static_cast<long long>(done * kPercent / total));
  std::string facts = Printed(" %lld/%lld", static_cast<long long>(done), static_cast<long long>(total));
  // At zero frames or zero seconds there is no rate, and dividing by it would give no usable time.
  if (rate > 0) {
    facts += Printed(" %.0f fps", rate) + " " + Duration(static_cast<double>(total - done) / rate) + " left";
  }
  const auto width = static_cast<std::size_t>(std::max(columns - 1, 0));
  // The bar takes what the figures leave, or goes when too little is left.
  const std::size_t frame = percent.size() + facts.size() + 3;  // "[", "] " around the bar
  std::string line;
  // With 50 of 200 frames after 10 seconds in 80 columns, the percentage takes 4 characters and
  // the facts 23, so frame is 30, bar is 79 - 30 = 49 and filled is 50 * 49 / 200 = 12.
  if (width >= frame + kMinBarWidth) {
    const std::size_t bar = width - frame;
    const auto filled = static_cast<std::size_t>(done * static_cast<std::int64_t>(bar) / total);
    line.append("[").append(filled, '#').append(bar - filled, '-').append("] ").append(percent).append(facts);
  } else {
    line = percent + facts;
  }
  // Cuts only a line without a bar; one with a bar is exactly width long.
  return line.substr(0, width);
}

bool ReportsOn(std::FILE* stream, bool quiet) { return !quiet && isatty(fileno(stream)) != 0; }

std::string SummaryLine(std::int64_t frames, std::uint64_t bytes, std::string_view destination, double seconds) {
  std::string size;
  if (static_cast<double>(bytes) < kBytesPerKilobyte) {
    size = Printed("%llu byte%s", static_cast<unsigned long long>(bytes), bytes == 1 ? "" : "s");
  } else {
    double amount = static_cast<double>(bytes) / kBytesPerKilobyte;
    const char* const* unit = std::begin(kByteUnits);
    // Stops at the last unit, so larger amounts stay in TB; 2,500,000 bytes become 2500 kB, then
    // 2.5 MB.
    for (; amount >= kBytesPerKilobyte && unit + 1 != std::end(kByteUnits); ++unit) amount /= kBytesPerKilobyte;
    size = Printed("%.1f %s", amount, *unit);
  }
  return std::string(kProgramName) + ": " +
         Printed("%lld frame%s, ", static_cast<long long>(frames), frames == 1 ? "" : "s") + size + " to " +
         std::string(destination) + Printed(" in %.1f s", seconds);
}

ProgressBar::ProgressBar(std::int64_t total, std::FILE* stream, bool shown)
    : total_(total), stream_(stream), shown_(shown), start_(Clock::now()) {
  if (shown_) {
    Draw(0);
  }
}

ProgressBar::~ProgressBar() {
  if (shown_) {
    std::fputc('\n', stream_);
    SetStandardErrorLineOpen(false);
  }
}

void ProgressBar::Update(std::int64_t done) {
  // The final count skips the interval, so the bar ends at 100%, but it is not drawn twice.
  if (shown_ && done != lastDone_ && (done == total_ || Clock::now() - lastDrawn_ >= kRedrawInterval)) {
    Draw(done);
  }
}

int ProgressBar::Columns() const { return TerminalColumns(fileno(stream_)).value_or(kDefaultColumns); }

void ProgressBar::Draw(std::int64_t done) {
  lastDrawn_ = Clock::now();
  lastDone_ = done;
  const double seconds = std::chrono::duration<double>(lastDrawn_ - start_).count();
  // The carriage return goes back to the line's start, and the erase removes what a longer
  // previous line left.
  std::fprintf(stream_, "\r%s%s", ProgressLine(done, total_, seconds, Columns()).c_str(), kEraseToLineEnd);
  std::fflush(stream_);
  SetStandardErrorLineOpen(stream_ == stderr);
}

}  // namespace vek::preview

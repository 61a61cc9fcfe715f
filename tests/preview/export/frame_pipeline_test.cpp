// The frame pipeline's promises, with a sink that records a checksum of what it is given: frames
// written in order with the frame before each, the first failure in frame order reported, and a
// ring of buffers that stays within its budget.
#include "tools/preview/export/frame_pipeline.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/preview/app/export_run.h"
#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"

namespace vek::preview {
namespace {

// Encodes each frame as its index and a checksum of it and of the frame before; fails from
// `failFrom` on.
class ChecksumSink final : public ExportSink {
 public:
  // A negative `failFrom`, the default, means that no frame fails.
  explicit ChecksumSink(std::int64_t failFrom = -1) : failFrom_(failFrom) {}

  // Reads only its arguments and `failFrom_` and writes only to `bytes`, so calls for different
  // frames may run at the same time.
  void Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const override {
    // Every frame from `failFrom_` on fails, not just one. With several workers a later frame can
    // fail sooner than the first, which is what the failure test needs.
    if (failFrom_ >= 0 && frame.index >= failFrom_) {
      throw ExitError(kExitFailure, "frame " + std::to_string(frame.index) + " failed");
    }
    const std::string text = std::to_string(frame.index) + ":" + std::to_string(Sum(frame.pixels)) + ":" +
                             std::to_string(Sum(frame.previous));
    // Replaces whatever the buffer held, so one that is used again carries nothing over from an
    // earlier frame.
    bytes.assign(text.begin(), text.end());
  }
  // Appends without a lock and in the order of the calls, so `written` shows the order in which
  // the pipeline wrote.
  void Write(std::span<const std::uint8_t> bytes) override { written.emplace_back(bytes.begin(), bytes.end()); }
  void Finish() override {}

  std::vector<std::string> written;

 private:
  // Depends on the order of the pixels: {1, 2} gives 1 * 31 + 2 = 33 and {2, 1} gives 63. Overflow
  // wraps, as unsigned arithmetic does, and an empty span gives 0.
  static std::uint64_t Sum(std::span<const std::uint32_t> pixels) {
    std::uint64_t sum = 0;
    for (const std::uint32_t pixel : pixels) {
      sum = sum * 31 + pixel;
    }
    return sum;
  }
  std::int64_t failFrom_;
};

constexpr FrameSize kSize{32, 24};

// Each run needs a new loop, since rendering moves it on. The fixed seed and colours make the runs
// comparable.
FrameLoop MakeLoop() {
  EffectSetup setup;
  setup.seed = 9;
  setup.color = Color::FromRgb(0xFF8000);
  return FrameLoop(kSize, BackgroundChoice{Color::FromRgb(0x102030), false}, BackgroundRule::kFade, setup);
}

const PipelineProgress kQuiet = [](std::int64_t) {};

TEST(FramePipeline, WritesEveryFrameInOrderWithTheFrameBeforeIt) {
  ChecksumSink single;
  FrameLoop first = MakeLoop();
  // The run with one worker is the reference for the others.
  RunFramePipeline(kSize, RendererOf(first), single, 60, 1, kQuiet);
  ASSERT_EQ(single.written.size(), 60u);
  // The text after the last colon is the checksum of the previous frame, which is 0 for an empty
  // span.
  EXPECT_EQ(single.written[0].substr(single.written[0].rfind(':')), ":0") << "the first frame has none before it";
  for (const std::int32_t workers : {2, 5, 16}) {
    ChecksumSink many;
    FrameLoop loop = MakeLoop();
    RunFramePipeline(kSize, RendererOf(loop), many, 60, workers, kQuiet);
    EXPECT_EQ(many.written, single.written) << workers << " workers";
  }
}

TEST(FramePipeline, ReportsTheFirstFailureInFrameOrderAfterWritingTheFramesBefore) {
  for (const std::int32_t workers : {1, 8}) {
    ChecksumSink sink(5);
    FrameLoop loop = MakeLoop();
    try {
      RunFramePipeline(kSize, RendererOf(loop), sink, 40, workers, kQuiet);
      ADD_FAILURE() << "no failure reported";
    } catch (const ExitError& error) {
      EXPECT_STREQ(error.what(), "frame 5 failed") << workers << " workers";
    }
    // Frames 0 to 4 come before the failure and must still be written, however far the other
    // workers had got.
    EXPECT_EQ(sink.written.size(), 5u) << workers << " workers";
  }
}

TEST(RingFrames, KeepsEveryWorkerBusyWithinTheBudgetAndNeverFewerThanTwo) {
  struct Case {
    std::size_t frameBytes;
    std::int32_t workers;
    std::size_t frames;
  };
  // Small frames get three buffers more than there are workers: 16 workers give 19. Larger ones
  // are held to what the budget divides into, as in the 1920x1080 row. A floor of four then
  // applies, even to a frame as large as the whole budget, up to 7680x4320 at four bytes a pixel;
  // four bytes more and it drops to two.
  const Case cases[] = {
      {640 * 480 * 4, 1, 4},    {640 * 480 * 4, 16, 19},    {1920 * 1080 * 4, 16, kRingBudgetBytes / (1920 * 1080 * 4)},
      {8192 * 8192 * 4, 16, 2}, {kRingBudgetBytes, 256, 4}, {1, 256, 259},
      {3840 * 2160 * 4, 16, 4}, {7680 * 4320 * 4, 1, 4},    {7680 * 4320 * 4 + 4, 16, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RingFrames(c.frameBytes, c.workers), c.frames) << c.frameBytes << " bytes, " << c.workers << " workers";
  }
}

}  // namespace
}  // namespace vek::preview

/*
 * Runs ffmpeg with the built source plugin and collects its raw BGRA output through a callback,
 * one frame at a time. The program's result goes back through the reference parameter; callers
 * check it, since a failed run can simply give fewer frames.
 */
#include "tests/frontends/ffmpeg_frames.h"

namespace vek::testing {
namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr int kGreenShift = 8;
constexpr int kRedShift = 16;

}  // namespace

std::vector<Frame> FfmpegSourceFrames(const std::string& framerate, const std::string& params, std::int64_t count,
                                      frei0r::testing::ProgramResult& result) {
  std::vector<Frame> frames;
  constexpr auto kPixels = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
  result = frei0r::testing::RunFfmpeg(
      {"-f", "lavfi", "-i",
       std::string("frei0r_src=size=") + kFrameSize + ":framerate=" + framerate +
           ":filter_name=vek_source:filter_params=" + params,
       "-frames:v", std::to_string(count), "-f", "rawvideo", "-pix_fmt", "bgra", "pipe:1"},
      kPixels * kBytesPerPixel, [&frames](std::size_t, const unsigned char* bgra) {
        Frame frame(kPixels);
        for (std::size_t i = 0; i < kPixels; ++i) {
          const unsigned char* pixel = bgra + i * kBytesPerPixel;
          // The fourth byte, alpha, is left out, so the top byte stays 0: bytes 00 80 FF FF become
          // 0x00FF8000.
          frame[i] = static_cast<std::uint32_t>(pixel[0] | (pixel[1] << kGreenShift) | (pixel[2] << kRedShift));
        }
        frames.push_back(std::move(frame));
      });
  return frames;
}

}  // namespace vek::testing

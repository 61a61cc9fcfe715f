/*
 * Draws a run's frames with a single hosted effect, restarted once with the seed and settings and
 * then rendered forward, so frame n always follows n earlier renders. The pixel buffer is reused
 * between frames and copied into the result.
 */
#include "reference_frames.h"

#include <algorithm>

#include "host/hosted_effect.h"
#include "host/pixel.h"
#include "plugin/settings.h"

namespace vek::preview::testing {

std::vector<std::vector<std::uint32_t>> ReferenceFrames(const ReferenceRun& run, int frames) {
  host::HostedEffect effect;
  effect.Restart(run.seed, run.settings);
  std::vector<std::vector<std::uint32_t>> result;
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(run.width) * static_cast<std::size_t>(run.height));
  for (int frame = 0; frame < frames; ++frame) {
    // The buffer still holds the previous frame, already reduced by RgbOf, so it is cleared again
    // before each render.
    std::fill(buffer.begin(), buffer.end(), run.background);
    effect.RenderFrame(buffer.data(), run.width, run.height);
    for (std::uint32_t& pixel : buffer) {
      pixel = host::RgbOf(pixel);
    }
    result.push_back(buffer);
  }
  return result;
}

SettingsBlob SettingsBlobFor(std::uint32_t color, std::int16_t speed) { return EncodeSettings(1, color, speed); }

std::string BlobBytes(const SettingsBlob& blob) {
  std::string bytes;
  for (const unsigned char byte : blob) {
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace vek::preview::testing

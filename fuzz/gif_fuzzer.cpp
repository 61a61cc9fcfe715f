// The GIF encoder on small frame sequences of up to a few hundred colours over an opaque
// background: a palette of more
// than 256 colours is refused when the writer is made, a frame with a colour the palette lacks is
// refused and leaves no file; every other sequence, read back through giflib as a viewer draws it
// (each frame's changed rectangle over the frame before), shows exactly the frames' colours.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "fuzz/frame_sequence.h"
#include "fuzz/fuzz_checks.h"
#include "tests/preview/support/image_files.h"
#include "tools/preview/base/errors.h"
#include "tools/preview/export/gif_writer.h"
#include "tools/preview/output/output_file.h"

namespace {

using vek::fuzzing::Require;

constexpr vek::fuzzing::FrameSequenceLimits kLimits{32, 300, 6};
constexpr std::size_t kLargestPalette = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  vek::fuzzing::FrameSequence sequence = vek::fuzzing::ConsumeFrameSequence(input, kLimits);
  const vek::host::FrameRate fps(input.ConsumeIntegralInRange<std::int64_t>(1, 1000),
                                 input.ConsumeIntegralInRange<std::int64_t>(1, 1001));
  // Now and then a pixel of a colour the palette lacks.
  std::optional<std::size_t> strayFrame;
  if (input.ConsumeProbability<float>() < 0.05f) {
    const std::uint32_t stray = input.ConsumeIntegralInRange<std::uint32_t>(0, 0xFFFFFF);
    if (std::find(sequence.colors.begin(), sequence.colors.end(), stray) == sequence.colors.end()) {
      strayFrame = input.ConsumeIntegralInRange<std::size_t>(0, sequence.frames.size() - 1);
      sequence.frames[*strayFrame][input.ConsumeIntegralInRange<std::size_t>(0, sequence.frames[0].size() - 1)] = stray;
    }
  }
  const std::filesystem::path path = vek::fuzzing::ScratchFolder() / "frames.gif";
  std::filesystem::remove(path);
  {
    vek::preview::OutputFile file(path, true);
    std::optional<vek::preview::GifWriter> writer;
    try {
      writer.emplace(file, sequence.size, fps, sequence.colors, false);
    } catch (const vek::preview::ExitError&) {
      Require(sequence.colors.size() > kLargestPalette, "a palette of at most 256 colours was refused");
      return 0;
    }
    Require(sequence.colors.size() <= kLargestPalette, "a palette of more than 256 colours was taken");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < sequence.frames.size(); ++i) {
      const vek::preview::FrameView view{static_cast<std::int64_t>(i), sequence.frames[i],
                                         i == 0 ? std::span<const std::uint32_t>() : sequence.frames[i - 1],
                                         {}, {}};  // regions that know nothing: every pixel may differ
      try {
        writer->Encode(view, bytes);
      } catch (const vek::preview::ExitError&) {
        Require(strayFrame == i, "a frame of palette colours was refused");
        writer.reset();
        break;
      }
      writer->Write(bytes);
    }
    if (writer) {
      Require(!strayFrame, "a frame with a colour the palette lacks was taken");
      writer->Finish();
      file.Commit();
    }
  }
  if (strayFrame) {
    Require(std::filesystem::is_empty(vek::fuzzing::ScratchFolder()), "a refused export left a file");
    return 0;
  }
  const auto gif = vek::preview::testing::ReadGif(path);
  Require(gif.has_value(), "giflib cannot read the file");
  Require(gif->width == sequence.size.width && gif->height == sequence.size.height, "the screen has another size");
  Require(gif->frames.size() == sequence.frames.size(), "the file holds another number of frames");
  Require(gif->loopsForever, "the animation does not loop");
  for (std::size_t i = 0; i < sequence.frames.size(); ++i) {
    Require(gif->frames[i].pixels == vek::fuzzing::RgbOnly(sequence.frames[i]), "a frame shows other colours");
    Require(gif->delays[i] >= vek::preview::kMinGifDelay, "a delay is shorter than viewers play");
  }
  std::filesystem::remove(path);
  return 0;
}

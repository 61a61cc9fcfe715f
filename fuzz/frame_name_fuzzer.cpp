// Frame-name patterns of any text: a pattern is taken only when it is a format that printf would
// expand the same way (one %d, %Nd or %0Nd, and %%), so the C library's own formatting is the
// reference for every name; each name leads back to its frame, and the folder split keeps the
// names.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "tools/preview/base/frame_name.h"

namespace {

using vek::fuzzing::Require;
using vek::preview::FrameNamePattern;

constexpr std::size_t kMaxPieces = 8;
constexpr std::size_t kMaxPieceBytes = 12;
constexpr std::size_t kMaxNameBytes = 512;

constexpr std::array<const char*, 20> kPieces = {"%d", "%05d", "%9d", "%09d", "%0d", "%10d", "%%", "%",  "%x", "%s",
                                                 "/",  "frames/", ".png", "%-5d", "%.3d", "%1d", "%00d", "%n", "%ld", "%%d"};
constexpr std::array<std::int64_t, 8> kEdgeFrames = {0, 1, 9, 10, 99999, 999999999, 1000000000,
                                                     std::numeric_limits<std::int32_t>::max()};

// printf's expansion of a taken pattern for `frame`.
std::string Printed(const std::string& pattern, int frame) {
  std::array<char, kMaxNameBytes> name{};
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
  const int length = std::snprintf(name.data(), name.size(), pattern.c_str(), frame);
#pragma clang diagnostic pop
  Require(length >= 0 && static_cast<std::size_t>(length) < name.size(), "printf could not expand a taken pattern");
  return {name.data(), static_cast<std::size_t>(length)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string pattern;
  for (std::size_t i = 0; i < kMaxPieces && input.remaining_bytes() > 0; ++i) {
    pattern += input.ConsumeBool() ? std::string(input.PickValueInArray(kPieces))
                                   : input.ConsumeRandomLengthString(kMaxPieceBytes);
  }
  const auto taken = FrameNamePattern::Parse(pattern);
  if (!taken) return 0;
  const auto split = taken->SplitFolder();
  std::vector<std::int64_t> frames(kEdgeFrames.begin(), kEdgeFrames.end());
  frames.push_back(input.ConsumeIntegralInRange<std::int64_t>(0, std::numeric_limits<std::int64_t>::max()));
  for (const std::int64_t frame : frames) {
    const std::string name = taken->NameOf(frame);
    // printf stops at a zero byte, which no command-line argument holds.
    if (frame <= std::numeric_limits<int>::max() && pattern.find('\0') == std::string::npos) {
      Require(name == Printed(pattern, static_cast<int>(frame)), "a frame's name is not printf's");
    }
    Require(taken->IndexOf(name) == frame, "a frame's name does not lead back to the frame");
    if (split) {
      const auto& [folder, names] = *split;
      // As paths: "a//b%d" is in the folder "a/", "//%d" in "/".
      const std::filesystem::path joined = std::filesystem::path(folder) / names.NameOf(frame);
      Require(joined.lexically_normal() == std::filesystem::path(name).lexically_normal(),
              "the folder and the names in it do not make the frame's name");
      Require(names.IndexOf(names.NameOf(frame)) == frame, "a name inside the folder does not lead back");
    }
  }
  const std::string other = input.ConsumeRemainingBytesAsString();
  if (const auto frame = taken->IndexOf(other)) {
    Require(taken->NameOf(*frame) == other, "a name of no frame was taken for one");
  }
  return 0;
}

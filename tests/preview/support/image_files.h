// Reads the tool's GIF and PNG files back with the libraries that wrote them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vek::preview::testing {

struct DecodedImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

struct DecodedGif {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<DecodedImage> frames;  // each drawn onto the screen as a viewer would
  std::vector<int> delays;           // hundredths of a second after each frame
  bool loopsForever = false;
  int paletteSize = 0;
};

// Nothing when the library cannot read the file.
std::optional<DecodedGif> ReadGif(const std::filesystem::path& path);
std::optional<DecodedImage> ReadPng(const std::filesystem::path& path);

}  // namespace vek::preview::testing

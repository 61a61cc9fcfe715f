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

// Where a GIF frame's image lies on the screen, and what it does.
struct GifImage {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int disposal = 0;      // what happens to the image before the next one is drawn
  int transparent = -1;  // the palette index left undrawn, or -1
  std::vector<std::uint8_t> indices;  // the image's palette indices, row-major
};

struct DecodedGif {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<DecodedImage> frames;  // each drawn onto the screen as a viewer would
  std::vector<GifImage> images;      // each frame's own image
  std::vector<int> delays;           // hundredths of a second after each frame
  bool loopsForever = false;
  int paletteSize = 0;
  std::vector<std::uint32_t> palette;  // the global palette, 0x00RRGGBB
};

// Nothing when the library cannot read the file.
std::optional<DecodedGif> ReadGif(const std::filesystem::path& path);
std::optional<DecodedImage> ReadPng(const std::filesystem::path& path);
// The same with each pixel's alpha on top: 0xAARRGGBB, as libpng decodes the file to RGBA.
std::optional<DecodedImage> ReadPngWithAlpha(const std::filesystem::path& path);

}  // namespace vek::preview::testing

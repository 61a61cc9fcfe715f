/*
 * Decodes GIF and PNG files into plain pixel words that tests can compare. The GIF path loads the
 * whole file through giflib, then replays the images in order on one screen buffer, recording the
 * picture after each is drawn and only then applying that image's disposal, so each step depends
 * on the screen the previous one left. The PNG path goes through one template, with the output
 * format and a small packing function chosen by the two public readers. Failures the libraries
 * report come back as an empty optional.
 */
#include "image_files.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vek::preview::testing {
namespace {

constexpr std::string_view kLoopApplication = "NETSCAPE2.0";

std::uint32_t Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Red is widened before the shift and the top byte stays zero: 0x12, 0x34, 0x56 gives 0x123456.
  return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

bool HasLoopExtension(const SavedImage& image) {
  // The application name and its data are neighbouring blocks in giflib's list, so the loop stops
  // one short of the end to keep block i + 1 readable.
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = image.ExtensionBlocks[i];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == static_cast<int>(kLoopApplication.size()) &&
        std::memcmp(block.Bytes, kLoopApplication.data(), kLoopApplication.size()) == 0) {
      const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
      // The data is a 1, then the repeat count with its low byte first. Zero means no limit: 1, 0,
      // 0 returns true, while 1, 3, 0 asks for three repeats and returns false.
      return data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
  }
  return false;
}

}  // namespace

std::optional<DecodedGif> ReadGif(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    return std::nullopt;
  }
  // A file without a global colour map is refused too, since the palette, the background and
  // images without their own map all depend on it.
  if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  DecodedGif result;
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  result.paletteSize = gif->SColorMap->ColorCount;
  for (int i = 0; i < result.paletteSize; ++i) {
    const GifColorType entry = gif->SColorMap->Colors[i];
    result.palette.push_back(Rgb(entry.Red, entry.Green, entry.Blue));
  }
  const auto screenSize = static_cast<std::size_t>(gif->SWidth) * static_cast<std::size_t>(gif->SHeight);
  std::vector<std::uint32_t> screen(screenSize);
  // A background index past the end of the palette falls back to entry 0, as a pixel index does
  // below.
  const GifColorType backgroundEntry =
      gif->SColorMap->Colors[gif->SBackGroundColor < result.paletteSize ? gif->SBackGroundColor : 0];
  const std::uint32_t background = Rgb(backgroundEntry.Red, backgroundEntry.Green, backgroundEntry.Blue);
  std::fill(screen.begin(), screen.end(), background);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (i == 0) {
      // giflib attaches extension blocks to the image that follows them, so a loop block placed
      // ahead of the first image is found in that image's list.
      result.loopsForever = HasLoopExtension(image);
    }
    GraphicsControlBlock control{};
    // The lookup below leaves the block untouched when the image has no graphics control
    // extension. Left at zero, this field would then make every pixel of index 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& desc = image.ImageDesc;
    // Taken before any pixel is drawn, because DISPOSE_PREVIOUS has to bring back exactly this
    // state.
    const std::vector<std::uint32_t> before = screen;
    for (int row = 0; row < desc.Height; ++row) {
      for (int column = 0; column < desc.Width; ++column) {
        const int index = image.RasterBits[row * desc.Width + column];
        if (index == control.TransparentColor) {
          // A transparent pixel keeps whatever earlier images left on the screen.
          continue;
        }
        const GifColorType color = map->Colors[index < map->ColorCount ? index : 0];
        // The image's own coordinates are shifted to the screen's: on a screen 10 wide, row 1,
        // column 4 of an image at left 3, top 2 lands on (2 + 1) * 10 + 3 + 4 = 37.
        screen[static_cast<std::size_t>((desc.Top + row) * gif->SWidth + desc.Left + column)] =
            Rgb(color.Red, color.Green, color.Blue);
      }
    }
    result.delays.push_back(control.DelayTime);
    const auto imageSize = static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
    // The indices are copied out, since closing the file frees the raster they come from.
    result.images.push_back({desc.Left, desc.Top, desc.Width, desc.Height, control.DisposalMode,
                             control.TransparentColor,
                             std::vector<std::uint8_t>(image.RasterBits, image.RasterBits + imageSize)});
    result.frames.push_back({gif->SWidth, gif->SHeight, screen});
    // What the viewer does with the image before it draws the next one.
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      for (int row = 0; row < desc.Height; ++row) {
        const auto start = static_cast<std::size_t>((desc.Top + row) * gif->SWidth + desc.Left);
        std::fill_n(screen.begin() + static_cast<std::ptrdiff_t>(start), desc.Width, background);
      }
    } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
      screen = before;
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

namespace {

// The file through libpng's simplified reader in `format`, each pixel's bytes into a word.
template <typename Pixel>
std::optional<DecodedImage> ReadPngAs(const std::filesystem::path& path, png_uint_32 format, std::size_t channels,
                                      Pixel pixel) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return std::nullopt;
  }
  image.format = format;
  // The size macro reads image.format, so the format has to be set first. The buffer also starts
  // zeroed, which matters when RGB is asked of a file with alpha: with no background colour given,
  // libpng composites onto the buffer, so a fully transparent pixel reads as black.
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows are packed without padding, which lets the loop below walk the
  // buffer as one run of pixels.
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  DecodedImage result{static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), {}};
  for (std::size_t i = 0; i + channels <= bytes.size(); i += channels) {
    result.pixels.push_back(pixel(&bytes[i]));
  }
  return result;
}

}  // namespace

std::optional<DecodedImage> ReadPng(const std::filesystem::path& path) {
  return ReadPngAs(path, PNG_FORMAT_RGB, 3, [](const png_byte* p) { return Rgb(p[0], p[1], p[2]); });
}

std::optional<DecodedImage> ReadPngWithAlpha(const std::filesystem::path& path) {
  // Bytes 0x10, 0x20, 0x30 with alpha 0x80 become 0x80102030.
  return ReadPngAs(path, PNG_FORMAT_RGBA, 4,
                   [](const png_byte* p) { return (std::uint32_t{p[3]} << 24) | Rgb(p[0], p[1], p[2]); });
}

}  // namespace vek::preview::testing

#include "tools/preview/export/y4m_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>

#include "plugin/color.h"
#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/base/pixel.h"

namespace vek::preview {
namespace {

// 'text', built by appending: GCC's Release build takes "'" + text for overlapping copies.
std::string Quoted(const std::string& text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

constexpr char kFrameMarker[] = "FRAME\n";

// BT.601 studio range with 16 fraction bits: the coefficients are the matrix's divided by 255,
// each chroma row summing to zero so that greys keep 128. The offsets (16 and 128, shifted up)
// keep every sum positive before the shift, and half a unit rounds to nearest.
constexpr int kFixedShift = 16;
constexpr int kRounding = 1 << (kFixedShift - 1);
constexpr int kLumaOffset = 16 << kFixedShift;
constexpr int kChromaOffset = 128 << kFixedShift;
constexpr int kLumaRed = 16829, kLumaGreen = 33039, kLumaBlue = 6416;
constexpr int kBlueDiffRed = -9714, kBlueDiffGreen = -19071, kBlueDiffBlue = 28785;
constexpr int kRedDiffRed = 28785, kRedDiffGreen = -24104, kRedDiffBlue = -4681;

struct Rgb {
  int red, green, blue;
};

Rgb Channels(std::uint32_t pixel) {
  const Color color = Color::FromRgb(pixel);
  return {color.Red(), color.Green(), color.Blue()};
}

std::uint8_t Luma(Rgb c) {
  return static_cast<std::uint8_t>(
      (kLumaRed * c.red + kLumaGreen * c.green + kLumaBlue * c.blue + kRounding + kLumaOffset) >> kFixedShift);
}

std::uint8_t BlueDifference(Rgb c) {
  return static_cast<std::uint8_t>(
      (kBlueDiffRed * c.red + kBlueDiffGreen * c.green + kBlueDiffBlue * c.blue + kRounding + kChromaOffset) >>
      kFixedShift);
}

std::uint8_t RedDifference(Rgb c) {
  return static_cast<std::uint8_t>(
      (kRedDiffRed * c.red + kRedDiffGreen * c.green + kRedDiffBlue * c.blue + kRounding + kChromaOffset) >>
      kFixedShift);
}

std::size_t HalfRoundedUp(std::int32_t side) { return static_cast<std::size_t>(side / 2 + side % 2); }

// The samples of the colours a frame holds, each converted once: a frame holds a few colours
// (the background, the effect's colour and its fading shades), so a small table catches them.
class SampleCache {
 public:
  YuvSample Of(std::uint32_t color) {
    Entry& entry = entries_[Slot(color)];
    if (entry.color != color) {
      entry = {color, RgbToYuv(color)};
    }
    return entry.sample;
  }

 private:
  static constexpr std::size_t kSlotBits = 8;
  static constexpr std::uint32_t kHashFactor = 0x9E3779B1;  // spreads nearby colours over the slots
  static constexpr std::uint32_t kNoColor = 0xFFFFFFFF;     // no masked colour is this

  struct Entry {
    std::uint32_t color = kNoColor;
    YuvSample sample{};
  };

  static std::size_t Slot(std::uint32_t color) { return (color * kHashFactor) >> (32 - kSlotBits); }

  std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};

// The chroma of a 2 x 2 block of several colours (or of the part of it inside an odd-sized
// frame): that of the block's mean colour.
std::pair<std::uint8_t, std::uint8_t> MeanChroma(std::span<const std::uint32_t> block) {
  Rgb sum{0, 0, 0};
  for (const std::uint32_t pixel : block) {
    const Rgb c = Channels(pixel);
    sum = {sum.red + c.red, sum.green + c.green, sum.blue + c.blue};
  }
  const int count = static_cast<int>(block.size());
  const Rgb mean{(sum.red + count / 2) / count, (sum.green + count / 2) / count, (sum.blue + count / 2) / count};
  return {BlueDifference(mean), RedDifference(mean)};
}

}  // namespace

YuvSample RgbToYuv(std::uint32_t rgb) {
  const Rgb c = Channels(rgb);
  return {Luma(c), BlueDifference(c), RedDifference(c)};
}

std::string Y4mHeader(FrameSize size, host::FrameRate fps) {
  std::string header = "YUV4MPEG2 W";
  header.append(std::to_string(size.width)).append(" H").append(std::to_string(size.height));
  header.append(" F").append(std::to_string(fps.Numerator())).append(":").append(std::to_string(fps.Denominator()));
  return header.append(" Ip A1:1 C420jpeg\n");
}

std::size_t Yuv420Bytes(FrameSize size) {
  const std::size_t luma = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  return luma + 2 * HalfRoundedUp(size.width) * HalfRoundedUp(size.height);
}

void ConvertToYuv420(std::span<const std::uint32_t> pixels, FrameSize size, std::span<std::uint8_t> planes,
                     const host::FrameRegion& region) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  const std::size_t chromaWidth = HalfRoundedUp(size.width);
  const std::size_t chromaHeight = HalfRoundedUp(size.height);
  std::uint8_t* luma = planes.data();
  std::uint8_t* blue = luma + width * height;
  std::uint8_t* red = blue + chromaWidth * chromaHeight;
  // The blocks that hold a pixel of the region's rectangle (none when it is empty); every other
  // block is the background's.
  const PixelBounds drawn = Intersection(region.drawn, PixelBounds::Whole(size.width, size.height));
  const auto firstBlock = [](std::int32_t side) { return static_cast<std::size_t>(side / 2); };
  const auto endBlock = [](std::int32_t side) { return HalfRoundedUp(side); };
  const std::size_t firstBlockRow = firstBlock(drawn.top), endBlockRow = endBlock(drawn.bottom);
  const std::size_t firstBlockColumn = firstBlock(drawn.left), endBlockColumn = endBlock(drawn.right);
  const YuvSample blank = RgbToYuv(region.background);
  // The samples of the blocks from `first` to `end` of a row of blocks.
  const auto blankBlocks = [&](std::uint8_t* upperLuma, std::uint8_t* lowerLuma, std::size_t chromaRow,
                               std::size_t first, std::size_t end) {
    if (first >= end) return;
    const std::size_t lumaEnd = std::min(2 * end, width);
    std::memset(upperLuma + 2 * first, blank.y, lumaEnd - 2 * first);
    std::memset(lowerLuma + 2 * first, blank.y, lumaEnd - 2 * first);
    std::memset(blue + chromaRow * chromaWidth + first, blank.u, end - first);
    std::memset(red + chromaRow * chromaWidth + first, blank.v, end - first);
  };
  SampleCache cache;
  // Most blocks have the colour of the block before (the background, mostly): its samples again.
  std::uint32_t last = host::RgbOf(pixels[0]);
  YuvSample lastSample = cache.Of(last);
  for (std::size_t blockRow = 0; blockRow < chromaHeight; ++blockRow) {
    const std::size_t top = 2 * blockRow;
    const bool fullHeight = top + 1 < height;
    const std::uint32_t* upper = pixels.data() + top * width;
    const std::uint32_t* lower = fullHeight ? upper + width : upper;
    std::uint8_t* upperLuma = luma + top * width;
    std::uint8_t* lowerLuma = fullHeight ? upperLuma + width : upperLuma;
    if (blockRow < firstBlockRow || blockRow >= endBlockRow) {
      blankBlocks(upperLuma, lowerLuma, blockRow, 0, chromaWidth);
      continue;
    }
    blankBlocks(upperLuma, lowerLuma, blockRow, 0, firstBlockColumn);
    blankBlocks(upperLuma, lowerLuma, blockRow, endBlockColumn, chromaWidth);
    for (std::size_t blockColumn = firstBlockColumn; blockColumn < endBlockColumn; ++blockColumn) {
      const std::size_t left = 2 * blockColumn;
      // A run of both rows in the last colour: its samples, kRunLength / 2 blocks at once.
      constexpr std::size_t kRunBlocks = kRunLength / 2;
      if (fullHeight && left + kRunLength <= width && IsRunOf(upper + left, last) && IsRunOf(lower + left, last)) {
        std::memset(upperLuma + left, lastSample.y, kRunLength);
        std::memset(lowerLuma + left, lastSample.y, kRunLength);
        std::memset(blue + blockRow * chromaWidth + blockColumn, lastSample.u, kRunBlocks);
        std::memset(red + blockRow * chromaWidth + blockColumn, lastSample.v, kRunBlocks);
        blockColumn += kRunBlocks - 1;
        continue;
      }
      const std::size_t right = left + 1 < width ? left + 1 : left;
      const std::uint32_t a = upper[left], b = upper[right], c = lower[left], d = lower[right];
      const std::size_t chroma = blockRow * chromaWidth + blockColumn;
      // A block of one colour has that colour's chroma, the mean of one colour being itself.
      const std::array<std::uint32_t, 4> block{host::RgbOf(a), host::RgbOf(b), host::RgbOf(c), host::RgbOf(d)};
      if (block[1] == block[0] && block[2] == block[0] && block[3] == block[0]) {
        if (block[0] != last) {
          last = block[0];
          lastSample = cache.Of(last);
        }
        upperLuma[left] = upperLuma[right] = lowerLuma[left] = lowerLuma[right] = lastSample.y;
        blue[chroma] = lastSample.u;
        red[chroma] = lastSample.v;
        continue;
      }
      upperLuma[left] = cache.Of(block[0]).y;
      upperLuma[right] = cache.Of(block[1]).y;
      lowerLuma[left] = cache.Of(block[2]).y;
      lowerLuma[right] = cache.Of(block[3]).y;
      // Pixels outside an odd-sized frame are left out of the mean.
      std::array<std::uint32_t, 4> inside{};
      std::size_t count = 0;
      for (const std::size_t row : {std::size_t{0}, std::size_t{2}}) {
        if (row == 0 || fullHeight) {
          inside[count++] = block[row];
          if (right != left) {
            inside[count++] = block[row + 1];
          }
        }
      }
      std::tie(blue[chroma], red[chroma]) = MeanChroma(std::span(inside).first(count));
    }
  }
}

Y4mWriter::Y4mWriter(FrameSize size, host::FrameRate fps) : stream_(stdout), name_("standard output"), size_(size) {
  if (isatty(fileno(stdout)) != 0) {
    throw ExitError(kExitBadInput,
                    "--out - writes a Y4M video stream, and standard output is a terminal; pipe it "
                    "into a video tool, like | ffmpeg -i - vek.mp4");
  }
  const std::string header = Y4mHeader(size, fps);
  Put(header.data(), header.size());
}

Y4mWriter::Y4mWriter(OutputFile& file, FrameSize size, host::FrameRate fps)
    : stream_(file.Stream()), name_(Quoted(file.Path().string())), size_(size) {
  const std::string header = Y4mHeader(size, fps);
  Put(header.data(), header.size());
}

void Y4mWriter::Put(const void* bytes, std::size_t length) {
  if (std::fwrite(bytes, 1, length, stream_) != length) {
    throw ExitError(kExitBadInput, "cannot write to " + name_ + ": " + std::strerror(errno));
  }
  CountWritten(length);
}

void Y4mWriter::Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const {
  constexpr std::size_t kMarkerLength = sizeof kFrameMarker - 1;
  bytes.resize(kMarkerLength + Yuv420Bytes(size_));
  std::copy(kFrameMarker, kFrameMarker + kMarkerLength, bytes.begin());
  ConvertToYuv420(frame.pixels, size_, std::span(bytes).subspan(kMarkerLength), frame.region);
}

void Y4mWriter::Write(std::span<const std::uint8_t> bytes) { Put(bytes.data(), bytes.size()); }

void Y4mWriter::Finish() {
  if (std::fflush(stream_) != 0) {
    throw ExitError(kExitBadInput, "cannot write to " + name_ + ": " + std::strerror(errno));
  }
}

}  // namespace vek::preview

/*
 * Turns RGB frames into an uncompressed YUV4MPEG2 stream on standard output or in an output file.
 * Construction writes the stream header, each Write converts one frame into the reused planes_
 * buffer and sends it behind a frame marker, and Finish comes last to flush what stdio still
 * holds. Both constructors and Write send their bytes through Put, which turns a short write into
 * an ExitError naming the destination.
 */
#include "tools/preview/y4m_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/preview/errors.h"
#include "tools/preview/pixel.h"

namespace vek::preview {
namespace {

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

Rgb Channels(std::uint32_t color) { return {RedOf(color), GreenOf(color), BlueOf(color)}; }

// White sums to 56284 * 255 + 32768 + 1048576 = 15433764, which shifts down to 235, and black
// gives 16, so the result fits the byte.
std::uint8_t Luma(Rgb c) {
  return static_cast<std::uint8_t>(
      (kLumaRed * c.red + kLumaGreen * c.green + kLumaBlue * c.blue + kRounding + kLumaOffset) >> kFixedShift);
}

// Pure blue gives 240 and pure yellow 16, the two ends of the range.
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

// A side of 5 gives 3. Adding the remainder instead of 1 before halving cannot overflow at the
// largest side.
std::size_t HalfRoundedUp(std::int32_t side) { return static_cast<std::size_t>(side / 2 + side % 2); }

}  // namespace

YuvSample RgbToYuv(std::uint32_t rgb) {
  const Rgb c = Channels(rgb);
  return {Luma(c), BlueDifference(c), RedDifference(c)};
}

// C420jpeg places each chroma sample at the centre of its 2x2 block, which matches the block means
// of ConvertToYuv420.
std::string Y4mHeader(FrameSize size, std::int32_t fps) {
  return "YUV4MPEG2 W" + std::to_string(size.width) + " H" + std::to_string(size.height) + " F" + std::to_string(fps) +
         ":1 Ip A1:1 C420jpeg\n";
}

void ConvertToYuv420(std::span<const std::uint32_t> pixels, FrameSize size, std::vector<std::uint8_t>& planes) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  const std::size_t chromaWidth = HalfRoundedUp(size.width);
  const std::size_t chromaHeight = HalfRoundedUp(size.height);
  const std::size_t lumaSize = width * height;
  const std::size_t chromaSize = chromaWidth * chromaHeight;
  // Full luma first, then blue and red difference: a 5x3 frame takes 15 + 6 + 6 = 27 bytes.
  planes.resize(lumaSize + 2 * chromaSize);
  for (std::size_t i = 0; i < lumaSize; ++i) {
    planes[i] = Luma(Channels(pixels[i]));
  }
  std::uint8_t* blue = planes.data() + lumaSize;
  std::uint8_t* red = blue + chromaSize;
  for (std::size_t blockRow = 0; blockRow < chromaHeight; ++blockRow) {
    for (std::size_t blockColumn = 0; blockColumn < chromaWidth; ++blockColumn) {
      Rgb sum{0, 0, 0};
      int count = 0;
      // The limits clip blocks at an odd right or bottom edge, so count is 4, 2 or 1 and never
      // zero.
      for (std::size_t row = 2 * blockRow; row < std::min(height, 2 * blockRow + 2); ++row) {
        for (std::size_t column = 2 * blockColumn; column < std::min(width, 2 * blockColumn + 2); ++column) {
          const Rgb c = Channels(pixels[row * width + column]);
          sum = {sum.red + c.red, sum.green + c.green, sum.blue + c.blue};
          ++count;
        }
      }
      // Half the count rounds to nearest: a sum of 10 over four pixels gives (10 + 2) / 4 = 3.
      const Rgb mean{(sum.red + count / 2) / count, (sum.green + count / 2) / count, (sum.blue + count / 2) / count};
      blue[blockRow * chromaWidth + blockColumn] = BlueDifference(mean);
      red[blockRow * chromaWidth + blockColumn] = RedDifference(mean);
    }
  }
}

Y4mWriter::Y4mWriter(FrameSize size, std::int32_t fps) : stream_(stdout), name_("standard output"), size_(size) {
  // Checked before the header goes out, so a terminal receives no stream bytes.
  if (isatty(fileno(stdout)) != 0) {
    throw ExitError(kExitBadInput,
                    "--out - writes a Y4M video stream, and standard output is a terminal; pipe it "
                    "into a video tool, like | ffmpeg -i - vek.mp4");
  }
  const std::string header = Y4mHeader(size, fps);
  Put(header.data(), header.size());
}

Y4mWriter::Y4mWriter(OutputFile& file, FrameSize size, std::int32_t fps)
    : stream_(file.Stream()), name_("'" + file.Path().string() + "'"), size_(size) {
  const std::string header = Y4mHeader(size, fps);
  Put(header.data(), header.size());
}

void Y4mWriter::Put(const void* bytes, std::size_t length) {
  if (std::fwrite(bytes, 1, length, stream_) != length) {
    throw ExitError(kExitBadInput, "cannot write to " + name_ + ": " + std::strerror(errno));
  }
}

void Y4mWriter::Write(std::span<const std::uint32_t> pixels) {
  ConvertToYuv420(pixels, size_, planes_);
  // sizeof counts the terminating NUL, which must stay out of the stream.
  Put(kFrameMarker, sizeof kFrameMarker - 1);
  Put(planes_.data(), planes_.size());
}

void Y4mWriter::Finish() {
  // Bytes that fwrite accepted may still sit in the buffer, so a full disk may show up only here.
  if (std::fflush(stream_) != 0) {
    throw ExitError(kExitBadInput, "cannot write to " + name_ + ": " + std::strerror(errno));
  }
}

}  // namespace vek::preview

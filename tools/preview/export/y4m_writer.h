// A YUV4MPEG2 stream, the plain format that video tools read from a pipe (ffmpeg -i -): a text
// header, then per frame "FRAME" and the Y, U and V planes. Frames are 4:2:0 with centred chroma
// (C420jpeg), converted from RGB with the BT.601 studio-range matrix that video tools assume
// for such a stream. The header and planes are written here by hand: the format is a line of
// text and three arrays, and there is no Debian library that writes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "host/frame_rate.h"
#include "tools/preview/base/frame_size.h"
#include "tools/preview/export/export_sink.h"
#include "tools/preview/output/output_file.h"

namespace vek::preview {

struct YuvSample {
  std::uint8_t y, u, v;
  friend bool operator==(const YuvSample&, const YuvSample&) = default;
};

// One 0x00RRGGBB colour in BT.601 studio range: Y 16..235, U and V 16..240.
YuvSample RgbToYuv(std::uint32_t rgb);

// The stream's header: size, the exact rate as a fraction (F30000:1001), progressive, square
// pixels, 4:2:0 with centred chroma.
std::string Y4mHeader(FrameSize size, host::FrameRate fps);

// The bytes of one frame's three planes.
std::size_t Yuv420Bytes(FrameSize size);

// The Y plane (width x height), then U and V, each half the size rounded up; the chroma of each
// 2 x 2 block (or the part of it inside an odd-sized frame) is that of its mean colour. Each
// distinct colour is converted once. `planes` holds Yuv420Bytes(size). Only the pixels of the
// blocks that meet `region` are read; the other blocks are its background's samples.
void ConvertToYuv420(std::span<const std::uint32_t> pixels, FrameSize size, std::span<std::uint8_t> planes,
                     const host::FrameRegion& region = {});

class Y4mWriter final : public ExportSink {
 public:
  // To standard output; throws ExitError when that is a terminal.
  Y4mWriter(FrameSize size, host::FrameRate fps);
  // Into `file`, which the run puts in place.
  Y4mWriter(OutputFile& file, FrameSize size, host::FrameRate fps);

  // "FRAME" and the planes.
  void Encode(const FrameView& frame, std::vector<std::uint8_t>& bytes) const override;
  void Write(std::span<const std::uint8_t> bytes) override;
  void Finish() override;

 private:
  void Put(const void* bytes, std::size_t length);

  std::FILE* stream_;
  std::string name_;
  FrameSize size_;
};

}  // namespace vek::preview

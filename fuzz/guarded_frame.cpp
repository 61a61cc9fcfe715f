/*
 * Lays out a frame in an anonymous mapping and later judges what drawing did to it. The
 * constructor fixes the layout and writes the guard pattern; the checks recompute their bounds
 * from the same sizes. Both colour checks go through one pixel walk, which reads a small frame
 * whole and a large one by resident page. The filled-pixel limit must therefore decide the same
 * way in the constructor and in that walk.
 */
#include "fuzz/guarded_frame.h"

#include <unistd.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vek::fuzzing {
namespace {

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

std::uint64_t PixelCountOf(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) {
    return 0;
  }
  // Widened before multiplying: even two sides of 2147483647 give under 2^62 pixels, so the byte
  // count below still fits 64 bits.
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  return count * sizeof(std::uint32_t) > GuardedFrame::kMaxMappedBytes ? 0 : count;
}

}  // namespace

GuardedFrame::GuardedFrame(std::int32_t width, std::int32_t height, std::uint32_t background)
    : pixelCount_(static_cast<std::size_t>(PixelCountOf(width, height))) {
  const std::size_t page = PageSize();
  const std::size_t guardBytes = kGuardWords * sizeof(std::uint32_t);
  // With 4096-byte pages, a 10 x 10 frame needs 256 + 400 + 256 = 912 bytes and gets one page. An
  // empty frame still gets its guards.
  dataBytes_ = RoundUp(guardBytes + pixelCount_ * sizeof(std::uint32_t) + guardBytes, page);
  mappingBytes_ = page + dataBytes_ + page;
  // Reserved without backing: only the pages the frame writes (and the filled ones) take memory.
  void* mapping =
      mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) {
    std::abort();
  }
  mapping_ = static_cast<unsigned char*>(mapping);
  // mprotect needs a page-aligned start, which the rounded data size gives the closing page.
  if (mprotect(mapping_, page, PROT_NONE) != 0 || mprotect(mapping_ + page + dataBytes_, page, PROT_NONE) != 0) {
    std::abort();
  }
  auto* words = reinterpret_cast<std::uint32_t*>(mapping_ + page);
  const std::size_t wordCount = dataBytes_ / sizeof(std::uint32_t);
  pixels_ = words + kGuardWords;
  std::fill(words, pixels_, kGuardPattern);
  // The rear guard runs to the end of the last page, so the rounding slack is checked too.
  std::fill(pixels_ + pixelCount_, words + wordCount, kGuardPattern);
  // Past the limit background_ stays 0, matching the zeros of unwritten pages, whatever background
  // was passed.
  if (pixelCount_ <= kFilledPixels) {
    background_ = background;
    std::fill(pixels_, pixels_ + pixelCount_, background_);
  }
}

GuardedFrame::~GuardedFrame() { munmap(mapping_, mappingBytes_); }

bool GuardedFrame::GuardsIntact() const {
  const auto* words = reinterpret_cast<const std::uint32_t*>(mapping_ + PageSize());
  const std::uint32_t* end = words + dataBytes_ / sizeof(std::uint32_t);
  const std::uint32_t* pixels = pixels_;
  const auto intact = [](std::uint32_t word) { return word == kGuardPattern; };
  return std::all_of(words, pixels, intact) && std::all_of(pixels + pixelCount_, end, intact);
}

template <typename Predicate>
bool GuardedFrame::AllPixels(Predicate accepts) const {
  if (pixelCount_ <= kFilledPixels) {
    return std::all_of(pixels_, pixels_ + pixelCount_, accepts);
  }
  // Pages that were never written are not resident and hold zeros; check the others.
  const std::size_t page = PageSize();
  unsigned char* data = mapping_ + page;
  std::vector<unsigned char> resident(dataBytes_ / page);
  if (mincore(data, dataBytes_, resident.data()) != 0) {
    std::abort();
  }
  const std::uint32_t* pixelEnd = pixels_ + pixelCount_;
  for (std::size_t i = 0; i < resident.size(); ++i) {
    if ((resident[i] & 1) == 0) {
      continue;
    }
    const auto* pageStart = reinterpret_cast<const std::uint32_t*>(data + i * page);
    const auto* pageEnd = reinterpret_cast<const std::uint32_t*>(data + (i + 1) * page);
    // The first and last pages also hold guard words, so each page is clipped to the pixels; one
    // with guards alone leaves an empty range.
    const std::uint32_t* from = std::max<const std::uint32_t*>(pageStart, pixels_);
    const std::uint32_t* to = std::min(pageEnd, pixelEnd);
    if (from < to && !std::all_of(from, to, accepts)) {
      return false;
    }
  }
  return true;
}

bool GuardedFrame::OnlyBackgroundOr(std::uint32_t color) const {
  return AllPixels([&](std::uint32_t pixel) { return pixel == background_ || pixel == color; });
}

bool GuardedFrame::Untouched() const {
  return AllPixels([&](std::uint32_t pixel) { return pixel == background_; });
}

}  // namespace vek::fuzzing

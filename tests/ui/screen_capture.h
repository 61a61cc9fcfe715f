// What a window shows on the screen, read back pixel by pixel, and saved as a bitmap file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace vek::wine {

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows from the top

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The window's whole rectangle as the screen shows it now.
Capture CaptureWindow(HWND window);

// Writes a 24-bit BMP file; false when the file cannot be written.
bool SaveBitmap(const Capture& capture, const char* path);

}  // namespace vek::wine

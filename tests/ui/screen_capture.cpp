/*
 * Reads pixels from the screen rather than from the window, so a capture also holds whatever
 * covers the window, and painting has to be finished before the call. Rows run from the top both
 * in memory and in the saved file, which the negative bitmap heights ask for.
 */
#include "tests/ui/screen_capture.h"

#include <cstdio>

namespace vek::wine {
namespace {

constexpr WORD kBitmapSignature = 0x4D42;  // "BM"
constexpr WORD kCaptureBits = 32;
constexpr WORD kFileBits = 24;

}  // namespace

Capture CaptureWindow(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  Capture capture;
  capture.width = rect.right - rect.left;
  capture.height = rect.bottom - rect.top;
  if (capture.width <= 0 || capture.height <= 0) return {};

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = capture.width;
  info.bmiHeader.biHeight = -capture.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kCaptureBits;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, capture.width, capture.height, screen, rect.left, rect.top, SRCCOPY);
  // GDI may batch the copy, so it is flushed before the bitmap's memory is read directly.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  constexpr std::uint32_t kColorMask = 0x00FFFFFF;
  capture.pixels.resize(static_cast<std::size_t>(capture.width) * static_cast<std::size_t>(capture.height));
  // The top byte of a 32-bit BI_RGB pixel has no defined value; clearing it lets colours be
  // compared.
  for (std::size_t i = 0; i < capture.pixels.size(); ++i) capture.pixels[i] = pixels[i] & kColorMask;
  // The bitmap must leave the device context before it can be deleted, and its memory goes with
  // it, hence the copy above.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

bool SaveBitmap(const Capture& capture, const char* path) {
  // Rounded up to a multiple of four: 5 pixels take 15 bytes and are stored as 16.
  const DWORD rowBytes = (static_cast<DWORD>(capture.width) * 3 + 3) & ~DWORD{3};
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  file.bfType = kBitmapSignature;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + rowBytes * static_cast<DWORD>(capture.height);
  header.biSize = sizeof header;
  header.biWidth = capture.width;
  header.biHeight = -capture.height;
  header.biPlanes = 1;
  header.biBitCount = kFileBits;
  header.biCompression = BI_RGB;
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&header, sizeof header, 1, out) == 1;
  std::vector<unsigned char> row(rowBytes, 0);
  for (int y = 0; y < capture.height && written; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      const std::uint32_t pixel = capture.At(x, y);
      const auto offset = static_cast<std::size_t>(x) * 3;
      row[offset] = static_cast<unsigned char>(pixel);            // blue
      row[offset + 1] = static_cast<unsigned char>(pixel >> 8);   // green
      row[offset + 2] = static_cast<unsigned char>(pixel >> 16);  // red
    }
    written = std::fwrite(row.data(), row.size(), 1, out) == 1;
  }
  // fclose comes first so that the file is closed even after a failed write; its own failure
  // counts because it flushes the last bytes.
  return std::fclose(out) == 0 && written;
}

}  // namespace vek::wine

// The one colour type of the system: 0x00RRGGBB, the value written into the frame buffer. The
// Windows colour chooser and GDI take 0x00BBGGRR; the conversion lives here and nowhere else.
#pragma once

#include <cstdint>

namespace vek {

class Color {
 public:
  // The value as an effect holds it; a top byte from stored settings is kept.
  static constexpr Color FromRgb(std::uint32_t rgb) { return Color(rgb); }
  static constexpr Color FromChannels(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Color((std::uint32_t{red} << kRedShift) | (std::uint32_t{green} << kGreenShift) | blue);
  }
  // From Windows order: the lowest and the third byte swap, the middle byte stays.
  static constexpr Color FromWindowsOrder(std::uint32_t bgr) { return Color(SwapRedAndBlue(bgr)); }

  constexpr std::uint32_t Rgb() const { return rgb_; }
  // In Windows order, the top byte cleared.
  constexpr std::uint32_t WindowsOrder() const { return SwapRedAndBlue(rgb_); }
  constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(rgb_ >> kRedShift); }
  constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>(rgb_ >> kGreenShift); }
  constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>(rgb_); }

  // The same 32-bit value, top byte included.
  friend constexpr bool operator==(Color, Color) = default;

 private:
  static constexpr int kRedShift = 16;
  static constexpr int kGreenShift = 8;
  static constexpr std::uint32_t kChannel = 0xFF;

  constexpr explicit Color(std::uint32_t rgb) : rgb_(rgb) {}
  static constexpr std::uint32_t SwapRedAndBlue(std::uint32_t value) {
    return ((value & kChannel) << kRedShift) | (value & (kChannel << kGreenShift)) | ((value >> kRedShift) & kChannel);
  }

  std::uint32_t rgb_;
};

// What a host's frame holds before anything is drawn, and what the tools clear frames to unless
// told otherwise.
inline constexpr Color kDefaultBackground = Color::FromRgb(0x00000000);

}  // namespace vek

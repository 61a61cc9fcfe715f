// The settings blob the host stores for an effect: enabled, colour and speed, four bytes each,
// least significant byte first whatever the machine's byte order. No header, no version.
#pragma once

#include <array>
#include <cstdint>

namespace vek {

inline constexpr std::int32_t kSettingsSize = 12;
inline constexpr std::int32_t kSettingsFieldSize = 4;

// The 32-bit little-endian value at bytes[0..3].
std::uint32_t ReadLittleEndian32(const unsigned char* bytes);
// Writes value to bytes[0..3], least significant byte first.
void WriteLittleEndian32(unsigned char* bytes, std::uint32_t value);

using SettingsBlob = std::array<unsigned char, kSettingsSize>;

// The blob of three settings, as SaveSettings writes it: the speed is stored widened with its
// sign to 32 bits, so bytes 10 and 11 are 0xFF for a negative speed.
SettingsBlob EncodeSettings(std::uint32_t enabled, std::uint32_t color, std::int32_t speed);

}  // namespace vek

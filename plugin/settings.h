// The settings blob the host stores for an effect: enabled, colour and speed, four bytes each,
// least significant byte first whatever the machine's byte order. No header, no version.
#pragma once

#include <cstdint>

namespace vek {

inline constexpr std::int32_t kSettingsSize = 12;
inline constexpr std::int32_t kSettingsFieldSize = 4;

// The 32-bit little-endian value at bytes[0..3].
std::uint32_t ReadLittleEndian32(const unsigned char* bytes);
// Writes value to bytes[0..3], least significant byte first.
void WriteLittleEndian32(unsigned char* bytes, std::uint32_t value);

}  // namespace vek

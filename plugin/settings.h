// The settings blob's bytes: its fields as SaveSettings writes them and LoadSettings takes them.
// The layout itself is the host's, in host_abi.h.
#pragma once

#include <cstdint>

#include "plugin/host_abi.h"

namespace vek {

// The 32-bit little-endian value at bytes[0..3].
std::uint32_t ReadLittleEndian32(const unsigned char* bytes);
// Writes value to bytes[0..3], least significant byte first.
void WriteLittleEndian32(unsigned char* bytes, std::uint32_t value);

// The blob of three settings, as SaveSettings writes it: the speed is stored widened with its
// sign to 32 bits, so bytes 10 and 11 are 0xFF for a negative speed.
SettingsBlob EncodeSettings(std::uint32_t enabled, std::uint32_t color, std::int32_t speed);

}  // namespace vek

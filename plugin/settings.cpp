/*
 * Converts settings to and from bytes by shifting values, never by copying memory, so the blob
 * comes out the same whatever the machine's byte order.
 */
#include "plugin/settings.h"

namespace vek {

std::uint32_t ReadLittleEndian32(const unsigned char* bytes) {
  // Widened first: a byte promotes to signed int, which 0x80 shifted by 24 would overflow.
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteLittleEndian32(unsigned char* bytes, std::uint32_t value) {
  for (int i = 0; i < kSettingsFieldSize; ++i) {
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

SettingsBlob EncodeSettings(std::uint32_t enabled, std::uint32_t color, std::int32_t speed) {
  SettingsBlob blob{};
  WriteLittleEndian32(blob.data() + kSettingsEnabledOffset, enabled);
  WriteLittleEndian32(blob.data() + kSettingsColorOffset, color);
  WriteLittleEndian32(blob.data() + kSettingsSpeedOffset, static_cast<std::uint32_t>(speed));
  return blob;
}

}  // namespace vek

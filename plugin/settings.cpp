// Saving and loading an effect's three settings. Both touch only the effect's own fields: once the
// state is built, a loaded colour or speed reaches the drawing only through the panel.
#include "plugin/settings.h"

#include <algorithm>

#include "plugin/effect.h"

namespace vek {

std::uint32_t ReadLittleEndian32(const unsigned char* bytes) {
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

std::int32_t FractalEffect::SaveSettings(unsigned char* buffer) {
  if (buffer == nullptr) {
    return 0;
  }
  const SettingsBlob blob = EncodeSettings(enabled, color, speed);
  std::copy(blob.begin(), blob.end(), buffer);
  return kSettingsSize;
}

void FractalEffect::LoadSettings(const unsigned char* data, std::int32_t length) {
  // Each field is taken only when all four of its bytes are there; a missing field keeps its value.
  // A null blob holds no bytes, whatever its length says.
  if (data == nullptr) {
    return;
  }
  std::int32_t position = 0;
  if (length - position >= kSettingsFieldSize) {
    enabled = ReadLittleEndian32(data + position);
    position += kSettingsFieldSize;
  }
  if (length - position >= kSettingsFieldSize) {
    color = ReadLittleEndian32(data + position);
    position += kSettingsFieldSize;
  }
  if (length - position >= kSettingsFieldSize) {
    // Only the low 16 bits count; bytes 10 and 11 are ignored.
    speed = static_cast<std::int16_t>(ReadLittleEndian32(data + position));
  }
}

}  // namespace vek

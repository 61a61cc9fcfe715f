/*
 * Turns rendered frames into hashes and moves golden runs to and from text. HashFrames drives a
 * caller's render function over one reused buffer and hashes each result. The reader expects the
 * fields in the order the writer emits them: seed, size, settings, then numbered hashes.
 */
#include "tests/support/golden.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>

namespace vek::testing {

std::uint64_t HashFrame(const std::uint32_t* pixels, std::size_t count) {
  constexpr std::uint64_t kOffsetBasis = 0xCBF29CE484222325;
  constexpr std::uint64_t kPrime = 0x100000001B3;
  std::uint64_t hash = kOffsetBasis;
  for (std::size_t i = 0; i < count; ++i) {
    // Shifts take the bytes out, so the hash does not depend on the machine's byte order:
    // 0x00FFFFFF feeds FF, FF, FF, 00.
    for (int shift = 0; shift < 32; shift += 8) {
      hash = (hash ^ ((pixels[i] >> shift) & 0xFF)) * kPrime;
    }
  }
  return hash;
}

std::vector<std::filesystem::path> GoldenFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back(entry.path());
  }
  // A directory iterator gives its entries in no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<GoldenRun> ReadGoldenRun(std::istream& in) {
  GoldenRun run;
  std::string key;
  std::string settingsHex;
  if (!(in >> key >> run.seed) || key != "seed") return std::nullopt;
  if (!(in >> key >> run.width >> run.height) || key != "size") return std::nullopt;
  // Two hex digits per settings byte; the exact length keeps every substr below within the string.
  if (!(in >> key >> settingsHex) || key != "settings" || settingsHex.size() != 2 * run.settings.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < run.settings.size(); ++i) {
    run.settings[i] = static_cast<unsigned char>(std::stoul(settingsHex.substr(2 * i, 2), nullptr, 16));
  }
  std::size_t frame = 0;
  std::string hashHex;
  while (in >> frame >> hashHex) {
    // Frames must be numbered from 0 without gaps: the next number equals the count of hashes read
    // so far.
    if (frame != run.frameHashes.size()) return std::nullopt;
    run.frameHashes.push_back(std::stoull(hashHex, nullptr, 16));
  }
  return run;
}

void WriteGoldenRun(std::ostream& out, const GoldenRun& run) {
  // Room for the 16 digits of a 64-bit hash and the terminating null.
  char hex[17];
  out << "seed " << run.seed << "\nsize " << run.width << ' ' << run.height << "\nsettings ";
  for (const unsigned char byte : run.settings) {
    std::snprintf(hex, sizeof hex, "%02x", byte);
    out << hex;
  }
  out << '\n';
  for (std::size_t frame = 0; frame < run.frameHashes.size(); ++frame) {
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(run.frameHashes[frame]));
    out << frame << ' ' << hex << '\n';
  }
}

std::vector<std::uint64_t> HashFrames(std::int32_t width, std::int32_t height, std::size_t frames,
                                      const std::function<void(std::uint32_t* pixels)>& renderFrame) {
  // Widened before multiplying, since 65536 x 65536 does not fit in 32 bits.
  const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint32_t> pixels(pixelCount);
  std::vector<std::uint64_t> hashes;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    std::fill(pixels.begin(), pixels.end(), 0u);
    renderFrame(pixels.data());
    hashes.push_back(HashFrame(pixels.data(), pixelCount));
  }
  return hashes;
}

}  // namespace vek::testing

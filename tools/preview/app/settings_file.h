// The settings blob in a file, byte for byte as the host stores it: 12 bytes, little-endian.
#pragma once

#include <filesystem>

#include "plugin/host_abi.h"
#include "tools/preview/output/output_file.h"

namespace vek::preview {

// The first 12 bytes of the file; later bytes are ignored, as LoadSettings ignores them.
// Throws ExitError (bad input) when the file cannot be read or is shorter.
SettingsBlob ReadSettingsFile(const std::filesystem::path& path);

// Writes the blob into `file`, which the run puts in place; a failed write shows when it is sealed.
void WriteSettings(OutputFile& file, const SettingsBlob& blob);

// Throws ExitError (bad output) when the file cannot be written, or exists and `force` is false.
void WriteSettingsFile(const std::filesystem::path& path, const SettingsBlob& blob, bool force);

}  // namespace vek::preview

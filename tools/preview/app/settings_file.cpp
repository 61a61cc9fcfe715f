/*
 * Moves the fixed-size settings blob between memory and disk unchanged. Reading reports its
 * failures as ExitError with the bad-input status. Writing goes through an OutputFile, either one
 * the caller stages and publishes later or one opened and committed on the spot.
 */
#include "tools/preview/app/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"

namespace vek::preview {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

SettingsBlob ReadSettingsFile(const std::filesystem::path& path) {
  std::error_code error;
  // On Linux fopen opens a directory for reading and only the read fails, so a folder is caught
  // here. With the error-code overload a failed lookup does not throw; fopen then meets the path
  // itself.
  if (std::filesystem::is_directory(path, error)) {
    throw ExitError(kExitBadInput, "cannot read settings file '" + path.string() + "': it is a directory");
  }
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    throw ExitError(kExitBadInput, "cannot read settings file " + DescribeSystemError(path.string(), errno));
  }
  SettingsBlob blob{};
  const std::size_t read = std::fread(blob.data(), 1, blob.size(), file.get());
  // Checked before the length, since a read error also gives a short count and would otherwise be
  // reported as a short file.
  if (std::ferror(file.get()) != 0) {
    throw ExitError(kExitBadInput, "cannot read settings file " + DescribeSystemError(path.string(), errno));
  }
  if (read < blob.size()) {
    throw ExitError(kExitBadInput, "settings file '" + path.string() + "' holds only " + std::to_string(read) +
                                       " bytes; a settings blob as the host stores it has " +
                                       std::to_string(blob.size()));
  }
  return blob;
}

void WriteSettings(OutputFile& file, const SettingsBlob& blob) {
  std::fwrite(blob.data(), 1, blob.size(), file.Stream());  // a failed write shows when it is sealed
}

void WriteSettingsFile(const std::filesystem::path& path, const SettingsBlob& blob, bool force) {
  OutputFile file(path, force);
  WriteSettings(file, blob);
  file.Commit();
}

}  // namespace vek::preview

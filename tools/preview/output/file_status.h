// What a path names right now, asked of the system without following the last link (Exists,
// IsOtherThanFile) or following it (IsFolder, WrittenInPlace), and without throwing: the output
// plan, the output files and the staged frames ask it.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace vek::preview {

// Whether anything, a dangling link included, has this name.
inline bool Exists(const std::filesystem::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Whether the name leads to a folder.
inline bool IsFolder(const std::filesystem::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether the name leads to a FIFO or a character device: what is written there goes through as
// it comes, so an output there is written directly, never staged and never replaced.
inline bool WrittenInPlace(const std::filesystem::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode));
}

// Whether the name is taken by something other than a regular file (a link, a folder, a device,
// a FIFO, a socket), which --force never replaces.
inline bool IsOtherThanFile(const std::filesystem::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace vek::preview

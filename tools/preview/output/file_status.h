// What a path names right now, asked of the system without following the last link (Exists) or
// following it (IsFolder), and without throwing: the output plan and the staged frames ask it.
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

}  // namespace vek::preview

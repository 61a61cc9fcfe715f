// An output file that appears under its name only when it is complete: it is written under a
// temporary name beside it and renamed at Commit, and removed if the run fails before that.
// Without `force` an existing file is never replaced, not even one that appears meanwhile.
#pragma once

#include <cstdio>
#include <filesystem>

namespace vek::preview {

class OutputFile {
 public:
  // Throws ExitError (bad output) when the file exists and `force` is false, or when nothing can
  // be written beside it.
  OutputFile(std::filesystem::path path, bool force);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() { return stream_; }
  const std::filesystem::path& Path() const { return path_; }

  // Flushes and closes the temporary file and gives it its name. Throws ExitError on failure,
  // leaving nothing behind.
  void Commit();

 private:
  void Discard();

  std::filesystem::path path_;
  std::filesystem::path temporaryPath_;
  std::FILE* stream_ = nullptr;
  bool force_;
};

// Throws ExitError when `path` exists and `force` is false.
void RefuseToOverwrite(const std::filesystem::path& path, bool force);

}  // namespace vek::preview

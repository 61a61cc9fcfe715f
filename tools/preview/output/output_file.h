// An output file that appears under its name only when the run is complete: it is written under a
// staging name beside it (leftovers.h; never longer than a name may be, never a descriptor's
// number) and put in place by PublishTogether, or by Commit for a file of its own. Until then, a
// failure or a signal removes it, through its folder's descriptor, wherever the folder has gone.
// Without `force` an existing file is never replaced, not even one that appears meanwhile; with it,
// the file it replaces stays until every output is in place. A FIFO or a character device as the
// target (WrittenInPlace) is written directly instead: there is nothing to stage or replace.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/preview/output/signal_cleanup.h"
#include "tools/preview/output/staged_output.h"

namespace vek::preview {

class OutputFile final : public StagedOutput {
 public:
  // `path` names the target itself, not a link to it (the output plan resolves links). Throws
  // ExitError (bad output) when nothing can be written beside `path`.
  OutputFile(std::filesystem::path path, bool force);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() { return stream_; }
  const std::filesystem::path& Path() const { return path_; }

  // Claims room for `bytes` now, so that a full disk shows before the run rather than at its end.
  // Throws ExitError naming the cause.
  void Reserve(std::size_t bytes);

  // Seal, Publish and Keep for a file that is the only output: throws ExitError on failure,
  // leaving nothing behind.
  void Commit();

  void Seal() override;
  void Publish() override;
  void Unpublish() noexcept override;
  void Keep() noexcept override;

 private:
  enum class Placement { kStaged, kPlaced, kExchanged };

  void OpenStaged();
  void OpenInPlace();
  void CloseStream() noexcept;
  std::filesystem::path StagedPath() const;

  std::filesystem::path path_;
  int folder_ = -1;         // the folder of the staged file, open
  std::string stagedName_;  // in that folder
  std::optional<RemovedOnSignal> removedOnSignal_;
  std::FILE* stream_ = nullptr;
  bool force_;
  bool inPlace_ = false;
  Placement placement_ = Placement::kStaged;
  bool kept_ = false;
};

// The longest name the folder takes (NAME_MAX where it cannot say).
std::size_t NameMaxOf(const std::filesystem::path& folder);

}  // namespace vek::preview

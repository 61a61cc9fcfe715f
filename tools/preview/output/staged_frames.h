// A numbered frame sequence that appears only when the run is complete: the frames are written
// into a staging folder inside their folder and moved in together at the end, each one replacing
// (with `force`) an old frame of the same name, which is kept until every output is in place. A
// run that fails or is stopped leaves the folder as it found it: the old frames, and no folder
// it made. The staging folder is held open, so that it is emptied and removed even when its
// folder was moved meanwhile. Another run that makes the same missing folders at the same time
// shares them. Nothing here grows with the number of frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "tools/preview/base/frame_name.h"
#include "tools/preview/output/signal_cleanup.h"
#include "tools/preview/output/staged_output.h"

namespace vek::preview {

class StagedFrameFolder final : public StagedOutput {
 public:
  // Makes `folder` (and its missing parents) and the staging folder in it; `names` has no folder
  // part. Throws ExitError (bad output) when they cannot be made.
  StagedFrameFolder(std::filesystem::path folder, FrameNamePattern names, bool force);
  ~StagedFrameFolder() override;
  StagedFrameFolder(const StagedFrameFolder&) = delete;
  StagedFrameFolder& operator=(const StagedFrameFolder&) = delete;

  // Where frame `index` is written until it is put in place.
  std::filesystem::path StagingPathOf(std::int64_t index) const;
  // Frames 0 to count - 1 are written.
  void SetFrameCount(std::int64_t count) { frames_ = count; }

  void Seal() override {}
  void Publish() override;
  void Unpublish() noexcept override;
  void Keep() noexcept override;

 private:
  void MakeMissingFolders();
  void MakeStagingFolder();
  void RemoveMadeFolders() noexcept;
  std::filesystem::path TargetOf(std::int64_t index) const;
  std::filesystem::path AsidePath() const;

  std::filesystem::path folder_;
  FrameNamePattern names_;
  bool force_;
  std::filesystem::path innermostMade_;
  int foldersMade_ = 0;
  std::optional<RemovedOnSignal> madeOnSignal_;
  int folderDescriptor_ = -1;
  std::filesystem::path staging_;
  int stagingDescriptor_ = -1;
  std::optional<RemovedOnSignal> stagingOnSignal_;
  std::int64_t frames_ = 0;
  std::int64_t published_ = 0;
  bool kept_ = false;
};

}  // namespace vek::preview

#include "tools/preview/output/staged_frames.h"

#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/output/file_status.h"

namespace vek::preview {
namespace {

constexpr char kStagingPattern[] = ".vek-frames-XXXXXX";
// A name no frame can have (frame names hold a number), for swaps where the file system cannot
// exchange two names in one step.
constexpr char kAsideName[] = "~aside";

// Removes the files in a folder of this run's, then the folder; a folder found inside (which only
// someone else can have put there) stays, and so does the folder holding it.
void RemoveFilesAndFolder(const std::filesystem::path& folder) noexcept {
  std::error_code ignored;
  for (std::filesystem::directory_iterator entry(folder, ignored), end; !ignored && entry != end;
       entry.increment(ignored)) {
    unlink(entry->path().c_str());
  }
  rmdir(folder.c_str());
}

}  // namespace

StagedFrameFolder::StagedFrameFolder(std::filesystem::path folder, FrameNamePattern names, bool force)
    : folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)),
      names_(std::move(names)),
      force_(force) {
  const SignalsWait signalsWait;  // each folder registered as soon as it is made
  MakeMissingFolders();
  std::string pattern = (folder_ / kStagingPattern).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    const int error = errno;
    RemoveMadeFolders();
    throw ExitError(kExitBadInput, "cannot write into the folder " + DescribeSystemError(folder_.string(), error));
  }
  staging_ = pattern;
  stagingOnSignal_.emplace(staging_, Leftover::kFolderOfFiles);
}

StagedFrameFolder::~StagedFrameFolder() {
  if (kept_) {
    return;
  }
  Unpublish();
  stagingOnSignal_.reset();
  RemoveFilesAndFolder(staging_);
  RemoveMadeFolders();
}

void StagedFrameFolder::MakeMissingFolders() {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path level = folder_; !level.empty() && !Exists(level); level = level.parent_path()) {
    missing.push_back(level);
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (mkdir(level->c_str(), 0777) != 0) {
      const int error = errno;
      RemoveMadeFolders();
      throw ExitError(kExitBadInput, "cannot make the folder " + DescribeSystemError(level->string(), error));
    }
    innermostMade_ = *level;
    ++foldersMade_;
    madeOnSignal_.reset();
    madeOnSignal_.emplace(innermostMade_, Leftover::kEmptyFolders, foldersMade_);
  }
}

void StagedFrameFolder::RemoveMadeFolders() noexcept {
  madeOnSignal_.reset();
  std::filesystem::path level = innermostMade_;
  for (int i = 0; i < foldersMade_ && rmdir(level.c_str()) == 0; ++i) {
    level = level.parent_path();
  }
  foldersMade_ = 0;
}

std::filesystem::path StagedFrameFolder::StagingPathOf(std::int64_t index) const {
  return staging_ / names_.NameOf(index);
}

std::filesystem::path StagedFrameFolder::TargetOf(std::int64_t index) const { return folder_ / names_.NameOf(index); }

std::filesystem::path StagedFrameFolder::AsidePath() const { return staging_ / kAsideName; }

void StagedFrameFolder::Publish() {
  for (; published_ < frames_; ++published_) {
    const std::filesystem::path staged = StagingPathOf(published_);
    const std::filesystem::path target = TargetOf(published_);
    int error = 0;
    if (force_) {
      // An old frame trades places with the new one, and waits in the staging folder.
      error = IsFolder(target) ? EISDIR : ExchangeFiles(staged, target, AsidePath());
      if (error == ENOENT) {
        error = rename(staged.c_str(), target.c_str()) == 0 ? 0 : errno;
      }
    } else {
      error = MoveWithoutReplacing(staged, target);
    }
    if (error != 0) {
      Unpublish();
      if (error == EEXIST) {
        throw ExitError(kExitBadInput, "'" + target.string() + "' exists already; add --force to replace it");
      }
      throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(target.string(), error));
    }
  }
}

void StagedFrameFolder::Unpublish() noexcept {
  for (; published_ > 0; --published_) {
    const std::filesystem::path staged = StagingPathOf(published_ - 1);
    const std::filesystem::path target = TargetOf(published_ - 1);
    if (force_ && Exists(staged)) {
      ExchangeFiles(staged, target, AsidePath());  // the old frame back
    } else {
      rename(target.c_str(), staged.c_str());
    }
  }
}

void StagedFrameFolder::Keep() noexcept {
  kept_ = true;
  stagingOnSignal_.reset();
  madeOnSignal_.reset();
  RemoveFilesAndFolder(staging_);  // the frames that were replaced
}

}  // namespace vek::preview

/*
 * Builds a frame sequence that can be undone until the last moment. The constructor makes the
 * missing folders and a staging folder inside, each registered for removal should a signal end the
 * run. Publish moves the frames from staging to their targets, and published_ counts those in
 * place, so that Unpublish can walk back from exactly there. Keep makes the result final; a
 * destructor reached without it takes back the frames, then the staging folder, then the folders
 * made.
 */
#include "tools/preview/output/staged_frames.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/output/file_status.h"
#include "tools/preview/output/leftovers.h"

namespace vek::preview {
namespace {

// A name no frame can have (frame names hold a number), for swaps where the file system cannot
// exchange two names in one step.
constexpr char kAsideName[] = "~aside";

}  // namespace

StagedFrameFolder::StagedFrameFolder(std::filesystem::path folder, FrameNamePattern names, bool force)
    : folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)),
      names_(std::move(names)),
      force_(force) {
  const SignalsWait signalsWait;  // each folder registered as soon as it is made
  MakeMissingFolders();
  // The destructor does not run when a constructor throws, so the descriptor and the made folders
  // are dealt with here.
  try {
    MakeStagingFolder();
  } catch (...) {
    if (folderDescriptor_ >= 0) {
      close(folderDescriptor_);
    }
    RemoveMadeFolders();
    throw;
  }
}

StagedFrameFolder::~StagedFrameFolder() {
  if (!kept_) {
    // Published frames return to staging first, to be removed with it; the made folders come last,
    // since they are removed only while empty.
    Unpublish();
    stagingOnSignal_->RemoveNow();
    RemoveMadeFolders();
  }
  // The registration uses both descriptors, so it must be gone before they are closed.
  stagingOnSignal_.reset();
  close(stagingDescriptor_);
  close(folderDescriptor_);
}

void StagedFrameFolder::MakeMissingFolders() {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path level = folder_; !level.empty() && !Exists(level); level = level.parent_path()) {
    missing.push_back(level);
  }
  // The list runs from the innermost folder outward, so it is made in reverse: if only a exists,
  // a/b/c makes a/b, then a/b/c, and foldersMade_ ends at 2.
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (mkdir(level->c_str(), 0777) != 0) {
      const int error = errno;
      if (error == EEXIST && IsFolder(*level)) {
        // Another run made it meanwhile: the folders made so far are shared with that run now,
        // and stay, as a folder made by neither would.
        madeOnSignal_.reset();
        // Counting restarts below the shared folder: if the other run made a/b, making a/b/c next
        // registers one level, and a/b stays.
        foldersMade_ = 0;
        continue;
      }
      RemoveMadeFolders();
      throw ExitError(kExitBadInput, "cannot make the folder " + DescribeSystemError(level->string(), error));
    }
    innermostMade_ = *level;
    ++foldersMade_;
    madeOnSignal_.reset();
    madeOnSignal_.emplace(
        Leftover{.kind = Leftover::Kind::kEmptyFolders, .name = innermostMade_.string(), .levels = foldersMade_});
  }
}

void StagedFrameFolder::MakeStagingFolder() {
  const auto refuse = [this](int error) {
    throw ExitError(kExitBadInput, "cannot write into the folder " + DescribeSystemError(folder_.string(), error));
  };
  folderDescriptor_ = open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor_ < 0) {
    refuse(errno);
  }
  std::string pattern = (folder_ / StagingFolderName()).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    refuse(errno);
  }
  staging_ = pattern;
  const std::string name = staging_.filename().string();
  stagingDescriptor_ = openat(folderDescriptor_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (stagingDescriptor_ < 0) {
    const int error = errno;
    unlinkat(folderDescriptor_, name.c_str(), AT_REMOVEDIR);
    refuse(error);
  }
  stagingOnSignal_.emplace(Leftover{.kind = Leftover::Kind::kFolderOfFiles,
                                    .folder = folderDescriptor_,
                                    .contents = stagingDescriptor_,
                                    .name = name});
  HoldStaged(stagingDescriptor_);  // a file system without locks still has the process id in the name
}

void StagedFrameFolder::RemoveMadeFolders() noexcept {
  if (madeOnSignal_) {
    madeOnSignal_->RemoveNow();
  }
  madeOnSignal_.reset();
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
    if (force_ && IsOtherThanFile(target) && !IsFolder(target)) {
      Unpublish();
      throw ExitError(kExitBadInput, NotAFileMessage(target.string()));
    }
    if (force_) {
      // An old frame trades places with the new one, and waits in the staging folder.
      error = IsFolder(target) ? EISDIR : ExchangeFiles(staged, target, AsidePath());
      // No old frame to trade places with: a plain rename, which leaves nothing under the staged
      // name. Unpublish tells the two cases apart by that.
      if (error == ENOENT) {
        error = rename(staged.c_str(), target.c_str()) == 0 ? 0 : errno;
      }
    } else {
      error = MoveWithoutReplacing(staged, target);
    }
    if (error != 0) {
      // PublishTogether unpublishes only the outputs before the one that threw, so the frames
      // moved so far are taken back here.
      Unpublish();
      if (error == EEXIST) {
        throw ExitError(kExitBadInput, "'" + target.string() + "' exists already; add --force to replace it");
      }
      throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(target.string(), error));
    }
  }
}

void StagedFrameFolder::Unpublish() noexcept {
  // With published_ at 3, frames 2, 1 and 0 go back in that order; it ends at 0, so a second call
  // does nothing.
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
  // The made folders now hold finished output, so their registration is dropped without removing
  // them.
  madeOnSignal_.reset();
  stagingOnSignal_->RemoveNow();  // the frames that were replaced
}

}  // namespace vek::preview

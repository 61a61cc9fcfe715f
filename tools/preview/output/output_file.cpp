/*
 * Writes one output through a stdio stream and settles at the end whether it stays. The
 * constructor picks direct writing or a staged file; once the stream is written, Seal, Publish and
 * Keep follow in that order, and Unpublish takes Publish back. placement_ records which file lies
 * under the staging name, and Unpublish, Keep and the destructor act on it. removedOnSignal_ finds
 * the staged file through folder_, so that descriptor must stay open as long as the registration
 * lives.
 */
#include "tools/preview/output/output_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/output/file_status.h"
#include "tools/preview/output/leftovers.h"

namespace vek::preview {
namespace {

constexpr mode_t kNewFileMode = 0666;  // before the umask, as fopen creates files

// umask() cannot read the mask without setting one, so it is set to 0 and put back at once. With a
// mask of 022 a new file gets 0666 & ~0022 = 0644.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Errors saying that room cannot be claimed here, not that it is lacking; Reserve lets them pass.
bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::size_t NameMaxOf(const std::filesystem::path& folder) {
  // pathconf gives -1 both on failure and where there is no limit; both fall back to NAME_MAX.
  const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  return nameMax > 0 ? static_cast<std::size_t>(nameMax) : NAME_MAX;
}

OutputFile::OutputFile(std::filesystem::path path, bool force) : path_(std::move(path)), force_(force) {
  if (WrittenInPlace(path_)) {
    OpenInPlace();
  } else {
    OpenStaged();
  }
}

void OutputFile::OpenInPlace() {
  // folder_ stays -1, removedOnSignal_ empty and placement_ kStaged, so the destructor only closes
  // the stream and removes nothing.
  inPlace_ = true;
  // A FIFO waits here for its reader; a signal meanwhile ends the run as anywhere else.
  const int descriptor = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), errno));
  }
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    const int error = errno;
    close(descriptor);
    throw ExitError(kExitFailure, "cannot write " + DescribeSystemError(path_.string(), error));
  }
}

void OutputFile::OpenStaged() {
  const std::filesystem::path folder = FolderOf(path_);
  folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), errno));
  }
  std::string pattern = (folder / StagingFileName(path_.filename().string(), NameMaxOf(folder))).string();
  int descriptor = -1;
  {
    // Made and registered as one step, so that no signal between them leaves the file behind.
    const SignalsWait signalsWait;
    descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
      const int error = errno;
      // A constructor that throws gets no destructor call, so folder_ is closed by hand, here and
      // below.
      close(folder_);
      throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), error));
    }
    stagedName_ = std::filesystem::path(pattern).filename().string();
    removedOnSignal_.emplace(Leftover{.kind = Leftover::Kind::kFile, .folder = folder_, .name = stagedName_});
  }
  HoldStaged(descriptor);  // a file system without locks still has the process id in the name
  // mkstemp makes the file private; the finished file gets the permissions of any new file.
  fchmod(descriptor, kNewFileMode & ~CurrentUmask());
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    const int error = errno;
    close(descriptor);
    // Must come before folder_ is closed, since the removal goes through that descriptor.
    removedOnSignal_->RemoveNow();
    close(folder_);
    throw ExitError(kExitFailure, "cannot write " + DescribeSystemError(path_.string(), error));
  }
}

OutputFile::~OutputFile() {
  CloseStream();
  if (!kept_) {
    // Unpublish comes first: after an exchange the staging name holds the replaced file, which
    // RemoveNow would otherwise delete.
    Unpublish();
    if (removedOnSignal_) {
      removedOnSignal_->RemoveNow();
    }
  }
  // The signal handler takes the folder's descriptor number from the registration, so that ends
  // before the number is closed and can be reused.
  removedOnSignal_.reset();
  if (folder_ >= 0) {
    close(folder_);
  }
}

std::filesystem::path OutputFile::StagedPath() const { return FolderOf(path_) / stagedName_; }

void OutputFile::CloseStream() noexcept {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
}

void OutputFile::Reserve(std::size_t bytes) {
  if (inPlace_) {
    return;  // a device or FIFO has no room to claim
  }
  // posix_fallocate returns its error instead of setting errno.
  const int error = posix_fallocate(fileno(stream_), 0, static_cast<off_t>(bytes));
  if (error != 0 && !Unsupported(error)) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), error));
  }
}

void OutputFile::Commit() { PublishTogether({this}); }

void OutputFile::Seal() {
  if (stream_ == nullptr) {
    return;
  }
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  // Saved before fclose can change it; when both calls fail, the flush's error is the one
  // reported.
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (written && !closed) {
    error = errno;
  }
  if (!written || !closed) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), error));
  }
}

void OutputFile::Publish() {
  if (inPlace_) {
    return;
  }
  const std::filesystem::path staged = StagedPath();
  int error = 0;
  if (force_) {
    // Something other than a file that took the name meanwhile (a folder, a link, a device) stays.
    if (IsFolder(path_)) {
      throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), EISDIR));
    }
    if (IsOtherThanFile(path_)) {
      throw ExitError(kExitBadInput, NotAFileMessage(path_.string()));
    }
    error = ExchangeFiles(staged, path_, staged.string() + kAsideMark);
    if (error == 0) {
      placement_ = Placement::kExchanged;  // the replaced file is under the staging name now
      return;
    }
    // ENOENT here means no file has the name to swap with, so a plain rename is enough.
    if (error == ENOENT && rename(staged.c_str(), path_.c_str()) == 0) {
      placement_ = Placement::kPlaced;
      return;
    }
    // After ENOENT the rename has run and errno holds its failure; any other error is the
    // exchange's own.
    error = error == ENOENT ? errno : error;
  } else {
    error = MoveWithoutReplacing(staged, path_);
    if (error == 0) {
      placement_ = Placement::kPlaced;
      return;
    }
    if (error == EEXIST) {
      throw ExitError(kExitBadInput, "'" + path_.string() + "' exists already; add --force to replace it");
    }
  }
  throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), error));
}

// Moves the output back under the staging name, where removedOnSignal_ can still remove it, and
// after an exchange returns the replaced file to its own name. A second call finds kStaged and
// does nothing.
void OutputFile::Unpublish() noexcept {
  const std::filesystem::path staged = StagedPath();
  switch (placement_) {
    case Placement::kStaged:
      return;
    case Placement::kPlaced:
      rename(path_.c_str(), staged.c_str());
      break;
    case Placement::kExchanged:
      ExchangeFiles(staged, path_, staged.string() + kAsideMark);
      break;
  }
  placement_ = Placement::kStaged;
}

void OutputFile::Keep() noexcept {
  if (placement_ == Placement::kExchanged && removedOnSignal_) {
    removedOnSignal_->RemoveNow();  // the file it replaced
  }
  kept_ = true;
  // Ends the registration without unlinking anything, so the output stays.
  removedOnSignal_.reset();
}

}  // namespace vek::preview

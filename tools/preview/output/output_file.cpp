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

namespace vek::preview {
namespace {

constexpr mode_t kNewFileMode = 0666;  // before the umask, as fopen creates files
constexpr char kRandomPart[] = ".XXXXXX";
constexpr char kAsideMark[] = "~";  // the aside name is the temporary one with this after it

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

std::size_t NameMaxOf(const std::filesystem::path& folder) {
  const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  return nameMax > 0 ? static_cast<std::size_t>(nameMax) : NAME_MAX;
}

std::string TemporaryNameFor(const std::string& fileName, std::size_t nameMax) {
  // The dot, the random part and the aside mark around as much of the name as fits.
  const std::size_t added = 1 + (sizeof kRandomPart - 1) + (sizeof kAsideMark - 1);
  const std::size_t kept = nameMax > added ? std::min(fileName.size(), nameMax - added) : 0;
  std::string name = ".";
  name.append(fileName, 0, kept).append(kRandomPart);
  return name;
}

OutputFile::OutputFile(std::filesystem::path path, bool force) : path_(std::move(path)), force_(force) {
  const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
  const std::string pattern = (folder / TemporaryNameFor(path_.filename().string(), NameMaxOf(folder))).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = -1;
  {
    // Made and registered as one step, so that no signal between them leaves the file behind.
    const SignalsWait signalsWait;
    descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
      throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), errno));
    }
    temporaryPath_ = name.data();
    removedOnSignal_.emplace(temporaryPath_, Leftover::kFile);
  }
  // mkstemp makes the file private; the finished file gets the permissions of any new file.
  fchmod(descriptor, kNewFileMode & ~CurrentUmask());
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    const int error = errno;
    close(descriptor);
    unlink(temporaryPath_.c_str());
    throw ExitError(kExitFailure, "cannot write " + DescribeSystemError(path_.string(), error));
  }
}

OutputFile::~OutputFile() {
  CloseStream();
  if (!kept_) {
    Unpublish();
    unlink(temporaryPath_.c_str());
  }
}

void OutputFile::CloseStream() noexcept {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
}

void OutputFile::Reserve(std::size_t bytes) {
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
  int error = 0;
  if (force_) {
    struct stat existing {};
    if (stat(path_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
      throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), EISDIR));
    }
    error = ExchangeFiles(temporaryPath_, path_, temporaryPath_.string() + kAsideMark);
    if (error == 0) {
      placement_ = Placement::kExchanged;  // the replaced file is under the temporary name now
      return;
    }
    if (error == ENOENT && rename(temporaryPath_.c_str(), path_.c_str()) == 0) {
      placement_ = Placement::kPlaced;
      return;
    }
    error = error == ENOENT ? errno : error;
  } else {
    error = MoveWithoutReplacing(temporaryPath_, path_);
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

void OutputFile::Unpublish() noexcept {
  switch (placement_) {
    case Placement::kStaged:
      return;
    case Placement::kPlaced:
      rename(path_.c_str(), temporaryPath_.c_str());
      break;
    case Placement::kExchanged:
      ExchangeFiles(temporaryPath_, path_, temporaryPath_.string() + kAsideMark);
      break;
  }
  placement_ = Placement::kStaged;
}

void OutputFile::Keep() noexcept {
  if (placement_ == Placement::kExchanged) {
    unlink(temporaryPath_.c_str());  // the file it replaced
  }
  kept_ = true;
  removedOnSignal_.reset();
}

}  // namespace vek::preview

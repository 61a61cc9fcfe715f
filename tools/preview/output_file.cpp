#include "tools/preview/output_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tools/preview/errors.h"
#include "tools/preview/options.h"

namespace vek::preview {
namespace {

constexpr mode_t kNewFileMode = 0666;  // before the umask, as fopen creates files

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

std::string DescribeSystemError(const std::string& path, int errorNumber) {
  return "'" + path + "': " + std::strerror(errorNumber);
}

void RefuseToOverwrite(const std::filesystem::path& path, bool force) {
  std::error_code error;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    throw ExitError(kExitBadInput, "'" + path.string() + "' exists already; add --force to replace it");
  }
}

OutputFile::OutputFile(std::filesystem::path path, bool force) : path_(std::move(path)), force_(force) {
  RefuseToOverwrite(path_, force_);
  const std::filesystem::path directory = path_.has_parent_path() ? path_.parent_path() : ".";
  std::string pattern = (directory / ("." + path_.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), errno));
  }
  temporaryPath_ = name.data();
  // mkstemp makes the file private; the finished file gets the permissions of any new file.
  fchmod(descriptor, kNewFileMode & ~CurrentUmask());
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    const int error = errno;
    close(descriptor);
    Discard();
    throw ExitError(kExitFailure, "cannot write " + DescribeSystemError(path_.string(), error));
  }
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporaryPath_.empty()) {
    unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

void OutputFile::Commit() {
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (written && !closed) {
    error = errno;
  }
  if (!written || !closed) {
    Discard();
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), error));
  }
  // Without --force the name is taken with link, which fails rather than replace a file that
  // appeared while the export ran; rename would replace it.
  int result = force_ ? rename(temporaryPath_.c_str(), path_.c_str()) : link(temporaryPath_.c_str(), path_.c_str());
  error = errno;
  if (result != 0 && !force_ && (error == EPERM || error == EOPNOTSUPP)) {
    // A file system without hard links: check, then rename.
    RefuseToOverwrite(path_, force_);
    result = rename(temporaryPath_.c_str(), path_.c_str());
    error = errno;
    force_ = result == 0;  // renamed: no temporary name is left to remove
  }
  if (result != 0) {
    Discard();
    if (error == EEXIST) {
      throw ExitError(kExitBadInput, "'" + path_.string() + "' exists already; add --force to replace it");
    }
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(path_.string(), error));
  }
  if (force_) {
    temporaryPath_.clear();
  } else {
    Discard();  // the finished file keeps its new name; only the temporary one goes
  }
}

}  // namespace vek::preview

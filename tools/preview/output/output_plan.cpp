#include "tools/preview/output/output_plan.h"

#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/output/file_status.h"
#include "tools/preview/output/output_file.h"

namespace vek::preview {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

[[noreturn]] void Refuse(const std::string& target, int error) {
  throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(target, error));
}

[[noreturn]] void RefuseToReplace(const std::string& target) {
  throw ExitError(kExitBadInput, "'" + target + "' exists already; add --force to replace it");
}

// The folder must exist, be a folder, and take new names. A missing one is not made: a file's
// folder that is not there is more often a slip of the typing than a wish (a frame folder, which
// holds nothing but the run's frames, is made instead), and the message names it.
void CheckWritableFolder(const std::filesystem::path& folder, const std::string& target) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      throw ExitError(kExitBadInput, "cannot write '" + target + "': there is no folder '" + folder.string() +
                                         "' (make it first; only a folder of PNG frames is made when missing)");
    }
    Refuse(target, errno);
  }
  if (!S_ISDIR(status.st_mode)) {
    Refuse(target, ENOTDIR);
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    Refuse(target, errno);
  }
}

void CheckLength(const std::filesystem::path& folder, const std::filesystem::path& name, const std::string& target) {
  if (name.native().size() > NameMaxOf(folder) || target.size() >= PATH_MAX) {
    Refuse(target, ENAMETOOLONG);
  }
}

// The file a link leads to, through every link on the way (ELOOP past the system's limit of
// them): a run writes through links, staging beside the target, and keeps the links.
// A device or FIFO reached through links (/dev/stdout) keeps the name given, which the system
// resolves when it opens it, as it does links that name no file (/proc/self/fd/1 of a pipe).
std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
  constexpr int kMostLinks = 40;  // as the kernel follows in one path
  struct stat reached {};
  if (stat(path.c_str(), &reached) == 0 && !S_ISREG(reached.st_mode)) {
    return path;
  }
  std::filesystem::path resolved = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    if (lstat(resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return resolved;
    }
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(resolved, error);
    if (error) {
      Refuse(path.string(), error.value());
    }
    resolved = target.is_absolute() || !resolved.has_parent_path() ? target : resolved.parent_path() / target;
  }
  Refuse(path.string(), ELOOP);
}

// A FIFO or a character device is written in place, whatever --force says; a block device or a
// socket is not written at all.
void CheckInPlace(const std::filesystem::path& path, const std::string& target) {
  if (access(path.c_str(), W_OK) != 0) {
    Refuse(target, errno);
  }
}

// Returns the path the file is written to: `path` with its links resolved.
std::filesystem::path CheckFile(std::string_view option, const std::filesystem::path& given, bool force) {
  if (given.empty()) {
    throw ExitError(kExitBadInput, std::string(option) + ": an empty name names no file");
  }
  const std::filesystem::path path = ResolveLinks(given);
  const std::string target = path.string();
  const std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") {
    Refuse(target, EISDIR);
  }
  if (WrittenInPlace(path)) {
    CheckInPlace(path, target);
    return path;
  }
  const std::filesystem::path folder = FolderOf(path);
  CheckWritableFolder(folder, target);
  CheckLength(folder, name, target);
  if (IsFolder(path)) {
    Refuse(target, EISDIR);
  }
  if (IsOtherThanFile(path)) {
    throw ExitError(kExitBadInput, "cannot write '" + target + "': it is not a regular file, a FIFO or a character device");
  }
  if (!force && Exists(path)) {
    RefuseToReplace(target);
  }
  return path;
}

// Checked by its folder and pattern: the folders still to be made, the longest name, and the
// folder's entries against the pattern, never the frame names one by one.
void CheckFrames(const FrameFolder& frames, std::int64_t count, bool force) {
  const std::filesystem::path folder = frames.folder.empty() ? std::filesystem::path(".") : frames.folder;
  std::filesystem::path existing = folder;
  while (!Exists(existing)) {
    const std::filesystem::path parent = FolderOf(existing);
    CheckLength(parent, existing.filename(), existing.string());
    existing = parent;
  }
  CheckWritableFolder(existing, folder.string());
  const std::filesystem::path longest = frames.names.NameOf(count - 1);
  CheckLength(existing, longest, (folder / longest).string());
  if (existing != folder) {
    return;  // a new folder holds no frames yet
  }
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const auto index = frames.names.IndexOf(entry->path().filename().string());
    if (!index || *index >= count) {
      continue;
    }
    if (IsFolder(entry->path())) {
      Refuse(entry->path().string(), EISDIR);
    }
    if (force && IsOtherThanFile(entry->path())) {
      throw ExitError(kExitBadInput, NotAFileMessage(entry->path().string()));
    }
    if (!force) {
      RefuseToReplace(entry->path().string());
    }
  }
  if (error) {
    Refuse(folder.string(), error.value());
  }
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code errorA, errorB;
  const auto resolvedA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, errorA), errorA);
  const auto resolvedB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, errorB), errorB);
  if (!errorA && !errorB && resolvedA == resolvedB) {
    return true;
  }
  struct stat statusA {
  }, statusB{};
  return stat(a.c_str(), &statusA) == 0 && stat(b.c_str(), &statusB) == 0 && statusA.st_dev == statusB.st_dev &&
         statusA.st_ino == statusB.st_ino;
}

[[noreturn]] void RefuseClash(const std::string& settings) {
  throw ExitError(kExitBadInput,
                  "--save-settings '" + settings + "' is also an output of --out; give the settings file another name");
}

}  // namespace

OutputPlan PlanOutputs(const OutputRequest& request, const StandardStreams& streams) {
  OutputPlan plan;
  switch (request.kind) {
    case OutputKind::kGif:
    case OutputKind::kY4mFile:
      plan.file = CheckFile("--out", request.out, request.force);
      break;
    case OutputKind::kPngSequence: {
      auto split = FrameNamePattern::Parse(request.out)->SplitFolder();
      plan.frames = FrameFolder{split->first, split->second};
      CheckFrames(*plan.frames, request.frames, request.force);
      break;
    }
    case OutputKind::kY4mStdout:
      if (streams.outputClosed) {
        throw ExitError(kExitBadInput, "--out - writes to standard output, which is closed");
      }
      break;
    case OutputKind::kWindow:
      break;
  }
  if (request.saveSettings) {
    const std::filesystem::path settings = request.saveSettings->empty() ? std::filesystem::path()
                                                                         : ResolveLinks(*request.saveSettings);
    if (plan.file && SameFile(*plan.file, settings)) {
      RefuseClash(*request.saveSettings);
    }
    if (plan.frames) {
      const auto index = plan.frames->names.IndexOf(settings.filename().string());
      const std::filesystem::path folder = plan.frames->folder.empty() ? "." : plan.frames->folder;
      if (index && *index < request.frames && SameFile(FolderOf(settings), folder)) {
        RefuseClash(*request.saveSettings);
      }
    }
    plan.settings = CheckFile("--save-settings", settings, request.force);
  }
  return plan;
}

}  // namespace vek::preview

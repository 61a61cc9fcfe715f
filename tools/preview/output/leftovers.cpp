/*
 * Names the temporary files and folders of a run, and clears away those that killed runs left in a
 * folder. Each name carries the process id of its run, so a later run can read the id back and ask
 * whether that process still exists. A lock taken through HoldStaged is the second test: an entry
 * that is still locked is left alone.
 */
#include "tools/preview/output/leftovers.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

#include "tools/preview/base/program.h"
#include "tools/preview/output/signal_cleanup.h"

namespace vek::preview {
namespace {

constexpr std::string_view kFileMarker = ".vek-";
constexpr std::string_view kFolderPrefix = ".vek-frames-";
// OwnerOf checks only the length and the dash of this part, so any six characters may stand where
// the X's are.
constexpr std::string_view kRandomPart = "-XXXXXX";

std::string OwnMark() { return std::to_string(getpid()) + std::string(kRandomPart); }

// The process id in a staging name of either kind, or none when the name is not one.
std::optional<pid_t> OwnerOf(std::string_view name, bool& folder) {
  // Reads the name from its end, because the front holds a user's file name that may contain
  // digits or dashes itself. ".clip.gif.vek-4321-aB3dE9" loses "-aB3dE9", then yields 4321, and
  // ".clip.gif.vek-" is left to match.
  if (name.size() <= kRandomPart.size() || name[name.size() - kRandomPart.size()] != '-') {
    return std::nullopt;
  }
  std::string_view rest = name.substr(0, name.size() - kRandomPart.size());
  std::size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[rest.size() - 1 - digits])) != 0) {
    ++digits;
  }
  // Nine digits stay below 2^31, so neither stol nor the cast to pid_t can overflow.
  constexpr std::size_t kMostDigits = 9;  // more than any process id
  if (digits == 0 || digits > kMostDigits) {
    return std::nullopt;
  }
  const auto pid = static_cast<pid_t>(std::stol(std::string(rest.substr(rest.size() - digits))));
  rest.remove_suffix(digits);
  folder = rest == kFolderPrefix;
  if (folder || (rest.size() > kFileMarker.size() && rest.front() == '.' && rest.ends_with(kFileMarker))) {
    return pid;
  }
  return std::nullopt;
}

// Signal 0 sends nothing and only tests for the process. A failure other than ESRCH, such as EPERM
// for another user's process, counts as alive; zero and negative ids would address process groups.
bool Dead(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

void Tell(const std::filesystem::path& path, const char* what) {
  std::fprintf(stderr, "%s: '%s' %s\n", kProgramName, path.c_str(), what);
}

}  // namespace

std::string StagingFileName(const std::string& fileName, std::size_t nameMax) {
  const std::string mark = OwnMark();
  // The dot, the marker, the process id, the random part and the aside mark around as much of the
  // name as fits.
  const std::size_t added = 1 + kFileMarker.size() + mark.size() + (sizeof kAsideMark - 1);
  const std::size_t kept = nameMax > added ? std::min(fileName.size(), nameMax - added) : 0;
  std::string name = ".";
  name.append(fileName, 0, kept).append(kFileMarker).append(mark);
  return name;
}

std::string StagingFolderName() { return std::string(kFolderPrefix) + OwnMark(); }

// Does not wait: returns 0 when the lock was taken, else the errno. The system drops the lock when
// the last descriptor of that open file closes, so a killed run cannot keep it.
int HoldStaged(int descriptor) { return flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

void RemoveLeftoversOfKilledRuns(const std::filesystem::path& folder) {
  const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor < 0) {
    return;
  }
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const bool aside = name.ends_with(kAsideMark);
    bool isFolder = false;
    const auto owner = OwnerOf(aside ? std::string_view(name).substr(0, name.size() - 1) : name, isFolder);
    if (!owner || !Dead(*owner)) {
      continue;  // not a staging name, or its run may still live
    }
    // An entry set aside is reported and kept, since it may be the last copy of a user's file.
    if (aside) {
      Tell(entry->path(), "was left by a run that was killed while it put a file in place; it may hold the file "
                          "that was replaced: look at it, then remove it");
      continue;
    }
    // Opening relative to the folder's descriptor keeps to the folder that was opened. O_NOFOLLOW
    // refuses a link, and O_NONBLOCK keeps a FIFO from stalling the sweep.
    const int descriptor = openat(folderDescriptor, name.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || (isFolder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode)) ||
        HoldStaged(descriptor) != 0) {
      if (descriptor >= 0) {
        close(descriptor);
      }
      continue;  // not what a run stages, or held by a live run
    }
    RemovedOnSignal(Leftover{.kind = isFolder ? Leftover::Kind::kFolderOfFiles : Leftover::Kind::kFile,
                             .folder = folderDescriptor,
                             .contents = descriptor,
                             .name = name})
        .RemoveNow();
    // Closing releases the lock, so it comes after the removal; until then another run sweeping
    // the same folder skips this entry.
    close(descriptor);
    Tell(entry->path(), "was left by a run that was killed; removed");
  }
  close(folderDescriptor);
}

}  // namespace vek::preview

/*
 * Carries a run's outputs through their last steps: all are sealed, then published in turn, and
 * kept only once every one is in place. The two move functions try renameat2 first and turn to
 * plainer calls only when its error means the flag is not supported. Other errors go straight back
 * to the caller.
 */
#include "tools/preview/output/staged_output.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "tools/preview/output/signal_cleanup.h"

namespace vek::preview {
namespace {

bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

void PublishTogether(std::initializer_list<StagedOutput*> outputs) {
  const SignalsWait signalsWait;
  std::vector<StagedOutput*> present;
  for (StagedOutput* output : outputs) {
    if (output != nullptr) {
      output->Seal();
      present.push_back(output);
    }
  }
  // Leaves out the output that threw, which has changed nothing: if the third of three fails, this
  // is 2, and outputs 1 and 0 are unpublished.
  std::size_t published = 0;
  try {
    for (; published < present.size(); ++published) {
      present[published]->Publish();
    }
  } catch (...) {
    while (published > 0) {
      present[--published]->Unpublish();
    }
    throw;
  }
  for (StagedOutput* output : present) {
    output->Keep();
  }
}

int ExchangeFiles(const std::filesystem::path& a, const std::filesystem::path& b, const std::filesystem::path& aside) {
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
    return 0;
  }
  if (!Unsupported(errno)) {
    return errno;
  }
  // b moves first, so a missing b gives ENOENT with nothing changed.
  if (rename(b.c_str(), aside.c_str()) != 0) {
    return errno;
  }
  if (rename(a.c_str(), b.c_str()) != 0) {
    const int error = errno;
    rename(aside.c_str(), b.c_str());
    return error;
  }
  return rename(aside.c_str(), a.c_str()) == 0 ? 0 : errno;
}

int MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (!Unsupported(errno)) {
    return errno;
  }
  // A second name that fails when taken, then the first removed.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && !Unsupported(errno)) {
    return errno;
  }
  // A file system without hard links: check, then move.
  struct stat existing {};
  // lstat does not follow links, so a dangling symbolic link counts as existing too.
  if (lstat(to.c_str(), &existing) == 0) {
    return EEXIST;
  }
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace vek::preview

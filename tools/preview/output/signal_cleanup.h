// The signals that end a process by default and can be caught (HUP, INT, QUIT, PIPE, ALRM, TERM,
// USR1, USR2): each removes the unfinished files and folders of this run and ends the process with
// 128 + the signal at once, even while a read or write is blocked (a FIFO without a writer, a
// stalled pipe). The removal runs in the handler itself, from paths registered here beforehand,
// with system calls that are safe in a handler, so no blocked call has to return first.
#pragma once

#include <filesystem>

namespace vek::preview {

// Installs the handlers. Call it before the first file is made. With `pipeEndsRun` false, SIGPIPE
// is ignored instead: a reader of standard output that leaves shows as a failed write, which the
// run reports as such.
void EndRunOnSignals(bool pipeEndsRun);

enum class Leftover {
  kFile,           // removed
  kFolderOfFiles,  // the files in it removed, then the folder
  kEmptyFolders,   // removed while empty, then its parents, as many levels as were made
};

// Registers `path` for removal if a signal ends the run, for as long as the object lives (its
// owner removes or keeps the path itself). Throws ExitError when the path is longer than a system
// call takes. Safe to use from any thread.
class RemovedOnSignal {
 public:
  RemovedOnSignal(const std::filesystem::path& path, Leftover kind, int levels = 1);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_;
};

// While one lives, a signal waits, so that putting finished outputs in place is never cut in
// half. When the last one goes, a signal that came meanwhile ends the run (128 + the signal);
// what was put in place by then stays.
class SignalsWait {
 public:
  SignalsWait();
  ~SignalsWait();
  SignalsWait(const SignalsWait&) = delete;
  SignalsWait& operator=(const SignalsWait&) = delete;
};

}  // namespace vek::preview

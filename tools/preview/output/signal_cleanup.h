// The signals that end a process by default and can be caught (HUP, INT, QUIT, PIPE, ALRM, TERM,
// USR1, USR2, XFSZ, XCPU, VTALRM, PROF, IO, PWR, STKFLT): the first one removes the unfinished files and
// folders of this run and ends the process with 128 + that signal at once, even while a read or
// write is blocked (a FIFO without a writer, a stalled pipe); every later one is absorbed. The
// removal runs in the handler itself (or in the thread that lets a waiting signal through), with
// the caught signals blocked there, from places registered here beforehand: folders open by
// descriptor, so that a folder moved meanwhile is still cleaned, and only system calls that are
// safe in a handler, so no blocked call has to return first.
#pragma once

#include <filesystem>
#include <string>

namespace vek::preview {

// Installs the handlers. Call it before the first file is made. A signal that the run was started
// ignoring (nohup, a shell's background command, trap '') stays ignored. With `pipeEndsRun`
// false, SIGPIPE is ignored instead: a reader of standard output that leaves shows as a failed
// write, which the run reports as such.
void EndRunOnSignals(bool pipeEndsRun);

// A line is open on standard error (a progress bar drawn in place): a signal's message then starts
// on a line of its own, as it does after the "^C" a terminal echoes.
void SetStandardErrorLineOpen(bool open);

// What a run may leave behind, and where.
struct Leftover {
  enum class Kind {
    kFile,           // `name` in the folder `folder`: removed
    kFolderOfFiles,  // `name` in `folder`, open as `contents`: its files removed, then the folder
    kEmptyFolders,   // the folder `name` (a path) removed while empty, then its parents, `levels` in all
  };
  Kind kind = Kind::kFile;
  int folder = -1;    // a descriptor of the folder that holds `name` (kFile, kFolderOfFiles)
  int contents = -1;  // kFolderOfFiles: a descriptor of the folder itself, to list it
  std::string name;
  int levels = 1;  // kEmptyFolders
};

// Registers a leftover for removal if a signal ends the run, for as long as the object lives or
// until RemoveNow. The descriptors stay the owner's and must stay open meanwhile. Throws ExitError
// when the name is longer than a system call takes. Safe to use from any thread.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const Leftover& leftover);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  // Removes the leftover now, as a signal would, and forgets it: the one way a run removes what
  // it made, so that a run that fails and one that is stopped leave the same.
  void RemoveNow() noexcept;

 private:
  int slot_;
};

// While one lives, a signal waits, so that putting finished outputs in place is never cut in
// half. When the last one goes, a signal that came meanwhile ends the run (128 + the signal);
// what was put in place by then stays. Once a signal is ending the run, a thread that makes one
// waits for the end instead.
class SignalsWait {
 public:
  SignalsWait();
  ~SignalsWait();
  SignalsWait(const SignalsWait&) = delete;
  SignalsWait& operator=(const SignalsWait&) = delete;
};

}  // namespace vek::preview

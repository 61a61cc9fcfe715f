#include "tools/preview/output/signal_cleanup.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/base/program.h"

namespace vek::preview {
namespace {

struct CaughtSignal {
  int number;
  const char* name;
};

constexpr CaughtSignal kCaughtSignals[] = {
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},       {SIGQUIT, "SIGQUIT"}, {SIGPIPE, "SIGPIPE"},
    {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"},     {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
    {SIGXFSZ, "SIGXFSZ"}, {SIGXCPU, "SIGXCPU"},     {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},
    {SIGIO, "SIGIO"},     {SIGPWR, "SIGPWR"},         {SIGSTKFLT, "SIGSTKFLT"},
};

// A run makes a handful of temporary names at a time (the outputs, their folders), never one per
// frame.
constexpr std::size_t kSlotCount = 32;
// Files can appear in a staging folder while the handler empties it (an encoder thread still
// writing); it lists the folder again until a pass finds nothing, at most this often.
constexpr int kEmptyingPasses = 8;
constexpr std::size_t kDirectoryBufferBytes = 8192;
// Where getdents64 puts the record length and the name in each record.
constexpr std::size_t kRecordLengthOffset = 16;
constexpr std::size_t kRecordNameOffset = 19;
// How long the closing message may wait for standard error (a stalled pipe must not hold the end).
constexpr int kMessageWaitMilliseconds = 200;

struct Slot {
  std::atomic<bool> used{false};
  Leftover::Kind kind = Leftover::Kind::kFile;
  int folder = -1;
  int contents = -1;
  int levels = 0;
  std::array<char, PATH_MAX> name{};
};

std::array<Slot, kSlotCount> slots;
std::atomic_flag slotsLocked = ATOMIC_FLAG_INIT;
std::atomic<bool> standardErrorLineOpen{false};
bool standardErrorIsTerminal = false;  // set before the handlers are installed

// The run's signal state in one word, so that every decision about it is one atomic step: how many
// SignalsWait live, the first signal caught (0: none yet), and whether the run is ending (the
// leftovers are being removed, by exactly one thread).
constexpr std::uint32_t kHoldsMask = 0xFFFF;
constexpr int kSignalShift = 16;
constexpr std::uint32_t kSignalMask = 0xFF;
constexpr std::uint32_t kEnding = std::uint32_t{1} << 24;
std::atomic<std::uint32_t> runState{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the handler changes the state");

std::uint32_t HoldsOf(std::uint32_t state) { return state & kHoldsMask; }
int SignalOf(std::uint32_t state) { return static_cast<int>((state >> kSignalShift) & kSignalMask); }
std::uint32_t WithSignal(std::uint32_t state, int signal) {
  return state | (static_cast<std::uint32_t>(signal) & kSignalMask) << kSignalShift;
}

sigset_t CaughtSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const CaughtSignal& caught : kCaughtSignals) {
    sigaddset(&set, caught.number);
  }
  return set;
}

void BlockCaughtSignals() {
  const sigset_t caught = CaughtSet();
  pthread_sigmask(SIG_BLOCK, &caught, nullptr);
}

// Another thread is removing the leftovers and ends the process; this one must neither go on nor
// take a signal meanwhile.
[[noreturn]] void WaitForTheEnd() {
  BlockCaughtSignals();
  for (;;) {
    pause();
  }
}

void LockSlots() {
  while (slotsLocked.test_and_set(std::memory_order_acquire)) {
  }
}

void UnlockSlots() { slotsLocked.clear(std::memory_order_release); }

// The slots are changed with the caught signals blocked in the changing thread, so that its own
// handler can never wait for the lock it holds; a handler on another thread waits briefly.
class SlotsChange {
 public:
  SlotsChange() {
    const sigset_t caught = CaughtSet();
    pthread_sigmask(SIG_BLOCK, &caught, &previous_);
    LockSlots();
  }
  ~SlotsChange() {
    UnlockSlots();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SlotsChange(const SlotsChange&) = delete;
  SlotsChange& operator=(const SlotsChange&) = delete;

 private:
  sigset_t previous_;
};

void WriteText(const char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0) {
    pollfd ready{STDERR_FILENO, POLLOUT, 0};
    if (poll(&ready, 1, kMessageWaitMilliseconds) != 1 || (ready.revents & POLLOUT) == 0) {
      return;
    }
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) {
      return;
    }
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

const char* NameOf(int signal) {
  for (const CaughtSignal& caught : kCaughtSignals) {
    if (caught.number == signal) {
      return caught.name;
    }
  }
  return "a signal";
}

// Removes every file in the folder open as `folder`, wherever the folder is now. Calls made with
// the slots locked only, since the buffer is shared.
void RemoveFilesIn(int folder) {
  alignas(8) static char records[kDirectoryBufferBytes];
  for (int pass = 0; pass < kEmptyingPasses; ++pass) {
    bool removedAny = false;
    lseek(folder, 0, SEEK_SET);
    for (;;) {
      const long got = syscall(SYS_getdents64, folder, records, sizeof records);
      if (got <= 0) {
        break;
      }
      for (long at = 0; at < got;) {
        unsigned short recordLength = 0;
        std::memcpy(&recordLength, records + at + kRecordLengthOffset, sizeof recordLength);
        const char* name = records + at + kRecordNameOffset;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && unlinkat(folder, name, 0) == 0) {
          removedAny = true;
        }
        at += recordLength;
      }
    }
    if (!removedAny) {
      break;
    }
  }
}

void RemoveEmptyFolders(const char* innermost, int levels) {
  std::array<char, PATH_MAX> path{};
  std::memcpy(path.data(), innermost, path.size());
  for (int level = 0; level < levels; ++level) {
    if (rmdir(path.data()) != 0) {
      return;
    }
    char* slash = std::strrchr(path.data(), '/');
    if (slash == nullptr) {
      return;
    }
    *slash = '\0';
  }
}

// Only calls that are safe in a signal handler.
void Remove(const Slot& slot) {
  switch (slot.kind) {
    case Leftover::Kind::kFile:
      unlinkat(slot.folder, slot.name.data(), 0);
      break;
    case Leftover::Kind::kFolderOfFiles:
      RemoveFilesIn(slot.contents);
      unlinkat(slot.folder, slot.name.data(), AT_REMOVEDIR);
      break;
    case Leftover::Kind::kEmptyFolders:
      RemoveEmptyFolders(slot.name.data(), slot.levels);
      break;
  }
}

// Files first, then the folders that held them, whatever order they were registered in. Runs in
// one thread only (the one that set kEnding), which blocked the caught signals before it set it
// (a handler has them blocked already), so no later signal can land on it.
[[noreturn]] void RemoveLeftoversAndExit(int signal) {
  LockSlots();
  bool removedAny = false;
  for (const Leftover::Kind kind : {Leftover::Kind::kFile, Leftover::Kind::kFolderOfFiles,
                                    Leftover::Kind::kEmptyFolders}) {
    for (const Slot& slot : slots) {
      if (slot.used.load(std::memory_order_acquire) && slot.kind == kind) {
        removedAny = true;
        Remove(slot);
      }
    }
  }
  // Below a progress bar, or after the "^C" a terminal echoes for the keys that send INT and QUIT.
  const bool keyEchoed = standardErrorIsTerminal && (signal == SIGINT || signal == SIGQUIT);
  if (standardErrorLineOpen.load() || keyEchoed) {
    WriteText("\n");
  }
  WriteText(kProgramName);
  WriteText(": stopped by ");
  WriteText(NameOf(signal));
  WriteText(removedAny ? "; unfinished files were removed\n" : "\n");
  // The system call itself rather than _exit, which a sanitizer build wraps in a leak check that
  // takes the allocator's locks, which the thread this signal stopped may hold.
  syscall(SYS_exit_group, kExitSignalBase + signal);
  for (;;) {
    pause();  // never reached
  }
}

// The first signal is recorded and, unless a SignalsWait lives, ends the run here; a later one,
// or one while the run is ending, is absorbed.
extern "C" void EndRun(int signal) {
  std::uint32_t state = runState.load();
  std::uint32_t next = 0;
  do {
    if ((state & kEnding) != 0) {
      WaitForTheEnd();
    }
    next = SignalOf(state) == 0 ? WithSignal(state, signal) : state;
    if (HoldsOf(state) == 0) {
      next |= kEnding;
    }
  } while (!runState.compare_exchange_weak(state, next));
  if ((next & kEnding) != 0) {
    RemoveLeftoversAndExit(SignalOf(next));
  }
}

}  // namespace

void EndRunOnSignals(bool pipeEndsRun) {
  standardErrorIsTerminal = isatty(STDERR_FILENO) != 0;
  struct sigaction action {};
  action.sa_handler = EndRun;
  action.sa_mask = CaughtSet();
  // A signal that waits for the outputs to be put in place must not fail the calls it lands in.
  action.sa_flags = SA_RESTART;
  for (const CaughtSignal& caught : kCaughtSignals) {
    // A signal the run was started ignoring stays ignored, as its starter asked (nohup for HUP;
    // an ignored XFSZ makes a write past the file size limit fail as EFBIG, which the run reports).
    struct sigaction inherited {};
    if (sigaction(caught.number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(caught.number, &action, nullptr);
  }
  if (!pipeEndsRun) {
    std::signal(SIGPIPE, SIG_IGN);
  }
}

void SetStandardErrorLineOpen(bool open) { standardErrorLineOpen.store(open); }

RemovedOnSignal::RemovedOnSignal(const Leftover& leftover) : slot_(-1) {
  if (leftover.name.size() >= PATH_MAX) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(leftover.name, ENAMETOOLONG));
  }
  const SlotsChange change;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& slot = slots[i];
    if (slot.used.load(std::memory_order_relaxed)) {
      continue;
    }
    slot.kind = leftover.kind;
    slot.folder = leftover.folder;
    slot.contents = leftover.contents;
    slot.levels = leftover.levels;
    std::memcpy(slot.name.data(), leftover.name.c_str(), leftover.name.size() + 1);
    slot.used.store(true, std::memory_order_release);
    slot_ = static_cast<int>(i);
    return;
  }
  throw ExitError(kExitFailure, "too many unfinished outputs at once");
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot_ >= 0) {
    const SlotsChange change;
    slots[static_cast<std::size_t>(slot_)].used.store(false, std::memory_order_release);
  }
}

void RemovedOnSignal::RemoveNow() noexcept {
  if (slot_ < 0) {
    return;
  }
  const SlotsChange change;
  Slot& slot = slots[static_cast<std::size_t>(slot_)];
  Remove(slot);
  slot.used.store(false, std::memory_order_release);
  slot_ = -1;
}

SignalsWait::SignalsWait() {
  std::uint32_t state = runState.load();
  do {
    if ((state & kEnding) != 0) {
      WaitForTheEnd();
    }
  } while (!runState.compare_exchange_weak(state, state + 1));
}

SignalsWait::~SignalsWait() {
  // Blocked before the step that may make this thread the one that ends the run: a signal landing
  // between that step and the removal would find the run ending and wait forever, here.
  const sigset_t caught = CaughtSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &caught, &previous);
  std::uint32_t state = runState.load();
  std::uint32_t next = 0;
  do {
    next = state - 1;
    if (HoldsOf(next) == 0 && SignalOf(next) != 0) {
      next |= kEnding;
    }
  } while (!runState.compare_exchange_weak(state, next));
  if ((next & kEnding) != 0) {
    RemoveLeftoversAndExit(SignalOf(next));
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace vek::preview

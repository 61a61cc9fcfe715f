#include "tools/preview/output/signal_cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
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
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGPIPE, "SIGPIPE"},
    {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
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

struct Slot {
  std::atomic<bool> used{false};
  Leftover kind = Leftover::kFile;
  int levels = 0;
  std::array<char, PATH_MAX> path{};
};

std::array<Slot, kSlotCount> slots;
std::atomic_flag slotsLocked = ATOMIC_FLAG_INIT;
std::atomic<int> caughtSignal{0};
std::atomic<int> waitingHolds{0};

sigset_t CaughtSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const CaughtSignal& caught : kCaughtSignals) {
    sigaddset(&set, caught.number);
  }
  return set;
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

void RemoveFilesIn(const char* folder) {
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return;
  }
  alignas(8) static char records[kDirectoryBufferBytes];
  for (int pass = 0; pass < kEmptyingPasses; ++pass) {
    bool removedAny = false;
    lseek(descriptor, 0, SEEK_SET);
    for (;;) {
      const long got = syscall(SYS_getdents64, descriptor, records, sizeof records);
      if (got <= 0) {
        break;
      }
      for (long at = 0; at < got;) {
        unsigned short recordLength = 0;
        std::memcpy(&recordLength, records + at + kRecordLengthOffset, sizeof recordLength);
        const char* name = records + at + kRecordNameOffset;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && unlinkat(descriptor, name, 0) == 0) {
          removedAny = true;
        }
        at += recordLength;
      }
    }
    if (!removedAny) {
      break;
    }
  }
  close(descriptor);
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

// Only calls that are safe in a signal handler. Files first, then the folders that held them,
// whatever order they were registered in.
[[noreturn]] void RemoveLeftoversAndExit(int signal) {
  LockSlots();
  bool removedAny = false;
  for (const Leftover kind : {Leftover::kFile, Leftover::kFolderOfFiles, Leftover::kEmptyFolders}) {
    for (Slot& slot : slots) {
      if (!slot.used.load(std::memory_order_acquire) || slot.kind != kind) {
        continue;
      }
      removedAny = true;
      switch (kind) {
        case Leftover::kFile:
          unlink(slot.path.data());
          break;
        case Leftover::kFolderOfFiles:
          RemoveFilesIn(slot.path.data());
          rmdir(slot.path.data());
          break;
        case Leftover::kEmptyFolders:
          RemoveEmptyFolders(slot.path.data(), slot.levels);
          break;
      }
    }
  }
  WriteText(kProgramName);
  WriteText(": stopped by ");
  WriteText(NameOf(signal));
  WriteText(removedAny ? "; unfinished files were removed\n" : "\n");
  _exit(kExitSignalBase + signal);
}

extern "C" void EndRun(int signal) {
  int none = 0;
  if (!caughtSignal.compare_exchange_strong(none, signal)) {
    if (waitingHolds.load() > 0) {
      return;  // the first one is answered when the outputs are in place
    }
    for (;;) {
      pause();  // the first signal's handler ends the process
    }
  }
  if (waitingHolds.load() > 0) {
    return;
  }
  RemoveLeftoversAndExit(signal);
}

}  // namespace

void EndRunOnSignals(bool pipeEndsRun) {
  struct sigaction action {};
  action.sa_handler = EndRun;
  action.sa_mask = CaughtSet();
  // A signal that waits for the outputs to be put in place must not fail the calls it lands in.
  action.sa_flags = SA_RESTART;
  for (const CaughtSignal& caught : kCaughtSignals) {
    sigaction(caught.number, &action, nullptr);
  }
  if (!pipeEndsRun) {
    std::signal(SIGPIPE, SIG_IGN);
  }
}

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path, Leftover kind, int levels) : slot_(-1) {
  const std::string& text = path.native();
  if (text.size() >= PATH_MAX) {
    throw ExitError(kExitBadInput, "cannot write " + DescribeSystemError(text, ENAMETOOLONG));
  }
  const SlotsChange change;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& slot = slots[i];
    if (slot.used.load(std::memory_order_relaxed)) {
      continue;
    }
    slot.kind = kind;
    slot.levels = levels;
    std::memcpy(slot.path.data(), text.c_str(), text.size() + 1);
    slot.used.store(true, std::memory_order_release);
    slot_ = static_cast<int>(i);
    return;
  }
  throw ExitError(kExitFailure, "too many unfinished outputs at once");
}

RemovedOnSignal::~RemovedOnSignal() {
  const SlotsChange change;
  slots[static_cast<std::size_t>(slot_)].used.store(false, std::memory_order_release);
}

SignalsWait::SignalsWait() { waitingHolds.fetch_add(1); }

SignalsWait::~SignalsWait() {
  if (waitingHolds.fetch_sub(1) == 1) {
    if (const int signal = caughtSignal.load(); signal != 0) {
      RemoveLeftoversAndExit(signal);
    }
  }
}

}  // namespace vek::preview

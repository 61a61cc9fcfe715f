/*
 * Starts a child process, collects its output and exit status, and provides the scratch folders
 * and file helpers that go with such runs. Both the direct run and the shell run go through Spawn,
 * which wires the child's streams to pipes or a pseudo-terminal, starts it, reads until each
 * stream ends, and only then waits for it. Failures to set up or start the child are thrown as
 * exceptions, while the child's own failure is just a status in the result.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace vek::preview::testing {
namespace {

// The shell's convention: a child killed by SIGPIPE, signal 13, reports 141.
constexpr int kSignalStatusBase = 128;
constexpr unsigned short kTerminalRows = 24;
// What the tool reads of the environment for a width; the tests set widths themselves.
constexpr std::string_view kWidthVariables[] = {"COLUMNS=", "LINES="};

// This process's environment without the width variables, for the child.
std::vector<char*> ChildEnvironment() {
  // The pointers are borrowed from environ, not copied, so the list is good only while this
  // process leaves its environment alone.
  std::vector<char*> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry = *variable;
    if (std::none_of(std::begin(kWidthVariables), std::end(kWidthVariables),
                     [entry](std::string_view name) { return entry.starts_with(name); })) {
      variables.push_back(*variable);
    }
  }
  variables.push_back(nullptr);
  return variables;
}

// waitpid is called without options, so it reports only children that have ended; one that did not
// exit was killed by a signal.
int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    return WEXITSTATUS(waitStatus);
  }
  return kSignalStatusBase + WTERMSIG(waitStatus);
}

// Reads every open descriptor until all reach their end, so that no pipe fills up.
void Drain(std::vector<std::pair<int, std::string*>> sources) {
  std::array<char, 65536> buffer{};
  while (!sources.empty()) {
    std::vector<pollfd> polls;
    for (const auto& source : sources) {
      polls.push_back({source.first, POLLIN, 0});
    }
    if (poll(polls.data(), polls.size(), -1) < 0) {
      throw std::runtime_error("poll failed");
    }
    // Walks backwards so that erasing a finished source leaves the lower indexes of polls and
    // sources still matching.
    for (std::size_t i = polls.size(); i-- > 0;) {
      // A hang-up sets revents even though only POLLIN was asked for, so a closed stream also
      // reaches the read below and is removed.
      if (polls[i].revents == 0) {
        continue;
      }
      const ssize_t got = read(polls[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sources[i].second->append(buffer.data(), static_cast<std::size_t>(got));
      } else {
        close(polls[i].fd);  // end of the stream, or the terminal closed (EIO)
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}

ToolResult Spawn(const std::vector<std::string>& argv, const std::filesystem::path& directory, Terminal terminal,
                 int columns) {
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  int terminalMain = -1;
  int terminalSide = -1;
  winsize size{};
  size.ws_row = kTerminalRows;
  size.ws_col = static_cast<unsigned short>(columns);
  if (terminal != Terminal::kNone && openpty(&terminalMain, &terminalSide, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, terminal == Terminal::kStandardOutput ? terminalSide : outPipe[1],
                                   STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, terminal == Terminal::kStandardError ? terminalSide : errPipe[1],
                                   STDERR_FILENO);
  // Runs in the child after the dup2 actions, which have already put the chosen ends on the
  // standard streams. The comparison skips the -1 of an unopened terminal and never closes a
  // standard stream. A child that kept the read end of its own output pipe would not notice its
  // reader leaving.
  for (const int descriptor : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], terminalMain, terminalSide}) {
    if (descriptor > STDERR_FILENO) {
      posix_spawn_file_actions_addclose(&actions, descriptor);
    }
  }
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> args;
  for (const std::string& argument : argv) {
    args.push_back(const_cast<char*>(argument.c_str()));
  }
  args.push_back(nullptr);
  pid_t child = 0;
  std::vector<char*> environment = ChildEnvironment();
  const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copies of the write ends, or Drain would wait forever for an end of
  // stream that cannot come while one is open.
  close(outPipe[1]);
  close(errPipe[1]);
  if (terminalSide >= 0) {
    close(terminalSide);
  }
  // posix_spawn returns an error number instead of setting -1, so anything but zero is a failure.
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + argv[0]);
  }
  ToolResult result;
  std::string terminalText;
  std::vector<std::pair<int, std::string*>> sources = {{outPipe[0], &result.out}, {errPipe[0], &result.err}};
  if (terminalMain >= 0) {
    sources.emplace_back(terminalMain, &terminalText);
  }
  // Draining comes before waiting: a child with more output than a pipe holds would block in its
  // write, and waitpid would never return.
  Drain(sources);
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  result.exitStatus = StatusOf(waitStatus);
  // The stream on the terminal left its own pipe empty, so the terminal's text takes its place. By
  // default a terminal turns each newline into a carriage return and newline, and that text is
  // kept as it arrives.
  if (terminal == Terminal::kStandardOutput) {
    result.out = terminalText;
  } else if (terminal == Terminal::kStandardError) {
    result.err = terminalText;
  }
  return result;
}

}  // namespace

const char* ToolPath() { return VEK_PREVIEW_PATH; }

ToolResult RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& directory, Terminal terminal,
                   int columns) {
  std::vector<std::string> argv = {ToolPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Spawn(argv, directory, terminal, columns);
}

ToolResult RunShell(const std::string& command, const std::filesystem::path& directory) {
  // PREVIEW is a plain shell variable and is not exported, so the command itself has to expand it;
  // the quotes keep a path with spaces in one piece.
  return Spawn({"/bin/sh", "-c", "PREVIEW='" + std::string(ToolPath()) + "'; " + command}, directory, Terminal::kNone,
               kTerminalColumns);
}

ScratchFolder::ScratchFolder() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
  // afterwards holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "vek-preview-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The overload taking an error code reports failure without throwing a filesystem error out of
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Opening this way truncates, so existing contents are replaced, not appended to.
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

}  // namespace vek::preview::testing

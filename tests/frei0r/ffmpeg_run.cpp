#include "tests/frei0r/ffmpeg_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace vek::frei0r::testing {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;

// The child's environment: this process's, but with plugins from the build alone and none of the
// machine's others: FREI0R_PATH names the built modules, GStreamer loads the few plugins the
// pipelines use (linked into one folder of the build) with a registry of the build's own, and no
// LADSPA plugin is found. In the sanitizer build the sanitizer runtime is preloaded; ffmpeg's own
// allocations are not the modules' concern, so leak checking is off in the child; every other
// finding still ends it.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> variables = {std::string("FREI0R_PATH=") + VEK_FREI0R_MODULE_DIR,
                                        std::string("GST_PLUGIN_SYSTEM_PATH_1_0=") + VEK_GST_PLUGIN_DIR,
                                        "GST_PLUGIN_PATH_1_0=",
                                        std::string("GST_REGISTRY_1_0=") + VEK_GST_REGISTRY,
                                        "LADSPA_PATH="};
  const std::string preload = VEK_FFMPEG_PRELOAD;
  if (!preload.empty()) {
    variables.push_back("LD_PRELOAD=" + preload);
    variables.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
  }
  // The machine's own settings of these, and GStreamer's older names for them, are left out.
  std::vector<std::string> replaced = {"GST_PLUGIN_SYSTEM_PATH=", "GST_PLUGIN_PATH=", "GST_REGISTRY="};
  for (const std::string& variable : variables) replaced.push_back(variable.substr(0, variable.find('=') + 1));
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    if (std::find(replaced.begin(), replaced.end(), name) == replaced.end()) {
      variables.push_back(entry);
    }
  }
  return variables;
}

// The program and its arguments, as a shell would show them.
std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument.find_first_of(" |;&()<>'\"$") == std::string::npos ? argument : "'" + argument + "'";
  }
  return line;
}

std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[kReadChunk];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

// Waits until `fd` has something to read (or its end), or the deadline passes; false then.
bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the read reports it
  }
}

ProgramResult RunProgram(const char* program, std::vector<std::string> arguments, std::size_t frameBytes,
                         const FrameHandler& onFrame, int seconds = kRunSeconds) {
  ProgramResult result;
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return result;
  char errorsPath[] = "/tmp/vek_frei0r_errors_XXXXXX";
  const int errors = mkostemp(errorsPath, O_CLOEXEC);
  if (errors < 0) return result;
  unlink(errorsPath);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  // A process group of its own, so that a run that times out ends with every process it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  arguments.insert(arguments.begin(), program);
  std::vector<std::string> environment = ChildEnvironment();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, &attributes, NullTerminated(arguments).data(),
                                  NullTerminated(environment).data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);

  if (spawned == 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<unsigned char> frame(frameBytes);
    std::size_t filled = 0;
    std::vector<unsigned char> chunk(kReadChunk);
    for (;;) {
      if (!WaitReadable(output[0], deadline)) {
        result.timedOut = true;
        kill(-child, SIGKILL);
        break;
      }
      const ssize_t got = read(output[0], chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      const auto size = static_cast<std::size_t>(got);
      if (frameBytes == 0) {
        result.output.append(reinterpret_cast<const char*>(chunk.data()), size);
        continue;
      }
      for (std::size_t used = 0; used < size;) {
        const std::size_t taken = std::min(frameBytes - filled, size - used);
        std::copy_n(chunk.data() + used, taken, frame.data() + filled);
        used += taken;
        filled += taken;
        if (filled == frameBytes) {
          onFrame(result.frames++, frame.data());
          filled = 0;
        }
      }
    }
    result.leftoverBytes = filled;
    int status = 0;
    waitpid(child, &status, 0);
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  }
  close(output[0]);
  lseek(errors, 0, SEEK_SET);
  if (result.timedOut) {
    result.errors = "timed out after " + std::to_string(seconds) + " s: " + CommandLine(arguments) + "\n";
  }
  result.errors += ReadAll(errors);
  close(errors);
  return result;
}

}  // namespace

ProgramResult RunFfmpeg(const std::vector<std::string>& arguments, std::size_t frameBytes,
                        const FrameHandler& onFrame) {
  std::vector<std::string> all = {"-nostdin", "-hide_banner", "-loglevel", "error"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunProgram(VEK_FFMPEG, all, frameBytes, onFrame);
}

ProgramResult RunFfprobe(const std::vector<std::string>& arguments) {
  return RunProgram(VEK_FFPROBE, arguments, 0, nullptr);
}

ProgramResult RunGstLaunch(const std::vector<std::string>& elements, std::size_t frameBytes,
                           const FrameHandler& onFrame, int seconds) {
  std::vector<std::string> all = {"-q"};
  all.insert(all.end(), elements.begin(), elements.end());
  return RunProgram(VEK_GST_LAUNCH, all, frameBytes, onFrame, seconds);
}

}  // namespace vek::frei0r::testing

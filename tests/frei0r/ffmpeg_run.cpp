#include "tests/frei0r/ffmpeg_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace vek::frei0r::testing {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;

// The child's environment: this process's, with FREI0R_PATH naming the built modules and, in the
// sanitizer build, the sanitizer runtime preloaded. ffmpeg's own allocations are not the modules'
// concern, so leak checking is off in the child; every other finding still ends it.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> variables = {std::string("FREI0R_PATH=") + VEK_FREI0R_MODULE_DIR,
                                        std::string("GST_REGISTRY=") + VEK_GST_REGISTRY};
  const std::string preload = VEK_FFMPEG_PRELOAD;
  if (!preload.empty()) {
    variables.push_back("LD_PRELOAD=" + preload);
    variables.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
  }
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    if (name != "FREI0R_PATH=" && name != "GST_REGISTRY=" && name != "LD_PRELOAD=" && name != "ASAN_OPTIONS=") {
      variables.push_back(entry);
    }
  }
  return variables;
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

ProgramResult RunProgram(const char* program, std::vector<std::string> arguments, std::size_t frameBytes,
                         const FrameHandler& onFrame) {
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
  arguments.insert(arguments.begin(), program);
  std::vector<std::string> environment = ChildEnvironment();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, NullTerminated(arguments).data(),
                                  NullTerminated(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);

  if (spawned == 0) {
    if (frameBytes == 0) {
      result.output = ReadAll(output[0]);
    } else {
      std::vector<unsigned char> frame(frameBytes);
      std::size_t filled = 0;
      for (ssize_t got; (got = read(output[0], frame.data() + filled, frameBytes - filled)) > 0;) {
        filled += static_cast<std::size_t>(got);
        if (filled == frameBytes) {
          onFrame(result.frames++, frame.data());
          filled = 0;
        }
      }
      result.leftoverBytes = filled;
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  }
  close(output[0]);
  lseek(errors, 0, SEEK_SET);
  result.errors = ReadAll(errors);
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
                           const FrameHandler& onFrame) {
  std::vector<std::string> all = {"-q"};
  all.insert(all.end(), elements.begin(), elements.end());
  return RunProgram(VEK_GST_LAUNCH, all, frameBytes, onFrame);
}

}  // namespace vek::frei0r::testing

// Runs the built vek-preview as a separate process, as a user would, and reports what it did.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vek::preview::testing {

struct ToolResult {
  int exitStatus = -1;  // the exit code, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

enum class Terminal { kNone, kStandardError, kStandardOutput };

inline constexpr int kTerminalColumns = 80;

// Runs the tool with `arguments` in `directory`; standard input is empty, and COLUMNS is not set,
// so that only the terminal tells a width. With a terminal, that stream is a pseudo-terminal
// `columns` wide whose output is returned in its place.
ToolResult RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                   Terminal terminal = Terminal::kNone, int columns = kTerminalColumns);

// Runs `command` through /bin/sh in `directory`, with $PREVIEW naming the tool.
ToolResult RunShell(const std::string& command, const std::filesystem::path& directory);

// A fresh empty folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The names in the folder, sorted, folders and hidden files included.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// The path of the tool under test.
const char* ToolPath();

}  // namespace vek::preview::testing

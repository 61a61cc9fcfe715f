// The names a run stages its outputs under, and what a run that was killed (SIGKILL, a crash, a
// power cut) left under them. A staging name carries the process id of its run, and the run holds
// a lock (flock) on each staged file and folder while it lives; a later run that writes into the
// same folder removes what is neither locked nor owned by a live process, and names what it
// cannot tell apart from a file the user may still need.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vek::preview {

// The staging name for `fileName` beside it, ending in "XXXXXX" for mkstemp to fill: a dot, the
// name cut short where needed, ".vek-", this run's process id, "-" and the random part, at most
// `nameMax` bytes in all even with the aside mark after it.
std::string StagingFileName(const std::string& fileName, std::size_t nameMax);

// The staging folder of a frame sequence, ending in "XXXXXX" for mkdtemp to fill.
std::string StagingFolderName();

// A staged file's name with this after it holds, for an instant, the file an output replaces
// (where the file system cannot swap two names in one step).
inline constexpr char kAsideMark[] = "~";

// Marks the staged file or folder open as `descriptor` as this live run's. Returns errno, or 0.
int HoldStaged(int descriptor);

// Removes from `folder` what killed runs left there, with a message for each on standard error.
// Never fails: what it cannot remove stays.
void RemoveLeftoversOfKilledRuns(const std::filesystem::path& folder);

}  // namespace vek::preview

// How a run of vek-preview ends: its exit status.
#pragma once

namespace vek::preview {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;   // something outside the user's input failed
inline constexpr int kExitBadInput = 2;  // bad command line, settings file or output
// A signal ends the run with this plus the signal's number (output/signal_cleanup.h).
inline constexpr int kExitSignalBase = 128;

}  // namespace vek::preview

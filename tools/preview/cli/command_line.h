// The command line of vek-preview, read by the option table (option_table.h): the options to run
// with, or --help, --version or a message about bad input.
#pragma once

#include <iosfwd>
#include <optional>

#include "tools/preview/base/exit_status.h"
#include "tools/preview/cli/options.h"

namespace vek::preview {

// Either options to run with, or the status to exit with at once (after --help, or a message
// about bad input already written to `err`).
struct ParseOutcome {
  std::optional<PreviewOptions> options;
  int exitStatus = kExitSuccess;
};

ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vek::preview

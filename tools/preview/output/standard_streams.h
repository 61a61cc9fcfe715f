// Standard input, output and error as the caller left them. Any that is closed is opened on
// /dev/null before anything else, so that no file the tool opens later can take its number and
// receive what was meant for it; the tool then refuses to write what needed it.
#pragma once

#include <string_view>

namespace vek::preview {

struct StandardStreams {
  bool inputClosed = false;
  bool outputClosed = false;
  bool errorClosed = false;
};

// Call first in main.
StandardStreams OpenClosedStandardStreams();

// Writes `text` to standard output and flushes it. Returns false, after a message on standard
// error naming the cause, when that fails or standard output was closed.
bool WriteToStandardOutput(std::string_view text, const StandardStreams& streams);

}  // namespace vek::preview

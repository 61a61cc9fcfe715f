// vek-preview's manual page, in the man macros of roff, printed from what --help is printed from
// (help_text.h, option_table.h, window_keys.h), so that the two cannot drift apart. The build
// writes it with manual_page_main.cpp.
#pragma once

#include <string>

namespace vek::preview {

std::string ManualPage();

}  // namespace vek::preview

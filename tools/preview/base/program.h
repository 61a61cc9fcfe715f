// The program's name, as its messages, its window and --version give it, and its version.
#pragma once

namespace vek::preview {

inline constexpr char kProgramName[] = "vek-preview";
inline constexpr char kVersion[] = VEK_VERSION;  // the project's version, from the build

}  // namespace vek::preview

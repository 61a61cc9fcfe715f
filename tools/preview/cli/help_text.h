// The words of --help and of the manual page around the option table: what the program does, how
// it is called, the shapes of the values, the outputs, how a run ends and examples. --help and the
// manual page are both printed from these, the table (option_table.h) and the window's keys
// (window_keys.h), so they cannot say different things.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/preview/cli/option_table.h"
#include "tools/preview/cli/text_layout.h"

namespace vek::preview {

// The manual page's one line about the program.
inline constexpr char kSummary[] = "show, tune and export the vek fractal effect";

// How the program is called, after its name.
inline constexpr std::string_view kUsages[] = {"[OPTIONS] --out OUTPUT", "[OPTIONS] --window"};

inline constexpr char kDescription[] =
    "Shows the vek effect, a morphing iterated-function-system fractal, in a window or exports it as an "
    "animated GIF, a numbered PNG sequence or a Y4M video stream, driving the plug-in's own effect object as "
    "the host does, so that every frame is exactly what the plug-in draws. The same seed and options give the "
    "same bytes every time.";

// The options CLI11 answers itself, after the table's.
inline constexpr TermText kInformationOptions[] = {
    {"-h, --help", "Print this help and exit"},
    {"--version", "Print the program's name and version and exit"},
};

inline constexpr TermText kOutputs[] = {
    {"NAME.gif", "animated GIF, looping, with an exact palette"},
    {"DIR/%04d.png", "numbered PNG frames, counted from 0 (DIR is made when missing)"},
    {"NAME.y4m", "Y4M video file (4:2:0, BT.601)"},
    {"-", "Y4M on standard output, for a video tool: | ffmpeg -i - vek.mp4"},
};

inline constexpr char kOutputRules[] =
    "Every output is checked before the first frame: a file's folder must exist, and nothing that exists is "
    "replaced without --force. Outputs are written under temporary names and put in place together at the "
    "end, so a run that fails or is stopped leaves no file of its own behind.";

inline constexpr TermText kExitStatuses[] = {
    {"0", "done"},
    {"1", "failure, such as --window without a display"},
    {"2",
     "bad input (an unknown option, a malformed value, a missing or short settings file) or an output "
     "that cannot be written"},
    {"128 + N", "stopped by signal N: 130 for Ctrl-C, 143 for kill, 129 for a closed terminal"},
};

inline constexpr TermText kExamples[] = {
    {"vek-preview --window", "the effect live, with the keys above"},
    {"vek-preview --seed 10 --color orange --fade --out vek.gif", "five seconds as an animated GIF"},
    {"vek-preview --seed 7 --size 1920x1080 --seconds 10 --quiet --out - | ffmpeg -y -i - vek-seed7.mp4",
     "ten seconds of full HD through ffmpeg (-y: replace an earlier vek-seed7.mp4)"},
    {"vek-preview --fps 30000/1001 --seconds 60 --out frames/%05d.png", "a minute of NTSC-rate PNG frames"},
};

// The manual page's words on what the environment changes.
inline constexpr TermText kEnvironment[] = {
    {"COLUMNS",
     "the width that --help and the progress bar lay their lines out for, in place of the "
     "terminal's"},
    {"DISPLAY, WAYLAND_DISPLAY", "the display that --window opens on"},
};

// The shapes of the options' values, each once, in the order the table first uses them.
std::vector<ValueShape> ShapesOfOptions();

// --help laid out for a terminal `columns` wide.
std::string HelpText(int columns);

}  // namespace vek::preview

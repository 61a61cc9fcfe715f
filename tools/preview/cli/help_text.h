// The prose of --help around the options: what the program does, what --out takes, and how it
// ends. The options' own lines come from option_table.cpp, the window's keys from window_keys.h.
#pragma once

namespace vek::preview {

inline constexpr char kDescriptionText[] =
    "Shows the vek effect in a window or exports it as an animated GIF, a numbered PNG sequence or a\n"
    "Y4M video stream, driving the plug-in's own effect object as the host does.";

inline constexpr char kOutputsText[] =
    "Outputs (--out):\n"
    "  NAME.gif              animated GIF\n"
    "  DIR/%04d.png          numbered PNG frames, counted from 0 (DIR is created when missing)\n"
    "  NAME.y4m              Y4M video file (4:2:0)\n"
    "  -                     Y4M on standard output, e.g. | ffmpeg -i - vek.mp4\n"
    "\n"
    "Window keys (--window):\n";

inline constexpr char kExitStatusText[] =
    "\nExit status: 0 done, 1 failure (no display for --window, among others), 2 bad input or an\n"
    "unwritable output (checked before the first frame), 128 + N stopped by signal N (130 for\n"
    "Ctrl-C, 143 for SIGTERM). A run that fails or is stopped leaves no file of its own behind.";

}  // namespace vek::preview

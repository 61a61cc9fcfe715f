// What a run promises about the file system, tried on the built program as a hostile user and a
// careless script would: targets are checked before the first frame, a run commits every output
// or leaves the folder as it found it, and every signal that ends a process by default removes
// what the run made and ends it with 128 + the signal, even while it is blocked in I/O.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/preview/support/tool_run.h"

namespace vek::preview::testing {
namespace {

// Shell helpers for every case: waiting for a file to appear, signals with a watchdog (a run that
// does not answer is killed after a while, which shows as status 137 and a TIMEOUT line), running
// as a user without root's rights, and a small file system of its own (a tmpfs in a private mount
// namespace).
constexpr char kShellHelpers[] = R"sh(
export PREVIEW
wait_for() {
  n=0
  while [ $n -lt 600 ]; do eval "$1" && return 0; sleep 0.05; n=$((n + 1)); done
  echo "waited in vain for: $1" >&2; return 1
}
stop_and_wait() {
  for signal in $1; do kill -"$signal" "$2" 2>/dev/null; done
  # The watchdog's sleep must not hold the test's pipes open, nor outlive it; the watchdog says
  # when it had to kill.
  ( trap 'kill $sleeper; exit 0' TERM; sleep 60 >/dev/null 2>&1 & sleeper=$!; wait $sleeper
    echo "TIMEOUT: process $2 still ran 60 s after the signals $1; killed" >&2; kill -KILL "$2" ) >/dev/null &
  watchdog=$!
  wait "$2"; status=$?
  kill "$watchdog" 2>/dev/null
  return $status
}
# A command started with & ignores INT and QUIT, as a shell without job control starts it, and the
# tool keeps ignoring what it was started ignoring; a run that is sent signals starts through this.
in_background() { exec env --default-signal "$@"; }
unprivileged() {
  if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}
on_small_disk() {
  if ! unshare -rm true 2>/dev/null; then echo "SKIP: no private mount namespace"; return 0; fi
  mkdir -p disk
  unshare -rm sh -c "mount -t tmpfs -o size=$1 tmpfs disk && $2"
}
)sh";

// One scenario for RunCases. In left, no value demands the same listing as before the run, while
// an empty pattern demands an empty folder, so the two are not interchangeable. A case that does
// not set out asks nothing of standard output, since a default string is found in any text.
struct Case {
  std::string name;
  std::string setup;  // shell, before the listing the run is compared with
  std::string run;    // shell; the status of its last command is checked
  int status;
  std::string err;                  // in standard error
  std::optional<std::string> left;  // the folder after the run (an fnmatch pattern); none: as before
  std::string out = {};             // in standard output
};

// Every entry under the folder, sorted: links with "->" and where they lead, folders with a slash,
// short text files with their text, other files with their size, anything else by name alone.
std::string Listing(const std::filesystem::path& root) {
  // The entries are gathered first and joined after sorting. The iterator does not follow links to
  // folders by default, so a link loop planted by a case cannot trap the walk.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string name = entry.path().lexically_relative(root).string();
    std::error_code error;
    // Links must be tested first: the two checks below follow a link to its target, and a link to
    // a file would be listed as that file.
    if (entry.is_symlink(error)) {
      name += "->" + std::filesystem::read_symlink(entry.path(), error).string();
    } else if (entry.is_directory(error)) {
      name += "/";
    } else if (entry.is_regular_file(error)) {
      // Only regular files are opened. Reading a FIFO could block with no writer, so FIFOs and
      // sockets keep their bare names.
      const std::string bytes = ReadFileBytes(entry.path());
      // Up to 40 printable bytes are shown as text. "old video" gives a.gif=old video, but "old"
      // written by echo ends in a newline, which is not printable, so it gives =<4 bytes>.
      bool text = bytes.size() <= 40;
      for (const char c : bytes) {
        // isprint is undefined for negative values other than EOF, and bytes from 0x80 up are
        // negative where char is signed, hence the cast.
        text = text && std::isprint(static_cast<unsigned char>(c)) != 0;
      }
      name += text ? "=" + bytes : "=<" + std::to_string(bytes.size()) + " bytes>";
    }
    entries.push_back(name);
  }
  // Directory order is unspecified, so without sorting two listings of the same folder could
  // differ. Patterns in left must follow this byte order: a leading dot comes before letters, and
  // f/ comes before f/0.png.
  std::sort(entries.begin(), entries.end());
  std::string listing;
  for (const std::string& entry : entries) {
    listing += (listing.empty() ? "" : " ") + entry;
  }
  return listing;
}

// Takes the number from the last "status " in the output, because a case may print that word
// itself, as the burst test does; the last one is the line RunCases adds. "status 143" gives 143,
// as stoi stops at the newline. If the shell ended before that line, the result is -1, which no
// case expects.
int StatusIn(const std::string& out) {
  const std::size_t at = out.rfind("status ");
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + 7));
}

// Runs setup, takes a listing, runs the case, then compares status, output and a second listing.
// Setup and run are two separate shells, so variables do not carry over, and the helpers are put
// in front of both. A run that must hand on a saved status does so with (exit $s) in a subshell,
// since a plain exit would end the shell before the status is printed.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    const ToolResult setup = RunShell(std::string(kShellHelpers) + c.setup, folder.Path());
    // A failed setup returns from RunCases and drops the remaining cases, while the expectations
    // below let the next case go on.
    ASSERT_EQ(setup.exitStatus, 0) << setup.err;
    // Taken after setup, so the planted files count as the state to be kept.
    const std::string before = Listing(folder.Path());
    // The echo has to come straight after the run on a line of its own, because $? holds the
    // status of the last command alone.
    const ToolResult result = RunShell(std::string(kShellHelpers) + c.run + "\necho \"status $?\"", folder.Path());
    // Checked before the status, since a skipped case may end with any status or leave the shell
    // early. The text is looked for anywhere in standard output, so a case that really ran must
    // not print it.
    if (result.out.find("SKIP:") != std::string::npos) {
      std::cout << c.name << ": " << result.out;
      continue;
    }
    const std::string after = Listing(folder.Path());
    EXPECT_EQ(StatusIn(result.out), c.status) << "out: " << result.out << "\nerr: " << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    if (!c.left) {
      EXPECT_EQ(after, before) << "the folder must be as the run found it";
    } else {
      // With flags 0, * matches slashes, dots and blanks as well, so a.gif=<*> accepts any byte
      // count inside the brackets.
      EXPECT_EQ(fnmatch(c.left->c_str(), after.c_str(), 0), 0) << "left: " << after << "\nexpected: " << *c.left;
    }
  }
}

// 251 + 4 makes 255 bytes, the usual Linux limit for one name. The refused cases add one byte
// more: "a.gif" gives 256, and "%d.png" gives 251 + 1 + 4 = 256 for frame 0.
const std::string kLongName(251, 'a');  // with ".gif", the longest name a file may have

// The folder is compared in each case, so a refusal that had already made a folder or a staged
// file would fail too. The frame planted as 99999999.png is the last of a hundred million, so the
// run must look for it before rendering; reaching it frame by frame would take far too long.
TEST(OutputSafety, PlansRefuseBadTargetsAtOnceAndLeaveNothing) {
  // The tmpfs is mounted in a private namespace, so from outside disk/ stays empty, and its
  // contents have to be printed from within, before that shell ends. The locked folder is tried as
  // an unprivileged user because root is not held back by mode 0555, and chmod 0755 on the scratch
  // folder lets that user get in. The window case expects status 1, not 2: its arguments are fine,
  // but no display answers.
  RunCases({
      {"closed standard output for Y4M", "",
       R"("$PREVIEW" --seed 1 --size 16x16 --frames 3 --out - --save-settings ss.bin >&-)", 2,
       "--out - writes to standard output, which is closed", std::nullopt},
      {"video and settings the same file, with --force", "",
       R"("$PREVIEW" --seed 1 --frames 2 --out a.y4m --save-settings a.y4m --force)", 2,
       "--save-settings 'a.y4m' is also an output of --out", std::nullopt},
      {"video and settings the same file by another path", "mkdir sub",
       R"("$PREVIEW" --seed 1 --frames 2 --out sub/a.y4m --save-settings ./sub/../sub/a.y4m)", 2,
       "is also an output of --out", std::nullopt},
      {"settings among the frames", "mkdir f",
       R"("$PREVIEW" --seed 1 --frames 3 --out f/%03d.png --save-settings f/002.png)", 2,
       "--save-settings 'f/002.png' is also an output of --out", std::nullopt},
      {"a frame name held by a folder, with --force",
       "mkdir -p frames/003.png; for i in 0 1 2; do echo mine > frames/00$i.png; done",
       R"("$PREVIEW" --seed 2 --frames 6 --out frames/%03d.png --force)", 2,
       "cannot write 'frames/003.png': Is a directory", std::nullopt},
      {"an existing frame far along, without --force", "mkdir frames; echo mine > frames/99999999.png",
       R"("$PREVIEW" --seed 2 --size 1x1 --frames 100000000 --out frames/%d.png)", 2,
       "'frames/99999999.png' exists already; add --force", std::nullopt},
      {"settings named by an empty name", "", R"("$PREVIEW" --frames 1 --out a.gif --save-settings "")", 2,
       "--save-settings: an empty name names no file", std::nullopt},
      {"settings named by a folder", "mkdir there", R"("$PREVIEW" --frames 1 --out a.gif --save-settings there)", 2,
       "cannot write 'there': Is a directory", std::nullopt},
      {"settings in a file taken for a folder", "echo x > file",
       R"("$PREVIEW" --frames 1 --out a.gif --save-settings file/s.bin)", 2,
       "cannot write 'file/s.bin': Not a directory", std::nullopt},
      {"settings on a full disk", "",
       R"sh(on_small_disk 64k 'dd if=/dev/zero of=disk/fill bs=4k 2>/dev/null; "$PREVIEW" --frames 1 --out a.gif --save-settings disk/s.bin; s=$?; echo "disk: $(ls -A disk)"; exit $s')sh",
       2, "cannot write 'disk/s.bin': No space left on device", "disk/", "disk: fill"},
      {"a name one byte too long", "", R"("$PREVIEW" --frames 1 --out )" + kLongName + "a.gif", 2, "File name too long",
       std::nullopt},
      {"frame names too long", "", R"("$PREVIEW" --frames 1 --out f/)" + kLongName + "%d.png", 2, "File name too long",
       std::nullopt},
      {"a folder without write permission", "mkdir locked; chmod 0555 locked; chmod 0755 .",
       R"(unprivileged "$PREVIEW" --frames 1 --out locked/a.gif)", 2, "cannot write 'locked/a.gif': Permission denied",
       std::nullopt},
      {"help onto a full device", "", R"("$PREVIEW" --help > /dev/full)", 2,
       "cannot write to standard output: No space left on device", std::nullopt},
      {"version onto a closed standard output", "", R"("$PREVIEW" --version >&-)", 2,
       "cannot write to standard output: it is closed", std::nullopt},
      {"a window without a display", "",
       R"(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$PREVIEW" --window --frames 2 --save-settings s.bin)",
       1, "cannot open a window: no display answers", std::nullopt},
  });
}

TEST(OutputSafety, ARunCommitsEveryOutputOrLeavesTheFolderAsItFoundIt) {
  // printf adds no newline, so Listing shows these files as text and notices any change to them.
  // Size alone would not do: "old settings" is 12 bytes long, just like the settings file the tool
  // writes, which is listed as <12 bytes>.
  const char* oldFiles = "printf 'old video' > a.gif; cp a.gif a.y4m; printf 'old settings' > ss.bin";
  // Three old frames against runs of four: frames 0 to 2 must keep their text, and frame 3, which
  // had no old file, must not appear.
  const char* oldFrames = "mkdir f; for i in 0 1 2; do printf \"old $i\" > f/$i.png; done";
  // A file size limit (in blocks of 512 bytes) makes a real write fail part way, as EFBIG while
  // SIGXFSZ is ignored; each PNG frame is a file of its own, so its limit is one frame's size.
  const std::string limited = "(trap '' XFSZ; ulimit -f 40; exec \"$PREVIEW\" --seed 1 --size 1920x1080 --frames 400 ";
  // The parenthesis stays open in all four of these prefixes, and each case adds its own --out and
  // closes it. exec puts the tool in the subshell's place, so the limit and the ignored signal
  // apply to it, and its status is the one the case sees.
  const std::string limitedFrames =
      "(trap '' XFSZ; ulimit -f 1; exec \"$PREVIEW\" --seed 1 --size 1920x1080 --frames 4 ";
  // Same limit of 40 blocks, 20480 bytes, but SIGXFSZ keeps its default action. The write that
  // goes past the limit then raises the signal instead of merely returning an error.
  const std::string untrapped = "(ulimit -f 40; exec \"$PREVIEW\" --seed 1 --size 1920x1080 --frames 400 ";
  const std::string untrappedFrames = "(ulimit -f 1; exec \"$PREVIEW\" --seed 1 --size 1920x1080 --frames 4 ";
  // In the case where a settings file appears meanwhile, the run waits for both staged files
  // before planting ss.bin. The check made at the start has then passed, and the clash comes up
  // when the outputs get their names; the finished video must go as well. The CPU limit uses -S to
  // lower the soft limit alone, which sends SIGXCPU; reaching the hard limit would kill the
  // process with no chance to clean up. The full-disk cases print the old file's text from inside
  // the mount, where it can still be read.
  RunCases({
      {"closed standard output while files are written", "",
       R"("$PREVIEW" --seed 1 --size 16x16 --frames 3 --out a.y4m --save-settings ss.bin >&-)", 0, "",
       "a.y4m=<*> ss.bin=<12 bytes>"},
      {"both replaced with --force", oldFiles,
       R"("$PREVIEW" --seed 1 --frames 3 --out a.gif --save-settings ss.bin --force)", 0, "",
       "a.gif=<*> a.y4m=old video ss.bin=<12 bytes>"},
      {"frames replaced with --force, others untouched", "mkdir f; echo old > f/0.png; printf keep > f/5.png",
       R"("$PREVIEW" --seed 1 --frames 3 --out f/%d.png --force)", 0, "",
       "f/ f/0.png=<*> f/1.png=<*> f/2.png=<*> f/5.png=keep"},
      {"the longest valid name", "", R"("$PREVIEW" --frames 2 --out )" + kLongName + ".gif", 0, "",
       kLongName + ".gif=<*>"},
      {"a GIF that fails part way keeps the old files", oldFiles,
       limited + "--out a.gif --save-settings ss.bin --force)", 2, "File too large", std::nullopt},
      {"a Y4M file that fails part way keeps the old files", oldFiles,
       limited + "--out a.y4m --save-settings ss.bin --force)", 2, "File too large", std::nullopt},
      {"a PNG sequence that fails part way keeps the old frames", oldFrames, limitedFrames + "--out f/%d.png --force)",
       2, "File too large", std::nullopt},
      // The same limits as a user meets them, without the trap: SIGXFSZ ends the run, and cleans up.
      {"a GIF past the file size limit, SIGXFSZ", oldFiles, untrapped + "--out a.gif --save-settings ss.bin --force)",
       128 + SIGXFSZ, "stopped by SIGXFSZ; unfinished files were removed", std::nullopt},
      {"a Y4M file past the file size limit, SIGXFSZ", oldFiles,
       untrapped + "--out a.y4m --save-settings ss.bin --force)", 128 + SIGXFSZ,
       "stopped by SIGXFSZ; unfinished files were removed", std::nullopt},
      {"a PNG frame past the file size limit, SIGXFSZ", oldFrames, untrappedFrames + "--out f/%d.png --force)",
       128 + SIGXFSZ, "stopped by SIGXFSZ; unfinished files were removed", std::nullopt},
      {"a CPU time limit, SIGXCPU", oldFiles,
       "(ulimit -S -t 1; exec \"$PREVIEW\" --seed 1 --size 1920x1080 --frames 100000 --out a.gif --save-settings "
       "ss.bin --force)",
       128 + SIGXCPU, "stopped by SIGXCPU; unfinished files were removed", std::nullopt},
      {"a settings file that appears meanwhile takes the video back", "",
       R"("$PREVIEW" --seed 1 --size 640x480 --frames 400 --out a.gif --save-settings ss.bin & pid=$!
          wait_for 'ls -A | grep -q "^\.ss\.bin\."' && wait_for 'ls -A | grep -q "^\.a\.gif\."'
          printf theirs > ss.bin; wait $pid)",
       2, "'ss.bin' exists already; add --force", "ss.bin=theirs"},
      {"a full disk while frames are written", "",
       R"sh(on_small_disk 16k 'mkdir disk/f; echo old > disk/f/0.png; "$PREVIEW" --seed 1 --size 1024x768 --frames 300 --out disk/f/%d.png --force; s=$?; echo "disk: $(cd disk && find . | sort | tr "\n" " ")"; head -c 40 disk/f/0.png; exit $s')sh",
       2, "No space left on device", "disk/", "disk: . ./f ./f/0.png \nold"},
      {"a full disk while a GIF is written", "",
       R"sh(on_small_disk 16k 'echo old > disk/a.gif; "$PREVIEW" --seed 1 --size 1920x1080 --frames 300 --out disk/a.gif --force; s=$?; echo "disk: $(ls -A disk)"; head -c 40 disk/a.gif; exit $s')sh",
       2, "'disk/a.gif': No space left on device", "disk/", "disk: a.gif\nold"},
  });
}

TEST(OutputSafety, EverySignalRemovesWhatTheRunMadeAndEndsItWith128PlusTheSignal) {
  // The number goes to kill and into the expected status; the name goes into the expected message.
  struct Caught {
    int number;
    const char* name;
  };
  // These signals end a process by default and can be caught. SIGKILL cannot, so what it leaves
  // behind is tested separately below. SIGPWR and SIGSTKFLT exist on Linux but not on every Unix.
  const Caught signals[] = {{SIGHUP, "HUP"},       {SIGINT, "INT"},   {SIGQUIT, "QUIT"}, {SIGPIPE, "PIPE"},
                            {SIGALRM, "ALRM"},     {SIGTERM, "TERM"}, {SIGUSR1, "USR1"}, {SIGUSR2, "USR2"},
                            {SIGXFSZ, "XFSZ"},     {SIGXCPU, "XCPU"}, {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"},
                            {SIGIO, "IO"},         {SIGPWR, "PWR"},   {SIGSTKFLT, "STKFLT"}};
  std::vector<Case> cases;
  // For SIGHUP, number 1, this builds a case that expects status 129 and "stopped by SIGHUP". The
  // signal is sent only once a name starting with .long.gif. is there, so there is something to
  // remove. stop_and_wait comes last because it returns the status of the tool.
  for (const Caught& s : signals) {
    cases.push_back({std::string("a long GIF export, SIG") + s.name, "",
                     R"(in_background "$PREVIEW" --seed 1 --size 1920x1080 --frames 100000 --out long.gif --save-settings ss.bin &
                        pid=$!; wait_for 'ls -A | grep -q "^\.long\.gif\."'; stop_and_wait )" +
                         std::to_string(s.number) + " $pid",
                     128 + s.number, std::string("stopped by SIG") + s.name + "; unfinished files were removed", ""});
  }
  const std::string kIntRemoved = "stopped by SIGINT; unfinished files were removed";
  // In a terminal (script's), where the progress bar holds the line open.
  cases.push_back({"SIGTERM below the progress bar: the message on a line of its own", "",
                   R"sh(script -qec 'sh -c "\"\$PREVIEW\" --seed 1 --size 640x480 --frames 100000 --out a.gif & pid=\$!
                        sleep 1; kill -TERM \$pid; wait \$pid"' /dev/null | tr -d '\r' | grep '^vek-preview: stopped by')sh",
                   0, "", "", "vek-preview: stopped by SIGTERM"});
  // Not started through in_background, whose --default-signal would undo the ignored HUP. The run
  // has just 60 frames because it must finish by itself after the signal and leave a complete GIF.
  cases.push_back({"started ignoring HUP, as nohup starts it: a HUP changes nothing", "",
                   R"((trap '' HUP; exec "$PREVIEW" --seed 1 --size 640x480 --frames 60 --out a.gif) & pid=$!
                      wait_for 'ls -A | grep -q "^\.a\.gif\."'; kill -HUP $pid; wait $pid)",
                   0, "", "a.gif=<*>"});
  // Opening a FIFO for reading normally blocks until a writer comes, and none does. There is no
  // staged file to wait for, so a short sleep gives the tool time to get that far.
  cases.push_back({"a FIFO as --settings with no writer, SIGTERM", "mkfifo in.fifo",
                   R"(in_background "$PREVIEW" --seed 1 --frames 3 --settings in.fifo --out a.gif & pid=$!
                      sleep 0.3; stop_and_wait TERM $pid)",
                   128 + SIGTERM, "stopped by SIGTERM", "in.fifo"});
  // The writer sends three bytes and then keeps its end open through sleep, so the reader gets
  // neither more data nor an end of file. The status is saved before the writer is killed, as kill
  // would overwrite it.
  cases.push_back({"a slow pipe as --settings, SIGHUP", "mkfifo in.fifo",
                   R"((printf abc; exec sleep 20) > in.fifo & writer=$!
                      in_background "$PREVIEW" --seed 1 --frames 3 --settings in.fifo --out a.gif & pid=$!
                      sleep 0.3; stop_and_wait HUP $pid; s=$?; kill $writer; (exit $s))",
                   128 + SIGHUP, "stopped by SIGHUP", "in.fifo"});
  // The reader opens the FIFO and never reads. A Linux pipe holds 65536 bytes by default, and the
  // brightness plane of one 320x240 frame is already 76800, so the tool soon blocks while writing.
  // The staged settings file shows that the run has started, and the sleep lets the pipe fill up.
  cases.push_back({"a stalled reader of --out -, SIGINT", "mkfifo out.fifo",
                   R"(sleep 20 < out.fifo & reader=$!
                      in_background "$PREVIEW" --seed 1 --size 320x240 --frames 100000 --out - --save-settings ss.bin > out.fifo &
                      pid=$!; wait_for 'ls -A | grep -q "^\.ss\.bin\."'; sleep 0.3
                      stop_and_wait INT $pid; s=$?; kill $reader; (exit $s))",
                   128 + SIGINT, kIntRemoved, "out.fifo"});
  // Both new and new/deeper are made by the run, so both must be gone. Frames are staged in a
  // .vek-frames- folder inside the target, which is where the wait looks for the first PNG.
  cases.push_back({"a hundred million frames into folders it makes, SIGINT", "",
                   R"(in_background "$PREVIEW" --seed 1 --size 64x64 --frames 100000000 --out new/deeper/%d.png & pid=$!
                      wait_for 'ls new/deeper/.vek-frames-*/ 2>/dev/null | grep -q png'; stop_and_wait INT $pid)",
                   128 + SIGINT, kIntRemoved, ""});
  // The counterpart of the case above: f was there first, so it must stay with its old frame, even
  // though --force would have allowed that frame to be replaced.
  cases.push_back({"frames into a folder with old frames, SIGTERM", "mkdir f; echo old > f/0.png",
                   R"(in_background "$PREVIEW" --seed 1 --size 64x64 --frames 100000000 --out f/%d.png --force & pid=$!
                      wait_for 'ls f/.vek-frames-*/ 2>/dev/null | grep -q png'; stop_and_wait TERM $pid)",
                   128 + SIGTERM, "stopped by SIGTERM; unfinished files were removed", std::nullopt});
  RunCases(cases);
}


// Ten signals in a row while frames are written, again and again: the first one (whichever thread
// takes it) ends the run and cleans up, every later one is absorbed, and no run hangs.
TEST(OutputSafety, ABurstOfSignalsEndsEveryRunCleanlyAndNeverHangs) {
  // The script takes its count from here, but the expected line says "30 of 30" literally, so the
  // two must change together.
  constexpr int kRuns = 30;
  // These ten are seven different signals, and the script accepts 128 plus any of them: HUP 129,
  // INT 130, QUIT 131, USR1 138, USR2 140, ALRM 142 and TERM 143. A signal added here needs its
  // status added there.
  const std::string burst = "INT TERM HUP USR1 INT INT QUIT ALRM USR2 TERM";
  // A round counts as good only with one of the listed statuses and no trace of f. A run that
  // hangs is killed by the watchdog with 137, which is not on the list, so it shows up as a bad
  // round. f is deleted after each round so that leftovers cannot spoil the next one.
  RunCases({
      {"a burst of ten signals against a PNG export, " + std::to_string(kRuns) + " times", "",
       R"sh(runs=)sh" + std::to_string(kRuns) + R"sh(; i=0; good=0
          while [ $i -lt $runs ]; do
            i=$((i + 1))
            in_background "$PREVIEW" --seed 1 --size 64x64 --frames 100000000 --out f/%d.png & pid=$!
            wait_for 'ls f/.vek-frames-*/ 2>/dev/null | grep -q png'
            stop_and_wait ")sh" + burst + R"sh(" $pid; s=$?
            left=$(find f 2>/dev/null | head -5)
            case $s in
              129|130|131|138|140|142|143) [ -z "$left" ] && good=$((good + 1)) ;;
              *) echo "run $i: status $s" ;;
            esac
            [ -n "$left" ] && echo "run $i left: $left"
            rm -rf f
          done
          echo "$good of $runs runs ended by a signal of the burst and left nothing")sh",
       0, "unfinished files were removed", "", "30 of 30 runs ended by a signal of the burst and left nothing"},
  });
}

TEST(OutputSafety, AThreadOrMemoryThatCannotBeHadEndsTheRunWithStatus1AndLeavesNothing) {
#if VEK_TOOL_SANITIZED
  // In a sanitized build this command takes the place of the run, and RunCases sees SKIP: in its
  // output and moves on.
  const std::string noAddressRoom =
      "echo 'SKIP: the sanitizers reserve terabytes of address space, which ulimit -v cannot leave room for'";
#else
  const std::string noAddressRoom;
#endif
  // Puts the skip command in place of a run when one is set. The process-limit case does not go
  // through it, since it puts no limit on address space.
  const auto withoutAddressRoom = [&](const std::string& run) { return noAddressRoom.empty() ? run : noAddressRoom; };
  const char* oldFiles = "printf 'old video' > a.gif; printf 'old settings' > ss.bin";
  // ulimit -v counts in units of 1024 bytes. With the common 8 MiB of stack per thread, 256
  // threads would ask for 2 GiB, far beyond the 200000 units allowed. The second case expects no
  // more than the tool's prefix, as the default thread count and the allocation that fails can
  // vary between machines. The process limit does not bind root, so the third case switches to
  // user 65534, and chmod 0777 lets that user write in the scratch folder.
  RunCases({
      {"256 threads in 200 MB of address space", "",
       withoutAddressRoom("(ulimit -v 200000; exec \"$PREVIEW\" --size 1920x1080 --frames 20 --threads 256 --out "
                          "a.gif --save-settings ss.bin)"),
       1, "cannot start 256 encoding threads", std::nullopt},
      {"the default threads in 80 MB of address space, replacing files", oldFiles,
       withoutAddressRoom("(ulimit -v 80000; exec \"$PREVIEW\" --seed 1 --size 1920x1080 --frames 20 --out a.gif "
                          "--save-settings ss.bin --force)"),
       1, "vek-preview: ", std::nullopt},
      {"a user allowed 5 processes (threads count), frames into a folder it makes", "chmod 0777 .",
       R"sh(if [ "$(id -u)" != 0 ]; then echo "SKIP: only root can run the tool as a user of its own"; exit 0; fi
          (exec prlimit --nproc=5 setpriv --reuid=65534 --regid=65534 --clear-groups "$PREVIEW" --seed 1 --size 64x64 \
           --frames 20 --threads 64 --out f/%d.png --save-settings ss.bin))sh",
       1, "cannot start 64 encoding threads", std::nullopt},
  });
}

TEST(OutputSafety, RunsThatMeetInAMissingFolderBothSucceed) {
  // As with the burst, the expected "10 of 10" is written out below and has to follow this number.
  constexpr int kTries = 10;
  // Both runs find g/h/i absent and race to make it, so each must accept a folder the other made
  // first. Neither may remove a shared folder or the other's frames while finishing. The names
  // start with a and b, so no frame clashes, and a good try lists exactly six files; the blank at
  // the end of the expected text comes from tr turning the last newline into a space.
  RunCases({
      {"two runs making the same three folders, " + std::to_string(kTries) + " times", "",
       R"sh(tries=)sh" + std::to_string(kTries) + R"sh(; i=0; good=0
          while [ $i -lt $tries ]; do
            i=$((i + 1))
            "$PREVIEW" --seed 1 --size 16x16 --frames 3 --out g/h/i/a%d.png & a=$!
            "$PREVIEW" --seed 2 --size 16x16 --frames 3 --out g/h/i/b%d.png & b=$!
            wait $a; sa=$?; wait $b; sb=$?
            names=$(ls -A g/h/i | tr "\n" " ")
            if [ $sa = 0 ] && [ $sb = 0 ] && [ "$names" = "a0.png a1.png a2.png b0.png b1.png b2.png " ]; then
              good=$((good + 1))
            else
              echo "try $i: statuses $sa and $sb, left: $names"
            fi
            rm -rf g
          done
          echo "$good of $tries tries both done")sh",
       0, "", "", "10 of 10 tries both done"},
  });
}

TEST(OutputSafety, AFolderMovedDuringTheRunIsStillCleaned) {
  // After mv the old path no longer leads to the staged files, so removing them by that path would
  // miss them. In the first case the emptied folder stays under its new name, although the run
  // made it. The second sends no signal: the run fails by itself at a later frame, ends with 2,
  // and leaves the old frame alone. In the third, both staged files sit in the moved folder, and
  // e/ must end up empty.
  RunCases({
      {"a frame folder it made, moved, then SIGINT", "",
       R"(in_background "$PREVIEW" --seed 1 --size 64x64 --frames 100000000 --out f/%d.png & pid=$!
          wait_for 'ls f/.vek-frames-*/ 2>/dev/null | grep -q png'; mv f moved; stop_and_wait INT $pid)",
       128 + SIGINT, "stopped by SIGINT; unfinished files were removed", "moved/"},
      {"a frame folder with old frames, moved, so that the next frame fails", "mkdir f; printf old > f/0.png",
       R"(in_background "$PREVIEW" --seed 1 --size 64x64 --frames 100000000 --out f/%d.png --force & pid=$!
          wait_for 'ls f/.vek-frames-*/ 2>/dev/null | grep -q png'; mv f moved; wait $pid)",
       2, "No such file or directory", "moved/ moved/0.png=old"},
      {"the folder of a GIF, moved, then SIGTERM", "mkdir d",
       R"(in_background "$PREVIEW" --seed 1 --size 1920x1080 --frames 100000 --out d/a.gif --save-settings d/ss.bin & pid=$!
          wait_for 'ls -A d | grep -q "^\.a\.gif\."'; mv d e; stop_and_wait TERM $pid)",
       128 + SIGTERM, "stopped by SIGTERM; unfinished files were removed", "e/"},
  });
}

TEST(OutputSafety, LinksAreWrittenThroughAndWhatIsNotAFileIsNeverReplaced) {
  // A link stays a link, and the output lands where it leads, even when that file does not exist
  // yet. Settings may go to a pipe or a device, and /dev/null needs no --force although it exists.
  // Piped through wc, the settings count as 12 bytes. The FIFO case waits for cat before it ends,
  // or got might still be incomplete when the folder is listed. Numbered frames are stricter: a
  // FIFO or a link under a frame's name stops the run even with --force, so victim keeps its text.
  RunCases({
      {"a dangling link as --out", "mkdir real; ln -s real/a.gif link.gif",
       R"("$PREVIEW" --seed 1 --frames 2 --out link.gif)", 0, "", "link.gif->real/a.gif real/ real/a.gif=<*>"},
      {"a link to a file, with --force", "mkdir real; echo old > real/s.bin; ln -s real/s.bin s.bin",
       R"("$PREVIEW" --seed 1 --frames 1 --out a.gif --save-settings s.bin --force)", 0, "",
       "a.gif=<*> real/ real/s.bin=<12 bytes> s.bin->real/s.bin"},
      {"a link to a file, without --force", "mkdir real; echo old > real/s.bin; ln -s real/s.bin s.bin",
       R"("$PREVIEW" --seed 1 --frames 1 --out a.gif --save-settings s.bin)", 2, "'real/s.bin' exists already",
       std::nullopt},
      {"a chain of links", "ln -s b.gif a.gif; ln -s c.gif b.gif",
       R"("$PREVIEW" --seed 1 --frames 2 --out a.gif)", 0, "", "a.gif->b.gif b.gif->c.gif c.gif=<*>"},
      {"a loop of links", "ln -s b.gif a.gif; ln -s a.gif b.gif",
       R"("$PREVIEW" --seed 1 --frames 2 --out a.gif)", 2, "Too many levels of symbolic links", std::nullopt},
      // As /dev/stdout is, through a link of the folder's own, so that a faulty build replaces
      // nothing of the machine's.
      {"a link to /proc/self/fd/1 (a pipe), with --force", "ln -s /proc/self/fd/1 stdout",
       R"("$PREVIEW" --seed 1 --frames 1 --out a.gif --save-settings stdout --force | wc -c)", 0, "",
       "a.gif=<*> stdout->/proc/self/fd/1", "12\n"},
      {"/dev/null, without --force", "",
       R"("$PREVIEW" --seed 1 --frames 2 --out a.gif --save-settings /dev/null && [ -c /dev/null ] && echo "a device still")",
       0, "", "a.gif=<*>", "a device still"},
      {"a FIFO with a reader", "mkfifo s.fifo",
       R"(cat s.fifo > got & "$PREVIEW" --seed 1 --frames 1 --out a.gif --save-settings s.fifo; s=$?; wait; [ -p s.fifo ] && echo "a FIFO still"; (exit $s))",
       0, "", "a.gif=<*> got=<12 bytes> s.fifo", "a FIFO still"},
      {"a socket", "python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind(\"s.sock\")'",
       R"("$PREVIEW" --seed 1 --frames 1 --out a.gif --save-settings s.sock --force)", 2,
       "'s.sock': it is not a regular file, a FIFO or a character device", std::nullopt},
      {"frames with --force where a frame is a FIFO and one a link",
       "mkdir f; echo old > f/0.png; mkfifo f/1.png; echo mine > victim; ln -s ../victim f/2.png",
       R"("$PREVIEW" --seed 1 --frames 3 --out f/%d.png --force)", 2,
       ".png': it is not a regular file, and --force replaces only regular files", std::nullopt},
  });
}

// A run that is killed outright (SIGKILL) leaves its staged files; the next run into the same
// folder removes them, since their run is provably gone: its process is dead and holds no lock.
TEST(OutputSafety, WhatAKilledRunLeftIsRemovedByTheNextRunThere) {
  // A process id above the system's limit, which no process can have.
  const std::string deadPid = "4194305";
  // A leftover goes only if its name has the staged form, its process is dead and nobody holds its
  // lock; the cases break these conditions one at a time. "killed: 2" counts the staged GIF and
  // the staged settings. The live run's folder outlasts its neighbour's export, and the status
  // checked there is 130 from the final INT. Names such as .a.gif.vek-notes carry no process id
  // and stay. A name ending in ~ is reported but kept, because it may be the last copy of a file
  // that was being replaced.
  RunCases({
      {"a GIF and settings, killed, then run again", "",
       R"sh(in_background "$PREVIEW" --seed 1 --size 1920x1080 --frames 100000 --out a.gif --save-settings ss.bin &
          pid=$!; wait_for 'ls -A | grep -q "^\.a\.gif\."'; kill -KILL $pid; wait $pid
          echo "killed: $(ls -A | grep -c '^\.')"
          "$PREVIEW" --seed 1 --frames 2 --out a.gif --save-settings ss.bin)sh",
       0, "was left by a run that was killed; removed", "a.gif=<*> ss.bin=<12 bytes>", "killed: 2"},
      {"frames, killed, then run again", "",
       R"(in_background "$PREVIEW" --seed 1 --size 64x64 --frames 100000000 --out f/%d.png & pid=$!
          wait_for 'ls f/.vek-frames-*/ 2>/dev/null | grep -q png'; kill -KILL $pid; wait $pid
          "$PREVIEW" --seed 1 --size 16x16 --frames 3 --out f/%d.png)",
       0, "/.vek-frames-", "f/ f/0.png=<*> f/1.png=<*> f/2.png=<*>"},
      {"a live run's frames stay while another run writes beside them", "",
       R"(in_background "$PREVIEW" --seed 1 --size 64x64 --frames 100000000 --out f/%d.png & pid=$!
          wait_for 'ls f/.vek-frames-*/ 2>/dev/null | grep -q png'
          "$PREVIEW" --seed 1 --size 16x16 --frames 2 --out f/b%d.png; ls -d f/.vek-frames-* >/dev/null && echo "theirs stays"
          stop_and_wait INT $pid)",
       128 + SIGINT, "stopped by SIGINT; unfinished files were removed", "f/ f/b0.png=<*> f/b1.png=<*>", "theirs stays"},
      // The lock belongs to the shell's open file, which outlives the flock command.
      {"a staged file of a dead process that a live one holds locked", "printf staged > .a.gif.vek-" + deadPid + "-abcdef",
       R"(exec 9< .a.gif.vek-)" + deadPid + R"(-abcdef; flock -n 9 || exit 9
          "$PREVIEW" --seed 1 --frames 2 --out a.gif)",
       0, "", ".a.gif.vek-" + deadPid + "-abcdef=staged a.gif=<*>"},
      {"an aside file is named, and a file that only looks staged stays",
       "printf old > '.a.gif.vek-" + deadPid + "-abcdef~'; printf mine > .a.gif.vek-notes; printf mine > .vek-frames-x",
       R"("$PREVIEW" --seed 1 --frames 2 --out a.gif)", 0, "it may hold the file that was replaced",
       ".a.gif.vek-" + deadPid + "-abcdef~=old .a.gif.vek-notes=mine .vek-frames-x=mine a.gif=<*>"},
  });
}

}  // namespace
}  // namespace vek::preview::testing

// The built modules, loaded with dlopen and driven through the frei0r entry points alone.
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/frei0r/built_modules.h"
#include "tests/frei0r/frei0r_host.h"
#include "tests/frei0r/reference.h"
#include "tools/frei0r/params.h"

namespace vek::frei0r::testing {
namespace {

constexpr std::int32_t kWidth = 96;
constexpr std::int32_t kHeight = 64;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
// Must stay above 90: the fading test seeks to frame 90 and the settings test has its last step
// there.
constexpr std::size_t kTwoSegmentsAtFastSpeed = 2 * kFirstSegmentAtFastSpeed + 14;

using Frame = std::vector<std::uint32_t>;

// The host's default timeline: frame f is on show from f / 60 s (the nearest frame is taken).
constexpr double kHostRate = 60.0;
// Most results are not exact in binary, so the tests lean on the nearest frame being taken. Frame
// 30 gives 0.5 s exactly, but frame 1 gives an approximation of 1/60 that truncation could turn
// into frame 0.
double TimeOf(std::size_t frame) { return static_cast<double>(frame) / kHostRate; }

// The hash of each of the frames from `first` on, played forward.
std::vector<std::uint64_t> RenderHashes(HostedInstance& instance, std::size_t frames, std::size_t first = 0) {
  Frame out(kPixels);
  std::vector<std::uint64_t> hashes;
  // The index is absolute, so `first` moves the start in time as well as in the drawing: from 20,
  // the first update is at 20/60 s.
  for (std::size_t i = first; i < first + frames; ++i) {
    instance.Update(TimeOf(i), nullptr, out.data());
    hashes.push_back(HashBgraFrame(out.data(), kPixels));
  }
  return hashes;
}

std::uint64_t HashAt(HostedInstance& instance, double seconds) {
  // A buffer of its own for each call lets several threads call this on one instance without
  // writing to the same pixels.
  Frame out(kPixels);
  instance.Update(seconds, nullptr, out.data());
  return HashBgraFrame(out.data(), kPixels);
}

// Sets the three parameters both modules share at the same positions, so it serves source and
// filter. Fade, background, enable and host rate keep what they had; a test that needs them sets
// them itself.
void Configure(HostedInstance& instance, std::uint32_t color, std::int32_t speed, const char* seed) {
  instance.SetColor(kColorParam, color);
  instance.SetDouble(kSpeedParam, SpeedToParam(speed));
  instance.SetText(kSeedParam, seed);
}

// Frames whose pixels vary in every byte, alpha included, as incoming video may.
Frame PatternFrame() {
  Frame frame(kPixels);
  std::uint32_t value = 0x9E3779B9;
  for (std::uint32_t& pixel : frame) {
    // Unsigned arithmetic wraps modulo 2^32, and the start value is fixed, so every call returns
    // the same frame and separate runs can be compared pixel by pixel.
    value = value * 1664525u + 1013904223u;
    pixel = value;
  }
  return frame;
}

TEST(Module, DescribesItselfToTheHost) {
  struct Case {
    const Module* module;
    int type;
    const char* name;
    std::vector<const char*> names;
    std::vector<int> types;
  };
  // The order of the names is the parameter index. The filter has no background, fade or
  // background alpha, so host_rate is index 6 in the source and 4 in the filter, which is why the
  // tests ask HostRateParam for it.
  const Case cases[] = {{&SourceModule(),
                         F0R_PLUGIN_TYPE_SOURCE,
                         "vek source",
                         {"color", "speed", "seed", "enable", "background", "fade", "host_rate", "background_alpha"},
                         {F0R_PARAM_COLOR, F0R_PARAM_DOUBLE, F0R_PARAM_STRING, F0R_PARAM_BOOL, F0R_PARAM_COLOR,
                          F0R_PARAM_BOOL, F0R_PARAM_STRING, F0R_PARAM_DOUBLE}},
                        {&FilterModule(),
                         F0R_PLUGIN_TYPE_FILTER,
                         "vek filter",
                         {"color", "speed", "seed", "enable", "host_rate"},
                         {F0R_PARAM_COLOR, F0R_PARAM_DOUBLE, F0R_PARAM_STRING, F0R_PARAM_BOOL, F0R_PARAM_STRING}}};
  for (const Case& c : cases) {
    // An assertion rather than an expectation: the entry points called below may be null in a
    // module that did not load.
    ASSERT_TRUE(c.module->Loaded()) << c.name;
    const int params = static_cast<int>(c.names.size());
    f0r_plugin_info_t info{};
    c.module->getPluginInfo(&info);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.plugin_type, c.type);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_BGRA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    EXPECT_EQ(info.num_params, params);
    EXPECT_NE(info.author, nullptr);
    EXPECT_NE(info.explanation, nullptr);
    for (int index = 0; index < params; ++index) {
      f0r_param_info_t param{};
      c.module->getParamInfo(&param, index);
      EXPECT_STREQ(param.name, c.names[static_cast<std::size_t>(index)]);
      EXPECT_EQ(param.type, c.types[static_cast<std::size_t>(index)]);
      EXPECT_NE(param.explanation, nullptr);
    }
    // `params` is the first index past the end, 8 for the source and 5 for the filter; the others
    // try a negative index and the largest int. The struct must come back with the name it was
    // given.
    for (const int outside : {-1, params, INT_MAX}) {
      f0r_param_info_t untouched{"untouched", -1, nullptr};
      c.module->getParamInfo(&untouched, outside);
      EXPECT_STREQ(untouched.name, "untouched") << outside;
    }
    // The plug-in's own export stays inside: two modules in one process share no engine state.
    EXPECT_EQ(c.module->Symbol("_AVS_APE_RetrFunc"), nullptr);
  }
}

TEST(Instance, StartsWithTheDocumentedDefaultsAndReadsBackWhatItTook) {
  HostedInstance source(SourceModule(), kWidth, kHeight);
  ASSERT_TRUE(source.Constructed());
  const int hostRate = HostRateParam(PluginKind::kSource);
  const f0r_param_color_t white = source.GetColor(kColorParam);
  EXPECT_EQ(ColorFromParam(white).Rgb(), 0x00FFFFFFu);
  EXPECT_EQ(ColorFromParam(source.GetColor(kBackgroundParam)).Rgb(), 0x00000000u);
  // Speeds 1 to 19 spread over 0 to 1 in 18 steps, so the default speed 6 reads as (6 - 1) / 18.
  EXPECT_DOUBLE_EQ(source.GetDouble(kSpeedParam), 5.0 / 18);
  EXPECT_EQ(source.GetText(kSeedParam), "10");
  EXPECT_EQ(source.GetDouble(kEnableParam), 1.0);
  EXPECT_EQ(source.GetDouble(kFadeParam), 0.0);
  EXPECT_EQ(source.GetText(hostRate), "60");
  EXPECT_EQ(source.GetDouble(kBackgroundAlphaParam), 1.0);

  // Every value differs from its default, so a setter that did nothing would show. The ignored
  // calls follow the valid ones, so the reads below also prove that they left the earlier values
  // alone.
  source.SetColor(kColorParam, 0x0012AB34);
  source.SetDouble(kSpeedParam, 0.5);
  source.SetDouble(kSpeedParam, std::nan(""));  // no speed at all: ignored
  source.SetText(kSeedParam, "42");
  // A boolean travels as a double but is held as on or off: 0.25 counts as off and reads back as
  // 0.0, not 0.25.
  source.SetDouble(kEnableParam, 0.25);
  source.SetColor(kBackgroundParam, kNavy);
  source.SetBool(kFadeParam, true);
  source.SetText(hostRate, "25");
  source.SetDouble(kBackgroundAlphaParam, 0.25);
  source.SetDouble(kBackgroundAlphaParam, std::nan(""));  // no alpha at all: ignored
  source.SetDouble(8, 1.0);              // no such parameter
  source.Update(0.0, nullptr, nullptr);  // no frame to write: nothing happens
  EXPECT_EQ(ColorFromParam(source.GetColor(kColorParam)).Rgb(), 0x0012AB34u);
  EXPECT_DOUBLE_EQ(source.GetDouble(kSpeedParam), 0.5);
  EXPECT_EQ(source.GetText(kSeedParam), "42");
  EXPECT_EQ(source.GetDouble(kEnableParam), 0.0);
  EXPECT_EQ(ColorFromParam(source.GetColor(kBackgroundParam)).Rgb(), kNavy);
  EXPECT_EQ(source.GetDouble(kFadeParam), 1.0);
  EXPECT_EQ(source.GetText(hostRate), "25");
  EXPECT_DOUBLE_EQ(source.GetDouble(kBackgroundAlphaParam), 64.0 / 255);  // 0.25 of 255, rounded
  EXPECT_EQ(source.GetDouble(8), -1.0);  // left as the host's sentinel

  // Null instances and values are ignored rather than followed.
  SourceModule().setParamValue(source.Get(), nullptr, kColorParam);
  SourceModule().getParamValue(source.Get(), nullptr, kColorParam);
  SourceModule().setParamValue(nullptr, nullptr, kColorParam);
  SourceModule().update(nullptr, 0.0, nullptr, nullptr);
  SourceModule().destruct(nullptr);
  SourceModule().getPluginInfo(nullptr);
  SourceModule().getParamInfo(nullptr, 0);
  HostedInstance filter(FilterModule(), kWidth, kHeight);
  EXPECT_EQ(filter.GetText(HostRateParam(PluginKind::kFilter)), "60");
  Frame out(kPixels, 0x12345678);
  filter.Update(0.0, nullptr, out.data());  // a filter without its input frame writes nothing
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint32_t p) { return p == 0x12345678; }));
}

TEST(Instance, ConstructsForEverySizeTheHostInterfaceCarriesAndWritesOnlyItsFrame) {
  struct Case {
    unsigned width, height;
    bool constructs;
    bool drawn;
  };
  // 2147483648 is one more than a signed 32-bit integer holds, so construction has to refuse it. A
  // side of 65536 is still drawn on; at 65537 the instance constructs and fills its frame, but no
  // effect colour appears.
  const Case cases[] = {{0, 8, false, false},
                        {8, 0, false, false},
                        {2147483648u, 1, false, false},
                        {UINT_MAX, UINT_MAX, false, false},
                        {1, 1, true, true},
                        {7, 3, true, true},
                        {3, 200, true, true},
                        {65536, 2, true, true},
                        {65537, 1, true, false},
                        {1, 65537, true, false}};
  constexpr std::size_t kGuard = 16;
  constexpr std::uint32_t kGuardWord = 0xDEADBEEF;
  constexpr int kFrames = 3;
  for (const Case& c : cases) {
    for (const Module* module : {&SourceModule(), &FilterModule()}) {
      for (const bool fade : {false, true}) {
        HostedInstance instance(*module, c.width, c.height);
        ASSERT_EQ(instance.Constructed(), c.constructs) << c.width << 'x' << c.height;
        if (!c.constructs) continue;
        instance.SetColor(kColorParam, kOrange);
        instance.SetColor(kBackgroundParam, kNavy);
        if (module == &SourceModule()) instance.SetBool(kFadeParam, fade);
        const std::size_t pixels = std::size_t{c.width} * c.height;
        // The filter gets its navy from this input and the source from its background setting, so
        // one check of the two colours fits both modules.
        const Frame in(pixels, Bgra(kNavy));
        // The extra 16 words behind the frame hold a known value, so a write past the last pixel
        // shows up after each update instead of damaging other memory.
        Frame out(pixels + kGuard, kGuardWord);
        bool colourSeen = false;
        for (int frame = 0; frame < kFrames; ++frame) {
          instance.Update(TimeOf(static_cast<std::size_t>(frame)), in.data(), out.data());
          for (std::size_t i = 0; i < pixels; ++i) {
            // Fading, the shades between orange and navy show too; every pixel is opaque.
            const std::uint32_t pixel = out[i];
            if (!fade) {
              ASSERT_TRUE(pixel == Bgra(kNavy) || pixel == Bgra(kOrange)) << i;
            }
            // Bgra(0) is opaque black, so masking with it leaves the alpha bits, and they must all
            // be set whatever the colour.
            ASSERT_EQ(pixel & Bgra(0), Bgra(0)) << i;
            colourSeen = colourSeen || pixel == Bgra(kOrange);
          }
          EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(pixels), out.end(),
                                  [](std::uint32_t p) { return p == kGuardWord; }));
        }
        // Judged over all three frames together, since the effect need not show its full colour in
        // each one.
        EXPECT_EQ(colourSeen, c.drawn) << c.width << 'x' << c.height;
      }
    }
  }
}

TEST(Source, DrawsTheEffectsFramesOnItsBackground) {
  const DirectRun run{7, kWidth, kHeight, kOrange, kFastSpeed, kTwoSegmentsAtFastSpeed};
  const std::vector<std::uint64_t> expected = RenderDirect(run);
  // With black the substitution below changes nothing, so that pass compares the frames as they
  // are. Navy then shows that the background affects the undrawn pixels alone.
  for (const std::uint32_t background : {0x00000000u, kNavy}) {
    HostedInstance source(SourceModule(), kWidth, kHeight);
    Configure(source, kOrange, kFastSpeed, "7");
    source.SetColor(kBackgroundParam, background);
    Frame out(kPixels);
    for (std::size_t frame = 0; frame < run.frames; ++frame) {
      source.Update(TimeOf(frame), nullptr, out.data());
      // The direct run draws on black: put the background back to black to compare.
      for (std::uint32_t& pixel : out) {
        // Checked before the replacement, so a pixel in a third colour is reported here and not
        // just as a differing hash.
        ASSERT_TRUE(pixel == Bgra(background) || pixel == Bgra(kOrange));
        if (pixel == Bgra(background)) pixel = Bgra(0);
      }
      ASSERT_EQ(HashBgraFrame(out.data(), kPixels), expected[frame]) << "frame " << frame;
    }
  }
}

TEST(Filter, DrawsOverTheIncomingFrameAndKeepsEveryOtherPixelAsItCame) {
  const DirectRun run{11, kWidth, kHeight, kGreen, kFastSpeed, kTwoSegmentsAtFastSpeed};
  const std::vector<std::uint64_t> expected = RenderDirect(run);
  const Frame in = PatternFrame();
  std::vector<Frame> outputs;
  HostedInstance filter(FilterModule(), kWidth, kHeight);
  Configure(filter, kGreen, kFastSpeed, "11");
  for (std::size_t frame = 0; frame < run.frames; ++frame) {
    Frame out(kPixels);
    filter.Update(TimeOf(frame), in.data(), out.data());
    Frame drawn(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) {
      ASSERT_TRUE(out[i] == in[i] || out[i] == Bgra(kGreen)) << i;
      // A pixel equal to its input counts as not drawn and becomes 0. What is left is the drawing
      // alone, which can be compared with the direct run although that had no incoming video.
      drawn[i] = out[i] == in[i] ? 0 : out[i];
    }
    // The pattern holds opaque green nowhere, so every drawn pixel shows.
    ASSERT_EQ(HashBgraFrame(drawn.data(), kPixels), expected[frame]) << "frame " << frame;
    // Kept for the in-place run below; the move comes last because it empties `out`.
    outputs.push_back(std::move(out));
  }
  // The same run with the incoming frame as the outgoing one, as some hosts call filters, on a
  // second instance alive beside the first.
  HostedInstance inPlace(FilterModule(), kWidth, kHeight);
  Configure(inPlace, kGreen, kFastSpeed, "11");
  for (std::size_t frame = 0; frame < run.frames; ++frame) {
    // A fresh copy for each frame, because the update overwrites its own input. Reusing the buffer
    // would carry the previous frame's drawing into the next as if it were incoming video.
    Frame shared = in;
    inPlace.Update(TimeOf(frame), shared.data(), shared.data());
    ASSERT_EQ(shared, outputs[frame]) << "frame " << frame;
  }
}

TEST(Source, FadesAsThePreviewFadesAndReachesTheBackgroundAfterAFixedNumberOfFrames) {
  constexpr std::size_t kFrames = kTwoSegmentsAtFastSpeed;
  const std::vector<std::uint64_t> expected = RenderDirect({7, kWidth, kHeight, kOrange, kFastSpeed, kFrames, true});
  HostedInstance source(SourceModule(), kWidth, kHeight);
  Configure(source, kOrange, kFastSpeed, "7");
  source.SetBool(kFadeParam, true);
  // Forward play asks for the frames in order; the second instance below has no such run behind it
  // and has to arrive at the same hashes.
  EXPECT_EQ(RenderHashes(source, kFrames), expected) << "played forward";
  // Any frame asked for alone draws the frames whose trail still shows, and no others matter.
  HostedInstance seeking(SourceModule(), kWidth, kHeight);
  Configure(seeking, kOrange, kFastSpeed, "7");
  seeking.SetBool(kFadeParam, true);
  // The order jumps both ways: 90 comes first on an instance that has drawn nothing, 3 goes far
  // back, 89 far forward, and 0 has no earlier frames to leave a trail.
  for (const std::size_t frame : {std::size_t{90}, std::size_t{3}, std::size_t{89}, std::size_t{60}, std::size_t{0}}) {
    EXPECT_EQ(HashAt(seeking, TimeOf(frame)), expected[frame]) << "frame " << frame;
  }
}

TEST(Instance, AFrameIsAPureFunctionOfTheTimeInAnyOrder) {
  constexpr std::size_t kFrames = 3500;  // dozens of segments, past a kept checkpoint (64 segments)
  for (const bool fade : {false, true}) {
    const std::vector<std::uint64_t> expected = RenderDirect({5, kWidth, kHeight, kRed, kFastSpeed, kFrames, fade});
    HostedInstance source(SourceModule(), kWidth, kHeight);
    Configure(source, kRed, kFastSpeed, "5");
    source.SetBool(kFadeParam, fade);
    // The last frame comes first, on a new instance, then the start, so both long jumps are
    // covered. 1500, 1499, 1501 step back and forth by a frame or two, 2999 twice asks for the
    // same time again, and 64 * 53 is 3392, still inside the 3500 frames.
    std::vector<std::size_t> order = {kFrames - 1, 0, 1, 2, kFrames - 2, 1500, 1499, 1501, 7, 2999, 2999, 64 * 53};
    // A fixed seed keeps the picks the same from run to run with one standard library. The
    // distribution's algorithm is left to the implementation, so another library may pick other
    // frames; the failure message names the frame.
    std::mt19937 shuffle(12345);
    for (int i = 0; i < 20; ++i) order.push_back(std::uniform_int_distribution<std::size_t>(0, kFrames - 1)(shuffle));
    for (const std::size_t frame : order) {
      ASSERT_EQ(HashAt(source, TimeOf(frame)), expected[frame]) << "frame " << frame << (fade ? ", fading" : "");
    }
  }
}

TEST(Instance, TheHostRateTurnsTimeIntoFramesNearestFirst) {
  // 80 frames cover the highest index used below, 60.
  const std::vector<std::uint64_t> expected = RenderDirect({8, kWidth, kHeight, kGreen, kFastSpeed, 80});
  HostedInstance source(SourceModule(), kWidth, kHeight);
  Configure(source, kGreen, kFastSpeed, "8");
  const int hostRate = HostRateParam(PluginKind::kSource);
  source.SetText(hostRate, "30");
  EXPECT_EQ(HashAt(source, 1.0), expected[30]);
  // 0.9996 s times 30 is 29.988, which rounds to 30; cutting off the fraction would show frame 29.
  EXPECT_EQ(HashAt(source, 1.0 - 0.0004), expected[30]) << "a time rounded down to milliseconds";
  EXPECT_EQ(HashAt(source, 1.0 + 1.0 / 30), expected[31]);
  source.SetText(hostRate, "29.97");
  // 2 s times 29.97 is 59.94, so the nearest frame is 60.
  EXPECT_EQ(HashAt(source, 2.0), expected[60]);
  source.SetText(hostRate, "fast");  // no rate: 60
  // Had the unreadable text left 29.97 in force, 1 s would show frame 30, so frame 60 proves the
  // return to the default.
  EXPECT_EQ(HashAt(source, 1.0), expected[60]);
  // Times before the start and a time that is no number all show frame 0. -1e300 is far outside
  // any integer type, so it has to be caught before a conversion to a frame number.
  for (const double before : {-1.0, -1e300, std::nan("")}) {
    EXPECT_EQ(HashAt(source, before), expected[0]) << before;
  }
}

TEST(Instance, ColourAndEnableTakeEffectAtTheirFrameAndSpeedAsIfItHadHeldSinceTheStart) {
  // Must be sorted by frame, since the loop below moves on when the next entry's frame comes up
  // and would wait forever on one already passed. The steps change colour alone at 5, speed alone
  // at 30 and 90, enable alone at 40 and 50, and colour with speed at 70.
  const std::vector<SettingsFrom> steps = {
      {0, kOrange, kFastSpeed, true}, {5, kGreen, kFastSpeed, true}, {30, kGreen, 3, true}, {40, kGreen, 3, false},
      {50, kGreen, 3, true},          {70, kRed, 17, true},          {90, kRed, 1, true}};
  constexpr std::size_t kFrames = kTwoSegmentsAtFastSpeed;
  for (const bool fade : {false, true}) {
    const std::vector<std::uint64_t> expected =
        RenderTimeDriven({5, kWidth, kHeight, kOrange, kFastSpeed, kFrames, fade}, steps);
    HostedInstance source(SourceModule(), kWidth, kHeight);
    Configure(source, kOrange, kFastSpeed, "5");
    source.SetBool(kFadeParam, fade);
    Frame out(kPixels);
    auto step = steps.begin();
    for (std::size_t frame = 0; frame < kFrames; ++frame) {
      // The settings go in before the update of their own frame, so frame 5 is already asked for
      // with green in force. Applied after it, they would start one frame late.
      if (step != steps.end() && step->frame == frame) {
        source.SetColor(kColorParam, step->color);
        source.SetDouble(kSpeedParam, SpeedToParam(step->speed));
        source.SetBool(kEnableParam, step->enabled);
        ++step;
      }
      source.Update(TimeOf(frame), nullptr, out.data());
      ASSERT_EQ(HashBgraFrame(out.data(), kPixels), expected[frame]) << "frame " << frame << (fade ? ", fading" : "");
    }
  }
}

TEST(Filter, DisabledPassesTheFramesThroughUntouched) {
  HostedInstance filter(FilterModule(), kWidth, kHeight);
  filter.SetBool(kEnableParam, false);
  const Frame in = PatternFrame();
  Frame out(kPixels);
  for (std::size_t frame = 0; frame < 3; ++frame) {
    filter.Update(TimeOf(frame), in.data(), out.data());
    // The pattern varies in alpha too, so whole-pixel equality also catches a filter that makes
    // its output opaque.
    ASSERT_EQ(out, in);
  }
}

TEST(Instance, ANewSeedStartsTheDrawingAfreshTheSameSeedInOtherDigitsDoesNot) {
  constexpr std::size_t kBefore = 20;
  constexpr std::size_t kAfter = 40;
  const std::vector<std::uint64_t> first = RenderDirect({2, kWidth, kHeight, kRed, kFastSpeed, kBefore + kAfter});
  const std::vector<std::uint64_t> second = RenderDirect({9, kWidth, kHeight, kRed, kFastSpeed, kBefore + kAfter});
  HostedInstance source(SourceModule(), kWidth, kHeight);
  Configure(source, kRed, kFastSpeed, "2");
  std::vector<std::uint64_t> hashes = RenderHashes(source, kBefore);
  source.SetText(kSeedParam, "002");
  // Continues at frame 20, so the two runs joined make frames 0 to 59 of seed 2. A restart caused
  // by the text "002" would break the match from frame 20 on.
  std::vector<std::uint64_t> more = RenderHashes(source, kAfter, kBefore);
  hashes.insert(hashes.end(), more.begin(), more.end());
  EXPECT_EQ(hashes, first);
  // Seed 9's own drawing from its start, at the time the seed arrives.
  source.SetText(kSeedParam, "9");
  // The time goes back to frame 20 and the new drawing is seen there as if seed 9 had run since
  // time 0. The expected hashes therefore skip its first 20 frames rather than start at its frame
  // 0.
  EXPECT_EQ(RenderHashes(source, kAfter, kBefore), std::vector<std::uint64_t>(second.begin() + kBefore, second.end()));
}

TEST(Instance, TheDefaultSeedIsTenAndTheTextTimeSeedsFromTheClock) {
  // White at speed 6 are the defaults of a source, which the instances below leave unset.
  const std::uint64_t tenth = RenderDirect({10, kWidth, kHeight, 0x00FFFFFF, 6, 1}).front();
  // Null stands for not setting the seed at all. The other texts are no valid seed: empty, not a
  // number, negative, and 4294967296, which is 2^32 and one too large for 32 bits.
  for (const char* seed : std::initializer_list<const char*>{nullptr, "", "ten", "-1", "4294967296"}) {
    HostedInstance source(SourceModule(), kWidth, kHeight);
    if (seed != nullptr) source.SetText(kSeedParam, seed);
    EXPECT_EQ(HashAt(source, 0.0), tenth) << (seed == nullptr ? "no seed given" : seed);
  }
  HostedInstance source(SourceModule(), kWidth, kHeight);
  source.SetText(kSeedParam, "time");
  // Taken after the seed text is set, so the match relies on the clock being read during the draw.
  // The second may change in between, so every second from before to after is tried as the seed.
  const std::time_t before = std::time(nullptr);
  const std::uint64_t drawn = HashAt(source, 0.0);
  const std::time_t after = std::time(nullptr);
  bool matched = false;
  for (std::time_t t = before; t <= after; ++t) {
    const DirectRun run{static_cast<std::uint32_t>(t), kWidth, kHeight, 0x00FFFFFF, 6, 1};
    matched = matched || RenderDirect(run).front() == drawn;
  }
  EXPECT_TRUE(matched);
}

TEST(Instance, InstancesOnSeveralThreadsEachDrawTheirOwnInAnyOrder) {
  constexpr int kRounds = 4;
  constexpr std::size_t kFrames = kTwoSegmentsAtFastSpeed;
  const std::vector<std::uint64_t> expectedA = RenderDirect({3, kWidth, kHeight, kRed, kFastSpeed, kFrames});
  const std::vector<std::uint64_t> expectedB = RenderDirect({1, kWidth, kHeight, kGreen, kFastSpeed, kFrames});
  for (int round = 0; round < kRounds; ++round) {
    HostedInstance a(SourceModule(), kWidth, kHeight);
    HostedInstance b(SourceModule(), kWidth, kHeight);
    // Different seeds and colours, so state leaking from one instance into the other would change
    // a hash.
    Configure(a, kRed, kFastSpeed, "3");
    Configure(b, kGreen, kFastSpeed, "1");
    // Four threads share instance a, each taking every fourth frame, as hosts that render frames
    // in parallel do; b plays forward beside them.
    constexpr std::size_t kThreads = 4;
    // Sized in advance, so the threads write to separate elements and need no lock; growing the
    // vector from several threads would be a data race.
    std::vector<std::uint64_t> hashesA(kFrames);
    std::vector<std::uint64_t> hashesB;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
      // `t` is captured by value because the loop changes it while the threads start. Thread 1
      // takes frames 1, 5, 9 and so on. The rest is captured by reference and outlives the
      // threads, which are joined below.
      threads.emplace_back([&, t] {
        for (std::size_t frame = t; frame < kFrames; frame += kThreads) hashesA[frame] = HashAt(a, TimeOf(frame));
      });
    }
    threads.emplace_back([&] { hashesB = RenderHashes(b, kFrames); });
    // Joined before the assertions: a failed one returns at once, and destroying a thread that is
    // still joinable ends the program.
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(hashesA, expectedA) << "round " << round;
    ASSERT_EQ(hashesB, expectedB) << "round " << round;
  }
}

}  // namespace
}  // namespace vek::frei0r::testing

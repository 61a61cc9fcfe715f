// The built modules, loaded with dlopen and driven through the frei0r entry points alone.
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/frei0r/frei0r_host.h"
#include "tests/frei0r/reference.h"
#include "tools/frei0r/params.h"
#include "tools/frei0r/pixels.h"

namespace vek::frei0r::testing {
namespace {

const Module& SourceModule() {
  static const Module module(VEK_SOURCE_MODULE);
  return module;
}

const Module& FilterModule() {
  static const Module module(VEK_FILTER_MODULE);
  return module;
}

constexpr std::int32_t kWidth = 96;
constexpr std::int32_t kHeight = 64;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;
constexpr std::size_t kTwoSegmentsAtFastSpeed = 2 * kFirstSegmentAtFastSpeed + 14;

using Frame = std::vector<std::uint32_t>;

// Sets colour, speed and seed and renders `frames` frames, returning each frame's hash.
std::vector<std::uint64_t> RenderHashes(HostedInstance& instance, std::size_t frames, const Frame* input = nullptr) {
  Frame out(kPixels);
  std::vector<std::uint64_t> hashes;
  for (std::size_t i = 0; i < frames; ++i) {
    instance.Update(input == nullptr ? nullptr : input->data(), out.data());
    hashes.push_back(HashBgraFrame(out.data(), kPixels));
  }
  return hashes;
}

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
    int params;
  };
  const Case cases[] = {{&SourceModule(), F0R_PLUGIN_TYPE_SOURCE, "vek source", 5},
                        {&FilterModule(), F0R_PLUGIN_TYPE_FILTER, "vek filter", 4}};
  const char* names[] = {"color", "speed", "seed", "enable", "background"};
  const int types[] = {F0R_PARAM_COLOR, F0R_PARAM_DOUBLE, F0R_PARAM_STRING, F0R_PARAM_BOOL, F0R_PARAM_COLOR};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.module->Loaded()) << c.name;
    f0r_plugin_info_t info{};
    c.module->getPluginInfo(&info);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.plugin_type, c.type);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_BGRA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    EXPECT_EQ(info.num_params, c.params);
    EXPECT_NE(info.author, nullptr);
    EXPECT_NE(info.explanation, nullptr);
    for (int index = 0; index < c.params; ++index) {
      f0r_param_info_t param{};
      c.module->getParamInfo(&param, index);
      EXPECT_STREQ(param.name, names[index]);
      EXPECT_EQ(param.type, types[index]);
      EXPECT_NE(param.explanation, nullptr);
    }
    for (const int outside : {-1, c.params, INT_MAX}) {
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
  const f0r_param_color_t white = source.GetColor(kColorParam);
  EXPECT_EQ(ColorFromParam(white), 0x00FFFFFFu);
  EXPECT_EQ(ColorFromParam(source.GetColor(kBackgroundParam)), 0x00000000u);
  EXPECT_DOUBLE_EQ(source.GetDouble(kSpeedParam), 5.0 / 18);
  EXPECT_EQ(source.GetText(kSeedParam), "");
  EXPECT_EQ(source.GetDouble(kEnableParam), 1.0);

  source.SetColor(kColorParam, 0x0012AB34);
  source.SetDouble(kSpeedParam, 0.5);
  source.SetDouble(kSpeedParam, std::nan(""));  // no speed at all: ignored
  source.SetText(kSeedParam, "42");
  source.SetDouble(kEnableParam, 0.25);
  source.SetColor(kBackgroundParam, kNavy);
  source.SetDouble(5, 1.0);         // no such parameter
  source.Update(nullptr, nullptr);  // no frame to write: nothing happens
  EXPECT_EQ(ColorFromParam(source.GetColor(kColorParam)), 0x0012AB34u);
  EXPECT_DOUBLE_EQ(source.GetDouble(kSpeedParam), 0.5);
  EXPECT_EQ(source.GetText(kSeedParam), "42");
  EXPECT_EQ(source.GetDouble(kEnableParam), 0.0);
  EXPECT_EQ(ColorFromParam(source.GetColor(kBackgroundParam)), kNavy);
  EXPECT_EQ(source.GetDouble(5), -1.0);  // left as the host's sentinel

  // Null instances and values are ignored rather than followed.
  SourceModule().setParamValue(source.Get(), nullptr, kColorParam);
  SourceModule().getParamValue(source.Get(), nullptr, kColorParam);
  SourceModule().setParamValue(nullptr, nullptr, kColorParam);
  SourceModule().update(nullptr, 0.0, nullptr, nullptr);
  SourceModule().destruct(nullptr);
  SourceModule().getPluginInfo(nullptr);
  SourceModule().getParamInfo(nullptr, 0);
  HostedInstance filter(FilterModule(), kWidth, kHeight);
  Frame out(kPixels, 0x12345678);
  filter.Update(nullptr, out.data());  // a filter without its input frame writes nothing
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint32_t p) { return p == 0x12345678; }));
}

TEST(Instance, ConstructsForEverySizeTheHostInterfaceCarriesAndWritesOnlyItsFrame) {
  struct Case {
    unsigned width, height;
    bool constructs;
    bool drawn;
  };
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
      HostedInstance instance(*module, c.width, c.height);
      ASSERT_EQ(instance.Constructed(), c.constructs) << c.width << 'x' << c.height;
      if (!c.constructs) continue;
      instance.SetColor(kColorParam, kOrange);
      instance.SetColor(kBackgroundParam, kNavy);
      const std::size_t pixels = std::size_t{c.width} * c.height;
      const Frame in(pixels, OpaqueBgraPixel(kNavy));
      Frame out(pixels + kGuard, kGuardWord);
      bool colourSeen = false;
      for (int frame = 0; frame < kFrames; ++frame) {
        instance.Update(in.data(), out.data());
        for (std::size_t i = 0; i < pixels; ++i) {
          ASSERT_TRUE(out[i] == OpaqueBgraPixel(kNavy) || out[i] == OpaqueBgraPixel(kOrange)) << i;
          colourSeen = colourSeen || out[i] == OpaqueBgraPixel(kOrange);
        }
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(pixels), out.end(),
                                [](std::uint32_t p) { return p == kGuardWord; }));
      }
      EXPECT_EQ(colourSeen, c.drawn) << c.width << 'x' << c.height;
    }
  }
}

TEST(Source, DrawsTheEffectsFramesOnItsBackground) {
  const DirectRun run{7, kWidth, kHeight, kOrange, kFastSpeed, kTwoSegmentsAtFastSpeed, {}};
  const std::vector<std::uint64_t> expected = RenderDirect(run);
  for (const std::uint32_t background : {0x00000000u, kNavy}) {
    HostedInstance source(SourceModule(), kWidth, kHeight);
    Configure(source, kOrange, kFastSpeed, "7");
    source.SetColor(kBackgroundParam, background);
    Frame out(kPixels);
    for (std::size_t frame = 0; frame < run.frames; ++frame) {
      source.Update(nullptr, out.data());
      // The direct run draws on black: put the background back to black to compare.
      for (std::uint32_t& pixel : out) {
        ASSERT_TRUE(pixel == OpaqueBgraPixel(background) || pixel == OpaqueBgraPixel(kOrange));
        if (pixel == OpaqueBgraPixel(background)) pixel = OpaqueBgraPixel(0);
      }
      ASSERT_EQ(HashBgraFrame(out.data(), kPixels), expected[frame]) << "frame " << frame;
    }
  }
}

TEST(Filter, DrawsOverTheIncomingFrameAndKeepsEveryOtherPixelAsItCame) {
  const DirectRun run{11, kWidth, kHeight, kGreen, kFastSpeed, kTwoSegmentsAtFastSpeed, {}};
  const std::vector<std::uint64_t> expected = RenderDirect(run);
  const Frame in = PatternFrame();
  std::vector<Frame> outputs;
  {
    HostedInstance filter(FilterModule(), kWidth, kHeight);
    Configure(filter, kGreen, kFastSpeed, "11");
    for (std::size_t frame = 0; frame < run.frames; ++frame) {
      Frame out(kPixels);
      filter.Update(in.data(), out.data());
      Frame drawn(kPixels);
      for (std::size_t i = 0; i < kPixels; ++i) {
        ASSERT_TRUE(out[i] == in[i] || out[i] == OpaqueBgraPixel(kGreen)) << i;
        drawn[i] = out[i] == in[i] ? 0 : out[i];
      }
      // The pattern holds opaque green nowhere, so every drawn pixel shows.
      ASSERT_EQ(HashBgraFrame(drawn.data(), kPixels), expected[frame]) << "frame " << frame;
      outputs.push_back(std::move(out));
    }
  }
  // The same run with the incoming frame as the outgoing one, as some hosts call filters. The
  // instances run one after the other: at the same time they would share the random source.
  HostedInstance inPlace(FilterModule(), kWidth, kHeight);
  Configure(inPlace, kGreen, kFastSpeed, "11");
  for (std::size_t frame = 0; frame < run.frames; ++frame) {
    Frame shared = in;
    inPlace.Update(shared.data(), shared.data());
    ASSERT_EQ(shared, outputs[frame]) << "frame " << frame;
  }
}

TEST(Instance, ChangesBetweenFramesReachTheRunningDrawingAsThePanelsWould) {
  struct Step {
    std::size_t beforeFrame;
    std::optional<std::uint32_t> color;
    std::optional<std::int32_t> speed;
    std::optional<bool> enabled;
  };
  const std::vector<Step> steps = {{5, kGreen, {}, {}}, {30, {}, 3, {}},    {40, {}, {}, false},
                                   {50, {}, {}, true},  {70, kRed, 17, {}}, {90, {}, 1, {}}};
  DirectRun run{5, kWidth, kHeight, kOrange, kFastSpeed, kTwoSegmentsAtFastSpeed, {}};
  for (const Step& step : steps) run.changes.push_back({step.beforeFrame, step.color, step.speed, step.enabled});
  const std::vector<std::uint64_t> expected = RenderDirect(run);

  HostedInstance source(SourceModule(), kWidth, kHeight);
  Configure(source, kOrange, kFastSpeed, "5");
  Frame out(kPixels);
  for (std::size_t frame = 0; frame < run.frames; ++frame) {
    for (const Step& step : steps) {
      if (step.beforeFrame != frame) continue;
      if (step.color) source.SetColor(kColorParam, *step.color);
      if (step.speed) source.SetDouble(kSpeedParam, SpeedToParam(*step.speed));
      if (step.enabled) source.SetBool(kEnableParam, *step.enabled);
    }
    source.Update(nullptr, out.data());
    ASSERT_EQ(HashBgraFrame(out.data(), kPixels), expected[frame]) << "frame " << frame;
  }
}

TEST(Filter, DisabledPassesTheFramesThroughUntouched) {
  HostedInstance filter(FilterModule(), kWidth, kHeight);
  filter.SetBool(kEnableParam, false);
  const Frame in = PatternFrame();
  Frame out(kPixels);
  for (int frame = 0; frame < 3; ++frame) {
    filter.Update(in.data(), out.data());
    ASSERT_EQ(out, in);
  }
}

TEST(Instance, ANewSeedStartsTheDrawingAfreshTheSameSeedInOtherDigitsDoesNot) {
  constexpr std::size_t kBefore = 20;
  constexpr std::size_t kAfter = 40;
  const std::vector<std::uint64_t> first = RenderDirect({2, kWidth, kHeight, kRed, kFastSpeed, kBefore + kAfter, {}});
  const std::vector<std::uint64_t> second = RenderDirect({9, kWidth, kHeight, kRed, kFastSpeed, kAfter, {}});
  HostedInstance source(SourceModule(), kWidth, kHeight);
  Configure(source, kRed, kFastSpeed, "2");
  std::vector<std::uint64_t> hashes = RenderHashes(source, kBefore);
  source.SetText(kSeedParam, "002");
  std::vector<std::uint64_t> more = RenderHashes(source, kAfter);
  hashes.insert(hashes.end(), more.begin(), more.end());
  EXPECT_EQ(hashes, first);
  source.SetText(kSeedParam, "9");
  EXPECT_EQ(RenderHashes(source, kAfter), second);
}

TEST(Instance, WithoutASeedTheDrawingIsSeededFromTheTime) {
  HostedInstance source(SourceModule(), kWidth, kHeight);
  const std::time_t before = std::time(nullptr);
  const std::uint64_t drawn = RenderHashes(source, 1).front();
  const std::time_t after = std::time(nullptr);
  bool matched = false;
  for (std::time_t t = before; t <= after; ++t) {
    const DirectRun run{static_cast<std::uint32_t>(t), kWidth, kHeight, 0x00FFFFFF, 6, 1, {}};
    matched = matched || RenderDirect(run).front() == drawn;
  }
  EXPECT_TRUE(matched);
}

TEST(Instance, TwoInstancesOnTwoThreadsEachDrawTheirOwnFirstSegment) {
  // Every build reseeds the process-wide random source, and later segments draw from it in
  // whatever order the frames come; a segment's frames draw nothing, so each instance's first
  // segment is its drawing alone, if no frame ever runs while another one does.
  constexpr int kRounds = 8;
  const std::vector<std::uint64_t> expectedA =
      RenderDirect({3, kWidth, kHeight, kRed, kFastSpeed, kFirstSegmentAtFastSpeed, {}});
  const std::vector<std::uint64_t> expectedB =
      RenderDirect({1, kWidth, kHeight, kGreen, kFastSpeed, kFirstSegmentAtFastSpeed, {}});
  for (int round = 0; round < kRounds; ++round) {
    HostedInstance a(SourceModule(), kWidth, kHeight);
    HostedInstance b(SourceModule(), kWidth, kHeight);
    Configure(a, kRed, kFastSpeed, "3");
    Configure(b, kGreen, kFastSpeed, "1");
    std::vector<std::uint64_t> hashesA;
    std::vector<std::uint64_t> hashesB;
    std::thread threadA([&] { hashesA = RenderHashes(a, kFirstSegmentAtFastSpeed); });
    std::thread threadB([&] { hashesB = RenderHashes(b, kFirstSegmentAtFastSpeed); });
    threadA.join();
    threadB.join();
    ASSERT_EQ(hashesA, expectedA) << "round " << round;
    ASSERT_EQ(hashesB, expectedB) << "round " << round;
  }
}

}  // namespace
}  // namespace vek::frei0r::testing

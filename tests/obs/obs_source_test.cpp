// The built vek-obs.so in libobs, headless: the frames OBS outputs with the source on the canvas are
// vek-preview's frames for the same seed, colour, speed and host frames, pixel for pixel, at 60
// host frames a second of OBS's clock (on a transparent background, alpha included: 0 there, 255
// where drawn); the settings' defaults and properties; a change of seed
// while OBS runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/seed_text.h"
#include "tests/obs/headless_obs.h"
#include "tests/preview/support/image_files.h"
#include "tests/preview/support/tool_run.h"
#include "tools/obs/source_settings.h"

namespace vek::obs {
namespace {

using testing::HeadlessObs;
using testing::OutputFrame;
using testing::VideoSettings;

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t kHostFramesPerSecond = 60;
constexpr std::uint8_t kOpaque = 0xFF;
constexpr char kSourceId[] = "vek_fractal_source";

// What a case sets, and what vek-preview is asked for to draw the same.
struct Drawing {
  std::string seed;  // as the settings hold it
  std::uint32_t drawnSeed;
  std::uint32_t color;  // 0x00RRGGBB
  long long speed;      // as the settings hold it
  std::int32_t drawnSpeed;
  bool fade;
  std::uint32_t background;
  std::uint8_t backgroundAlpha = kOpaque;  // 0: vek-preview's --background transparent
};

bool Transparent(const Drawing& drawing) { return drawing.backgroundAlpha == 0; }

// A colour as OBS's colour properties store it: 0xAABBGGRR, opaque unless told.
long long ObsColorOf(std::uint32_t rgb, std::uint8_t alpha = kOpaque) {
  const std::uint32_t red = (rgb >> 16) & 0xFF;
  const std::uint32_t green = (rgb >> 8) & 0xFF;
  const std::uint32_t blue = rgb & 0xFF;
  return (static_cast<long long>(alpha) << 24) | (blue << 16) | (green << 8) | red;
}

std::string HexColor(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb);
  return text;
}

// A source made with the settings of `drawing`, released at the end of the scope.
class Source {
 public:
  explicit Source(const Drawing& drawing, std::optional<std::pair<int, int>> customSize = {}) {
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, kSeedKey, drawing.seed.c_str());
    obs_data_set_int(settings, kColorKey, ObsColorOf(drawing.color));
    obs_data_set_int(settings, kSpeedKey, drawing.speed);
    obs_data_set_bool(settings, kFadeKey, drawing.fade);
    obs_data_set_int(settings, kBackgroundKey, ObsColorOf(drawing.background, drawing.backgroundAlpha));
    if (customSize.has_value()) {
      obs_data_set_string(settings, kSizeKey, kCustomSize);
      obs_data_set_int(settings, kWidthKey, customSize->first);
      obs_data_set_int(settings, kHeightKey, customSize->second);
    }
    source_ = obs_source_create(kSourceId, "vek", settings, nullptr);
    obs_data_release(settings);
  }
  ~Source() { obs_source_release(source_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  obs_source_t* get() const { return source_; }

 private:
  obs_source_t* source_;
};

class ObsSource : public ::testing::Test {
 protected:
  void SetUp() override {
    obs = HeadlessObs::Get();
    ASSERT_NE(obs, nullptr) << HeadlessObs::Error();
    ASSERT_TRUE(obs->LoadModule(VEK_OBS_MODULE, VEK_OBS_DATA_DIR)) << VEK_OBS_MODULE;
  }

  // vek-preview's frames 0..count-1 of `drawing` at width x height, 0x00RRGGBB (0xAARRGGBB on a
  // transparent background).
  std::vector<std::vector<std::uint32_t>> PreviewFrames(const Drawing& drawing, int width, int height,
                                                        std::int64_t count) {
    std::vector<std::string> arguments = {"--seed",       std::to_string(drawing.drawnSeed),
                                          "--speed",      std::to_string(drawing.drawnSpeed),
                                          "--color",      HexColor(drawing.color),
                                          "--background", Transparent(drawing) ? "transparent" : HexColor(drawing.background),
                                          "--size",       std::to_string(width) + "x" + std::to_string(height),
                                          "--frames",     std::to_string(count),
                                          "--out",        "frames/%04d.png"};
    if (drawing.fade) arguments.push_back("--fade");
    const preview::testing::ScratchFolder scratch;
    const preview::testing::ToolResult run = preview::testing::RunTool(arguments, scratch.Path());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::vector<std::uint32_t>> frames;
    for (std::int64_t k = 0; k < count; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "frames/%04lld.png", static_cast<long long>(k));
      const auto image = Transparent(drawing) ? preview::testing::ReadPngWithAlpha(scratch / name)
                                              : preview::testing::ReadPng(scratch / name);
      if (!image.has_value()) {
        ADD_FAILURE() << "vek-preview wrote no " << name;
        return frames;
      }
      frames.push_back(image->pixels);
    }
    return frames;
  }

  HeadlessObs* obs = nullptr;
};

// The pixels of an output frame's top-left width x height as 0x00RRGGBB, or nothing when one of
// them is not opaque: the source covers that rectangle, the cleared canvas beyond it is clear.
// With `alpha`, as 0xAARRGGBB, or nothing when all of them are clear (the source is not on yet).
std::optional<std::vector<std::uint32_t>> SourcePixels(const OutputFrame& frame, std::uint32_t canvasWidth, int width,
                                                       int height, bool alpha) {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  bool shown = false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* bgra =
          &frame.bgra[(static_cast<std::size_t>(y) * canvasWidth + static_cast<std::size_t>(x)) * 4];
      if (bgra[3] != kOpaque && !alpha) return std::nullopt;
      shown = shown || bgra[3] != 0;
      if (alpha && bgra[3] == 0) {
        // A clear pixel shows no colour, and OBS's output keeps none: the colour it gives one is
        // what its filtering brought over from neighbours, divided by an alpha that rounds to 0.
        pixels.push_back(0);
        continue;
      }
      pixels.push_back((alpha ? std::uint32_t{bgra[3]} << 24 : 0u) | (std::uint32_t{bgra[2]} << 16) |
                       (std::uint32_t{bgra[1]} << 8) | bgra[0]);
    }
  }
  if (!shown) return std::nullopt;
  return pixels;
}

// The host frame a frame of OBS's output shows: the nearest of 60 a second since the first frame
// the source drew, halves up.
std::int64_t HostFrameAt(std::uint64_t timestamp, std::uint64_t start) {
  return static_cast<std::int64_t>(((timestamp - start) * kHostFramesPerSecond + kNanosecondsPerSecond / 2) /
                                   kNanosecondsPerSecond);
}

// The frames from the first one the source drew on, each with the host frame it shows.
struct ShownFrame {
  std::int64_t hostFrame;
  std::vector<std::uint32_t> pixels;
};
std::vector<ShownFrame> FramesShown(const std::vector<OutputFrame>& output, std::uint32_t canvasWidth, int width,
                                    int height, bool alpha = false) {
  std::vector<ShownFrame> shown;
  std::optional<std::uint64_t> start;
  for (const OutputFrame& frame : output) {
    auto pixels = SourcePixels(frame, canvasWidth, width, height, alpha);
    if (!pixels.has_value()) {
      EXPECT_FALSE(start.has_value()) << "a frame after the source's first has no source in it";
      continue;
    }
    if (!start.has_value()) start = frame.timestamp;
    shown.push_back({HostFrameAt(frame.timestamp, *start), std::move(*pixels)});
  }
  return shown;
}

// For a frame that is not the reference frame it should be: how many pixels differ, and which
// reference frames it is, if any.
std::string Mismatch(const std::vector<std::uint32_t>& pixels,
                     const std::vector<std::vector<std::uint32_t>>& reference) {
  std::string found;
  for (std::size_t k = 0; k < reference.size(); ++k) {
    if (reference[k] == pixels) found += " " + std::to_string(k);
  }
  std::size_t colours = 0;
  for (std::uint32_t pixel : pixels) colours += pixel != pixels[0];
  return ": it is reference frame(s)" + (found.empty() ? std::string(" none") : found) + "; " +
         std::to_string(colours) + " pixels differ from its first, " + HexColor(pixels[0]);
}

// Whether every pixel beyond the source's width x height is the canvas's clear black.
bool ClearBeyond(const OutputFrame& frame, const VideoSettings& video, int width, int height) {
  for (std::uint32_t y = 0; y < video.height; ++y) {
    for (std::uint32_t x = 0; x < video.width; ++x) {
      if (static_cast<int>(x) < width && static_cast<int>(y) < height) continue;
      const std::uint8_t* bgra = &frame.bgra[(std::size_t{y} * video.width + x) * 4];
      if (bgra[0] != 0 || bgra[1] != 0 || bgra[2] != 0 || bgra[3] != 0) return false;
    }
  }
  return true;
}

TEST_F(ObsSource, FramesAreVekPreviewsFramesAtTheHostFramesOfObsClock) {
  struct Case {
    const char* name;
    Drawing drawing;
    VideoSettings video;
    std::optional<std::pair<int, int>> customSize;  // the canvas's size otherwise
    std::size_t frames;
  };
  const Case cases[] = {
      {"orange on black at speed 19, OBS at 60 fps",
       {"42", 42, 0xFF8000, 19, 19, false, 0x000000},
       {320, 240, 60, 1},
       {},
       100},
      {"green fading on navy at speed 6", {"7", 7, 0x00FF00, 6, 6, true, 0x000080}, {320, 240, 60, 1}, {}, 100},
      {"OBS at 30 fps: two host frames a frame",
       {"4294967295", 4294967295u, 0xFFFFFF, 10, 10, false, 0x000000},
       {320, 240, 30, 1},
       {},
       60},
      {"a custom size on a larger canvas",
       {"3", 3, 0xFF00FF, 12, 12, false, 0x202020},
       {320, 240, 60, 1},
       {{200, 150}},
       60},
      {"orange on a transparent background: alpha 0 there, the fractal opaque in its colour",
       {"42", 42, 0xFF8000, 19, 19, false, 0x000000, 0},
       {320, 240, 60, 1},
       {},
       60},
      {"black on a transparent background, a custom size",
       {"5", 5, 0x000000, 9, 9, false, 0x000000, 0},
       {320, 240, 60, 1},
       {{200, 150}},
       60},
      {"a speed outside 1..19 is the default", {"10", 10, 0xFFFF00, 40, 6, false, 0x000000}, {160, 120, 60, 1}, {}, 60},
      {"seed text that is no number is seed 10",
       {"ten", host::kDefaultSeed, 0x00FFFF, 6, 6, false, 0x000000},
       {160, 120, 60, 1},
       {},
       60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(obs->ResetVideo(c.video));
    const int width = c.customSize ? c.customSize->first : static_cast<int>(c.video.width);
    const int height = c.customSize ? c.customSize->second : static_cast<int>(c.video.height);
    Source source(c.drawing, c.customSize);
    ASSERT_NE(source.get(), nullptr);
    EXPECT_EQ(obs_source_get_width(source.get()), static_cast<std::uint32_t>(width));
    EXPECT_EQ(obs_source_get_height(source.get()), static_cast<std::uint32_t>(height));
    const testing::Captured captured = obs->Capture(source.get(), c.frames);
    ASSERT_EQ(captured.frames.size(), c.frames);
    const std::vector<ShownFrame> shown =
        FramesShown(captured.frames, c.video.width, width, height, Transparent(c.drawing));
    ASSERT_GE(shown.size(), c.frames / 2) << "the source drew in too few of OBS's frames";
    const auto reference = PreviewFrames(c.drawing, width, height, shown.back().hostFrame + 1);
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(shown.back().hostFrame + 1));
    std::uint32_t repeats = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const ShownFrame& frame = shown[i];
      if (frame.pixels == reference[static_cast<std::size_t>(frame.hostFrame)]) continue;
      if (i > 0 && frame.pixels == shown[i - 1].pixels) {
        ++repeats;
        continue;
      }
      ADD_FAILURE() << "host frame " << frame.hostFrame << Mismatch(frame.pixels, reference);
    }
    EXPECT_LE(repeats, captured.laggedFrames) << "frames repeated that OBS did not repeat: the morph stood still";
    EXPECT_TRUE(ClearBeyond(captured.frames.back(), c.video, width, height));
  }
}

TEST_F(ObsSource, DefaultsAndPropertiesAreTheSettingsKeysAndNewSeedWritesAWholeNumber) {
  ASSERT_TRUE(obs->ResetVideo({160, 120, 60, 1}));
  obs_source_t* source = obs_source_create(kSourceId, "vek", nullptr, nullptr);
  ASSERT_NE(source, nullptr);
  obs_data_t* settings = obs_source_get_settings(source);
  EXPECT_EQ(obs_data_get_int(settings, kColorKey), 0xFFFFFFFF);
  EXPECT_EQ(obs_data_get_int(settings, kSpeedKey), kDefaultSpeed);
  EXPECT_STREQ(obs_data_get_string(settings, kSeedKey), host::kDefaultSeedText);
  EXPECT_TRUE(obs_data_get_bool(settings, kEnableKey));
  EXPECT_EQ(obs_data_get_int(settings, kBackgroundKey), 0xFF000000) << "black, opaque";
  EXPECT_FALSE(obs_data_get_bool(settings, kFadeKey));
  EXPECT_STREQ(obs_data_get_string(settings, kSizeKey), kCanvasSize);
  obs_data_release(settings);
  EXPECT_EQ(obs_source_get_width(source), 160u);
  EXPECT_STREQ(obs_source_get_display_name(kSourceId), "Fractal (vek)");

  obs_properties_t* properties = obs_source_properties(source);
  ASSERT_NE(properties, nullptr);
  for (const char* key : {kColorKey, kSpeedKey, kSeedKey, kNewSeedKey, kEnableKey, kBackgroundKey, kFadeKey, kSizeKey,
                          kWidthKey, kHeightKey}) {
    EXPECT_NE(obs_properties_get(properties, key), nullptr) << key;
  }
  // The background's colour with its alpha; the fractal's colour alone.
  EXPECT_EQ(obs_property_get_type(obs_properties_get(properties, kBackgroundKey)), OBS_PROPERTY_COLOR_ALPHA);
  EXPECT_EQ(obs_property_get_type(obs_properties_get(properties, kColorKey)), OBS_PROPERTY_COLOR);
  obs_property_t* speed = obs_properties_get(properties, kSpeedKey);
  EXPECT_EQ(obs_property_int_min(speed), kMinSpeed);
  EXPECT_EQ(obs_property_int_max(speed), kMaxSpeed);
  // Every text has its entry in the locale file: OBS shows the key itself otherwise.
  for (obs_property_t* p = obs_properties_first(properties); p != nullptr; obs_property_next(&p)) {
    EXPECT_STRNE(obs_property_description(p), obs_property_name(p));
  }

  obs_property_button_clicked(obs_properties_get(properties, kNewSeedKey), source);
  settings = obs_source_get_settings(source);
  const std::string seed = obs_data_get_string(settings, kSeedKey);
  obs_data_release(settings);
  EXPECT_FALSE(seed.empty());
  EXPECT_EQ(seed.find_first_not_of("0123456789"), std::string::npos) << seed;
  EXPECT_NE(seed, host::kDefaultSeedText);
  obs_properties_destroy(properties);
  obs_source_release(source);
}

TEST_F(ObsSource, ANewSeedWhileRunningDrawsThatSeedAtTheSameHostFrames) {
  const VideoSettings video{160, 120, 60, 1};
  ASSERT_TRUE(obs->ResetVideo(video));
  const Drawing before{"42", 42, 0xFFFFFF, 19, 19, false, 0x000000};
  Drawing after = before;
  after.seed = "43";
  after.drawnSeed = 43;
  Source source(before);
  constexpr std::size_t kFrames = 90;
  const testing::Captured captured = obs->CaptureWhile(source.get(), kFrames, kFrames / 3, [&] {
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, kSeedKey, after.seed.c_str());
    obs_source_update(source.get(), settings);
    obs_data_release(settings);
  });
  ASSERT_EQ(captured.frames.size(), kFrames);
  const std::vector<ShownFrame> shown = FramesShown(captured.frames, video.width, 160, 120);
  ASSERT_FALSE(shown.empty());
  const auto count = shown.back().hostFrame + 1;
  const auto first = PreviewFrames(before, 160, 120, count);
  const auto second = PreviewFrames(after, 160, 120, count);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(count));
  ASSERT_EQ(second.size(), static_cast<std::size_t>(count));
  std::size_t ofFirst = 0;
  std::size_t ofSecond = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ShownFrame& frame = shown[i];
    const auto k = static_cast<std::size_t>(frame.hostFrame);
    if (ofSecond == 0 && frame.pixels == first[k]) {
      ++ofFirst;
    } else if (frame.pixels == second[k]) {
      ++ofSecond;
    } else if (i == 0 || frame.pixels != shown[i - 1].pixels) {  // not a frame OBS repeated
      ADD_FAILURE() << "host frame " << k << " is neither seed's, or the old seed's again";
    }
  }
  EXPECT_GT(ofFirst, 0u);
  EXPECT_GT(ofSecond, 0u);
}

}  // namespace
}  // namespace vek::obs

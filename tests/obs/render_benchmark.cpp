// How much of OBS's graphics thread the source takes: libobs headless with a 1920 x 1080 canvas at
// 60 frames a second, its frames read out as an encoder takes them, and the source drawn once a
// frame from a main render callback on the graphics thread, timed around its video_render. Each
// frame is a new host frame, so each call draws the frame, uploads it to the texture and draws the
// texture; for comparison, a texture of the same size uploaded from memory and drawn alone, as any
// source drawn on the CPU costs OBS. Prints the median, 95th percentile and largest time per
// frame for each, the median's share of the 16.7 ms a frame at 60 fps has, and how many frames OBS
// fell behind meanwhile (the source draws those frames at once, as it cannot draw them ahead). Run it under an X
// display:
//   xvfb-run -a build/native/tests/obs/obs_render_benchmark build/native/obs/bin/vek-obs.so build/native/obs/data
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "tests/obs/headless_obs.h"
#include "tools/obs/source_settings.h"

namespace {

using vek::obs::testing::HeadlessObs;

constexpr std::size_t kFrames = 300;  // five seconds
constexpr double kFrameBudgetMilliseconds = 1000.0 / 60.0;
constexpr double kPercentile = 0.95;

struct Case {
  const char* name;
  long long speed;
  bool fade;
};

// The source's render times, in milliseconds, one a frame. [graphics thread, then the caller's]
struct Timing {
  obs_source_t* source;
  std::mutex lock;
  std::vector<double> milliseconds;
};

// The same for a texture of the canvas's size uploaded from memory each frame and drawn, as any
// source that draws on the CPU is: what OBS's texture path alone takes.
struct Upload {
  gs_texture_t* texture = nullptr;
  std::vector<std::uint32_t> pixels;
  std::mutex lock;
  std::vector<double> milliseconds;
};

void TimedUpload(void* data, std::uint32_t width, std::uint32_t height) {
  auto* upload = static_cast<Upload*>(data);
  const auto start = std::chrono::steady_clock::now();
  if (upload->texture == nullptr) {
    upload->texture = gs_texture_create(width, height, GS_RGBA, 1, nullptr, GS_DYNAMIC);
    upload->pixels.assign(std::size_t{width} * height, 0xFF000000);
  }
  gs_texture_set_image(upload->texture, reinterpret_cast<const std::uint8_t*>(upload->pixels.data()), width * 4, false);
  obs_source_draw(upload->texture, 0, 0, 0, 0, false);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  const std::lock_guard<std::mutex> hold(upload->lock);
  upload->milliseconds.push_back(took.count());
}

void TimedRender(void* data, std::uint32_t, std::uint32_t) {
  auto* timing = static_cast<Timing*>(data);
  const auto start = std::chrono::steady_clock::now();
  obs_source_video_render(timing->source);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  const std::lock_guard<std::mutex> hold(timing->lock);
  timing->milliseconds.push_back(took.count());
}

double At(const std::vector<double>& sorted, double fraction) {
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
}

void PrintRow(const char* name, std::vector<double> milliseconds, std::uint32_t lagged) {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  const double median = At(milliseconds, 0.5);
  std::printf("| %s | %.3f | %.3f | %.3f | %.1f%% | %u |\n", name, median, At(milliseconds, kPercentile),
              milliseconds.back(), 100.0 * median / kFrameBudgetMilliseconds, lagged);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODULE DATA_DIR\n", argv[0]);
    return 2;
  }
  HeadlessObs* obs = HeadlessObs::Get();
  if (obs == nullptr) {
    std::fprintf(stderr, "libobs: %s\n", HeadlessObs::Error().c_str());
    return 1;
  }
  if (!obs->ResetVideo({1920, 1080, 60, 1}) || !obs->LoadModule(argv[1], argv[2])) {
    std::fprintf(stderr, "cannot start 1080p video or load %s\n", argv[1]);
    return 1;
  }
  std::printf("The source's video_render on OBS's graphics thread, 1920 x 1080 at 60 fps, %zu frames\n\n", kFrames);
  std::printf("| drawing | median ms | 95%% ms | largest ms | median's share of 16.7 ms | frames OBS fell behind |\n");
  std::printf("| --- | ---: | ---: | ---: | ---: | ---: |\n");
  const Case cases[] = {{"speed 6", 6, false}, {"speed 19", 19, false}, {"speed 6, fading", 6, true}};
  for (const Case& c : cases) {
    obs_data_t* settings = obs_data_create();
    obs_data_set_int(settings, vek::obs::kSpeedKey, c.speed);
    obs_data_set_bool(settings, vek::obs::kFadeKey, c.fade);
    Timing timing{obs_source_create("vek_fractal_source", "vek", settings, nullptr), {}, {}};
    obs_data_release(settings);
    obs_add_main_render_callback(TimedRender, &timing);
    const std::uint32_t lagged = obs->Capture(nullptr, kFrames).laggedFrames;
    obs_remove_main_render_callback(TimedRender, &timing);
    obs_source_release(timing.source);
    PrintRow(c.name, timing.milliseconds, lagged);
  }
  Upload upload;
  obs_add_main_render_callback(TimedUpload, &upload);
  const std::uint32_t lagged = obs->Capture(nullptr, kFrames).laggedFrames;
  obs_remove_main_render_callback(TimedUpload, &upload);
  obs_enter_graphics();
  gs_texture_destroy(upload.texture);
  obs_leave_graphics();
  PrintRow("a texture's upload alone", upload.milliseconds, lagged);
  return 0;
}

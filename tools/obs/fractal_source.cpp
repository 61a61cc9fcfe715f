/*
 * Registers an input source with OBS and, at each render call, turns OBS's video time into a host
 * frame and puts that frame on screen. Settings arrive through Update and are shared under a
 * mutex; the texture, clock start and last shown frame are touched without it, by rendering and
 * destruction. A new frame is taken from the worker, uploaded, and followed by a request for the
 * frame expected next; an unchanged one is only drawn again from the texture.
 */
#include "tools/obs/fractal_source.h"

#include <algorithm>

#include "host/frame_rate.h"
#include "host/timeline.h"
#include "tools/obs/guarded.h"

namespace vek::obs {
namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr std::uint32_t kBytesPerPixel = sizeof(std::uint32_t);
constexpr gs_color_format kTextureFormat = kFrameOrder == host::PixelOrder::kRgba ? GS_RGBA : GS_BGRA;

FractalSource* Of(void* data) { return static_cast<FractalSource*>(data); }

}  // namespace

// The lambdas capture nothing, so they convert to the plain function pointers OBS calls. The
// pointer create returns comes back as `data` in the later calls, and destroy deletes it.
const obs_source_info kFractalSourceInfo = {
    .id = "vek_fractal_source",
    .type = OBS_SOURCE_TYPE_INPUT,
    .output_flags = OBS_SOURCE_VIDEO,
    .get_name = [](void*) { return obs_module_text("VekFractal"); },
    .create = [](obs_data_t* settings, obs_source_t* source) -> void* {
      return Guarded("create", [&] { return new FractalSource(source, settings); });
    },
    .destroy = [](void* data) { delete Of(data); },
    .get_width = [](void* data) { return Guarded("get_width", [&] { return Of(data)->Width(); }); },
    .get_height = [](void* data) { return Guarded("get_height", [&] { return Of(data)->Height(); }); },
    .get_defaults = [](obs_data_t* settings) { Guarded("get_defaults", [&] { SetDefaults(settings); }); },
    .get_properties =
        [](void* data) { return Guarded("get_properties", [&] { return MakeProperties(Of(data)->Source()); }); },
    .update = [](void* data, obs_data_t* settings) { Guarded("update", [&] { Of(data)->Update(settings); }); },
    .video_render = [](void* data, gs_effect_t*) { Guarded("video_render", [&] { Of(data)->Render(); }); },
    .icon_type = OBS_ICON_TYPE_COLOR,
};

FractalSource::FractalSource(obs_source_t* source, obs_data_t* settings)
    : source_(source), settings_(ReadSettings(settings)) {}

// Without a texture there is no need to enter the graphics context. The worker thread is joined
// after this body, when worker_ is destroyed.
FractalSource::~FractalSource() {
  if (texture_ == nullptr) return;
  obs_enter_graphics();
  gs_texture_destroy(texture_);
  obs_leave_graphics();
}

void FractalSource::Update(obs_data_t* settings) {
  // Read before the lock is taken, so that a render waits only for the move.
  SourceSettings read = ReadSettings(settings);
  const std::lock_guard<std::mutex> hold(lock_);
  settings_ = std::move(read);
}

SourceSettings FractalSource::CurrentSettings() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return settings_;
}

// The canvas counts only when the settings ask for it and OBS has video running; otherwise the
// custom size applies. Each canvas side is clamped on its own, so a canvas beyond the limits
// changes its proportions.
FractalSource::Size FractalSource::FrameSize(const SourceSettings& settings) {
  obs_video_info video{};
  if (settings.canvasSize && obs_get_video_info(&video)) {
    const auto side = [](std::uint32_t canvas) {
      return static_cast<std::int32_t>(std::clamp<std::uint32_t>(canvas, kMinSide, kMaxSide));
    };
    return {side(video.base_width), side(video.base_height)};
  }
  return {settings.customWidth, settings.customHeight};
}

std::uint32_t FractalSource::Width() const { return static_cast<std::uint32_t>(FrameSize(CurrentSettings()).width); }

std::uint32_t FractalSource::Height() const { return static_cast<std::uint32_t>(FrameSize(CurrentSettings()).height); }

bool FractalSource::ResizeTexture(Size size) {
  // After a failed creation textureSize_ already equals `size`, so the null test is what makes the
  // next call try again.
  if (texture_ != nullptr && textureSize_.width == size.width && textureSize_.height == size.height) return true;
  if (texture_ != nullptr) gs_texture_destroy(texture_);
  texture_ = gs_texture_create(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height),
                               kTextureFormat, 1, nullptr, GS_DYNAMIC);
  textureSize_ = size;
  // A new texture holds no frame yet, so Render must not take it for the one shown before.
  shown_.reset();
  return texture_ != nullptr;
}

FrameRequest FractalSource::FrameAt(std::uint64_t now, const SourceSettings& settings) {
  // The times are unsigned: a clock that stepped back would wrap to a huge age, and the min makes
  // it 0 instead. A start of 5,000,000,000 and a `now` of 5,500,000,000 give 0.5 seconds.
  const double seconds = static_cast<double>(now - std::min(now, *clockStart_)) / kNanosecondsPerSecond;
  const Size size = FrameSize(settings);
  return {host::kHostFrameRate.FrameAtSeconds(seconds, host::kLastHostFrame),
          seed_.Follow(settings.seedText),
          settings.color.Rgb(),
          settings.speed,
          settings.enabled,
          settings.background.Rgb(),
          settings.backgroundAlpha,
          settings.fade,
          size.width,
          size.height};
}

void FractalSource::Render() {
  // One copy serves the whole call, so a frame never mixes old and new settings, and Update does
  // not wait while a frame is drawn.
  const SourceSettings settings = CurrentSettings();
  const std::uint64_t now = obs_get_video_frame_time();
  if (!clockStart_.has_value()) clockStart_ = now;
  const FrameRequest frame = FrameAt(now, settings);
  if (shown_ != frame) {
    const std::uint32_t* pixels = worker_.Take(frame);
    if (pixels == nullptr || !ResizeTexture({frame.width, frame.height})) return;
    // The upload has to come before DrawAhead, which ends the life of `pixels`: a job of another
    // size frees both buffers.
    gs_texture_set_image(texture_, reinterpret_cast<const std::uint8_t*>(pixels),
                         static_cast<std::uint32_t>(frame.width) * kBytesPerPixel, false);
    // The frame OBS will want next is as far on as this one is from the one before (two host
    // frames at 30 fps, or when OBS falls behind), and at least the next host frame.
    FrameRequest next = frame;
    // Going from host frame 98 to 100 gives a step of 2 and asks for 102. A change of settings
    // within one host frame gives 0, raised to 1; after a resize shown_ is empty and the step is 1
    // too.
    const std::int64_t step = shown_.has_value() ? std::max<std::int64_t>(1, frame.hostFrame - shown_->hostFrame) : 1;
    next.hostFrame = std::min(frame.hostFrame + step, host::kLastHostFrame);
    shown_ = frame;
    worker_.DrawAhead(next);
  }
  // The texture is not null here: shown_ is set only once one exists and is cleared whenever it is
  // replaced.
  obs_source_draw(texture_, 0, 0, 0, 0, false);
}

}  // namespace vek::obs

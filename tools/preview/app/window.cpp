#include "tools/preview/app/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/speed.h"
#include "host/color_cycle.h"
#include "host/color_text.h"
#include "host/pixel.h"
#include "tools/preview/app/settings_file.h"
#include "tools/preview/base/errors.h"
#include "tools/preview/base/exit_status.h"
#include "tools/preview/base/pixel.h"
#include "tools/preview/base/program.h"
#include "tools/preview/cli/window_keys.h"
#include "tools/preview/export/png_encoder.h"
#include "tools/preview/export/png_sequence.h"

namespace vek::preview {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr Uint32 kPausedPollMilliseconds = 20;
// The drivers SDL falls back to when no display answers: they "show" a window nobody can see.
constexpr const char* kHeadlessDrivers[] = {"offscreen", "dummy", "evdev"};
constexpr double kMillisecondsPerSecond = 1000.0;

// The keys over the picture: Debian's DejaVu Sans Mono (fonts-dejavu-core), white on a dark box
// that lets the picture show through, a margin from the window's corner.
constexpr char kKeysFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kKeysPointSize = 14;
constexpr int kKeysMargin = 8;
constexpr SDL_Color kKeysTextColor = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr SDL_Color kKeysBoxColor = {0x00, 0x00, 0x00, 0xB0};
constexpr Uint32 kKeysNoWrap = 0;  // lines break at their newlines only

enum class Command {
  kPause,
  kStep,
  kFaster,
  kSlower,
  kNextColor,
  kToggleEnabled,
  kToggleFade,
  kReseed,
  kSave,
  kSaveFrame,
  kToggleKeys,
  kToggleFullScreen,
  kQuit
};

std::optional<Command> CommandForKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return Command::kPause;
    case SDLK_RIGHT:
    case SDLK_PERIOD:
      return Command::kStep;
    case SDLK_UP:
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return Command::kFaster;
    case SDLK_DOWN:
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return Command::kSlower;
    case SDLK_c:
      return Command::kNextColor;
    case SDLK_e:
      return Command::kToggleEnabled;
    case SDLK_f:
      return Command::kToggleFade;
    case SDLK_r:
      return Command::kReseed;
    case SDLK_s:
      return Command::kSave;
    case SDLK_p:
      return Command::kSaveFrame;
    case SDLK_h:
      return Command::kToggleKeys;
    case SDLK_F11:
      return Command::kToggleFullScreen;
    case SDLK_q:
    case SDLK_ESCAPE:
      return Command::kQuit;
    default:
      return std::nullopt;
  }
}

bool IsFullScreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

std::string Title(const FrameLoop& loop, bool paused, SDL_Window* window) {
  std::ostringstream title;
  title << kProgramName << "  seed " << loop.Seed() << "  speed " << loop.Speed() << "  "
        << host::ColorText(loop.Color()) << (loop.Enabled() ? "" : "  off")
        << (loop.Rule() == BackgroundRule::kFade ? "  fade" : "") << (paused ? "  paused" : "")
        << (IsFullScreen(window) ? "  full screen" : "");
  return title.str();
}

// The window starts at the frame's size, or scaled down to fit the screen; the frame is scaled
// to whatever size the window is given, keeping its shape.
FrameSize FitOnScreen(FrameSize frame) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || (frame.width <= usable.w && frame.height <= usable.h)) {
    return frame;
  }
  const double scale =
      std::min(static_cast<double>(usable.w) / frame.width, static_cast<double>(usable.h) / frame.height);
  return {std::max(1, static_cast<std::int32_t>(frame.width * scale)),
          std::max(1, static_cast<std::int32_t>(frame.height * scale))};
}

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// SDL itself, for as long as the window is open.
class SdlVideo {
 public:
  SdlVideo() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      throw ExitError(kExitFailure, std::string("cannot open a window: ") + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;  // the user asked for this driver
    for (const char* headless : kHeadlessDrivers) {
      if (!chosen && driver != nullptr && std::strcmp(driver, headless) == 0) {
        SDL_Quit();
        throw ExitError(kExitFailure,
                        "cannot open a window: no display answers (DISPLAY or WAYLAND_DISPLAY unset or "
                        "unreachable); export with --out instead");
      }
    }
  }
  ~SdlVideo() {
    if (TTF_WasInit() != 0) {
      TTF_Quit();
    }
    SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

template <typename Handle>
std::unique_ptr<Handle, SdlDeleter> Require(Handle* handle, const char* what) {
  if (handle == nullptr) {
    throw ExitError(kExitFailure, std::string("cannot open a window (") + what + "): " + SDL_GetError());
  }
  return std::unique_ptr<Handle, SdlDeleter>(handle);
}

// "PREFIX1EXTENSION", or the first number after it whose name is free in the current folder.
std::string FirstFreeName(const std::string& prefix, const std::string& extension) {
  for (int number = 1;; ++number) {
    std::string name = prefix + std::to_string(number) + extension;
    std::error_code error;
    if (!std::filesystem::exists(name, error)) {
      return name;
    }
  }
}

// Saves the settings blob where the user asked, or else under the first free numbered name.
class SettingsSaver {
 public:
  explicit SettingsSaver(const PreviewOptions& options) : path_(options.saveSettingsPath), force_(options.force) {}

  void Save(const SettingsBlob& blob) {
    try {
      if (path_) {
        WriteSettingsFile(*path_, blob, force_);
        force_ = true;  // the file is this session's own now
        std::fprintf(stderr, "%s: settings saved to '%s'\n", kProgramName, path_->c_str());
        return;
      }
      const std::string name = FirstFreeName("vek-settings-", ".bin");
      WriteSettingsFile(name, blob, false);
      std::fprintf(stderr, "%s: settings saved to '%s'\n", kProgramName, name.c_str());
    } catch (const ExitError& error) {
      std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());  // the window stays open
    }
  }

 private:
  std::optional<std::string> path_;
  bool force_;
};

// Saves the frame on show as a PNG under the first free numbered name.
void SaveFrame(FrameSize size, std::span<const std::uint32_t> pixels) {
  if (pixels.empty()) {
    std::fprintf(stderr, "%s: no frame on show yet to save\n", kProgramName);
    return;
  }
  try {
    const std::string name = FirstFreeName("vek-frame-", ".png");
    std::vector<std::uint8_t> png;
    EncodePng(size, pixels, kDefaultPngLevel, png);
    WritePng(name, false, png);
    std::fprintf(stderr, "%s: frame saved to '%s'\n", kProgramName, name.c_str());
  } catch (const ExitError& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());  // the window stays open
  }
}

// The key list drawn over the picture, in the window's own pixels whatever the frame's size.
class KeysOverlay {
 public:
  explicit KeysOverlay(SDL_Renderer* renderer) {
    if (TTF_Init() != 0) {
      return;
    }
    const std::unique_ptr<TTF_Font, SdlDeleter> font(TTF_OpenFont(kKeysFont, kKeysPointSize));
    if (!font) {
      return;
    }
    const std::unique_ptr<SDL_Surface, SdlDeleter> text(
        TTF_RenderUTF8_Blended_Wrapped(font.get(), kWindowKeysHelp, kKeysTextColor, kKeysNoWrap));
    if (!text) {
      return;
    }
    texture_.reset(SDL_CreateTextureFromSurface(renderer, text.get()));
    width_ = text->w;
    height_ = text->h;
  }

  // Without the font the keys go to standard error instead, once.
  void Show(SDL_Renderer* renderer, FrameSize logicalSize) {
    if (!texture_) {
      if (!reported_) {
        std::fprintf(stderr, "%s: cannot open the font %s (%s); the keys are:\n%s", kProgramName, kKeysFont,
                     TTF_GetError(), kWindowKeysHelp);
        reported_ = true;
      }
      return;
    }
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    const SDL_Rect box{kKeysMargin, kKeysMargin, width_ + 2 * kKeysMargin, height_ + 2 * kKeysMargin};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, kKeysBoxColor.r, kKeysBoxColor.g, kKeysBoxColor.b, kKeysBoxColor.a);
    SDL_RenderFillRect(renderer, &box);
    const SDL_Rect place{2 * kKeysMargin, 2 * kKeysMargin, width_, height_};
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &place);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderSetLogicalSize(renderer, logicalSize.width, logicalSize.height);
  }

 private:
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  int width_ = 0;
  int height_ = 0;
  bool reported_ = false;
};

struct WindowState {
  bool paused = false;
  bool step = false;  // one frame to show while paused
  bool running = true;
  bool showKeys = false;
  std::int64_t shown = 0;
  std::span<const std::uint32_t> onShow;  // the frame last drawn, empty before the first
};

void ToggleFullScreen(SDL_Window* window) {
  SDL_SetWindowFullscreen(window, IsFullScreen(window) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Perform(Command command, FrameLoop& loop, WindowState& state, SettingsSaver& saver, SDL_Window* window) {
  switch (command) {
    case Command::kPause:
      state.paused = !state.paused;
      break;
    case Command::kStep:
      state.paused = true;
      state.step = true;
      break;
    case Command::kFaster:
      loop.EnterSpeed(std::clamp(loop.Speed() + 1, kMinSpeed, kMaxSpeed));
      break;
    case Command::kSlower:
      loop.EnterSpeed(std::clamp(loop.Speed() - 1, kMinSpeed, kMaxSpeed));
      break;
    case Command::kNextColor:
      loop.ChooseColor(host::NextColor(loop.Color()));
      break;
    case Command::kToggleEnabled:
      loop.CheckEnableBox(!loop.Enabled());
      break;
    case Command::kToggleFade:
      loop.SetBackgroundRule(loop.Rule() == BackgroundRule::kFade ? BackgroundRule::kClear : BackgroundRule::kFade);
      break;
    case Command::kReseed:
      loop.Reseed(loop.Seed() + 1);  // wraps from 4294967295 to 0
      break;
    case Command::kSave:
      saver.Save(loop.SaveSettings());
      break;
    case Command::kSaveFrame:
      SaveFrame(loop.Size(), state.onShow);
      break;
    case Command::kToggleKeys:
      state.showKeys = !state.showKeys;
      break;
    case Command::kToggleFullScreen:
      ToggleFullScreen(window);
      break;
    case Command::kQuit:
      state.running = false;
      break;
  }
}

}  // namespace

void RunWindow(FrameLoop& loop, const PreviewOptions& options) {
  const SdlVideo video;
  const FrameSize size = loop.Size();
  const FrameSize windowSize = FitOnScreen(size);
  const auto window = Require(SDL_CreateWindow(kProgramName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               windowSize.width, windowSize.height, SDL_WINDOW_RESIZABLE),
                              "window");
  const auto renderer = Require(SDL_CreateRenderer(window.get(), -1, 0), "renderer");
  SDL_RenderSetLogicalSize(renderer.get(), size.width, size.height);
  // The effect's pixels are 0x00RRGGBB words, which is SDL's RGB888 in any byte order.
  const auto texture = Require(
      SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.width, size.height),
      "texture");

  SettingsSaver saver(options);
  KeysOverlay keys(renderer.get());
  WindowState state;
  const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
  Uint64 nextFrame = SDL_GetPerformanceCounter();
  SDL_SetWindowTitle(window.get(), Title(loop, state.paused, window.get()).c_str());

  while (state.running) {
    if (state.paused && !state.step) {
      // Idle between polls. Not SDL_WaitEventTimeout: under X it wakes itself by sending an event
      // to the window over a second connection, which can reach the server after the window is
      // gone and end the process with an X error (BadWindow) when the window closes.
      SDL_Delay(kPausedPollMilliseconds);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
      if (event.type == SDL_QUIT) {
        state.running = false;
      } else if (event.type == SDL_KEYDOWN) {
        if (const auto command = CommandForKey(event.key.keysym.sym)) {
          Perform(*command, loop, state, saver, window.get());
          SDL_SetWindowTitle(window.get(), Title(loop, state.paused, window.get()).c_str());
        }
      }
    }
    if (!state.running) {
      continue;
    }
    const bool newFrame = !state.paused || state.step;
    if (newFrame) {
      state.onShow = loop.RenderNext();
      state.step = false;
      SDL_UpdateTexture(texture.get(), nullptr, state.onShow.data(), size.width * kBytesPerPixel);
    }
    // Redrawn while paused too, so that the keys, a resize or full screen show at once. The
    // logical size scales the picture to the window and keeps its aspect, with bars beside it.
    SDL_RenderClear(renderer.get());
    SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
    if (state.showKeys) {
      keys.Show(renderer.get(), size);
    }
    SDL_RenderPresent(renderer.get());
    if (!newFrame) {
      continue;
    }
    ++state.shown;
    if (options.frames && state.shown >= *options.frames) {
      state.running = false;
    }
    // Paced to --fps; a frame that took longer than its share is not made up for.
    nextFrame += ticksPerSecond / static_cast<Uint64>(options.fps);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < nextFrame) {
      SDL_Delay(static_cast<Uint32>(static_cast<double>(nextFrame - now) * kMillisecondsPerSecond /
                                    static_cast<double>(ticksPerSecond)));
    } else {
      nextFrame = now;
    }
  }
  if (options.saveSettingsPath) {
    saver.Save(loop.SaveSettings());
  }
}

}  // namespace vek::preview

/*
 * Draws the list of keys over the picture from a cached texture. Show asks LayOut for a texture
 * that suits the renderer's current output size, and LayOut makes a new one only when that size
 * has changed or there is none. If that fails, Show prints the list to standard error the first
 * time and draws nothing. The drawing itself turns the renderer's logical size off and sets it
 * again at the end, so that the picture's scaling is unaffected.
 */
#include "tools/preview/app/keys_overlay.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/preview/base/program.h"
#include "tools/preview/base/terminal.h"
#include "tools/preview/cli/window_keys.h"

namespace vek::preview {
namespace {

// Debian's DejaVu Sans Mono (fonts-dejavu-core): every character one column wide, so that the
// layout in columns holds in pixels.
constexpr char kKeysFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kPointSizes[] = {14, 12, 10, 8};  // the largest that fits the window, or the last
constexpr int kMargin = 8;                      // from the window's corner, and around the text
constexpr SDL_Color kTextColor = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr SDL_Color kBoxColor = {0x00, 0x00, 0x00, 0xB0};
constexpr Uint32 kNoWrap = 0;  // lines break at their newlines only: the layout is done
constexpr char kWidestGlyph = 'M';
constexpr int kFewestColumns = 1;

struct FontDeleter {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

std::string KeysFor(int columns) {
  std::string text = LayOutList(kWindowKeys, columns);
  // LayOut counts newlines plus one as the number of lines, so a trailing newline would add an
  // empty one.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

// A failed start is only remembered here; LayOut then returns false.
KeysOverlay::KeysOverlay() : fontReady_(TTF_WasInit() != 0 || TTF_Init() == 0) {}

KeysOverlay::~KeysOverlay() = default;

bool KeysOverlay::LayOut(SDL_Renderer* renderer, int width, int height) {
  if (texture_ && width == laidOutWidth_ && height == laidOutHeight_) {
    return true;
  }
  // Dropped first, so that a failure below leaves no texture of the old size and the next call
  // tries again.
  texture_.reset();
  if (!fontReady_) {
    return false;
  }
  // Two margins on each side, outside the box and inside it: a width of 800 leaves 768, which is
  // 96 columns at an advance of 8.
  const int room = std::max(width - 4 * kMargin, kFewestColumns);
  for (const int points : kPointSizes) {
    const std::unique_ptr<TTF_Font, FontDeleter> font(TTF_OpenFont(kKeysFont, points));
    int advance = 0;
    // One glyph's advance serves for every column because the font is monospaced; it must be above
    // zero for the division below.
    if (!font || TTF_GlyphMetrics(font.get(), kWidestGlyph, nullptr, nullptr, nullptr, nullptr, &advance) != 0 ||
        advance <= 0) {
      return false;
    }
    const std::string text = KeysFor(std::max(room / advance, kFewestColumns));
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    // The last size is taken even when too tall, so the text may then run past the window's
    // bottom.
    if (lines * TTF_FontLineSkip(font.get()) + 4 * kMargin > height &&
        points != kPointSizes[std::size(kPointSizes) - 1]) {
      continue;  // too tall for the window: a smaller size
    }
    const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        TTF_RenderUTF8_Blended_Wrapped(font.get(), text.c_str(), kTextColor, kNoWrap));
    if (!surface) {
      return false;
    }
    texture_.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    textWidth_ = surface->w;
    textHeight_ = surface->h;
    laidOutWidth_ = width;
    laidOutHeight_ = height;
    return texture_ != nullptr;
  }
  return false;
}

void KeysOverlay::Show(SDL_Renderer* renderer, FrameSize logicalSize) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  if (!LayOut(renderer, width, height)) {
    if (!reported_) {
      std::fprintf(stderr, "%s: cannot show the keys in the window (the font %s: %s); they are:\n%s\n", kProgramName,
                   kKeysFont, TTF_GetError(), KeysFor(kDefaultColumns).c_str());
      reported_ = true;
    }
    return;
  }
  // Zero by zero turns the scaling off, so the coordinates below are output pixels, the unit
  // LayOut measured in.
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  const SDL_Rect box{kMargin, kMargin, textWidth_ + 2 * kMargin, textHeight_ + 2 * kMargin};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, kBoxColor.r, kBoxColor.g, kBoxColor.b, kBoxColor.a);
  SDL_RenderFillRect(renderer, &box);
  // One margin inside the box, which is two margins larger than the text each way.
  const SDL_Rect place{2 * kMargin, 2 * kMargin, textWidth_, textHeight_};
  SDL_RenderCopy(renderer, texture_.get(), nullptr, &place);
  // The draw colour also serves SDL_RenderClear, so the box's translucent one must not stay set.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderSetLogicalSize(renderer, logicalSize.width, logicalSize.height);
}

}  // namespace vek::preview

// The window's keys drawn over the picture (the H key), in the window's own pixels whatever the
// frame's size: laid out for the window's width in columns of the monospaced font (the layout of
// --help, text_layout.h), at the largest of a few sizes whose lines also fit its height, white on
// a dark translucent box that lets the picture show through. Laid out again when the window's
// size changes.
#pragma once

#include <SDL.h>

#include <memory>

#include "tools/preview/base/frame_size.h"

namespace vek::preview {

class KeysOverlay {
 public:
  KeysOverlay();
  ~KeysOverlay();
  KeysOverlay(const KeysOverlay&) = delete;
  KeysOverlay& operator=(const KeysOverlay&) = delete;

  // Draws the keys; `logicalSize` is the picture's, which the renderer scales to the window and
  // gets back afterwards. Without the font the keys go to standard error instead, once.
  void Show(SDL_Renderer* renderer, FrameSize logicalSize);

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };

  // The keys' texture for an output of `width` x `height` pixels; false without the font.
  bool LayOut(SDL_Renderer* renderer, int width, int height);

  bool fontReady_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  int textWidth_ = 0;
  int textHeight_ = 0;
  int laidOutWidth_ = 0;  // the output size the texture was made for
  int laidOutHeight_ = 0;
  bool reported_ = false;
};

}  // namespace vek::preview

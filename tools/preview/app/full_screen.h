// Full screen and back for the window, with or without a window manager. Where one runs (and
// under Wayland) it is the window manager's full screen, SDL's desktop mode. On an X display
// without one, nobody answers SDL's request: SDL would draw for a screen-sized window that stays
// as small as it was, a magnified corner of the picture. There the window itself covers the
// display, without its border, and goes back to where it was and to its size.
#pragma once

#include <SDL.h>

namespace vek::preview {

class FullScreen {
 public:
  explicit FullScreen(SDL_Window* window) : window_(window) {}

  void Toggle();
  bool On() const;

 private:
  SDL_Window* window_;
  bool covering_ = false;  // the window covers the display itself, for want of a window manager
  SDL_Rect windowed_{};    // where it was and its size, to go back to
};

}  // namespace vek::preview

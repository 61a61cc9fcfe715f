#include "tools/preview/app/full_screen.h"

#include <SDL_syswm.h>

namespace vek::preview {
namespace {

// Whether a window manager runs on the window's X display: one that follows the freedesktop.org
// rules (as those that do full screen do) names its check window on the root window.
bool HasXWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;  // not X: the display server itself answers full screen
  }
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) {
    return false;
  }
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* value = nullptr;
  const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &items, &left, &value) == Success &&
                     type == XA_WINDOW && items == 1;
  if (value != nullptr) {
    XFree(value);
  }
  return named;
}

}  // namespace

bool FullScreen::On() const {
  return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void FullScreen::Toggle() {
  if (covering_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    covering_ = false;
    return;
  }
  if (On()) {
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  if (HasXWindowManager(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
    return;  // no display to cover
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  SDL_RaiseWindow(window_);
  covering_ = true;
}

}  // namespace vek::preview

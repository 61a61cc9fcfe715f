// OBS calls the module through C: no exception may leave a callback. One that would (memory or
// threads running out) is named in OBS's log, and the call does nothing: a null source, a size
// of 0, no frame drawn.
#pragma once

#include <exception>
#include <type_traits>

#include "tools/obs/obs_api.h"

namespace vek::obs {

template <typename Call>
auto Guarded(const char* callback, Call call) noexcept -> decltype(call()) {
  try {
    return call();
  } catch (const std::exception& error) {
    blog(LOG_ERROR, "[vek-obs] %s: %s", callback, error.what());
  } catch (...) {
    blog(LOG_ERROR, "[vek-obs] %s failed", callback);
  }
  if constexpr (!std::is_void_v<decltype(call())>) return {};
}

}  // namespace vek::obs

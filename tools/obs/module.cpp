// The OBS module vek-obs: registers the fractal source, with its texts from data/locale.
#include "tools/obs/fractal_source.h"
#include "tools/obs/obs_api.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("vek-obs", "en-US")

MODULE_EXPORT const char* obs_module_name(void) { return "vek"; }

MODULE_EXPORT const char* obs_module_description(void) {
  return "A morphing iterated-function-system fractal as a source, the same frames as vek-preview for the same seed";
}

bool obs_module_load(void) {
  obs_register_source(&vek::obs::kFractalSourceInfo);
  return true;
}

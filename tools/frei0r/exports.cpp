// The frei0r entry points of a module. The host loads the module, reads its info, constructs
// instances for a frame size, sets their parameters and calls f0r_update once per frame; frei0r
// lets it call different instances from different threads, one thread per instance at a time.
#include "tools/frei0r/frei0r_api.h"
#include "tools/frei0r/host_time.h"
#include "tools/frei0r/instance.h"
#include "tools/frei0r/module.h"
#include "tools/frei0r/params.h"

namespace {

using vek::frei0r::Instance;
using vek::frei0r::kThisModule;
using vek::frei0r::PluginKind;

constexpr char kAuthor[] = "vek developers";
constexpr int kInitialised = 1;

Instance* AsInstance(f0r_instance_t instance) { return static_cast<Instance*>(instance); }

}  // namespace

extern "C" {

int f0r_init() { return kInitialised; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info == nullptr) return;
  info->name = kThisModule.name;
  info->author = kAuthor;
  info->plugin_type = kThisModule.kind == PluginKind::kSource ? F0R_PLUGIN_TYPE_SOURCE : F0R_PLUGIN_TYPE_FILTER;
  info->color_model = vek::frei0r::kColorModel;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = VEK_VERSION_MAJOR;
  info->minor_version = VEK_VERSION_MINOR;
  info->num_params = vek::frei0r::ParamCount(kThisModule.kind);
  info->explanation = kThisModule.explanation;
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index) {
  const f0r_param_info_t* found = vek::frei0r::FindParamInfo(kThisModule.kind, param_index);
  if (info != nullptr && found != nullptr) *info = *found;
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  return Instance::Create(kThisModule.kind, width, height);
}

void f0r_destruct(f0r_instance_t instance) { delete AsInstance(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance != nullptr) AsInstance(instance)->SetParam(param_index, param);
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance != nullptr) AsInstance(instance)->GetParam(param_index, param);
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe) {
  // The frame is the one on show at `time` on the host's timeline.
  if (instance == nullptr) return;
  AsInstance(instance)->Update(vek::frei0r::HostSeconds(time, __builtin_return_address(0)), inframe, outframe);
}

}  // extern "C"

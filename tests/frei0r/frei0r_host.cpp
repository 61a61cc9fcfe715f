/*
 * Loads a frei0r module with dlopen, looks up its nine entry points and wraps them in two scoped
 * types. Module pairs init with deinit and dlopen with dlclose. HostedInstance borrows a loaded
 * Module, so it must be destroyed first, and passes values through the untyped parameter calls by
 * address.
 */
#include "tests/frei0r/frei0r_host.h"

#include <dlfcn.h>

#include "tools/frei0r/params.h"

namespace vek::frei0r::testing {
namespace {

template <typename Function>
void Resolve(void* handle, const char* name, Function& function, bool& allFound) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  allFound = allFound && function != nullptr;
}

}  // namespace

Module::Module(const char* path) {
  handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  bool allFound = true;
  Resolve(handle, "f0r_init", init, allFound);
  Resolve(handle, "f0r_deinit", deinit, allFound);
  Resolve(handle, "f0r_get_plugin_info", getPluginInfo, allFound);
  Resolve(handle, "f0r_get_param_info", getParamInfo, allFound);
  Resolve(handle, "f0r_construct", construct, allFound);
  Resolve(handle, "f0r_destruct", destruct, allFound);
  Resolve(handle, "f0r_set_param_value", setParamValue, allFound);
  Resolve(handle, "f0r_get_param_value", getParamValue, allFound);
  Resolve(handle, "f0r_update", update, allFound);
  // The short circuit keeps init from being called through a null pointer. A negative result
  // leaves the module unloaded.
  loaded = allFound && init() >= 0;
}

Module::~Module() {
  if (handle == nullptr) return;
  // deinit is owed when init succeeded, and has to run before dlclose unmaps its code.
  if (loaded) deinit();
  dlclose(handle);
}

void* Module::Symbol(const char* name) const { return handle == nullptr ? nullptr : dlsym(handle, name); }

HostedInstance::HostedInstance(const Module& hostModule, unsigned width, unsigned height)
    : module(hostModule), instance(hostModule.construct(width, height)) {}

HostedInstance::~HostedInstance() {
  if (instance != nullptr) module.destruct(instance);
}

void HostedInstance::SetColor(int index, std::uint32_t color) {
  f0r_param_color_t value = ColorToParam(Color::FromRgb(color));
  module.setParamValue(instance, &value, index);
}

void HostedInstance::SetDouble(int index, double value) { module.setParamValue(instance, &value, index); }

void HostedInstance::SetBool(int index, bool value) { SetDouble(index, value ? 1.0 : 0.0); }

void HostedInstance::SetText(int index, const char* text) {
  f0r_param_string value = const_cast<char*>(text);
  module.setParamValue(instance, &value, index);
}

f0r_param_color_t HostedInstance::GetColor(int index) const {
  // -1 lies outside the 0 to 1 range, so a value the module didn't write stays recognisable.
  f0r_param_color_t value{-1.0f, -1.0f, -1.0f};
  module.getParamValue(instance, &value, index);
  return value;
}

double HostedInstance::GetDouble(int index) const {
  double value = -1.0;
  module.getParamValue(instance, &value, index);
  return value;
}

std::string HostedInstance::GetText(int index) const {
  f0r_param_string value = nullptr;
  module.getParamValue(instance, &value, index);
  return value == nullptr ? "<null>" : value;
}

void HostedInstance::Update(double seconds, const std::uint32_t* in, std::uint32_t* out) {
  module.update(instance, seconds, in, out);
}

}  // namespace vek::frei0r::testing

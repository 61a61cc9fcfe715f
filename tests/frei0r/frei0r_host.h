// A small frei0r host for the tests: loads a built module with dlopen and calls its entry points
// the way video tools do, through the frei0r types.
#pragma once

#include <cstdint>
#include <string>

#include "tools/frei0r/frei0r_api.h"

namespace vek::frei0r::testing {

class Module {
 public:
  explicit Module(const char* path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Whether dlopen found the module and it exports every entry point.
  bool Loaded() const { return loaded; }
  // Any symbol the module exports, or null.
  void* Symbol(const char* name) const;

  decltype(&f0r_init) init = nullptr;
  decltype(&f0r_deinit) deinit = nullptr;
  decltype(&f0r_get_plugin_info) getPluginInfo = nullptr;
  decltype(&f0r_get_param_info) getParamInfo = nullptr;
  decltype(&f0r_construct) construct = nullptr;
  decltype(&f0r_destruct) destruct = nullptr;
  decltype(&f0r_set_param_value) setParamValue = nullptr;
  decltype(&f0r_get_param_value) getParamValue = nullptr;
  decltype(&f0r_update) update = nullptr;

 private:
  void* handle = nullptr;
  bool loaded = false;
};

// One instance of a module, destructed at the end of its scope. Colours are 0x00RRGGBB.
class HostedInstance {
 public:
  HostedInstance(const Module& module, unsigned width, unsigned height);
  ~HostedInstance();
  HostedInstance(const HostedInstance&) = delete;
  HostedInstance& operator=(const HostedInstance&) = delete;

  bool Constructed() const { return instance != nullptr; }
  f0r_instance_t Get() const { return instance; }

  void SetColor(int index, std::uint32_t color);
  void SetDouble(int index, double value);
  void SetBool(int index, bool value);
  void SetText(int index, const char* text);
  f0r_param_color_t GetColor(int index) const;
  double GetDouble(int index) const;
  std::string GetText(int index) const;

  // The frame on show at `seconds` on the host's timeline.
  void Update(double seconds, const std::uint32_t* in, std::uint32_t* out);

 private:
  const Module& module;
  f0r_instance_t instance;
};

}  // namespace vek::frei0r::testing

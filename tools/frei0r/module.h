// What tells the two frei0r modules apart; everything else is built from the same sources.
#pragma once

namespace vek::frei0r {

enum class PluginKind {
  kSource,  // generates the fractal on a background colour
  kFilter,  // draws the fractal over the incoming frames
};

struct ModuleDescription {
  PluginKind kind;
  const char* name;  // frei0r's short effect name
  const char* explanation;
};

// Defined once per module, by source_module.cpp or filter_module.cpp.
extern const ModuleDescription kThisModule;

}  // namespace vek::frei0r

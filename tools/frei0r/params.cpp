#include "tools/frei0r/params.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/speed.h"
#include "plugin/color.h"

namespace vek::frei0r {
namespace {

constexpr int kFilterParamCount = 4;
constexpr int kSourceParamCount = 5;

constexpr std::array<f0r_param_info_t, kSourceParamCount> kParamInfo = {{
    {"color", F0R_PARAM_COLOR, "The fractal's colour"},
    {"speed", F0R_PARAM_DOUBLE, "Morph speed: 0 to 1 is speed 1 to 19 in steps of 1/18 (default 5/18, speed 6)"},
    {"seed", F0R_PARAM_STRING,
     "A whole number 0 to 4294967295 reproduces a drawing; anything else, or empty (the default), "
     "seeds from the time in seconds"},
    {"enable", F0R_PARAM_BOOL, "Draw the fractal (default yes)"},
    {"background", F0R_PARAM_COLOR, "The colour the fractal is drawn on (default black)"},
}};

constexpr int kByteMax = 255;
constexpr double kTrueFrom = 0.5;
constexpr std::int32_t kSpeedSteps = kMaxSpeed - kMinSpeed;

std::uint8_t ComponentByte(float component) {
  if (std::isnan(component)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * kByteMax));
}

float ComponentParam(std::uint8_t channel) { return static_cast<float>(channel) / static_cast<float>(kByteMax); }

}  // namespace

int ParamCount(PluginKind kind) { return kind == PluginKind::kSource ? kSourceParamCount : kFilterParamCount; }

const f0r_param_info_t* FindParamInfo(PluginKind kind, int index) {
  if (index < 0 || index >= ParamCount(kind)) return nullptr;
  return &kParamInfo[static_cast<std::size_t>(index)];
}

std::uint32_t ColorFromParam(const f0r_param_color_t& color) {
  return Color::FromChannels(ComponentByte(color.r), ComponentByte(color.g), ComponentByte(color.b)).Rgb();
}

f0r_param_color_t ColorToParam(std::uint32_t color) {
  const Color channels = Color::FromRgb(color);
  return {ComponentParam(channels.Red()), ComponentParam(channels.Green()), ComponentParam(channels.Blue())};
}

std::optional<std::int32_t> SpeedFromParam(double value) {
  if (std::isnan(value)) return std::nullopt;
  return kMinSpeed + static_cast<std::int32_t>(std::lround(std::clamp(value, 0.0, 1.0) * kSpeedSteps));
}

double SpeedToParam(std::int32_t speed) { return static_cast<double>(speed - kMinSpeed) / kSpeedSteps; }

bool BoolFromParam(double value) { return value >= kTrueFrom; }

std::optional<std::uint32_t> SeedFromText(std::string_view text) {
  // from_chars takes neither signs nor spaces, and refuses values beyond 32 bits.
  std::uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seed);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return seed;
}

bool ReadParam(PluginKind kind, int index, const void* value, Settings& settings) {
  if (value == nullptr || FindParamInfo(kind, index) == nullptr) return false;
  switch (index) {
    case kColorParam:
      settings.color = ColorFromParam(*static_cast<const f0r_param_color_t*>(value));
      break;
    case kSpeedParam:
      settings.speed = SpeedFromParam(*static_cast<const f0r_param_double*>(value)).value_or(settings.speed);
      break;
    case kSeedParam: {
      const char* text = *static_cast<const f0r_param_string*>(value);
      settings.seedText = text == nullptr ? "" : text;
      break;
    }
    case kEnableParam:
      settings.enabled = BoolFromParam(*static_cast<const f0r_param_bool*>(value));
      break;
    case kBackgroundParam:
      settings.background = ColorFromParam(*static_cast<const f0r_param_color_t*>(value));
      break;
  }
  return true;
}

bool WriteParam(PluginKind kind, int index, const Settings& settings, void* value) {
  if (value == nullptr || FindParamInfo(kind, index) == nullptr) return false;
  switch (index) {
    case kColorParam:
      *static_cast<f0r_param_color_t*>(value) = ColorToParam(settings.color);
      break;
    case kSpeedParam:
      *static_cast<f0r_param_double*>(value) = SpeedToParam(settings.speed);
      break;
    case kSeedParam:
      // frei0r's text type is a plain char*; the host only reads through it.
      *static_cast<f0r_param_string*>(value) = const_cast<char*>(settings.seedText.c_str());
      break;
    case kEnableParam:
      *static_cast<f0r_param_bool*>(value) = settings.enabled ? 1.0 : 0.0;
      break;
    case kBackgroundParam:
      *static_cast<f0r_param_color_t*>(value) = ColorToParam(settings.background);
      break;
  }
  return true;
}

}  // namespace vek::frei0r

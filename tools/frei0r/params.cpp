/*
 * Describes the parameters to the host and converts them between frei0r's types and the plugin's
 * settings. Numbers are clamped and rounded on the way in and scaled back on the way out, while
 * texts are stored as given and interpreted later. Both kinds of plugin share the first four
 * indices and differ after them, so each lookup needs the kind as well as the index. Reading and
 * writing follow the same index mapping and must change together.
 */
#include "tools/frei0r/params.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/speed.h"
#include "plugin/color.h"

namespace vek::frei0r {
namespace {

// The filter has the four shared parameters at 0 to 3 and the host rate at 4; the source's table
// below fills 0 to 7.
constexpr int kFilterParamCount = 5;
constexpr int kSourceParamCount = 8;
constexpr int kSourceHostRateParam = 6;
constexpr int kFilterHostRateParam = 4;

constexpr f0r_param_info_t kHostRateInfo = {"host_rate", F0R_PARAM_STRING,
                                            "The host's frames a second, 1 to 1000, whole, decimal or a fraction like "
                                            "30000/1001 (default 60): the morph moves one step per host frame, and "
                                            "the time each frame is asked for picks the host frame nearest to it"};

// The position in this table is the index the host uses, so the order must agree with the index
// constants and with the switches below.
constexpr std::array<f0r_param_info_t, kSourceParamCount> kSourceParamInfo = {{
    {"color", F0R_PARAM_COLOR, "The fractal's colour"},
    {"speed", F0R_PARAM_DOUBLE, "Morph speed: 0 to 1 is speed 1 to 19 in steps of 1/18 (default 5/18, speed 6)"},
    {"seed", F0R_PARAM_STRING,
     "A whole number 0 to 4294967295 reproduces a drawing (default 10); \"time\" seeds from the time in "
     "seconds; any other text is 10"},
    {"enable", F0R_PARAM_BOOL, "Draw the fractal (default yes)"},
    {"background", F0R_PARAM_COLOR, "The colour the fractal is drawn on (default black)"},
    {"fade", F0R_PARAM_BOOL,
     "Old frames fade out, 1/8 closer to the background per host frame, instead of clearing (default no)"},
    kHostRateInfo,
    {"background_alpha", F0R_PARAM_DOUBLE,
     "The background's opacity: 0 transparent, so that an editor shows what lies below, to 1 opaque (default "
     "1); the fractal itself stays opaque, and with fade its trail thins toward the background's opacity"},
}};

constexpr int kByteMax = 255;
constexpr double kTrueFrom = 0.5;
constexpr std::int32_t kSpeedSteps = kMaxSpeed - kMinSpeed;

std::uint8_t ComponentByte(float component) {
  // Clamping lets NaN through, and rounding NaN to an integer gives no defined value, so it is
  // caught first.
  if (std::isnan(component)) return 0;
  // Rounds to nearest, halves upward: 0.5 * 255 = 127.5 becomes 128. A byte sent out through
  // ComponentParam therefore comes back as the same byte.
  return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * kByteMax));
}

float ComponentParam(std::uint8_t channel) { return static_cast<float>(channel) / static_cast<float>(kByteMax); }

}  // namespace

int HostRateParam(PluginKind kind) { return kind == PluginKind::kSource ? kSourceHostRateParam : kFilterHostRateParam; }

int ParamCount(PluginKind kind) { return kind == PluginKind::kSource ? kSourceParamCount : kFilterParamCount; }

const f0r_param_info_t* FindParamInfo(PluginKind kind, int index) {
  if (index < 0 || index >= ParamCount(kind)) return nullptr;
  // Must come before the table lookup: the filter's index 4 is the host rate, but entry 4 of the
  // table is the source's background.
  if (index == HostRateParam(kind)) return &kHostRateInfo;
  return &kSourceParamInfo[static_cast<std::size_t>(index)];
}

Color ColorFromParam(const f0r_param_color_t& color) {
  return Color::FromChannels(ComponentByte(color.r), ComponentByte(color.g), ComponentByte(color.b));
}

f0r_param_color_t ColorToParam(Color color) {
  return {ComponentParam(color.Red()), ComponentParam(color.Green()), ComponentParam(color.Blue())};
}

// No value for NaN, which lets the caller keep the speed it had; out-of-range numbers go to the
// nearest end.
std::optional<Speed> SpeedFromParam(double value) {
  if (std::isnan(value)) return std::nullopt;
  // With speeds 1 to 19 there are 18 steps: 0.3 * 18 = 5.4 rounds to 5 and gives speed 6.
  return static_cast<Speed>(kMinSpeed + std::lround(std::clamp(value, 0.0, 1.0) * kSpeedSteps));
}

// The inverse of SpeedFromParam for speeds in range: speed 6 gives 5/18, which rounds back to 6.
// The cast keeps the division from being done in integers.
double SpeedToParam(std::int32_t speed) { return static_cast<double>(speed - kMinSpeed) / kSpeedSteps; }

std::optional<std::uint8_t> AlphaFromParam(double value) {
  if (std::isnan(value)) return std::nullopt;
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * kByteMax));
}

double AlphaToParam(std::uint8_t alpha) { return static_cast<double>(alpha) / kByteMax; }

// frei0r passes booleans as doubles. NaN fails the comparison and so counts as false.
bool BoolFromParam(double value) { return value >= kTrueFrom; }

// Text that does not parse falls back to the default rate here, not when it is set, so the host
// can still read back exactly what it wrote.
host::FrameRate HostRateFromText(std::string_view text) {
  return host::ParseFrameRate(text).value_or(host::kHostFrameRate);
}

namespace {

// The parameters after the four both kinds share, by index.
enum class LaterParam { kBackground, kFade, kHostRate, kBackgroundAlpha, kNone };

// The kind is checked along with the index because the same number can mean different things: 4 is
// the background for the source and the host rate for the filter.
LaterParam LaterParamAt(PluginKind kind, int index) {
  if (index == HostRateParam(kind)) return LaterParam::kHostRate;
  if (kind == PluginKind::kSource && index == kBackgroundParam) return LaterParam::kBackground;
  if (kind == PluginKind::kSource && index == kFadeParam) return LaterParam::kFade;
  if (kind == PluginKind::kSource && index == kBackgroundAlphaParam) return LaterParam::kBackgroundAlpha;
  return LaterParam::kNone;
}

std::string TextParam(const void* value) {
  // The host passes the address of its char pointer, not the text itself. The returned string is a
  // copy, so the settings do not depend on the host's buffer afterwards.
  const char* text = *static_cast<const f0r_param_string*>(value);
  return text == nullptr ? "" : text;
}

}  // namespace

bool ReadParam(PluginKind kind, int index, const void* value, Settings& settings) {
  // Rejects bad calls before any setting is touched, and limits the index to this kind's
  // parameters before the switches below cast `value` to the type that index implies.
  if (value == nullptr || FindParamInfo(kind, index) == nullptr) return false;
  switch (index) {
    case kColorParam:
      settings.color = ColorFromParam(*static_cast<const f0r_param_color_t*>(value));
      break;
    case kSpeedParam:
      // NaN leaves the speed as it was, yet the call still reports true; the background's opacity
      // below behaves the same way, whereas a NaN colour component becomes 0.
      settings.speed = SpeedFromParam(*static_cast<const f0r_param_double*>(value)).value_or(settings.speed);
      break;
    case kSeedParam:
      settings.seedText = TextParam(value);
      break;
    case kEnableParam:
      settings.enabled = BoolFromParam(*static_cast<const f0r_param_bool*>(value));
      break;
    default:
      switch (LaterParamAt(kind, index)) {
        case LaterParam::kBackground:
          settings.background = ColorFromParam(*static_cast<const f0r_param_color_t*>(value));
          break;
        case LaterParam::kFade:
          settings.fade = BoolFromParam(*static_cast<const f0r_param_bool*>(value));
          break;
        case LaterParam::kHostRate:
          settings.hostRateText = TextParam(value);
          break;
        case LaterParam::kBackgroundAlpha:
          settings.backgroundAlpha =
              AlphaFromParam(*static_cast<const f0r_param_double*>(value)).value_or(settings.backgroundAlpha);
          break;
        case LaterParam::kNone:
          break;
      }
  }
  return true;
}

// `value` must point to storage of the parameter's own frei0r type. Numbers come back as stored,
// not as sent: a speed set as 0.3 reads back as 5/18.
bool WriteParam(PluginKind kind, int index, const Settings& settings, void* value) {
  if (value == nullptr || FindParamInfo(kind, index) == nullptr) return false;
  switch (index) {
    case kColorParam:
      *static_cast<f0r_param_color_t*>(value) = ColorToParam(settings.color);
      break;
    case kSpeedParam:
      *static_cast<f0r_param_double*>(value) = SpeedToParam(settings.speed);
      break;
    // The host receives a pointer into the settings' own string, not a copy, so it holds only
    // until that text is next set or the settings are destroyed. The host rate below works alike.
    case kSeedParam:
      // frei0r's text type is a plain char*; the host only reads through it.
      *static_cast<f0r_param_string*>(value) = const_cast<char*>(settings.seedText.c_str());
      break;
    case kEnableParam:
      *static_cast<f0r_param_bool*>(value) = settings.enabled ? 1.0 : 0.0;
      break;
    default:
      switch (LaterParamAt(kind, index)) {
        case LaterParam::kBackground:
          *static_cast<f0r_param_color_t*>(value) = ColorToParam(settings.background);
          break;
        case LaterParam::kFade:
          *static_cast<f0r_param_bool*>(value) = settings.fade ? 1.0 : 0.0;
          break;
        case LaterParam::kHostRate:
          *static_cast<f0r_param_string*>(value) = const_cast<char*>(settings.hostRateText.c_str());
          break;
        case LaterParam::kBackgroundAlpha:
          *static_cast<f0r_param_double*>(value) = AlphaToParam(settings.backgroundAlpha);
          break;
        case LaterParam::kNone:
          break;
      }
  }
  return true;
}

}  // namespace vek::frei0r

// The plugins' parameters in frei0r's terms (colours, a double in [0, 1], a boolean, a text) and
// how each maps onto the effect's settings. Every value a host can pass has a defined meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/speed.h"
#include "host/frame_rate.h"
#include "host/pixel.h"
#include "host/seed_text.h"
#include "plugin/color.h"
#include "plugin/effect.h"
#include "tools/frei0r/frei0r_api.h"
#include "tools/frei0r/module.h"

namespace vek::frei0r {

// The plugins declare frei0r's BGRA8888 model (blue, green, red and alpha in memory), and the
// effect draws straight into the host's frames in it.
inline constexpr int kColorModel = F0R_COLOR_MODEL_BGRA8888;
inline constexpr host::PixelOrder kPixelOrder = host::PixelOrder::kBgra;

// The order hosts address the parameters by (ffmpeg's "a|b|c" lists follow it). Both kinds start
// with colour, speed, seed and enable; the source goes on with background, fade, host rate and
// background alpha (last, so that the lists written before it came keep their meaning), the
// filter with the host rate.
enum ParamIndex : int { kColorParam, kSpeedParam, kSeedParam, kEnableParam, kBackgroundParam, kFadeParam };
int HostRateParam(PluginKind kind);
inline constexpr int kBackgroundAlphaParam = 7;  // source only

int ParamCount(PluginKind kind);

// The name, type and explanation of a parameter; null for an index the kind does not have.
const f0r_param_info_t* FindParamInfo(PluginKind kind, int index);

// The host's timeline: frames a second, one morph step a frame.
inline constexpr char kDefaultHostRateText[] = "60";

// What the parameters ask of the drawing, in the effect's own terms.
struct Settings {
  Color color = kDefaultColor;
  Speed speed = kDefaultSpeed;                    // 1..19
  std::string seedText = host::kDefaultSeedText;  // as the host gave it; host::SeedFromText says what it means
  bool enabled = true;
  Color background = kDefaultBackground;            // source only
  std::uint8_t backgroundAlpha = host::kOpaqueAlpha;  // source only
  bool fade = false;                                // source only
  std::string hostRateText = kDefaultHostRateText;  // HostRateFromText says what it means
};

// Each component clamped to [0, 1] and rounded to 0..255; a NaN component is 0.
Color ColorFromParam(const f0r_param_color_t& color);
f0r_param_color_t ColorToParam(Color color);

// [0, 1] onto the speeds 1..19 in 18 equal steps, so 0.5 is 10; values outside are clamped.
// A NaN is no speed at all and leaves the speed as it was.
std::optional<Speed> SpeedFromParam(double value);
double SpeedToParam(std::int32_t speed);

// [0, 1] onto the alphas 0..255, rounded to nearest; values outside are clamped. A NaN leaves
// the alpha as it was.
std::optional<std::uint8_t> AlphaFromParam(double value);
double AlphaToParam(std::uint8_t alpha);

// frei0r's booleans: [0.5, 1] is true; anything below, or NaN, is false.
bool BoolFromParam(double value);

// A rate from 1 to 1000 as the host layer reads rates (60, 29.97, 30000/1001) is the host's frames
// a second; any other text is the host layer's 60.
host::FrameRate HostRateFromText(std::string_view text);

// Takes the value behind the host's pointer into `settings`, or writes the current value there.
// False, with nothing done, for a null pointer or an index the kind does not have.
bool ReadParam(PluginKind kind, int index, const void* value, Settings& settings);
bool WriteParam(PluginKind kind, int index, const Settings& settings, void* value);

}  // namespace vek::frei0r

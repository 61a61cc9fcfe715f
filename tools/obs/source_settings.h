// The OBS source's settings: each key named once, its default set in one place (the source's
// get_defaults), the properties OBS shows for them, and what they ask of the drawing in the
// effect's own terms. OBS keeps the settings as obs_data and hands them to the source by key.
#pragma once

#include <cstdint>
#include <string>

#include "engine/speed.h"
#include "host/pixel.h"
#include "host/seed_text.h"
#include "plugin/color.h"
#include "plugin/effect.h"
#include "tools/obs/obs_api.h"

namespace vek::obs {

// The keys of the settings, as OBS stores them in a scene collection.
inline constexpr char kColorKey[] = "color";
inline constexpr char kSpeedKey[] = "speed";
inline constexpr char kSeedKey[] = "seed";
inline constexpr char kNewSeedKey[] = "new_seed";  // the button, not stored
inline constexpr char kEnableKey[] = "enable";
inline constexpr char kBackgroundKey[] = "background";
inline constexpr char kFadeKey[] = "fade";
inline constexpr char kSizeKey[] = "size";
inline constexpr char kWidthKey[] = "width";
inline constexpr char kHeightKey[] = "height";

// The values of the size list: the canvas's size, or the width and height of the settings.
inline constexpr char kCanvasSize[] = "canvas";
inline constexpr char kCustomSize[] = "custom";

// A frame's sides, as vek-preview takes them.
inline constexpr std::int32_t kMinSide = 1;
inline constexpr std::int32_t kMaxSide = 8192;
inline constexpr std::int32_t kDefaultCustomWidth = 1280;
inline constexpr std::int32_t kDefaultCustomHeight = 720;

// What the settings ask of the drawing.
struct SourceSettings {
  Color color = kDefaultColor;
  Speed speed = kDefaultSpeed;
  std::string seedText = host::kDefaultSeedText;  // host::SeedFromText says what it means
  bool enabled = true;
  Color background = kDefaultBackground;
  std::uint8_t backgroundAlpha = host::kOpaqueAlpha;  // the background property's alpha
  bool fade = false;
  bool canvasSize = true;  // the frame is the canvas's size, else customWidth x customHeight
  std::int32_t customWidth = kDefaultCustomWidth;
  std::int32_t customHeight = kDefaultCustomHeight;
};

// OBS's colour integers are 0xAABBGGRR: Windows' order, with the alpha on top.
Color ColorFromObs(long long value);
std::uint8_t AlphaFromObs(long long value);
long long ObsColor(Color color, std::uint8_t alpha = host::kOpaqueAlpha);

// The defaults of every stored key. [any thread]
void SetDefaults(obs_data_t* settings);
// The settings as the drawing takes them: out-of-range numbers clamped, speeds outside 1..19
// the default. [any thread]
SourceSettings ReadSettings(obs_data_t* settings);
// The properties OBS shows; "New seed" writes a random whole number into the seed of `source`.
// [the thread of OBS's properties window]
obs_properties_t* MakeProperties(obs_source_t* source);

}  // namespace vek::obs

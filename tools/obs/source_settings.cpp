/*
 * Carries the source's settings between OBS's keyed store and SourceSettings. SetDefaults writes a
 * default-constructed SourceSettings into the store, ReadSettings builds one from the same keys,
 * and MakeProperties makes the controls that edit them. Colours enter the store through ObsColor
 * and come back through ColorFromObs and AlphaFromObs, so the three must agree on the bit layout.
 * The two property callbacks act on the same keys: one shows or hides the size fields, the other
 * stores a new seed and has the source updated.
 */
#include "tools/obs/source_settings.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "tools/obs/guarded.h"

namespace vek::obs {
namespace {

constexpr long long kColorBits = 0x00FFFFFF;
constexpr int kAlphaShift = 24;
constexpr long long kAlphaBits = 0xFF;

// The texts OBS shows, by their keys in data/locale/*.ini.
const char* Text(const char* key) { return obs_module_text(key); }

// Clamped while still 64 bits wide: 4294967301 becomes 8192, where narrowing first would turn it
// into 5.
std::int32_t Side(obs_data_t* settings, const char* key) {
  return static_cast<std::int32_t>(std::clamp<long long>(obs_data_get_int(settings, key), kMinSide, kMaxSide));
}

// Width and height show only for a custom size.
bool ShowSizeFields(obs_properties_t* properties, obs_property_t*, obs_data_t* settings) {
  // The same test as in ReadSettings, so the fields show exactly when their values set the frame's
  // size.
  const bool custom = std::strcmp(obs_data_get_string(settings, kSizeKey), kCustomSize) == 0;
  obs_property_set_visible(obs_properties_get(properties, kWidthKey), custom);
  obs_property_set_visible(obs_properties_get(properties, kHeightKey), custom);
  // True makes OBS refresh the properties, without which the changed visibility would not show.
  return true;
}

// A seed drawn from the system's random source, as text in the seed field.
bool NewSeed(obs_properties_t*, obs_property_t*, void* data) {
  // std::random_device and the string can throw; Guarded then returns false, and the properties
  // are not refreshed.
  return Guarded("new seed", [data] {
    auto* source = static_cast<obs_source_t*>(data);
    std::random_device entropy;
    // Without arguments the range is the whole type, 0 to 4294967295.
    std::uniform_int_distribution<std::uint32_t> seeds;
    const std::string seed = std::to_string(seeds(entropy));
    // This takes a reference that must be released below. The seed's text is made before it, so an
    // exception there leaves no reference behind.
    obs_data_t* settings = obs_source_get_settings(source);
    obs_data_set_string(settings, kSeedKey, seed.c_str());
    obs_source_update(source, settings);
    obs_data_release(settings);
    return true;  // the properties show the new seed
  });
}

}  // namespace

Color ColorFromObs(long long value) { return Color::FromWindowsOrder(static_cast<std::uint32_t>(value & kColorBits)); }

// The mask after the shift also drops copies of the sign bit: 0x80112233 gives 0x80 even when it
// arrives as a negative, sign-extended number.
std::uint8_t AlphaFromObs(long long value) { return static_cast<std::uint8_t>((value >> kAlphaShift) & kAlphaBits); }

long long ObsColor(Color color, std::uint8_t alpha) {
  // The alpha is widened before the shift, since 0xFF shifted by 24 does not fit a 32-bit int.
  // Alpha 0xFF over 0x00332211 gives 0xFF332211, a positive number.
  return (static_cast<long long>(alpha) << kAlphaShift) | static_cast<long long>(color.WindowsOrder());
}

void SetDefaults(obs_data_t* settings) {
  const SourceSettings defaults;
  // The colour property has no alpha of its own, so the default argument stores it as opaque.
  obs_data_set_default_int(settings, kColorKey, ObsColor(defaults.color));
  obs_data_set_default_int(settings, kSpeedKey, defaults.speed);
  obs_data_set_default_string(settings, kSeedKey, defaults.seedText.c_str());
  obs_data_set_default_bool(settings, kEnableKey, defaults.enabled);
  obs_data_set_default_int(settings, kBackgroundKey, ObsColor(defaults.background, defaults.backgroundAlpha));
  obs_data_set_default_bool(settings, kFadeKey, defaults.fade);
  obs_data_set_default_string(settings, kSizeKey, defaults.canvasSize ? kCanvasSize : kCustomSize);
  obs_data_set_default_int(settings, kWidthKey, defaults.customWidth);
  obs_data_set_default_int(settings, kHeightKey, defaults.customHeight);
}

SourceSettings ReadSettings(obs_data_t* settings) {
  SourceSettings read;
  read.color = ColorFromObs(obs_data_get_int(settings, kColorKey));
  const long long speed = obs_data_get_int(settings, kSpeedKey);
  // Compared before the cast, so that a large number cannot wrap into the range. A speed outside
  // it leaves the member's default in place instead of moving to the nearest limit.
  if (speed >= kMinSpeed && speed <= kMaxSpeed) read.speed = static_cast<Speed>(speed);
  read.seedText = obs_data_get_string(settings, kSeedKey);
  read.enabled = obs_data_get_bool(settings, kEnableKey);
  const long long background = obs_data_get_int(settings, kBackgroundKey);
  read.background = ColorFromObs(background);
  read.backgroundAlpha = AlphaFromObs(background);
  read.fade = obs_data_get_bool(settings, kFadeKey);
  // Any text but "custom", an empty one included, means the canvas's size.
  read.canvasSize = std::strcmp(obs_data_get_string(settings, kSizeKey), kCustomSize) != 0;
  read.customWidth = Side(settings, kWidthKey);
  read.customHeight = Side(settings, kHeightKey);
  return read;
}

obs_properties_t* MakeProperties(obs_source_t* source) {
  obs_properties_t* properties = obs_properties_create();
  obs_properties_add_color(properties, kColorKey, Text("Color"));
  obs_properties_add_int_slider(properties, kSpeedKey, Text("Speed"), kMinSpeed, kMaxSpeed, 1);
  obs_property_t* seed = obs_properties_add_text(properties, kSeedKey, Text("Seed"), OBS_TEXT_DEFAULT);
  obs_property_set_long_description(seed, Text("Seed.Description"));
  // NewSeed gets `source` back as its data pointer, so the source must live as long as the button
  // can be pressed.
  obs_properties_add_button2(properties, kNewSeedKey, Text("NewSeed"), NewSeed, source);
  obs_properties_add_bool(properties, kEnableKey, Text("Enable"));
  // With its alpha: below 255 the scene shows through the background, the fractal staying opaque.
  obs_property_t* background = obs_properties_add_color_alpha(properties, kBackgroundKey, Text("Background"));
  obs_property_set_long_description(background, Text("Background.Description"));
  obs_properties_add_bool(properties, kFadeKey, Text("Fade"));
  obs_property_t* size =
      obs_properties_add_list(properties, kSizeKey, Text("Size"), OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  obs_property_list_add_string(size, Text("Size.Canvas"), kCanvasSize);
  obs_property_list_add_string(size, Text("Size.Custom"), kCustomSize);
  // The callback looks up the width and height by key when it runs, so they may be added after
  // this line.
  obs_property_set_modified_callback(size, ShowSizeFields);
  // The limits are those Side clamps to, so a number entered here is read back unchanged.
  obs_properties_add_int(properties, kWidthKey, Text("Width"), kMinSide, kMaxSide, 1);
  obs_properties_add_int(properties, kHeightKey, Text("Height"), kMinSide, kMaxSide, 1);
  return properties;
}

}  // namespace vek::obs

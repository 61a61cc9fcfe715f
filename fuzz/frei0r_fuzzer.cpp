// The built frei0r modules through their entry points, as a video tool drives them: an instance of
// the source or the filter gets any parameter values (colours and doubles of any float, NaN and
// infinities among them, any seed and host-rate text, null values, indices it does not have) and
// frames at any times (forward, back, the same again, far past the timeline's end, negative, NaN).
// The modules promise that a frame is a pure function of the parameters and the time, so every
// frame must equal the one a fresh instance, given the same parameters, draws at that time alone.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "fuzz/guarded_frame.h"
#include "host/seed_text.h"
#include "tests/frei0r/built_modules.h"
#include "tools/frei0r/params.h"

namespace {

using vek::frei0r::testing::HostedInstance;
using vek::frei0r::testing::Module;
using vek::fuzzing::GuardedFrame;
using vek::fuzzing::Require;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Frames stay small: a frame costs a fixed number of points whatever its size, and the check
// draws each one twice.
constexpr unsigned kLargestSide = 48;
constexpr std::size_t kMaxOperations = 24;
constexpr std::size_t kMaxFrames = 4;
constexpr std::size_t kMaxTextBytes = 24;
// The parameter indices tried: every one a module has, and some it does not.
constexpr int kLowestIndex = -2;
constexpr int kHighestIndex = 9;

// Times in seconds at the edges: the timeline's start and its end (2^23 frames; at 60 a second
// 139810.13 s), beyond it, and what no clock gives.
constexpr std::array<double, 12> kEdgeTimes = {0.0,      -0.0,      -1.0,     1.0 / 120, 139810.0, 139810.2,
                                               139811.0, 1e12,      kInfinity, -kInfinity, kNaN,     1e-300};
// Seed and host-rate texts a user types, besides any bytes.
constexpr std::array<const char*, 16> kEdgeTexts = {
    "",     "10",   "0",          "4294967295", "4294967296", "-1",  "007",     "1e3",
    "1000", "1001", "30000/1001", "29.97",      "0.5",        "1/0", "60:1", " 60"};

// What a module takes for a parameter, the value kept as the host passes it.
struct ParamValue {
  int type = F0R_PARAM_BOOL;
  f0r_param_color_t color{};
  double number = 0.0;
  std::string text;
};

float ConsumeComponent(FuzzedDataProvider& input) {
  constexpr std::array<float, 8> kEdgeComponents = {0.0f, 1.0f, 0.5f, -1.0f, 2.0f,
                                                    std::numeric_limits<float>::infinity(),
                                                    std::numeric_limits<float>::quiet_NaN(), 0.00196f};
  if (input.ConsumeBool()) return input.PickValueInArray(kEdgeComponents);
  std::uint32_t bits = input.ConsumeIntegral<std::uint32_t>();
  float component = 0.0f;
  std::memcpy(&component, &bits, sizeof component);
  return component;
}

double ConsumeNumber(FuzzedDataProvider& input) {
  constexpr std::array<double, 8> kEdgeNumbers = {0.0, 1.0, 0.5, 0.49999999999999994, -1.0, 2.0, kInfinity, kNaN};
  if (input.ConsumeBool()) return input.PickValueInArray(kEdgeNumbers);
  return input.ConsumeFloatingPoint<double>();
}

ParamValue ConsumeValue(FuzzedDataProvider& input, int type) {
  ParamValue value;
  value.type = type;
  switch (type) {
    case F0R_PARAM_COLOR:
      value.color = {ConsumeComponent(input), ConsumeComponent(input), ConsumeComponent(input)};
      break;
    case F0R_PARAM_STRING:
      value.text = input.ConsumeBool() ? input.PickValueInArray(kEdgeTexts) : input.ConsumeRandomLengthString(kMaxTextBytes);
      value.text.resize(std::strlen(value.text.c_str()));  // a host passes C strings
      break;
    default:
      value.number = ConsumeNumber(input);
  }
  return value;
}

void Set(const Module& module, f0r_instance_t instance, int index, const ParamValue& value) {
  f0r_param_string text = const_cast<char*>(value.text.c_str());
  f0r_param_color_t color = value.color;
  double number = value.number;
  void* pointer = value.type == F0R_PARAM_COLOR ? static_cast<void*>(&color)
                  : value.type == F0R_PARAM_STRING ? static_cast<void*>(&text)
                                                   : static_cast<void*>(&number);
  module.setParamValue(instance, pointer, index);
}

// A value the instance reads back, given back to it, changes nothing: it reads back the same, and
// (as the caller leaves it out of what a fresh instance is given) draws the same frames.
void CheckReadBack(const Module& module, f0r_instance_t instance, int index, int type) {
  ParamValue first;
  first.type = type;
  void* into = type == F0R_PARAM_COLOR ? static_cast<void*>(&first.color) : static_cast<void*>(&first.number);
  module.getParamValue(instance, into, index);
  Set(module, instance, index, first);
  ParamValue second = first;
  into = type == F0R_PARAM_COLOR ? static_cast<void*>(&second.color) : static_cast<void*>(&second.number);
  module.getParamValue(instance, into, index);
  Require(std::memcmp(&first.color, &second.color, sizeof first.color) == 0 && first.number == second.number,
          "a parameter read back and given again reads back otherwise");
}

// The parameters an instance was given, in order, and what the fresh instance is given again.
struct Given {
  int index;
  ParamValue value;
};

// Mostly the moves a host makes (the same frame, playing on, a seek within an hour); now and then
// a time at the edges or any double. A frame far into the timeline costs the fresh instance a
// replay from the start (every rollover up to it), so those stay rare.
double ConsumeTime(FuzzedDataProvider& input, double last) {
  constexpr int kSame = 3, kPlayingOn = 8, kSeek = 14;  // of 0..15; 15 is far
  constexpr double kFramesASecond = 60.0;
  constexpr std::uint32_t kHourOfFrames = 216'000;
  const int move = input.ConsumeIntegralInRange<int>(0, 15);
  if (move <= kSame) return last;
  if (move <= kPlayingOn) return last + static_cast<double>(input.ConsumeIntegralInRange<int>(1, 3)) / kFramesASecond;
  if (move <= kSeek) return static_cast<double>(input.ConsumeIntegralInRange<std::uint32_t>(0, kHourOfFrames)) / kFramesASecond;
  return input.ConsumeBool() ? input.PickValueInArray(kEdgeTimes) : input.ConsumeFloatingPoint<double>();
}

// The filter's incoming frame: a pattern of the input's choosing, alpha included.
std::vector<std::uint32_t> IncomingFrame(std::size_t pixels, std::uint32_t pattern) {
  std::vector<std::uint32_t> frame(pixels);
  for (std::size_t i = 0; i < pixels; ++i) frame[i] = pattern * static_cast<std::uint32_t>(i + 1) ^ (pattern >> 7);
  return frame;
}

// The frame a fresh instance draws at `seconds` with the parameters given so far.
std::vector<std::uint32_t> FreshFrame(const Module& module, unsigned width, unsigned height,
                                      const std::vector<Given>& given, double seconds,
                                      const std::vector<std::uint32_t>& in) {
  HostedInstance fresh(module, width, height);
  Require(fresh.Constructed(), "a fresh instance could not be constructed");
  for (const Given& each : given) Set(module, fresh.Get(), each.index, each.value);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
  fresh.Update(seconds, in.data(), out.data());
  return out;
}

// Whether the seed text the instance follows is the calendar time, which is no pure function.
bool SeedsFromTime(const HostedInstance& instance) {
  return !vek::host::SeedFromText(instance.GetText(vek::frei0r::kSeedParam)).has_value();
}

void CheckConstructRefusals(const Module& module, FuzzedDataProvider& input) {
  constexpr std::array<unsigned, 4> kNoSides = {0, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu};
  const unsigned side = input.PickValueInArray(kNoSides);
  const unsigned other = input.ConsumeIntegralInRange<unsigned>(0, 0xFFFFFFFFu);
  // A side of 0, or beyond 32 signed bits, is refused.
  f0r_instance_t instance = module.construct(side, other);
  const bool refused = side == 0 || side > 0x7FFFFFFFu || other == 0 || other > 0x7FFFFFFFu;
  Require(!refused || instance == nullptr, "construct took a frame side it must refuse");
  if (instance != nullptr) module.destruct(instance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool filter = input.ConsumeBool();
  const Module& module = filter ? vek::frei0r::testing::FilterModule() : vek::frei0r::testing::SourceModule();
  Require(module.Loaded(), "the module did not load");
  if (input.ConsumeProbability<float>() < 0.02f) {
    CheckConstructRefusals(module, input);
    return 0;
  }
  const unsigned width = input.ConsumeIntegralInRange<unsigned>(1, kLargestSide);
  const unsigned height = input.ConsumeIntegralInRange<unsigned>(1, kLargestSide);
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  const std::uint32_t pattern = input.ConsumeIntegral<std::uint32_t>();
  HostedInstance instance(module, width, height);
  Require(instance.Constructed(), "a small instance could not be constructed");
  f0r_plugin_info_t info{};
  module.getPluginInfo(&info);

  std::vector<Given> given;
  double last = 0.0;
  std::size_t frames = 0;
  for (std::size_t step = 0; step < kMaxOperations && input.remaining_bytes() > 0; ++step) {
    if (input.ConsumeBool()) {
      const int index = kLowestIndex + input.ConsumeIntegralInRange<int>(0, kHighestIndex - kLowestIndex);
      if (input.ConsumeProbability<float>() < 0.05f) {
        module.setParamValue(instance.Get(), nullptr, index);  // nothing to read: ignored
        module.getParamValue(instance.Get(), nullptr, index);
        continue;
      }
      f0r_param_info_t param{};
      param.type = -1;
      module.getParamInfo(&param, index);
      const bool known = index >= 0 && index < info.num_params;
      Require(known == (param.type != -1), "the parameter info disagrees with the parameter count");
      // An index the module does not have is given a double, which it must ignore.
      const ParamValue value = ConsumeValue(input, known ? param.type : F0R_PARAM_DOUBLE);
      Set(module, instance.Get(), index, value);
      if (!known) continue;
      given.push_back({index, value});
      if (param.type == F0R_PARAM_STRING) {
        Require(instance.GetText(index) == value.text, "a text parameter does not read back as given");
      } else {
        CheckReadBack(module, instance.Get(), index, param.type);
      }
      continue;
    }
    if (frames++ >= kMaxFrames) continue;
    last = ConsumeTime(input, last);
    const std::vector<std::uint32_t> in = IncomingFrame(pixels, pattern);
    const bool inPlace = filter && input.ConsumeBool();
    GuardedFrame out(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), pattern);
    if (inPlace) std::memcpy(out.Pixels(), in.data(), pixels * sizeof(std::uint32_t));
    instance.Update(last, inPlace ? out.Pixels() : in.data(), out.Pixels());
    Require(out.GuardsIntact(), "a store landed outside the host's frame");
    if (SeedsFromTime(instance)) continue;
    const std::vector<std::uint32_t> fresh = FreshFrame(module, width, height, given, last, in);
    Require(std::memcmp(fresh.data(), out.Pixels(), pixels * sizeof(std::uint32_t)) == 0,
            "a frame differs from a fresh instance's at the same time and parameters");
  }
  return 0;
}

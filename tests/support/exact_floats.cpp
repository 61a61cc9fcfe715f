#include "tests/support/exact_floats.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/fractal_state.h"
#include "engine/morph.h"
#include "engine/portable_math.h"

namespace vek::testing {
namespace {

// The rows of exp, sin and cos are the inputs where a build of the engine with fused
// multiply-adds let in (-ffp-contract=fast for aarch64) stored another last bit than every build
// without them: of exp, the argument -k u^2 of the draws' skew weight (u = draw / 32767 as the
// engine scales it, k the steepness) and values from the whole range; of sin and cos, float
// angles of the morph's range (a few turns) and of its overshoot (up to 600,000 radians).
struct ExpRow {
  double x;
  std::uint64_t exp;
};
constexpr ExpRow kExpRows[] = {
    {-0x1.3b26accbed870p-3, 0x3FEB6F993DE3FFDD},  // k 2, draw 9089
    {-0x1.6c4fb32db9280p-2, 0x3FE66B9360E39B91},  // k 2, draw 13820
    {-0x1.143010d3512f0p+0, 0x3FD5C249D2706EE8},  // k 2, draw 24066
    {-0x1.0783df8323ff0p-3, 0x3FEC22EF57500AED},  // k 3, draw 6786
    {-0x1.8310325ea4e8ap-2, 0x3FE5ED74C4AB606D},  // k 3, draw 11631
    {-0x1.0d606aa50a30dp+0, 0x3FD6587AFF826245},  // k 3, draw 19406
    {-0x1.dcd65743033b9p-4, 0x3FEC7BBE68893576},  // k 4, draw 5590
    {-0x1.039f4900f8acfp+0, 0x3FD736A7ACD77D64},  // k 4, draw 16499
    {-0x1.445f8f77098a0p+1, 0x3FB44ED4216AF51B},  // k 4, draw 26081
    {-0x1.3acba032c91bcp+1, 0x3FB5E2C4274DFA52},
    {-0x1.938da00a4e709p+1, 0x3FA5E13C56B25116},
    {-0x1.14e6b93c63ebdp+8, 0x26F6E0E46CD12E28},
    {-0x1.ee911300430e8p+8, 0x13567CEA11AB1EB3},
    {0x1.16eee5aee0f28p+6, 0x4638511BC943C5D6},
    {0x1.aa1a3a8acd4f4p+7, 0x5324A5F5E4A0D43D},
};

struct SinCosRow {
  float angle;
  std::uint64_t sin;
  std::uint64_t cos;
};
constexpr SinCosRow kSinCosRows[] = {
    {0x1.7ab48p-1f, 0x3FE591B30FDDC35E, 0x3FE7A36BD69A1777},
    {-0x1.1962eap+3f, 0xBFE2E3E3D2A27082, 0xBFE9D456E3FEBD60},
    {0x1.445bf8p+3f, 0xBFE4E4D11032C2A4, 0xBFE83CC219DBB2D8},
    {-0x1.dc5696p+3f, 0xBFE772E8413B8746, 0xBFE5C66729D0B013},
    {0x1.dff53p+3f, 0x3FE4D75E127BA273, 0xBFE84853A451A7E0},
    {0x1.bcd92p+15f, 0x3FE70D54EE7DC651, 0xBFE631D378DD5764},
    {-0x1.075fb4p+17f, 0x3FE780313220B69E, 0xBFE5B81004749EC3},
    {0x1.76e008p+17f, 0xBFDC5FCAD06F4230, 0xBFECAEE6A58EAFDB},
    {-0x1.3d4b48p+18f, 0x3FE3E1CF90D95E3A, 0x3FE912EEA18DA20B},
    {-0x1.752c7cp+18f, 0x3FE789D04A146152, 0x3FE5ADA2398060EA},
};

// The drawn float of one transform at a frame and speed, from its four control values. The
// morph's multiply-adds take products of two floats, which a double holds exactly, so no
// contraction changes these; the rows are where the weights left in double precision, or the sum
// formed in single precision, would store other bits.
struct MorphRow {
  std::int32_t frame;
  std::int32_t speed;
  float p0, p1, p2, p3;
  std::uint32_t drawn;
};
constexpr MorphRow kMorphRows[] = {
    {27, 9, -0x1.a3de6cp+0f, 0x1.44dc6cp+0f, 0x1.d2ddep+0f, -0x1.de200ap+0f, 0x3D151D46},
    {34, 6, -0x1.9ef718p+1f, -0x1.ccbe04p+3f, -0x1.ed52ccp+2f, 0x1.c91c8cp+3f, 0xC0FB9E53},
    {41, 15, -0x1.2087b2p+4f, 0x1.31b9fp+1f, 0x1.77c3ap+1f, -0x1.3ef128p+2f, 0xBE815BC2},
    {69, 5, -0x1.563df4p+0f, 0x1.a6e118p+0f, -0x1.4f3794p-1f, 0x1.3b54e8p-1f, 0x3E6B8023},
};

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// "what: expected E, computed C", the bits in hexadecimal.
void ExpectBits(std::vector<std::string>& mismatches, const std::string& what, std::uint64_t expected,
                std::uint64_t computed) {
  if (expected == computed) return;
  char bits[64];
  std::snprintf(bits, sizeof bits, ": expected %" PRIX64 ", computed %" PRIX64, expected, computed);
  mismatches.push_back(what + bits);
}

// "function(input)", the input exactly, in hexadecimal.
std::string Call(const char* function, double input) {
  char call[64];
  std::snprintf(call, sizeof call, "%s(%a)", function, input);
  return call;
}

// Every float of the drawn record, from a state of one transform whose control sets hold the row's
// values in all six floats.
std::vector<std::string> MorphMismatches() {
  std::vector<std::string> mismatches;
  for (const MorphRow& row : kMorphRows) {
    FractalState state{};
    state.count = 1;
    state.frame = row.frame;
    state.speed = row.speed;
    const float controls[] = {row.p0, row.p1, row.p2, row.p3};
    const RecordBlock blocks[] = {RecordBlock::kP0, RecordBlock::kP1, RecordBlock::kP2, RecordBlock::kP3};
    for (std::size_t b = 0; b < std::size(blocks); ++b) {
      TransformRecord& record = *state.Block(blocks[b]);
      record.originX = record.originY = record.scale1 = record.scale2 = record.angle1 = record.angle2 = controls[b];
    }
    InterpolateDrawnSet(state);
    const TransformRecord& drawn = *state.Block(RecordBlock::kDrawn);
    char what[96];
    std::snprintf(what, sizeof what, "drawn float at frame %d, speed %d, p0 %a", row.frame, row.speed,
                  static_cast<double>(row.p0));
    for (const float value : {drawn.originX, drawn.originY, drawn.scale1, drawn.scale2, drawn.angle1, drawn.angle2}) {
      ExpectBits(mismatches, what, row.drawn, Bits(value));
    }
  }
  return mismatches;
}

}  // namespace

const char* FloatTableName(FloatTable table) {
  switch (table) {
    case FloatTable::kExp:
      return "Exp";
    case FloatTable::kSinCos:
      return "SinCos";
    case FloatTable::kMorph:
      return "Morph";
  }
  return "?";
}

std::vector<std::string> FloatTableMismatches(FloatTable table) {
  std::vector<std::string> mismatches;
  switch (table) {
    case FloatTable::kExp:
      for (const ExpRow& row : kExpRows) {
        ExpectBits(mismatches, Call("PortableExp", row.x), row.exp, Bits(PortableExp(row.x)));
      }
      break;
    case FloatTable::kSinCos:
      for (const SinCosRow& row : kSinCosRows) {
        // As the engine takes an angle: the float widened to a double.
        const double angle = row.angle;
        ExpectBits(mismatches, Call("PortableSin", angle), row.sin, Bits(PortableSin(angle)));
        ExpectBits(mismatches, Call("PortableCos", angle), row.cos, Bits(PortableCos(angle)));
      }
      break;
    case FloatTable::kMorph:
      mismatches = MorphMismatches();
      break;
  }
  return mismatches;
}

}  // namespace vek::testing

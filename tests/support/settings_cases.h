// How LoadSettings takes a blob by the length it is given, as a table both the native tests and
// the tests of the built DLL run: each field is taken only when all four of its bytes are there,
// only the low half of the speed counts, and bytes after the twelfth are never read.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace vek::testing {

struct SettingsValues {
  std::uint32_t enabled;
  std::uint32_t color;
  std::int32_t speed;
};

// Enabled 2, colour 0xAB123456 (top byte set), speed 0x0001_0007 of which only 7 counts, then junk.
inline constexpr std::array<unsigned char, 16> kLengthCaseBlob = {2,    0,    0,    0,    0x56, 0x34, 0x12, 0xAB,
                                                                  0x07, 0x00, 0x01, 0x00, 9,    9,    9,    9};
// What the effect holds before each case.
inline constexpr SettingsValues kBeforeLengthCase = {1, 0x00FFFFFF, 6};

struct LengthCase {
  std::int32_t length;
  SettingsValues after;
};
inline constexpr LengthCase kLengthCases[] = {
    {std::numeric_limits<std::int32_t>::min(), kBeforeLengthCase},
    {-100000, kBeforeLengthCase},
    {-1, kBeforeLengthCase},
    {0, kBeforeLengthCase},
    {3, kBeforeLengthCase},
    {4, {2, 0x00FFFFFF, 6}},
    {7, {2, 0x00FFFFFF, 6}},
    {8, {2, 0xAB123456, 6}},
    {11, {2, 0xAB123456, 6}},
    {12, {2, 0xAB123456, 7}},
    {16, {2, 0xAB123456, 7}},
};

}  // namespace vek::testing

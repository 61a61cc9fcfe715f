// The engine's exp, sin, cos and morph store the table's bits (tests/support/exact_floats), so a
// build that lets fused multiply-adds in fails here, whatever its target. The Windows tests run
// this file as well, against the engine as the DLL compiles it.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/exact_floats.h"

namespace vek::testing {

void PrintTo(FloatTable table, std::ostream* out) { *out << FloatTableName(table); }

namespace {

class ExactFloats : public ::testing::TestWithParam<FloatTable> {};

TEST_P(ExactFloats, EveryRowStoresTheTablesBits) {
  const std::vector<std::string> mismatches = FloatTableMismatches(GetParam());
  for (const std::string& mismatch : mismatches) ADD_FAILURE() << mismatch;
}

INSTANTIATE_TEST_SUITE_P(EveryTable, ExactFloats, ::testing::ValuesIn(kFloatTables),
                         [](const ::testing::TestParamInfo<FloatTable>& table) {
                           return std::string(FloatTableName(table.param));
                         });

}  // namespace
}  // namespace vek::testing

// The engine's floating point as bit patterns that every build must store: the portable exp, sin
// and cos at inputs where a fused multiply-add (a compiler contracting a x b + c into one rounding)
// changes the last bit, and the morph's drawn floats where rounding its weights or its sum in
// another way would change them. The golden frames cannot tell such builds apart: a last bit of
// exp, sin or cos seldom moves a stored float or a Q12 word. Plain C++, no test framework, so that
// every build's tests (native, sanitizers, Windows under Wine, WebAssembly, aarch64) hold the
// engine against the same rows.
#pragma once

#include <string>
#include <vector>

namespace vek::testing {

enum class FloatTable { kExp, kSinCos, kMorph };
inline constexpr FloatTable kFloatTables[] = {FloatTable::kExp, FloatTable::kSinCos, FloatTable::kMorph};

// "Exp", "SinCos", "Morph".
const char* FloatTableName(FloatTable table);

// One line per row of `table` whose computed bits differ from the table's: the input, the bits
// the table holds and the bits computed. Empty when every row matches.
std::vector<std::string> FloatTableMismatches(FloatTable table);

}  // namespace vek::testing

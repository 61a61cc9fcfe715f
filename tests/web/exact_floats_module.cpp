// The exact-float table (tests/support/exact_floats) as a WebAssembly module of its own, for node:
// the engine compiled as the page's module compiles it, each table checked by its index.
#include <cstdint>
#include <iterator>
#include <string>

#include "tests/support/exact_floats.h"

#define VEK_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

std::string report;

bool IsTable(std::int32_t index) { return index >= 0 && index < static_cast<std::int32_t>(std::size(vek::testing::kFloatTables)); }

}  // namespace

VEK_EXPORT(table_count) std::int32_t TableCount() { return static_cast<std::int32_t>(std::size(vek::testing::kFloatTables)); }

// The table's name, zero-terminated; null for an index beyond the tables.
VEK_EXPORT(table_name) const char* TableName(std::int32_t index) {
  return IsTable(index) ? vek::testing::FloatTableName(vek::testing::kFloatTables[index]) : nullptr;
}

// The rows of the table whose bits differ, -1 for an index beyond the tables; report_text() then
// holds one line per such row.
VEK_EXPORT(check_table) std::int32_t CheckTable(std::int32_t index) {
  report.clear();
  if (!IsTable(index)) return -1;
  const auto mismatches = vek::testing::FloatTableMismatches(vek::testing::kFloatTables[index]);
  for (const std::string& line : mismatches) report += line + "\n";
  return static_cast<std::int32_t>(mismatches.size());
}

VEK_EXPORT(report_text) const char* ReportText() { return report.c_str(); }

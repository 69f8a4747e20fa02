/*
 * Scans the table from the top and returns the stored row number; the compile-time check lets
 * callers turn that number into an index by subtracting 1.
 */
#include "prediction/bet_table.h"

namespace kelvora::prediction {
namespace {

constexpr bool rowsNumberedInOrder() {
  for (int i = 0; i < kBetRows; ++i) {
    if (kBetTable[static_cast<size_t>(i)].row != i + 1) return false;
  }
  return true;
}
static_assert(rowsNumberedInOrder(), "the bet table's rows run 1 to 62 in order");

}  // namespace

int matchingRow(Figure r1, Figure r2, Figure r3) {
  for (const BetRow& row : kBetTable) {
    if (rowApplies(row, r1, r2, r3)) return row.row;
  }
  return 0;
}

}  // namespace kelvora::prediction

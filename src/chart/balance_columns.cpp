#include "chart/balance_columns.h"

#include <cassert>

namespace kelvora::chart {

long long runLength(long long records, int columns) {
  long long run = 1;
  while ((records + run - 1) / run > columns) run *= 2;
  return run;
}

int columnCount(long long records, int columns) {
  const long long run = runLength(records, columns);
  return static_cast<int>((records + run - 1) / run);
}

BalanceColumns::BalanceColumns(int columns) : room_(static_cast<size_t>(columns)) {
  assert(columns >= 2 && columns % 2 == 0);
  ends_.reserve(room_);
}

void BalanceColumns::add(Yen balance) {
  if (records_ % run_ != 0) {
    ends_.back() = balance;
  } else {
    // A new run begins. With the room full every run is whole, and each two
    // of them become one, ending where the second ended.
    if (ends_.size() == room_) {
      for (size_t k = 0; k < room_ / 2; ++k) ends_[k] = ends_[2 * k + 1];
      ends_.resize(room_ / 2);
      run_ *= 2;
    }
    ends_.push_back(balance);
  }
  ++records_;
}

}  // namespace kelvora::chart

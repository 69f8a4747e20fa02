// The running balance as the chart's columns: the records with a result in
// the log's order, in runs of one length, each column standing for the
// balance at the end of its run. A run is a power of two records long, the
// shortest that keeps the columns within the room, so the columns can be
// made as the records pass: when one more would not fit, every two
// neighbours become one, and the memory stays that of the room.
#pragma once

#include <cstddef>
#include <vector>

#include "racelog/log_record.h"

namespace kelvora::chart {

using racelog::Yen;

// How many records a column holds, for records with a result in at most
// columns columns (an even number).
long long runLength(long long records, int columns);
// How many columns they then take.
int columnCount(long long records, int columns);

class BalanceColumns {
 public:
  explicit BalanceColumns(int columns);

  // One more record with a result; balance is the running balance after it.
  void add(Yen balance);

  // The balance at the end of each run, oldest first.
  const std::vector<Yen>& columns() const { return ends_; }
  long long records() const { return records_; }
  long long run() const { return run_; }

 private:
  size_t room_;
  std::vector<Yen> ends_;
  long long run_ = 1;
  long long records_ = 0;
};

}  // namespace kelvora::chart

// The log's records as the results screen pages through them: where each
// starts, and which are still without a result, newest first. The index is
// made by reading the whole log once and kept for as long as the file at
// the log's path is the one read, of the same size and modification time,
// so that turning a page reads only the records it shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "racelog/log_lock.h"
#include "racelog/log_reader.h"

namespace kelvora::results {

class RecordIndex {
 public:
  explicit RecordIndex(std::string logPath) : path_(std::move(logPath)) {}

  // The index of the log as it stands: kept, or made again (true) when the
  // log changed since it was made. Throws racelog::LogFailure when the
  // log cannot be read.
  bool update();

  int records() const { return static_cast<int>(records_.size()); }
  // The records without a result, newest first, by where they start.
  const std::vector<racelog::LogReader::Place>& open() const { return open_; }

  // Record number (1 to records()), or the one at a place of open(), read
  // from the log as it was indexed; valid until the next read. Throws as
  // update does.
  const racelog::LogRecord& record(int number);
  const racelog::LogRecord& recordAt(const racelog::LogReader::Place& place);

 private:
  bool unchanged() const;

  std::string path_;
  std::unique_ptr<racelog::LogSnapshot> snapshot_;
  std::optional<racelog::LogReader> reader_;
  std::vector<racelog::LogReader::Place> records_;
  std::vector<racelog::LogReader::Place> open_;
};

}  // namespace kelvora::results

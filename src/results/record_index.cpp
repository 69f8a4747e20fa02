/*
 * Finds where the log's records start by one read through it, then serves single records by
 * seeking to those places. The reader works on the descriptor of the snapshot, so the two are made
 * and dropped together. update() must have succeeded before a record is asked for, and again after
 * a failed read, which drops both.
 */
#include "results/record_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "racelog/log_rewrite.h"

namespace kelvora::results {
namespace {

using racelog::LogReader;

[[noreturn]] void failRead(const std::string& path, const std::system_error& failure) {
  throw racelog::LogFailure::readFailed(failure.code().value(), path);
}

}  // namespace

// Without a snapshot the answer is no, so a failed read makes the next update() index again.
bool RecordIndex::unchanged() const {
  struct stat now {};
  if (!snapshot_ || ::stat(path_.c_str(), &now) != 0) return false;
  const struct stat& read = snapshot_->status();
  return now.st_dev == read.st_dev && now.st_ino == read.st_ino && now.st_size == read.st_size &&
         now.st_mtim.tv_sec == read.st_mtim.tv_sec && now.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
}

bool RecordIndex::update() {
  if (unchanged()) return false;
  // The reader goes first, as it uses the old snapshot's descriptor.
  reader_.reset();
  snapshot_ = racelog::openLog(path_);
  records_.clear();
  open_.clear();
  try {
    reader_.emplace(snapshot_->fd(), snapshot_->size());
    // The place is taken before next() moves on, so it is where the item starts.
    for (LogReader::Place at = reader_->place();; at = reader_->place()) {
      const LogReader::Item item = reader_->next();
      if (item == LogReader::Item::End) break;
      if (item != LogReader::Item::Record) continue;
      records_.push_back(at);
      if (reader_->record().readable && !reader_->record().outcome) open_.push_back(at);
    }
  } catch (const std::system_error& failure) {
    reader_.reset();
    snapshot_.reset();
    failRead(path_, failure);
  }
  // The log was read oldest first; open() promises the newest first.
  std::reverse(open_.begin(), open_.end());
  return true;
}

// Number 1 is at index 0; at() throws for a number outside the index.
const racelog::LogRecord& RecordIndex::record(int number) {
  return recordAt(records_.at(static_cast<size_t>(number - 1)));
}

const racelog::LogRecord& RecordIndex::recordAt(const LogReader::Place& place) {
  try {
    reader_->seek(place);
    reader_->next();
  } catch (const std::system_error& failure) {
    reader_.reset();
    snapshot_.reset();
    failRead(path_, failure);
  }
  return reader_->record();
}

}  // namespace kelvora::results

// The rows of a comma-separated file, one at a time: CR LF or LF line ends,
// fields in double quotes (a doubled quote stands for one, and a quoted field
// may run over several lines), UTF-8 or CP932 decoded to UTF-8.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "batch/text_encoding.h"

namespace kelvora::batch {

struct CsvRow {
  int line = 0;                     // the file's line on which the row starts
  std::vector<std::string> fields;  // UTF-8
  std::string error;                // why the row could not be taken apart; fields then empty
};

class CsvReader {
 public:
  // in is read from its current position; a UTF-8 byte order mark is skipped.
  CsvReader(std::istream& in, TextEncoding encoding) : in_(in), encoding_(encoding) {}

  // The next row, false at the end of the file. Lines that are empty or hold
  // only blanks and commas are passed over.
  bool next(CsvRow& row);
  // True when reading stopped on a device error rather than the end.
  bool failed() const { return in_.bad(); }

 private:
  bool nextLine(std::string& line);

  std::istream& in_;
  TextEncoding encoding_;
  int lineNumber_ = 0;
  std::string raw_;
};

}  // namespace kelvora::batch

// The rows of a comma-separated file, one at a time: CR LF or LF line ends,
// fields in double quotes (a doubled quote stands for one, and a quoted field
// may run over several lines), UTF-8, or CP932 when the file is not valid
// UTF-8. The file is read in large blocks and each field is handed on as a
// view: into the block itself, or into the row's own storage for a field
// that had to be decoded or had its quotes doubled or a line break in it.
//
// UTF-8 and CP932 read alike until the first byte that is not ASCII: there
// the rest of the file is checked for UTF-8, once, and the answer holds for
// the whole file. A file of ASCII alone is read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/text_encoding.h"
#include "files/file_blocks.h"

namespace kelvora::batch {

struct CsvRow {
  std::int64_t line = 0;                 // the file's line on which the row starts
  std::vector<std::string_view> fields;  // UTF-8, until the next row is read
  std::string error;                     // why the row could not be taken apart; fields then empty
};

class CsvReader {
 public:
  static constexpr size_t kBlockSize = size_t{1} << 20;

  // The file open as fd, from its start and no further than limit bytes (its
  // size when it was opened: a file that grows meanwhile is not read
  // without end), in blocks of blockSize (more for a longer row).
  CsvReader(int fd, size_t limit, size_t blockSize = kBlockSize);
  // The bytes of a file, all in memory; they must outlive the reader.
  explicit CsvReader(std::string_view bytes);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next row, false at the end of the file or when it cannot be read on.
  // Lines that are empty or hold only blanks and commas are passed over.
  bool next(CsvRow& row);
  // True when reading stopped on a device error rather than the end.
  bool failed() const { return failed_; }

 private:
  // Where a field's text lies: in the line in hand, or in the row's storage
  // from an offset on.
  struct FieldText {
    const char* view = nullptr;
    size_t offset = 0;
    size_t size = 0;
    bool stored = false;
  };
  enum class Line { Read, End, NotText, NeedMore };
  enum class Plain { Read, NeedMore, Other };

  Plain readPlainRow(CsvRow& row);

  Line nextLine(std::string_view& line);
  bool refill();
  void decideEncoding(size_t fileOffset);
  bool readRow(CsvRow& row, bool& needMore);

  std::string_view data_;
  size_t base_ = 0;  // file offset of data_
  size_t pos_ = 0;
  bool final_ = true;
  std::optional<files::FileBlocks> file_;  // when the bytes come from a file
  int fd_ = -1;
  bool failed_ = false;

  enum class Encoding { Undecided, Utf8, Cp932 };
  Encoding encoding_ = Encoding::Undecided;
  std::int64_t lineNumber_ = 0;

  std::string decoded_;  // the current line decoded from CP932
  bool lineDecoded_ = false;
  std::string stored_;   // fields that are not a view of their line
  std::vector<FieldText> texts_;
};

}  // namespace kelvora::batch

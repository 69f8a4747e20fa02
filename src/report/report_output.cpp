/*
 * Writes the gathered text to the file, then empties it so that no byte goes out twice.
 */
#include "report/report_output.h"

namespace kelvora::report {

void ReportOutput::finish() {
  if (file_ == nullptr) return;
  std::fwrite(text_.data(), 1, text_.size(), file_);
  text_.clear();
}

}  // namespace kelvora::report

/*
 * Gives a log text's UTF-8 and cell forms: plain ASCII is answered from the caller's own bytes,
 * other texts from a map filled up to 4096 entries.
 */
#include "report/log_texts.h"

#include "console/shown_text.h"
#include "racelog/cp932.h"
#include "racelog/record_text.h"

namespace kelvora::report {

LogText LogTexts::of(std::string_view bytes) {
  if (isPlainAscii(bytes)) {
    return {bytes, {bytes, static_cast<int>(bytes.size())}};
  }
  if (const auto known = known_.find(bytes); known != known_.end()) return known->second.forms();
  Forms made;
  made.utf8 = racelog::shownLogText(bytes);
  std::string escaped;
  const Cell cell = shownCell(made.utf8, escaped);
  made.shown = cell.text;
  made.width = cell.width;
  if (known_.size() >= kRemembered) {
    last_ = std::move(made);
    return last_.forms();
  }
  // The views returned stay good as the map grows, since unordered_map never moves its elements.
  return known_.emplace(std::string(bytes), std::move(made)).first->second.forms();
}

}  // namespace kelvora::report

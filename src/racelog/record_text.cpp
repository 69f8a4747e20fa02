#include "racelog/record_text.h"

#include <algorithm>
#include <optional>

#include "racelog/cp932.h"

namespace kelvora::racelog {

std::string shownLogText(std::string_view bytes) {
  if (std::optional<std::string> utf8 = fromCp932(bytes)) return std::move(*utf8);
  std::string ascii;
  for (char c : bytes) ascii.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
  return ascii;
}

void appendPairs(std::string& out, const LogRecord& record) {
  const size_t start = out.size();
  std::string decoded;
  for (const BetPairText& pair : record.pairs) {
    if (out.size() > start) out += ' ';
    // The pair as logged, " 6 - 2", without its blanks.
    std::string_view text = pair.text;
    if (!isAscii(text)) {
      decoded = shownLogText(text);
      text = decoded;
    }
    const size_t at = out.size();
    out.resize(at + text.size());
    out.erase(std::remove_copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at), ' '),
              out.end());
  }
}

std::string pairsText(const LogRecord& record) {
  std::string out;
  appendPairs(out, record);
  return out;
}

}  // namespace kelvora::racelog

#include "results/screen_message.h"

#include "console/shown_text.h"
#include "console/text_width.h"

namespace kelvora::results {
namespace {

using Cause = racelog::LogFailure::Cause;

// What the screen says for each cause; the reason, when there is one,
// follows after "：".
std::string_view causeText(Cause cause) {
  switch (cause) {
    case Cause::CannotRead: return "記録ファイルを読めません";
    case Cause::NotRegularFile: return "記録ファイルを読めません：ふつうのファイルではありません";
    case Cause::CannotWrite: return "保存できません（記録ファイルは元のままです）";
    case Cause::LogChanged: return "保存中に記録ファイルがほかで変えられたので、何も変えていません";
    case Cause::RecordChanged: return "記録が読んだあとで変わったので、保存していません";
    case Cause::NoSuchRecord: return "その番号の記録はありません";
    case Cause::BadResult: return "この結果は保存できません";
    case Cause::OwnerNotKept: return "記録ファイルの持ち主を変えられないので、保存していません";
    case Cause::FolderNotFlushed: return "保存しましたが、フォルダーをディスクに書き出せません";
    case Cause::Stopped: return "中断しました（記録ファイルは元のままです）";
  }
  return "記録ファイルの問題です";
}

// Where the character at text[at] ends.
size_t characterEnd(std::string_view text, size_t at) {
  console::decodeNext(text, at);
  return at;
}

bool isBlank(std::string_view text, size_t at) { return text[at] == ' '; }

// A letter, digit or sign of an English word: a row is not broken between two.
bool inWord(std::string_view text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  return c > ' ' && c < 0x80;
}

}  // namespace

std::string shownFileName(std::string_view path, int columns) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos && slash + 1 < path.size()) path.remove_prefix(slash + 1);
  const std::string name = console::escapedText(path);
  if (console::textWidth(name) <= columns) return name;
  // Its end, as many characters as fit after the "…".
  constexpr std::string_view kEllipsis = "…";
  const int room = columns - console::textWidth(kEllipsis);
  size_t from = 0;
  while (from < name.size() && console::textWidth(std::string_view(name).substr(from)) > room) {
    from = characterEnd(name, from);
  }
  return std::string(kEllipsis) + name.substr(from);
}

std::string failureMessage(const racelog::LogFailure& failure, std::string_view logPath) {
  std::string text(causeText(failure.cause()));
  if (!failure.reason().empty()) text += "：" + console::shownText(failure.reason());
  return text + "（" + shownFileName(logPath) + "）";
}

std::vector<std::string> messageRows(std::string_view text, int columns) {
  std::vector<std::string> rows;
  while (!text.empty()) {
    // As many characters as fit.
    size_t end = 0;
    int width = 0;
    while (end < text.size()) {
      const size_t next = characterEnd(text, end);
      const int w = console::textWidth(text.substr(end, next - end));
      if (width + w > columns) break;
      width += w;
      end = next;
    }
    if (end == 0) end = characterEnd(text, 0);  // a character wider than the row
    // A row that would end inside a word ends at the blank before it.
    if (end > 0 && end < text.size() && inWord(text, end) && inWord(text, end - 1)) {
      const size_t blank = text.substr(0, end).find_last_of(' ');
      if (blank != std::string_view::npos && blank > 0) end = blank;
    }
    std::string_view row = text.substr(0, end);
    while (!row.empty() && row.back() == ' ') row.remove_suffix(1);
    rows.emplace_back(row);
    text.remove_prefix(end);
    while (!text.empty() && isBlank(text, 0)) text.remove_prefix(1);
  }
  return rows;
}

}  // namespace kelvora::results

#include "chart/chart_figures.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "racelog/cp932.h"
#include "racelog/record_text.h"

namespace kelvora::chart {
namespace {

using racelog::LogReader;
using racelog::LogRecord;

// The UTF-8 of the log's class names and rates, each distinct text decoded
// once, as the report shows them: a log holds a handful of them, and a
// hand-edited one with countless texts has the rest decoded each time.
class LogTexts {
 public:
  std::string_view utf8(std::string_view bytes) {
    if (racelog::isAscii(bytes)) return bytes;
    if (const auto known = known_.find(bytes); known != known_.end()) return known->second;
    std::string text = racelog::shownLogText(bytes);
    if (known_.size() >= kRemembered) {
      last_ = std::move(text);
      return last_;
    }
    return known_.emplace(std::string(bytes), std::move(text)).first->second;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  static constexpr size_t kRemembered = 4096;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> known_;
  std::string last_;
};

}  // namespace

ChartFigures readChartFigures(LogReader& log) {
  ChartFigures figures;
  LogTexts classNames, rates;
  Yen running = 0;
  for (LogReader::Item item = log.next(); item != LogReader::Item::End; item = log.next()) {
    if (item != LogReader::Item::Record) continue;
    const LogRecord& r = log.record();
    const std::optional<totals::Settlement> s = totals::settlementOf(r);
    if (!r.readable) {
      figures.totals.add(r, s, {}, {});
      continue;
    }
    figures.totals.add(r, s, classNames.utf8(r.className), rates.utf8(r.rate));
    if (!s) continue;
    running += s->balance();
    const bool first = figures.balance.records() == 0;
    figures.highest = first ? running : std::max(figures.highest, running);
    figures.lowest = first ? running : std::min(figures.lowest, running);
    figures.balance.add(running);
    if (first) figures.firstDate = r.date;
    figures.lastDate = r.date;
  }
  return figures;
}

}  // namespace kelvora::chart

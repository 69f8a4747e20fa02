/*
 * Turns the log into CSV in one pass, with a row of sixteen columns for each record, readable or
 * not. Rows are appended to the text that out lends, with out.pass() after each one, and the
 * caller finishes the output. Stray lines give no row and are only counted, for the caller to
 * mention.
 */
#include "report/csv_report.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/number_text.h"
#include "racelog/record_text.h"
#include "report/log_texts.h"
#include "totals/log_totals.h"

namespace kelvora::report {
namespace {

using racelog::LogReader;
using racelog::LogRecord;
using racelog::ResultState;
using racelog::Settlement;

// Quotes a field only when it has to: a,b becomes "a,b", and a quote inside is doubled, so a"b
// becomes "a""b".
void appendCsvField(std::string& out, std::string_view text) {
  const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
  if (std::none_of(text.begin(), text.end(), special)) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

ReportCounts writeCsv(LogReader& log, ReportOutput& out) {
  ReportCounts counts;
  LogTexts texts;
  std::string& text = out.text();
  text += "record,date,race,class,rate,pairs,first,second,hit,payout,tickets,hits,stake,return,balance,status\r\n";
  using Item = LogReader::Item;
  for (Item item = log.next(); item != Item::End; item = log.next()) {
    if (item == Item::StrayLine) {
      ++counts.strayLines;
      continue;
    }
    const LogRecord& r = log.record();
    appendWhole(text, r.number);
    text += ',';
    appendCsvField(text, r.date);
    if (!r.readable) {
      ++counts.unreadable;
      // Race to balance stay empty, which puts the word in the status column.
      text += ",,,,,,,,,,,,,,unreadable\r\n";
      out.pass();
      continue;
    }
    const std::optional<Settlement> s = totals::settlementOf(r);
    auto add = [&](std::string_view value) {
      text += ',';
      appendCsvField(text, value);
    };
    add(console::bareNumberText(r.raceNumber));
    add(texts.of(r.className).utf8);
    add(texts.of(r.rate).utf8);
    add(racelog::pairsText(r));
    if (r.outcome) {
      add(std::to_string(r.outcome->first));
      add(std::to_string(r.outcome->second));
    } else {
      text += ",,";
    }
    // Empty without a settlement or without tickets, so "miss" always means that tickets were
    // bought and none hit.
    add(!s || s->tickets == 0 ? "" : s->hits > 0 ? "hit" : "miss");
    add(r.outcome ? std::to_string(r.outcome->payout) : "");
    if (s) {
      add(std::to_string(s->tickets));
      add(std::to_string(s->hits));
      add(std::to_string(s->stake));
      add(std::to_string(s->returned));
      add(std::to_string(s->balance()));
    } else {
      // One comma for each of the five columns from tickets to balance, to keep status in place.
      text += ",,,,,";
    }
    add(s ? "result" : r.resultState == ResultState::Partial ? "partial" : "open");
    text += "\r\n";
    out.pass();
  }
  return counts;
}

}  // namespace kelvora::report

/*
 * Runs the screen on which race results are entered into the log. Each turn of the main loop
 * brings the index up to date, draws a page of open records and reads one number, which leaves,
 * turns the page, opens the chart or picks a record. A picked record goes through entry and
 * confirmation before it is saved, and the next turn shows the log as it then stands. A log that
 * cannot be read is shown and then thrown on to the caller, while a failed save is shown and the
 * loop goes on.
 */
#include "results/results_screen.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include "chart/chart_figures.h"
#include "chart/chart_screen.h"
#include "console/number_text.h"
#include "console/shown_text.h"
#include "console/text_width.h"
#include "racebase/entry_prompt.h"
#include "racebase/entry_rules.h"
#include "racebase/race_screen.h"
#include "racebase/yes_no.h"
#include "racelog/log_failure.h"
#include "racelog/log_reader.h"
#include "racelog/log_rewrite.h"
#include "racelog/race_result.h"
#include "racelog/record_text.h"
#include "results/record_index.h"
#include "results/screen_message.h"

namespace kelvora::results {
namespace {

using console::Figure;
using console::LineEnd;
using racelog::LogRecord;
using racelog::pairsText;
using racelog::RaceOutcome;
using racelog::shownLogText;

// The gap is counted in screen columns, not bytes, so that Japanese text lines up too. A text
// wider than the column is kept whole and pushes the rest of its row to the right.
std::string padded(std::string text, int width) {
  const int gap = width - console::textWidth(text);
  if (gap > 0) text.append(static_cast<size_t>(gap), ' ');
  return text;
}

std::string rightAligned(const std::string& text, int width) {
  const int gap = width - console::textWidth(text);
  return gap > 0 ? std::string(static_cast<size_t>(gap), ' ') + text : text;
}

std::string pairsOrNone(const LogRecord& record) {
  return record.pairs.empty() ? "(予想なし)" : pairsText(record);
}

std::string outcomeText(const RaceOutcome& o) {
  return std::to_string(o.first) + "-" + std::to_string(o.second) + "  配当 " + std::to_string(o.payout) + "円";
}

// A message from row 22 on (earlier when it needs more than two rows),
// whole, and below it the prompt for a key.
void showMessage(console::Console& con, const std::string& message) {
  const std::vector<std::string> rows = messageRows(message);
  // One row is left for the prompt: n message rows starting at kTextRows - n end just above row
  // kTextRows, where the prompt goes.
  const int first = std::min(22, console::Screen::kTextRows - static_cast<int>(rows.size()));
  con.setColour(7);
  int row = first;
  auto printRow = [&](const std::string& text) {
    con.moveCursor(row, 1);
    // The row is blanked first, as the page or panel below may still have longer text there.
    con.printBlanks(kMessageColumns);
    con.moveCursor(row++, 1);
    con.printText(text, LineEnd::Stay);
  };
  for (const std::string& text : rows) printRow(text);
  printRow("何かキーを押してください");
  con.waitKey();
}

// A failure of the log, on the screen in its words.
void showFailure(console::Console& con, const racelog::LogFailure& failure, const std::string& logPath) {
  showMessage(con, failureMessage(failure, logPath));
}

void drawScreen(console::Console& con) {
  con.clearScreen();
  racebase::drawBanner(con);
  con.clearText();
  con.setColour(7);
}

// One page of the open records; the prompt below it.
void drawPage(console::Console& con, RecordIndex& index, int page, int pages) {
  const auto& open = index.open();
  drawScreen(con);
  con.moveCursor(1, 3);
  con.printText("【 結果の入力 】", LineEnd::Stay);
  con.moveCursor(1, 60);
  con.printText("結果のない記録 " + std::to_string(open.size()), LineEnd::End);
  con.setColour(3);
  con.moveCursor(3, 1);
  con.printText(" 番号  日付        レース  クラス  買い目                 連対率", LineEnd::End);
  con.setColour(7);
  // Pages count from 0: page 1 starts at index 16 and shows the 17th to the 32nd newest open
  // record, on screen rows 4 to 19.
  const size_t first = static_cast<size_t>(page * kResultsPageRows);
  for (size_t k = first; k < open.size() && k < first + kResultsPageRows; ++k) {
    // The reference holds until the next read from the index, so the row is printed before the
    // loop goes on.
    const LogRecord& r = index.recordAt(open[k]);
    con.moveCursor(4 + static_cast<int>(k - first), 1);
    con.printText(rightAligned(std::to_string(r.number), 5) + "  " + padded(std::string(r.date), 10) + "  " +
                      rightAligned(console::bareNumberText(r.raceNumber), 4) + "R   " + padded(shownLogText(r.className), 6) +
                      "  " + padded(pairsOrNone(r), 23) + rightAligned(shownLogText(r.rate), 4),
                  LineEnd::End);
  }
  if (open.empty()) {
    con.moveCursor(4, 7);
    con.printText("結果を待つ記録はありません。", LineEnd::End);
  }
  con.moveCursor(21, 3);
  con.printText(std::to_string(page + 1) + "/" + std::to_string(pages) + " ページ", LineEnd::End);
  con.moveCursor(22, 3);
  con.printText("記録の番号を入力してください（０：終了　－１：次のページ　－２：成績グラフ）", LineEnd::End);
}

// A whole number asked on the panel, on its row, as every entry prompt asks
// its figure: until one passes.
template <typename Accepts>
int askWhole(console::Console& con, int row, const std::string& prompt, Accepts accepts) {
  // The prompt is drawn anew for each try. The blanks fill the 40 columns from column 20 and so
  // wipe a rejected number: a prompt 10 columns wide is followed by 30 blanks, and the cursor goes
  // back to column 30 for the typing.
  const Figure value = racebase::askEntry(
      con,
      [&] {
        con.setColour(0);
        con.moveCursor(row, 20);
        con.printText(prompt, LineEnd::Stay);
        con.printBlanks(40 - console::textWidth(prompt));
        con.moveCursor(row, 20 + console::textWidth(prompt));
        return con.readNumber();
      },
      accepts);
  return static_cast<int>(value);
}

// Fills rows 6 to 8 with the record and leaves the rows from 10 on to the caller. Drawing it again
// is also how a question or an entry is cleared away.
void drawRecordPanel(console::Console& con, const LogRecord& record) {
  drawScreen(con);
  racebase::drawEntryFrame(con);
  con.setColour(0);
  con.moveCursor(6, 20);
  con.printText("記録 " + std::to_string(record.number) + "  " + shownLogText(record.title), LineEnd::End);
  con.moveCursor(7, 20);
  con.printText("買い目 " + pairsOrNone(record), LineEnd::End);
  con.moveCursor(8, 20);
  con.printText("連対率 " + shownLogText(record.rate), LineEnd::End);
}

RaceOutcome enterOutcome(console::Console& con, const LogRecord& record) {
  // A record that gives no count of runners falls back to the largest field, so that its finishers
  // can still be entered.
  const auto runners = static_cast<Figure>(record.runnerCount() > 0 ? record.runnerCount() : racebase::kMaxHorses);
  RaceOutcome outcome;
  const auto inRace = [runners](Figure horse) { return racebase::acceptsFinisher(horse, runners); };
  outcome.first = askWhole(con, 10, "１着の馬番", inRace);
  const auto first = static_cast<Figure>(outcome.first);
  // The second finisher must be in the race like the first, and must be another horse.
  outcome.second = askWhole(con, 11, "２着の馬番",
                            [&](Figure horse) { return inRace(horse) && racebase::finishersDiffer(first, horse); });
  outcome.payout = askWhole(con, 12, "配当（100円につき）", racebase::acceptsPayout);
  return outcome;
}

// The hit pairs and the balance, then Y to save.
bool confirmOutcome(console::Console& con, const LogRecord& record, const RaceOutcome& outcome) {
  // The settlement is worked out from the entered outcome for display; nothing is written to the
  // log here.
  const racelog::Settlement s = racelog::settle(record.pairs, outcome);
  drawRecordPanel(con, record);
  con.setColour(0);
  con.moveCursor(10, 20);
  con.printText("結果 " + outcomeText(outcome), LineEnd::End);
  std::string marks;
  for (const racelog::BetPairText& pair : record.pairs) {
    // The pairs that hit are joined by single blanks, in half-width form, to keep the line short.
    if (!racelog::hits(pair, outcome)) continue;
    if (!marks.empty()) marks.push_back(' ');
    marks.append(console::toHalfWidth(shownLogText(pair.text)));
  }
  con.moveCursor(11, 20);
  // Having no tickets is told apart from having lost: without that case a record with no bets
  // would be shown as a miss.
  con.printText(s.tickets == 0 ? "買い目なし" : s.hits > 0 ? "的中 " + marks : "外れ", LineEnd::End);
  con.moveCursor(12, 20);
  con.printText("収支 " + std::to_string(s.balance()) + "円（" + std::to_string(s.tickets) + "点）",
                LineEnd::End);
  con.moveCursor(14, 20);
  con.printText("保存しますか？（Y/N）", LineEnd::End);
  return racebase::askYesNo(con);
}

// The record picked by its number.
void handleRecord(console::Console& con, const std::string& logPath, const LogRecord& record,
                  std::vector<std::string>& afterwards) {
  if (!record.readable) {
    showMessage(con, "記録 " + std::to_string(record.number) + " は読めません（" +
                         std::to_string(record.problemLine) + "行目）");
    return;
  }
  drawRecordPanel(con, record);
  if (record.outcome) {
    con.moveCursor(10, 20);
    con.printText("結果 " + outcomeText(*record.outcome), LineEnd::End);
    con.moveCursor(12, 20);
    con.printText("この結果を書き換えますか？（Y/N）", LineEnd::End);
    // Any answer but yes goes back to the page with the old result untouched.
    if (!racebase::askYesNo(con)) return;
    // Wipes the old result and the question from rows 10 and 12, which the entry prompts use next.
    drawRecordPanel(con, record);
  }
  const RaceOutcome outcome = enterOutcome(con, record);
  if (!confirmOutcome(con, record, outcome)) return;
  try {
    // The title goes along with the number, and the lines saveResult reports are kept for stderr
    // under the command's name. The index is not told of the save: the loop's next update()
    // compares the file with the one indexed and reads it again if it differs.
    racelog::saveResult(logPath, record.number, outcome,
                        [&](const std::string& line) { afterwards.push_back("results: " + line); }, record.title);
    con.playTone(600, 1);
    showMessage(con, "記録 " + std::to_string(record.number) + " の結果を保存しました。");
  } catch (const racelog::LogFailure& failure) {
    // Nothing was saved, and the screen goes on; stderr hears of it once
    // the screen is given back.
    afterwards.push_back(std::string("results: ") + failure.what());
    showFailure(con, failure, logPath);
  }
}

}  // namespace

void runResultsScreen(console::Console& con, const std::string& logPath, std::vector<std::string>& afterwards) {
  // Lives as long as the screen, so that turning pages of an unchanged log does not read it whole
  // again.
  RecordIndex index(logPath);
  int page = 0;
  for (;;) {
    // The log as it is now; a page of it reads only the records it shows.
    int pages = 1;
    try {
      index.update();
      const auto open = static_cast<int>(index.open().size());
      // Rounded up, and at least one page so that an empty list can be drawn: 33 open records give
      // (33 + 15) / 16 = 3 pages, none give 1.
      pages = std::max(1, (open + kResultsPageRows - 1) / kResultsPageRows);
      // The list may have shrunk since the last turn: when a save takes 33 open records to 32,
      // page 2 is gone and page 1 is shown instead.
      page = std::min(page, pages - 1);
      drawPage(con, index, page, pages);
    } catch (const racelog::LogFailure& failure) {
      // The failure may come halfway through a page, so the screen is cleared before the message.
      drawScreen(con);
      showFailure(con, failure, logPath);
      throw;
    }
    con.moveCursor(23, 30);
    const Figure typed = con.readNumber();
    if (typed == 0) return;
    if (typed == -1) {
      // After the last page comes the first: with 3 pages, page 2 leads to (2 + 1) % 3 = 0.
      page = (page + 1) % pages;
      continue;
    }
    if (typed == -2) {
      runChartOverLog(con, logPath);
      continue;
    }
    // The bound is the number of records, not of open ones: a record that has a result can be
    // picked too, though the pages do not list it, and handleRecord then asks before replacing it.
    if (!racebase::isWholeFrom(typed, 1, index.records())) {
      showMessage(con, "その番号の記録はありません（1から" + std::to_string(index.records()) + "）");
      continue;
    }
    // The record lies in the index's reader and stays valid throughout the call, since
    // handleRecord reads nothing through the index.
    handleRecord(con, logPath, index.record(static_cast<int>(typed)), afterwards);
  }
}

void runChartOverLog(console::Console& con, const std::string& logPath) {
  // Held outside the try block so that the snapshot and the reader are gone before the chart
  // screen starts; the chart is drawn from the figures alone.
  std::optional<chart::ChartFigures> figures;
  try {
    const std::unique_ptr<racelog::LogSnapshot> snapshot = racelog::openLog(logPath);
    racelog::LogReader log(snapshot->fd(), snapshot->size());
    // A read error is turned into a LogFailure here so that the outer handler shows it in the same
    // way as a log that could not be opened.
    try {
      figures = chart::readChartFigures(log);
    } catch (const std::system_error& failure) {
      throw racelog::LogFailure::readFailed(failure.code().value(), logPath);
    }
  } catch (const racelog::LogFailure& failure) {
    drawScreen(con);
    showFailure(con, failure, logPath);
    throw;
  }
  chart::runChartScreen(con, *figures);
}

}  // namespace kelvora::results

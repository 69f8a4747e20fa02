// The chart screen in a pseudo-terminal, read through libvterm: each page
// shows, cell for cell, what the terminal's rule makes of the model's page
// (drawn here from the same log): a character in its ink over the plane's
// colour, a blank cell the plane, by halves where its upper and lower half
// differ.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "chart/chart_pages.h"
#include "chart_fixture.h"
#include "console/console.h"
#include "fake_platform.h"
#include "racelog/log_reader.h"
#include "vterm_session.h"

namespace kelvora::test {
namespace {

// The model's colour codes are 4R+2G+B, the terminal's 4B+2G+R.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Expected {
  char32_t ch = U' ';
  int ink = -1;  // -1: any (a blank)
  int paper = 0;
};

Expected blankOver(const console::CellPlane& plane) {
  if (plane.upper != plane.lower) return {U'▀', kTerminalColour[plane.upper], kTerminalColour[plane.lower]};
  return {U' ', -1, kTerminalColour[plane.whole]};
}

// What each column of the row shows by the terminal's rule; the right half
// of a two-column character is left out (nullopt).
std::vector<std::optional<Expected>> expectedRow(const console::Screen& model, int row) {
  std::vector<std::optional<Expected>> out(80);
  for (int col = 1; col <= 80; ++col) {
    const console::CellLook look = model.look(row, col);
    if (look.trail) continue;
    const auto at = static_cast<size_t>(col - 1);
    const console::CellPlane plane = model.cellPlane(row, col);
    // A two-column character over two colours of the plane shows as blanks.
    const bool split = look.width == 2 && !look.filled && col < 80 && model.cellPlane(row, col + 1).whole != plane.whole;
    if ((look.glyph == U' ' && !look.filled) || split) {
      out[at] = blankOver(plane);
      if (look.width == 2 && col < 80) out[at + 1] = blankOver(model.cellPlane(row, col + 1));
      continue;
    }
    const int paper = look.filled ? look.fillColour : plane.whole;
    out[at] = look.glyph == U' ' || look.ink == paper ? Expected{U' ', -1, kTerminalColour[paper]}
                                : Expected{look.glyph, kTerminalColour[look.ink], kTerminalColour[paper]};
  }
  return out;
}

// Where the terminal differs from the model's page, at most a few places.
std::string differences(const VtermSession& s, const console::Screen& model) {
  std::ostringstream out;
  int found = 0;
  for (int row = 1; row <= 25 && found < 8; ++row) {
    const std::vector<std::optional<Expected>> want = expectedRow(model, row);
    for (int col = 1; col <= 80 && found < 8; ++col) {
      const std::optional<Expected>& e = want[static_cast<size_t>(col - 1)];
      if (!e) continue;
      const VTermScreenCell c = s.cell(row, col);
      const char32_t shown = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
      if (shown == e->ch && paperOf(c) == e->paper && (e->ink < 0 || inkOf(c) == e->ink)) continue;
      ++found;
      out << "row " << row << " col " << col << ": U+" << std::hex << static_cast<uint32_t>(shown) << std::dec
          << " ink " << inkOf(c) << " paper " << paperOf(c) << ", expected U+" << std::hex
          << static_cast<uint32_t>(e->ch) << std::dec << " ink " << e->ink << " paper " << e->paper << "\n";
    }
  }
  return out.str();
}

TEST(TerminalChart, EachPageShowsTheModelsPageByThePlaneRule) {
  const std::string log = chartFixtureLog();
  SessionOptions options;
  options.args = {"report", "--chart", "--log", "chart.dat", "--sound", "off"};
  options.prepare = [&](const std::filesystem::path& dir) { std::ofstream(dir / "chart.dat", std::ios::binary) << log; };
  VtermSession s(options);

  racelog::LogReader reader(log);
  const chart::ChartFigures figures = chart::readChartFigures(reader);
  FakePlatform platform;
  console::Console con(platform);
  for (const char32_t key : std::u32string(U"\0" U"23", 3)) {
    SCOPED_TRACE("page " + std::to_string(key == 0 ? 1 : key - U'0'));
    if (key != 0) s.type(std::u32string(1, key));
    chart::drawChartPage(con, figures, key == 0 ? 1 : static_cast<int>(key - U'0'));
    s.waitFor([&] { return differences(s, con.screen()).empty(); });
    EXPECT_EQ(differences(s, con.screen()), "") << s.dump();
  }
  s.type(U"x");
  EXPECT_EQ(s.waitForExit(), 0);
}

}  // namespace
}  // namespace kelvora::test

#include "terminal/terminal_platform.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>

#include "terminal/signal_flags.h"
#include "terminal/terminfo_check.h"

namespace kelvora::terminal {
namespace {

using console::Key;
using console::Screen;

// Input is looked at in slices this long, so a signal or a hang-up is seen
// at once while nothing spins.
constexpr int kSliceMs = 10;
// get_wch giving nothing this many times right after poll said input was
// waiting: the input has ended.
constexpr int kEmptyReadsAtEnd = 2;
constexpr int kEscapeDelayMs = 25;

// The model's colour codes are 4R+2G+B, curses' are 4B+2G+R.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// One pair for every ink on a different paper: 56 pairs, so even a terminal
// with 64 fits them. Ink on its own paper shows only the paper and is
// painted as a blank.
constexpr int kPairsUsed = 8 * 7;

short pairOf(int ink, int paper) {
  return static_cast<short>(1 + paper * 7 + (ink < paper ? ink : ink - 1));
}

int blankInk(int paper) { return paper == 7 ? 0 : 7; }

console::Nanos steadyNow() {
  return std::chrono::duration_cast<console::Nanos>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// A terminfo string, or nullptr when the terminal has none.
const char* capability(const char* name) {
  const char* text = tigetstr(name);
  return text == nullptr || text == reinterpret_cast<const char*>(-1) || *text == '\0' ? nullptr
                                                                                       : text;
}

int putStdout(int c) { return std::putchar(c); }

void putCapability(const char* text) {
  if (text != nullptr) putp(text);
}

std::string encodeForTerminal(std::wstring_view text) {
  std::string out;
  std::mbstate_t state{};
  for (wchar_t ch : text) {
    char buffer[MB_LEN_MAX];
    const size_t n = std::wcrtomb(buffer, ch, &state);
    if (n == static_cast<size_t>(-1)) {
      out.push_back('?');
      state = {};
    } else {
      out.append(buffer, n);
    }
  }
  return out;
}

// Milliseconds left until the deadline, rounded up so that a wait for the
// last fraction of one does not turn into a spin.
int msUntil(console::Nanos deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steadyNow());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool sameLook(const console::CellLook& a, const console::CellLook& b) {
  return a.glyph == b.glyph && a.width == b.width && a.trail == b.trail && a.ink == b.ink &&
         a.paper == b.paper && a.blink == b.blink && a.filled == b.filled &&
         a.upperPaper == b.upperPaper && a.lowerPaper == b.lowerPaper;
}

std::optional<Key> characterKey(wint_t ch) {
  switch (ch) {
    case L'\n':
    case L'\r': return Key::of(Key::Kind::Return);
    case 0x7F:
    case 0x08: return Key::of(Key::Kind::Backspace);
    case 0x1B: return Key::of(Key::Kind::Escape);
    default: return Key::character(static_cast<char32_t>(ch));
  }
}

std::optional<Key> functionKey(wint_t code) {
  switch (code) {
    case KEY_ENTER: return Key::of(Key::Kind::Return);
    case KEY_BACKSPACE: return Key::of(Key::Kind::Backspace);
    case KEY_DC: return Key::of(Key::Kind::Delete);
    case KEY_LEFT: return Key::of(Key::Kind::Left);
    case KEY_RIGHT: return Key::of(Key::Kind::Right);
    case KEY_UP: return Key::of(Key::Kind::Up);
    case KEY_DOWN: return Key::of(Key::Kind::Down);
    default: return std::nullopt;  // keys the system has no use for
  }
}

}  // namespace

TerminalPlatform::TerminalPlatform(audio::ToneSink& sink, std::optional<console::Date> date,
                                   AmbiguousWidths widths)
    : sink_(sink), date_(date), widths_(widths) {
  if (terminfoDescribesTerminal()) curses_ = newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot drive this terminal (TERM=") +
                             (term != nullptr ? term : "") + ")");
  }
  set_term(curses_);
  cbreak();  // Ctrl-C still raises SIGINT
  noecho();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  // Insert and delete of characters or lines would move the glyphs written
  // over the blanks along with the rest of a row.
  idlok(stdscr, FALSE);
  idcok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  // No use_default_colors: every cell gets an explicit pair, so black stays
  // black on a terminal with a light background.
  colours_ = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS > kPairsUsed;
  if (colours_) {
    for (int paper = 0; paper < 8; ++paper) {
      for (int ink = 0; ink < 8; ++ink) {
        if (ink != paper) init_pair(pairOf(ink, paper), kCursesColour[ink], kCursesColour[paper]);
      }
    }
    bkgdset(static_cast<chtype>(COLOR_PAIR(pairOf(blankInk(0), 0))) | ' ');
  }
  halfBlocks_ = colours_ && widths_.halfBlock == AmbiguousWidth::Narrow;
  caps_ = {capability("cup"),   capability("sgr0"),  capability("setaf"),
           capability("setab"), capability("blink"), capability("rev")};
  alternateScreen_ = capability("smcup") != nullptr;
  curs_set(0);
}

TerminalPlatform::~TerminalPlatform() { end(); }

void TerminalPlatform::end() {
  if (curses_ == nullptr) return;
  endwin();
  delscreen(curses_);
  curses_ = nullptr;
}

// Only what shows counts: a model that was written over with the same text
// is not painted again (the glyphs written over ncurses' blanks would be
// sent anew each time).
void TerminalPlatform::present(const console::Screen& model) {
  bool changed = !painted_;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      console::CellLook& shown = looks_[static_cast<size_t>((row - 1) * Screen::kCols + col - 1)];
      const console::CellLook look = model.look(row, col);
      if (!sameLook(look, shown)) {
        shown = look;
        changed = true;
      }
    }
  }
  const console::TextPos cursor = model.cursor();
  if (cursor.row != cursor_.row || cursor.col != cursor_.col ||
      model.cursorVisible() != cursorVisible_) {
    cursor_ = cursor;
    cursorVisible_ = model.cursorVisible();
    changed = true;
  }
  if (changed) paint();
  painted_ = true;
}

bool TerminalPlatform::fits() const { return LINES >= Screen::kRows && COLS >= Screen::kCols; }

void TerminalPlatform::paint() {
  while (!fits()) waitUntilItFits();
  erase();
  std::vector<Overlay> overlays;
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int col = 0; col < Screen::kCols; ++col) {
      paintCell(row, col, looks_[static_cast<size_t>(row * Screen::kCols + col)], overlays);
    }
  }
  forgetOverlaysOnChangedRows(overlays);
  // The cursor stands at the model's cursor even while hidden, so that
  // the overlays know where to put it back.
  move(cursor_.row - 1, cursor_.col - 1);
  curs_set(cursorVisible_ ? 1 : 0);
  refresh();
  writeOverlays(overlays);
  shownOverlays_ = std::move(overlays);
}

void TerminalPlatform::paintCell(int row, int col, const console::CellLook& look,
                                 std::vector<Overlay>& overlays) {
  if (look.trail) return;  // painted with its lead
  char32_t glyph = look.glyph;
  int ink = look.ink;
  int paper = look.paper;
  // A blank on the edge of a panel shows the plane by halves, so the thin
  // shadow below a panel stays visible.
  if (halfBlocks_ && glyph == U' ' && !look.filled && look.upperPaper != look.lowerPaper) {
    glyph = U'▀';
    ink = look.upperPaper;
    paper = look.lowerPaper;
  }
  if (colours_ && ink == paper) glyph = U' ';
  const GlyphFit fit = fitGlyph(glyph, look.width, widths_.boxDrawing);
  switch (fit.way) {
    case GlyphFit::Way::Curses:
      putCell(row, col, static_cast<wchar_t>(glyph), ink, paper, look.blink, look.filled);
      return;
    case GlyphFit::Way::Blank:
      for (int i = 0; i < look.width; ++i)
        putCell(row, col + i, L' ', ink, paper, false, look.filled);
      return;
    case GlyphFit::Way::Overlay:
      if (caps_.cup != nullptr) {
        for (int i = 0; i < look.width; ++i)
          putCell(row, col + i, L' ', ink, paper, false, look.filled);
        overlays.push_back({row, col, fit.text, ink, paper, look.blink, look.filled});
      } else {
        // Without cursor addressing: the glyph and a blank, right wherever
        // ambiguous characters are one column wide.
        putCell(row, col, static_cast<wchar_t>(glyph), ink, paper, look.blink, look.filled);
        putCell(row, col + 1, L' ', ink, paper, false, look.filled);
      }
      return;
  }
}

void TerminalPlatform::putCell(int row, int col, wchar_t ch, int ink, int paper, bool blink,
                               bool filled) {
  attr_t attrs = blink && ch != L' ' ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (colours_) {
    pair = ch == L' ' ? pairOf(blankInk(paper), paper) : pairOf(ink, paper);
  } else if (filled) {
    attrs |= A_REVERSE;
  }
  const wchar_t text[2] = {ch, L'\0'};
  cchar_t cell;
  setcchar(&cell, text, attrs, pair, nullptr);
  // The bottom right cell gives ERR (the cursor cannot move on) but is shown.
  mvadd_wch(row, col, &cell);
}

// ncurses knows the overlaid cells only as blanks: a row whose glyphs have
// changed or gone is painted afresh, which wipes the old ones.
void TerminalPlatform::forgetOverlaysOnChangedRows(const std::vector<Overlay>& overlays) {
  std::array<bool, Screen::kRows> changed{};
  auto mark = [&](const std::vector<Overlay>& from, const std::vector<Overlay>& in) {
    for (const Overlay& o : from) {
      if (std::find(in.begin(), in.end(), o) == in.end())
        changed[static_cast<size_t>(o.row)] = true;
    }
  };
  mark(shownOverlays_, overlays);
  mark(overlays, shownOverlays_);
  for (int row = 0; row < Screen::kRows; ++row) {
    if (changed[static_cast<size_t>(row)]) wredrawln(stdscr, row, 1);
  }
}

// After ncurses has drawn its blanks, each overlaid glyph is written at its
// cell with its own attributes. No cursor save and restore: some terminals
// keep a single saved cursor, which the alternate screen needs at the end.
// The cursor goes back to where ncurses left it, and the attributes are
// reset with ncurses told so, as its idea of them would be wrong otherwise.
void TerminalPlatform::writeOverlays(const std::vector<Overlay>& overlays) {
  if (overlays.empty()) return;
  std::fflush(stdout);
  for (const Overlay& o : overlays) {
    putp(tiparm(caps_.cup, o.row, o.col));
    putCapability(caps_.sgr0);
    if (o.blink) putCapability(caps_.blink);
    if (colours_ && caps_.setaf != nullptr && caps_.setab != nullptr) {
      putp(tiparm(caps_.setaf, kCursesColour[o.ink]));
      putp(tiparm(caps_.setab, kCursesColour[o.paper]));
    } else if (o.filled) {
      putCapability(caps_.rev);
    }
    std::fputs(encodeForTerminal(o.text).c_str(), stdout);
  }
  putCapability(caps_.sgr0);
  putp(tiparm(caps_.cup, cursor_.row - 1, cursor_.col - 1));
  vid_puts(A_NORMAL, 0, nullptr, putStdout);
  std::fflush(stdout);
}

void TerminalPlatform::waitUntilItFits() {
  erase();
  char message[96];
  std::snprintf(message, sizeof message, "Kelvora needs an 80x25 terminal (this one is %dx%d)",
                COLS, LINES);
  mvaddnstr(0, 0, message, std::max(COLS, 1));
  curs_set(0);
  refresh();
  shownOverlays_.clear();
  // Keys typed at a screen that cannot be seen are dropped.
  for (;;) {
    const std::optional<Input> input = nextInput(-1);
    if (input && input->code == KEY_CODE_YES && input->ch == KEY_RESIZE) {
      clearok(curscr, TRUE);
      return;
    }
  }
}

void TerminalPlatform::resized() {
  clearok(curscr, TRUE);
  shownOverlays_.clear();
  paint();
}

bool TerminalPlatform::waitForInput(int ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = ::poll(&input, 1, ms);
  if (ready < 0) {
    if (errno == EINTR) return false;
    throw console::InputEnded{};
  }
  if (ready == 0) return false;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw console::InputEnded{};
  return (input.revents & POLLIN) != 0;
}

std::optional<TerminalPlatform::Input> TerminalPlatform::nextInput(int timeoutMs) {
  const console::Nanos deadline = now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  bool inputWaited = false;
  int emptyReads = 0;
  for (;;) {
    throwIfSignalled();
    wint_t ch = 0;
    const int got = get_wch(&ch);
    if (got != ERR) return Input{got, ch};
    // Nothing came although poll said something waited: the end of input.
    if (inputWaited && ++emptyReads >= kEmptyReadsAtEnd) throw console::InputEnded{};
    const int slice = timeoutMs < 0 ? kSliceMs : std::min(msUntil(deadline), kSliceMs);
    inputWaited = waitForInput(slice);
    if (!inputWaited && timeoutMs >= 0 && now() >= deadline) return std::nullopt;
  }
}

std::optional<Key> TerminalPlatform::readKey(int timeoutMs) {
  const console::Nanos deadline = now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    const std::optional<Input> input = nextInput(timeoutMs < 0 ? -1 : msUntil(deadline));
    if (!input) return std::nullopt;
    if (input->code == OK) return characterKey(input->ch);
    // Also given after a stop (Ctrl-Z) and fg: the terminal may have
    // changed meanwhile.
    if (input->ch == KEY_RESIZE) {
      resized();
    } else if (std::optional<Key> key = functionKey(input->ch)) {
      return key;
    }
  }
}

console::Nanos TerminalPlatform::now() { return steadyNow(); }

// Keys typed meanwhile wait in the terminal's input queue.
void TerminalPlatform::sleepUntil(console::Nanos time) {
  for (;;) {
    throwIfSignalled();
    const console::Nanos left = time - now();
    if (left <= console::Nanos::zero()) return;
    const console::Nanos slice =
        std::min<console::Nanos>(left, std::chrono::milliseconds(kSliceMs));
    timespec pause{0, static_cast<long>(slice.count())};
    ::nanosleep(&pause, nullptr);
  }
}

console::Date TerminalPlatform::today() {
  if (date_) return *date_;
  return console::localDate();
}

std::vector<std::string> TerminalPlatform::shownRows() const {
  std::vector<std::string> rows;
  for (int row = 0; row < Screen::kRows; ++row) {
    std::wstring text;
    for (int col = 0; col < Screen::kCols; ++col) {
      const console::CellLook& look = looks_[static_cast<size_t>(row * Screen::kCols + col)];
      if (!look.trail) text += plainText(look.glyph, look.width, widths_.boxDrawing);
    }
    while (!text.empty() && text.back() == L' ') text.pop_back();
    rows.push_back(encodeForTerminal(text));
  }
  auto shown = [](const std::string& r) { return !r.empty(); };
  const auto first = std::find_if(rows.begin(), rows.end(), shown);
  if (first == rows.end()) return {};
  const auto last = std::find_if(rows.rbegin(), rows.rend(), shown);
  return {first, last.base()};
}

}  // namespace kelvora::terminal

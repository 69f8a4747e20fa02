// The console's platform on a real terminal, through ncursesw: paints the
// screen model cell by cell, decodes keys, keeps real time and sends tones
// to the sink.
#pragma once

#include <array>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "audio/tone_sink.h"
#include "console/platform.h"
#include "terminal/glyph_fit.h"

struct screen;  // ncurses' SCREEN

namespace kelvora::terminal {

class TerminalPlatform final : public console::Platform {
 public:
  // Takes the terminal over; throws std::runtime_error when curses cannot
  // drive it (an unknown TERM, for one).
  TerminalPlatform(audio::ToneSink& sink, std::optional<console::Date> date,
                   AmbiguousWidths widths);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  void present(const console::Screen& model) override;
  // Throws InputEnded when the terminal hung up, Interrupted on a signal.
  std::optional<console::Key> readKey(int timeoutMs) override;
  void startTone(int hertz, int ticks) override { sink_.start(hertz, ticks); }
  console::Nanos now() override;
  void sleepUntil(console::Nanos time) override;
  console::Date today() override;

  // Gives the terminal back; safe to call again.
  void end();
  // Whether curses drew on a screen of its own, which vanished at the end
  // together with everything shown on it.
  bool usedAlternateScreen() const { return alternateScreen_; }
  // The text of the last screen shown, from its first to its last non-blank
  // row, trailing blanks removed, encoded for the terminal.
  std::vector<std::string> shownRows() const;

 private:
  struct Input {
    int code;  // OK for a character, KEY_CODE_YES for a key code
    wint_t ch;
  };
  // Terminfo strings used directly; nullptr where the terminal has none.
  struct Capabilities {
    const char* cup = nullptr;
    const char* sgr0 = nullptr;
    const char* setaf = nullptr;
    const char* setab = nullptr;
    const char* blink = nullptr;
    const char* rev = nullptr;
  };
  struct Overlay {
    int row;
    int col;
    std::wstring text;
    int ink;
    int paper;
    bool blink;
    bool filled;
    bool operator==(const Overlay&) const = default;
  };

  void paint();
  void paintCell(int row, int col, const console::CellLook& look, std::vector<Overlay>& overlays);
  void putCell(int row, int col, wchar_t ch, int ink, int paper, bool blink, bool filled);
  void writeOverlays(const std::vector<Overlay>& overlays);
  void forgetOverlaysOnChangedRows(const std::vector<Overlay>& overlays);
  bool fits() const;
  void waitUntilItFits();
  void resized();
  // Waits up to ms for input; true when some is waiting. Throws InputEnded
  // when the terminal has hung up.
  bool waitForInput(int ms);
  // What get_wch gives next, waiting at most timeoutMs (negative: without
  // limit); throws InputEnded once the input has ended, Interrupted on a
  // signal.
  std::optional<Input> nextInput(int timeoutMs);

  static constexpr int kCells = console::Screen::kRows * console::Screen::kCols;

  audio::ToneSink& sink_;
  std::optional<console::Date> date_;
  AmbiguousWidths widths_;
  ::screen* curses_ = nullptr;
  bool colours_ = false;
  bool halfBlocks_ = false;
  Capabilities caps_;
  bool alternateScreen_ = false;
  std::array<console::CellLook, kCells> looks_{};
  console::TextPos cursor_{1, 1};
  bool cursorVisible_ = false;
  bool painted_ = false;
  std::vector<Overlay> shownOverlays_;
};

}  // namespace kelvora::terminal

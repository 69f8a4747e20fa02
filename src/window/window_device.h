// The window as the SDL module keeps it for the window front end: the
// display, the font, the drawing and the window's events. Everything it
// hands back is data (an event, a time, a file descriptor, a flag with a
// message); no call throws, so no exception ever unwinds from the module
// into the program, whose C++ runtime is its own.
//
// The program does all the waiting: it asks for events until none is left,
// then waits (with its signals let in) until the descriptor has input, the
// time the window has something due, or its own deadline.
#pragma once

#include <cstddef>

#include "console/key.h"
#include "console/platform.h"
#include "console/screen.h"
#include "render/palette.h"

namespace kelvora::window {

struct WindowSettings {
  int scale = 0;  // 0: the largest whole scale that fits the desktop, at most 3
  render::ColourMode colours = render::ColourMode::Eight;
  // SDL picks its offscreen driver by itself when there is no display, and
  // the window would then be invisible: those drivers are refused unless a
  // test asks for them.
  bool allowOffscreen = false;
};

struct WindowEvent {
  enum class Kind {
    None,    // nothing waits
    Key,     // a key for the program
    Closed,  // the window was closed (the window manager's close)
    Signal,  // a key that interrupts as a terminal's does: Ctrl-C SIGINT, Ctrl-\ SIGQUIT
  };
  Kind kind = Kind::None;
  console::Key key = console::Key::none();
  int signal = 0;
};

class WindowDevice {
 public:
  virtual ~WindowDevice() = default;

  // Makes the window and maps it; false with a one-line reason.
  virtual bool open(char* error, std::size_t errorSize) noexcept = 0;
  // Shows the model in the phase of now. The model is the console's screen,
  // alive for as long as the device is used: the window keeps a pointer to
  // it for a picture or for a window seen again after a time unseen.
  virtual void present(const console::Screen& model, console::Nanos now) noexcept = 0;
  // The next event for the program, after the window's own ones (drawing
  // again, the blink, full screen, pictures) are dealt with; Kind::None
  // when nothing waits.
  virtual WindowEvent nextEvent(console::Nanos now) noexcept = 0;
  // When the window next has something to do without an event (the blink,
  // the title going back); Nanos::max() when nothing.
  virtual console::Nanos dueAt() const noexcept = 0;
  // Readable when events wait for nextEvent; -1 when the display gives none
  // to wait on (then the program looks again every few milliseconds).
  virtual int eventFd() const noexcept = 0;
};

}  // namespace kelvora::window

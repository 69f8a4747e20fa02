// Whether curses can drive the terminal named by TERM, asked of terminfo
// alone: newterm fails on an unknown terminal too, but leaks as it does.
#pragma once

namespace kelvora::terminal {

bool terminfoDescribesTerminal();

}  // namespace kelvora::terminal

#include "terminal/terminfo_check.h"

// term.h defines a macro for every capability name: it stays in this file.
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace kelvora::terminal {

bool terminfoDescribesTerminal() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  del_curterm(cur_term);
  return true;
}

}  // namespace kelvora::terminal

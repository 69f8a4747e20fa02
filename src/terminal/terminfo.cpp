/*
 * Wraps curses' terminfo lookups and folds their different failure values into one answer per
 * type. load() has to succeed before the lookups, which read the entry it made current; unload()
 * frees that entry.
 */
#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace kelvora::terminal::terminfo {

bool load() {
  int error = 0;
  return setupterm(nullptr, STDOUT_FILENO, &error) == OK;
}

void unload() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
}

const char* string(const char* name) {
  const char* text = tigetstr(name);
  // tigetstr gives null for a string the terminal lacks and -1 cast to a pointer for a name that
  // is no string capability.
  return text == nullptr || text == reinterpret_cast<const char*>(-1) || *text == '\0' ? nullptr
                                                                                       : text;
}

int number(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool flag(const char* name) { return tigetflag(name) > 0; }

std::string format(const char* capability, int first, int second) {
  const char* text = tiparm(capability, first, second);
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace kelvora::terminal::terminfo

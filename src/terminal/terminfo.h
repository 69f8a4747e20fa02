// The terminal's terminfo entry. Kept apart because <term.h> defines a
// macro for every capability name.
#pragma once

#include <string>

namespace kelvora::terminal::terminfo {

// Loads the entry of the terminal on standard output; false when terminfo
// does not know it.
bool load();
void unload();

// nullptr when the terminal has no such string.
const char* string(const char* name);
// -1 when the terminal has no such number.
int number(const char* name);
bool flag(const char* name);
// The string with its parameters filled in.
std::string format(const char* capability, int first, int second = 0);

}  // namespace kelvora::terminal::terminfo

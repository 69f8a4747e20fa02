// How every command of the program ends, the same for every front end.
#pragma once

namespace kelvora::cmdline {

inline constexpr int kExitDone = 0;    // the farewell, or all that was asked done
inline constexpr int kExitFailed = 1;  // a fatal stop, a file not read or written, the terminal gone
inline constexpr int kExitUsage = 2;   // a wrong command line, or no terminal
inline constexpr int kExitKeysEnded = 3;      // the keys ran out before the farewell
inline constexpr int kExitRacesSkipped = 4;   // predict: races that broke a rule were left out
inline constexpr int kExitSignalBase = 128;   // plus the signal that ended the run

}  // namespace kelvora::cmdline

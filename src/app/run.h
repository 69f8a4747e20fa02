// The one place a run is put together: the front end the options choose,
// the console on it, the program, and the exit status of every way it ends.
#pragma once

#include "app/options.h"

namespace kelvora::app {

// Exit statuses, the same for every front end.
constexpr int kFarewellStatus = 0;
constexpr int kFailureStatus = 1;  // a fatal stop, the terminal gone, an unexpected fault
constexpr int kSettingStatus = 2;  // a wrong command line, or no terminal
constexpr int kKeyStreamEndedStatus = 3;
constexpr int kSignalStatusBase = 128;

int run(const Options& options);

}  // namespace kelvora::app

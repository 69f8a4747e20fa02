// The one place a run is put together: the front end the options choose,
// the console on it, the program, and the exit status of every way it ends.
#pragma once

#include "app/options.h"
#include "cmdline/exit_status.h"

namespace kelvora::app {

// The exit status (cmdline/exit_status.h).
int run(const Options& options);

}  // namespace kelvora::app

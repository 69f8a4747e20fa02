// What the process sets up before any mode runs.
#pragma once

namespace kelvora::app {

// A standard input, output or error that was closed gets a stand-in, so no
// file the program opens (the log) can take its number and get the screen
// or a report written into it. The stand-ins are /dev/null opened for
// reading: input reads as empty, and every write to output or error fails,
// as a write to a closed descriptor does.
void holdStandardDescriptors();

}  // namespace kelvora::app

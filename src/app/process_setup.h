// What the process sets up before any mode runs, and how it ends its output.
#pragma once

namespace kelvora::app {

// A standard input, output or error that was closed gets a stand-in, so no
// file the program opens (the log) can take its number and get the screen
// or a report written into it. The stand-ins are /dev/null opened for
// reading: input reads as empty, and every write to output or error fails,
// as a write to a closed descriptor does.
void holdStandardDescriptors();

// Everything written to standard output arrived; otherwise false, with the
// reason in one line on stderr.
bool standardOutputWritten();

}  // namespace kelvora::app

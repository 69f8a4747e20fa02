// What the log needs from the process before a run starts.
#pragma once

namespace kelvora::racelog {

// A write past a file-size limit, or into a pipe with no reader (a tones
// file), fails with EFBIG or EPIPE and takes the ordinary failure path
// instead of killing the process with SIGXFSZ or SIGPIPE.
void ignoreWriteSignals();

// Whether the C library's iconv converts to CP932; without it no record can
// be written, so a run does not start.
bool haveCp932Converter();

}  // namespace kelvora::racelog

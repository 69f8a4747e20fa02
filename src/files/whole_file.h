// Files the program writes for the user: pictures, and the headless screen
// and tones. None of them is ever removed or emptied unless it is a regular
// file that the program is writing anew; anything else at the path (a
// folder, a FIFO, a device) is refused and left as it is.
#pragma once

#include <string>
#include <string_view>

#include "files/file_failure.h"

namespace kelvora::files {

// A file that could not be written: "cannot write PATH: REASON".
class WriteFailure : public FileFailure {
 public:
  WriteFailure(const std::string& path, const std::string& reason);
};

// Writes bytes as the file's whole content: into a new file beside it,
// which is then renamed over it. On a failure only that new file is removed,
// and the path keeps what it held. A symbolic link keeps pointing where it
// did: the file it leads to is the one replaced. An existing file keeps its
// permissions; a new one gets those of any new file (0666 less the umask).
void writeWholeFile(const std::string& path, std::string_view bytes);

// For a file filled as the run goes (the tones): opened for writing and
// created when missing, and emptied only once it is known to be a regular
// file. Returns the descriptor; throws WriteFailure.
int openFileToFill(const std::string& path);

}  // namespace kelvora::files

// WebAssembly's memory is one writable piece: no part of it is read-only
// program text, so there is no span to name.
#include "console/program_text.h"

namespace kelvora::console {

ProgramText ProgramText::find() { return {}; }

}  // namespace kelvora::console

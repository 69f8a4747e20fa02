/*
 * Finds the span of the program's segments that are not writable by walking its ELF program
 * headers on the first call, and gives the same answer from then on.
 */
#include "console/program_text.h"

#include <link.h>

#include <algorithm>

namespace kelvora::console {
namespace {

// Both ranges start inside out, so the first segment sets both ends, and a range that got none
// keeps its start above its end.
struct Segments {
  std::uintptr_t readOnlyFrom = UINTPTR_MAX;
  std::uintptr_t readOnlyTo = 0;
  std::uintptr_t writableFrom = UINTPTR_MAX;
  std::uintptr_t writableTo = 0;
};

// The loaded segments of the program itself: the first object listed.
int collect(dl_phdr_info* info, size_t /*size*/, void* data) {
  auto& found = *static_cast<Segments*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const std::uintptr_t from = info->dlpi_addr + header.p_vaddr;
    const std::uintptr_t to = from + header.p_memsz;
    if ((header.p_flags & PF_W) != 0) {
      found.writableFrom = std::min(found.writableFrom, from);
      found.writableTo = std::max(found.writableTo, to);
    } else {
      found.readOnlyFrom = std::min(found.readOnlyFrom, from);
      found.readOnlyTo = std::max(found.readOnlyTo, to);
    }
  }
  // A result other than 0 stops dl_iterate_phdr, so the libraries listed later are not visited.
  return 1;
}

}  // namespace

ProgramText ProgramText::find() {
  static const ProgramText text = [] {
    Segments found;
    dl_iterate_phdr(collect, &found);
    // Read-only 0x1000 to 0x5000 with writable memory from 0x6000 gives one span; a writable
    // segment at 0x3000 would lie inside it, and the result is empty.
    const bool apart = found.writableTo <= found.readOnlyFrom || found.writableFrom >= found.readOnlyTo;
    if (found.readOnlyFrom >= found.readOnlyTo || !apart) return ProgramText{};
    return ProgramText{found.readOnlyFrom, found.readOnlyTo - found.readOnlyFrom};
  }();
  return text;
}

}  // namespace kelvora::console

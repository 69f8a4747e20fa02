// What the fault tests give the program: the fault shim preloaded, and race
// files of any length made of the sample's races.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "process_run.h"

namespace kelvora::test {

// The shim first; the sanitizer build's runtime then need not come first.
inline ProcessOptions withShim(ProcessOptions options = {}) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return options.with("LD_PRELOAD", FAULT_SHIM)
      .with("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
}

// The sample file's races, again and again: the header, then its rows
// repeats times.
inline std::string sampleRaces(int repeats) {
  const std::string sample = readFile(std::filesystem::path(KELVORA_SOURCE_DIR) / "docs/sample-races.csv");
  const size_t rows = sample.find('\n') + 1;
  std::string file = sample.substr(0, rows);
  for (int k = 0; k < repeats; ++k) file += sample.substr(rows);
  return file;
}

}  // namespace kelvora::test

/*
 * Runs the whole program on a headless platform fed from standard input, then hands over the last
 * screen. The screen file is written first and atEnd is called after it, both while the console
 * still exists. Running out of keys only changes the exit status, so that path delivers the screen
 * too.
 */
#include "headless/headless_run.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "console/console.h"
#include "headless/headless_platform.h"
#include "raceflow/program.h"

namespace kelvora::headless {
namespace {

constexpr int kInputEndedStatus = 3;
constexpr int kUsageStatus = 2;

// The text layer as 25 lines of UTF-8, trailing blanks removed.
void writeScreenFile(const std::string& path, const console::Screen& screen) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    std::perror(("kelvora: " + path).c_str());
    return;
  }
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    std::fputs(screen.rowText(row).c_str(), file);
    std::fputc('\n', file);
  }
  std::fclose(file);
}

}  // namespace

int runHeadless(const HeadlessOptions& options) {
  // Declared outside the try and before console, so it outlives the try block and is destroyed
  // after console.
  std::unique_ptr<HeadlessPlatform> platform;
  try {
    platform = std::make_unique<HeadlessPlatform>(STDIN_FILENO, options.date, options.tonesPath);
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "kelvora: %s\n", failure.what());
    return kUsageStatus;
  }
  console::Console console(*platform);
  int status = 0;
  try {
    status = raceflow::runProgram(console);
  } catch (const console::InputEnded&) {
    status = kInputEndedStatus;
  }
  if (!options.screenPath.empty()) writeScreenFile(options.screenPath, console.screen());
  if (options.atEnd) options.atEnd(console.screen());
  return status;
}

}  // namespace kelvora::headless

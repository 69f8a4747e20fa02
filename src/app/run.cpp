#include "app/run.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/chosen_program.h"
#include "console/console.h"
#include "console/shown_text.h"
#include "files/whole_file.h"
#include "headless/headless_platform.h"
#include "picture/screen_picturer.h"
#include "racelog/log_file.h"
#include "render/palette.h"
#include "sdlmodule/sdl_module.h"
#include "terminal/terminal_platform.h"
#include "window/window_platform.h"

namespace kelvora::app {
namespace {

// The front end the options ask for. A new front end is one Platform class
// and one line here.
std::unique_ptr<console::Platform> openFrontEnd(const Options& o) {
  if (o.headless) {
    return std::make_unique<headless::HeadlessPlatform>(STDIN_FILENO, o.date, o.tonesPath, o.screenPath);
  }
  if (o.window) {
    return std::make_unique<window::WindowPlatform>(
        window::WindowOptions{{o.scale, o.colours, false}, o.sound, o.date});
  }
  return std::make_unique<terminal::TerminalPlatform>(terminal::TerminalOptions{o.sound, o.date});
}

// A file asked for that is the log would take the log's place at the end of
// the run, and the records with it. The log is the one the results or the
// chart screen reads, or the races' own.
void refuseTheLogAsOutput(const Options& o) {
  const std::string log = o.results || o.chart ? o.resultsLog : racelog::kLogFileName;
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--screen", &o.screenPath}, {"--tones", &o.tonesPath}, {"--screenshot", &o.screenshotPath}};
  for (const auto& [option, path] : outputs) {
    if (path->empty() || !files::wouldWriteInto(*path, log)) continue;
    throw console::CannotStart(console::CannotStart::Cause::Setting,
                               std::string(option) + " " + console::shownPath(*path) + " is the log " +
                                   console::shownPath(log) + "; name another file");
  }
}

// --screenshot: the last screen as a picture, from the picture module. The
// font is read before the run, so a missing one stops it before anything is
// typed.
class LastScreenPicture {
 public:
  LastScreenPicture(std::string path, render::ColourMode colours) : path_(std::move(path)) {
    const auto open = sdlmodule::find<sdlmodule::OpenScreenPicturerFunction>(sdlmodule::kPictureModuleName,
                                                                            sdlmodule::kOpenScreenPicturerSymbol);
    if (open.function == nullptr) {
      throw console::CannotStart(console::CannotStart::Cause::Device, "screenshot: " + open.reason);
    }
    char reason[512] = "";
    picturer_.reset(open.function(colours == render::ColourMode::Sixteen, reason, sizeof reason));
    if (!picturer_) throw console::CannotStart(console::CannotStart::Cause::Device, reason);
  }
  // False, with the reason on stderr, when the picture could not be written.
  bool save(const console::Screen& screen) const {
    char reason[512] = "";
    if (picturer_->save(path_.c_str(), screen, reason, sizeof reason)) return true;
    std::fprintf(stderr, "kelvora: %s\n", reason);
    failed_ = true;
    return false;
  }
  bool failed() const { return failed_; }

 private:
  std::string path_;
  std::unique_ptr<picture::ScreenPicturer> picturer_;
  mutable bool failed_ = false;
};

// What a run leaves to be said once the front end is gone.
struct Afterwards {
  bool outputFailed = false;          // a file the platform writes at the end was not written
  std::vector<std::string> messages;  // lines for stderr
};

// The program on the platform; the platform hears how the run ended, also
// when it ends by an exception.
int runProgramOn(console::Platform& platform, const Options& options, const LastScreenPicture* picture,
                 Afterwards& afterwards) {
  console::Console con(platform);
  int status = cmdline::kExitFailed;
  try {
    status = runChosenProgram(con, {options.results, options.resultsLog, options.chart}, afterwards.messages);
  } catch (...) {
    if (picture != nullptr) picture->save(con.screen());
    platform.runEnded(con.screen(), false);
    afterwards.outputFailed = platform.outputFailed();
    throw;
  }
  if (picture != nullptr) picture->save(con.screen());
  platform.runEnded(con.screen(), true);
  afterwards.outputFailed = platform.outputFailed();
  return status;
}

}  // namespace

// The platform is gone (and the terminal given back) before a message is
// printed: every handler runs after the try block's locals are destroyed.
int run(const Options& options) {
  std::string message;
  int status = cmdline::kExitFailed;
  std::unique_ptr<LastScreenPicture> picture;
  Afterwards afterwards;
  try {
    refuseTheLogAsOutput(options);
    if (!options.screenshotPath.empty()) {
      picture = std::make_unique<LastScreenPicture>(options.screenshotPath, options.colours);
    }
    const std::unique_ptr<console::Platform> platform = openFrontEnd(options);
    status = runProgramOn(*platform, options, picture.get(), afterwards);
  } catch (const console::CannotStart& refusal) {
    message = refusal.what();
    status = refusal.cause == console::CannotStart::Cause::Setting ? cmdline::kExitUsage : cmdline::kExitFailed;
  } catch (const console::InputEnded& ended) {
    status = ended.keyStreamRanOut ? cmdline::kExitKeysEnded : cmdline::kExitFailed;
  } catch (const console::Interrupted& interrupted) {
    status = cmdline::kExitSignalBase + interrupted.signal;
  } catch (const std::exception& fault) {
    message = fault.what();
    status = cmdline::kExitFailed;
  }
  for (const std::string& line : afterwards.messages) std::fprintf(stderr, "kelvora: %s\n", line.c_str());
  if (!message.empty()) std::fprintf(stderr, "kelvora: %s\n", message.c_str());
  // However the run ended, a picture or a file that was asked for and not
  // written fails it.
  if ((picture && picture->failed()) || afterwards.outputFailed) status = cmdline::kExitFailed;
  return status;
}

}  // namespace kelvora::app

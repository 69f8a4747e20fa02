#include "results/set_result.h"

#include <signal.h>
#include <unistd.h>

#include <array>

#include "cmdline/exit_status.h"
#include "cmdline/output.h"
#include "console/shown_text.h"
#include "racelog/log_rewrite.h"

namespace kelvora::results {
namespace {

extern "C" void endRun(int signal) { ::_exit(cmdline::kExitSignalBase + signal); }

// While results --set runs, INT, TERM, HUP and QUIT end it at once with
// 128 + n: the rewrite holds them while its temporary file exists, so they
// come only where nothing is left to clean up. A signal ignored from the
// start (nohup) stays ignored.
class EndOnStopSignals {
 public:
  EndOnStopSignals() {
    struct sigaction action {};
    action.sa_handler = endRun;
    sigemptyset(&action.sa_mask);
    for (size_t k = 0; k < kSignals.size(); ++k) {
      sigaction(kSignals[k], nullptr, &previous_[k]);
      if (previous_[k].sa_handler != SIG_IGN) sigaction(kSignals[k], &action, nullptr);
    }
  }
  ~EndOnStopSignals() {
    for (size_t k = 0; k < kSignals.size(); ++k) sigaction(kSignals[k], &previous_[k], nullptr);
  }
  EndOnStopSignals(const EndOnStopSignals&) = delete;
  EndOnStopSignals& operator=(const EndOnStopSignals&) = delete;

 private:
  static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::array<struct sigaction, kSignals.size()> previous_{};
};

}  // namespace

int runSetResult(const std::string& logPath, int record, const racelog::RaceOutcome& outcome, std::FILE* out,
                 std::FILE* err) {
  const EndOnStopSignals signals;
  const racelog::SavedResult saved = racelog::saveResult(
      logPath, record, outcome, [&](const std::string& line) { std::fprintf(err, "kelvora: results: %s\n", line.c_str()); });
  const racelog::Settlement& s = saved.settlement;
  std::fprintf(out, "record %d (%s): result %d-%d, payout %lld yen; %d of %d ticket(s) hit; balance %lld yen%s\n",
               record, console::shownText(saved.title).c_str(), outcome.first, outcome.second,
               static_cast<long long>(outcome.payout), s.hits, s.tickets, static_cast<long long>(s.balance()),
               saved.previous == racelog::ResultState::Empty ? "" : " (replaced the earlier result)");
  return cmdline::outputWritten(out, err, "results", "what was saved (the result is saved)") ? cmdline::kExitDone
                                                                                              : cmdline::kExitFailed;
}

}  // namespace kelvora::results

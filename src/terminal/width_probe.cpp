/*
 * Measures two characters by printing them and reading back where the cursor went. One query
 * carries both characters and two position requests; the replies are gathered until two reports
 * are in, patience runs out, a signal is pending or the input fails. reportedColumns picks the
 * columns out of the raw bytes, and their differences become the widths. The terminal's modes are
 * changed only around this exchange.
 */
#include "terminal/width_probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

#include "realtime/signal_flags.h"

namespace kelvora::terminal {
namespace {

using Clock = std::chrono::steady_clock;

bool appendEncoded(std::string& out, wchar_t ch) {
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t n = std::wcrtomb(buffer, ch, &state);
  // The locale's encoding has no form for the character; the probe then gives up before it has
  // written or changed anything.
  if (n == static_cast<size_t>(-1)) return false;
  out.append(buffer, n);
  return true;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

AmbiguousWidth widthFrom(int columns) {
  if (columns == 1) return AmbiguousWidth::Narrow;
  if (columns == 2) return AmbiguousWidth::Wide;
  return AmbiguousWidth::Unknown;
}

}  // namespace

// "\x1b[12;34R" gives 34. An incomplete report at the end of the bytes adds nothing.
std::vector<int> reportedColumns(std::string_view bytes) {
  std::vector<int> columns;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    size_t j = i + 2;
    int numbers[2] = {-1, -1};
    int index = 0;
    for (; j < bytes.size(); ++j) {
      const char c = bytes[j];
      if (c >= '0' && c <= '9') {
        int& n = numbers[index];
        n = (n < 0 ? 0 : n) * 10 + (c - '0');
        // A number over 100000 ends the attempt, so n * 10 + 9 stays at or below 1000009 and
        // cannot overflow.
        if (n > 100000) break;
      } else if (c == ';' && index == 0) {
        index = 1;
      } else {
        break;
      }
    }
    if (j < bytes.size() && bytes[j] == 'R' && index == 1 && numbers[0] >= 0 && numbers[1] >= 0) {
      columns.push_back(numbers[1]);
      i = j;
    }
  }
  return columns;
}

AmbiguousWidths probeAmbiguousWidths(int inFd, int outFd, std::chrono::milliseconds patience) {
  AmbiguousWidths widths;
  termios saved{};
  if (::tcgetattr(inFd, &saved) != 0) return widths;

  // Line start, a line-drawing character, a report, a half block, a report;
  // then the line is wiped again.
  std::string query = "\r";
  if (!appendEncoded(query, L'━')) return widths;
  query += "\x1b[6n";
  if (!appendEncoded(query, L'▀')) return widths;
  query += "\x1b[6n\r\x1b[K";

  // The reports must not be echoed, nor wait for a line end.
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // With both at 0 a read returns at once with whatever is there; the waiting is left to poll,
  // which knows the deadline.
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (::tcsetattr(inFd, TCSANOW, &quiet) != 0) return widths;

  std::vector<int> columns;
  if (writeAll(outFd, query)) {
    std::string replies;
    const Clock::time_point deadline = Clock::now() + patience;
    while (columns.size() < 2 && realtime::pendingSignal() == 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd input{inFd, POLLIN, 0};
      const int ready = ::poll(&input, 1, static_cast<int>(left));
      // Back to the loop's condition, which ends the wait if the interruption left a signal
      // pending.
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (input.revents & POLLIN) == 0) break;
      char buffer[64];
      const ssize_t n = ::read(inFd, buffer, sizeof buffer);
      if (n <= 0) break;
      replies.append(buffer, static_cast<size_t>(n));
      // Parsed again from the start each time, since one report may arrive split over two reads.
      columns = reportedColumns(replies);
    }
  }
  ::tcsetattr(inFd, TCSANOW, &saved);

  // The first report stands after the line-drawing character (column 2 when
  // it is one column wide), the second one after the half block.
  if (!columns.empty()) widths.boxDrawing = widthFrom(columns[0] - 1);
  // Reports of columns 2 and 4 make the line-drawing character 2 - 1 = 1 wide, Narrow, and the
  // half block 4 - 2 = 2, Wide.
  if (columns.size() >= 2) widths.halfBlock = widthFrom(columns[1] - columns[0]);
  return widths;
}

}  // namespace kelvora::terminal

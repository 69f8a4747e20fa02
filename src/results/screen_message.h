// Messages of the results screen: the log's failures in the screen's words,
// and any message laid out in whole rows, never cut at the screen's edge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "racelog/log_failure.h"

namespace kelvora::results {

// The widest a message row may be: column 1 to 79, so nothing is printed
// into column 80 and no wrap is left pending.
inline constexpr int kMessageColumns = 79;
// The widest the log's name may be in a message.
inline constexpr int kShownNameColumns = 40;

// The last component of the path, escaped, as a message names the file;
// one wider than columns keeps its end, after "…".
std::string shownFileName(std::string_view path, int columns = kShownNameColumns);

// What went wrong, then why (the system's reason, in its own words), then
// which file: "記録ファイルを読めません：No such file or directory（none.dat）".
std::string failureMessage(const racelog::LogFailure& failure, std::string_view logPath);

// The text in rows of at most columns, broken between characters, and
// between words where a row would end inside one.
std::vector<std::string> messageRows(std::string_view text, int columns = kMessageColumns);

}  // namespace kelvora::results

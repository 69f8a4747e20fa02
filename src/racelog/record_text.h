// A record's texts as they are shown: the log's CP932 decoded, and its pairs
// written together.
#pragma once

#include <string>
#include <string_view>

#include "racelog/log_record.h"

namespace kelvora::racelog {

// Decoded; bytes that are not CP932 show their ASCII, with "?" for every
// other byte.
std::string shownLogText(std::string_view bytes);

// The record's pairs as the report shows them: "6-2 6-4 6-9 6-1 2-4".
void appendPairs(std::string& out, const LogRecord& record);
std::string pairsText(const LogRecord& record);

}  // namespace kelvora::racelog

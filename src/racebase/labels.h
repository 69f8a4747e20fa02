// The two constant label tables, by the numbers the system uses (entry 0 unused).
#pragma once

#include <array>
#include <string_view>

namespace kelvora::racebase {

// Entries 1 to 6: the short class names by class code; 7 to 25: the review
// table's row captions, entry k belonging to row k - 4.
constexpr std::array<std::string_view, 26> kClassLabels = {
    "",
    "新未", " 500", " 900", "1500", "OPEN", "未走",
    "馬　番",
    "３走前", "クラス", "出走数", "人　気", "着　順",
    "２走前", "クラス", "出走数", "人　気", "着　順",
    "前　走", "クラス", "出走数", "人　気", "着　順",
    "      ",
    "指　数",
    "人　気",
};

// The log's names of today's race class, 1 to 5.
constexpr std::array<std::string_view, 6> kLogClassNames = {
    "", "新･未", "500万", "900万", "1500万", "ｵｰﾌﾟﾝ",
};

// The bottom-row line: name and version at the left of an 80-column bar.
constexpr std::string_view kBanner =
    " Kelvora　Ver4.2                                                                ";

}  // namespace kelvora::racebase

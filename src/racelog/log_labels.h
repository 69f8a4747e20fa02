// The fixed texts of the log's records in the log's bytes, for the writer
// that puts them in and the reader that finds them again.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelvora::racelog {

// The labels as the records show them.
inline constexpr std::string_view kNumbersLabel = "馬　番";
inline constexpr std::string_view kIndicesLabel = "指　数";
inline constexpr std::string_view kBetsLabel = "買い目";
inline constexpr std::string_view kRateLabel = "連対率";
inline constexpr std::string_view kResultLabel = "結　果";
inline constexpr std::string_view kPayoutLabel = "配　当";
inline constexpr std::string_view kBalanceLabel = "収　支";
// Between the race number and the class name in the title.
inline constexpr std::string_view kRaceWord = "ﾚｰｽ ";

struct LabelBytes {
  // The record's labelled lines in their order: numbers, indices, bets,
  // rate, result, payout, balance.
  std::array<std::string, 7> labels;
  std::string raceWord;
  // Indexed by the race class, 1 to 5; entry 0 is empty.
  std::array<std::string, 6> logClassNames;
};

// In CP932, converted once.
const LabelBytes& labelBytes();

}  // namespace kelvora::racelog

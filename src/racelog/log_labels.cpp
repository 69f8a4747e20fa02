/*
 * Converts the log's fixed texts to CP932 on the first call and hands later callers the same
 * object.
 */
#include "racelog/log_labels.h"

#include "racebase/labels.h"
#include "racelog/cp932.h"

namespace kelvora::racelog {

const LabelBytes& labelBytes() {
  static const LabelBytes bytes = [] {
    LabelBytes b;
    // The order matters: the reader's stepOf turns an index here into a step.
    const std::string_view labels[] = {kNumbersLabel, kIndicesLabel, kBetsLabel,   kRateLabel,
                                       kResultLabel,  kPayoutLabel,  kBalanceLabel};
    for (size_t k = 0; k < b.labels.size(); ++k) b.labels[k] = toCp932(labels[k]);
    b.raceWord = toCp932(kRaceWord);
    for (size_t k = 0; k < b.logClassNames.size(); ++k) b.logClassNames[k] = toCp932(racebase::kLogClassNames[k]);
    return b;
  }();
  return bytes;
}

}  // namespace kelvora::racelog

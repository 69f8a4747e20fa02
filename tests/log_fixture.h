// Log files for tests: records as the race writer appends them, written as
// UTF-8 lines and turned into the log's CP932 bytes.
#pragma once

#include <string>
#include <vector>

#include "racelog/cp932.h"

namespace kelvora::test {

inline std::string logBytes(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += racelog::toCp932(line) + lineEnd;
  return bytes;
}

// The example record of a 10-runner race; its pairs are 6-2 6-4 6-9 6-1 2-4.
inline std::vector<std::string> exampleRecord(const std::string& title = "1996-03-10 11ﾚｰｽ 500万",
                                              const std::string& rate = "63%") {
  return {"\"" + title + "\"",
          "\"馬　番\",1,2,3,4,5,6,7,8,9,10",
          "\"指　数\",45,72,18,60,33,91,-4,27,52,8",
          "\"買い目\",\" 6 - 2\",\" 6 - 4\",\" 6 - 9\",\" 6 - 1\",\" 2 - 4\"",
          "\"連対率\",\"" + rate + "\"",
          "\"結　果\"",
          "\"配　当\"",
          "\"収　支\""};
}

// A race without prediction: seven lines.
inline std::vector<std::string> noPredictionRecord(const std::string& title = "1996-03-10 3ﾚｰｽ 新･未") {
  return {"\"" + title + "\"",
          "\"馬　番\",1,2,3,4,5,6,7",
          "\"指　数\",0,0,0,0,0,0,0",
          "\"連対率\",\"?%\"",
          "\"結　果\"",
          "\"配　当\"",
          "\"収　支\""};
}

inline std::vector<std::string> withResult(std::vector<std::string> record, const std::string& result,
                                           const std::string& payout, const std::string& balance = "") {
  const size_t n = record.size();
  record[n - 3] = "\"結　果\"" + (result.empty() ? "" : "," + result);
  record[n - 2] = "\"配　当\"" + (payout.empty() ? "" : "," + payout);
  record[n - 1] = "\"収　支\"" + (balance.empty() ? "" : "," + balance);
  return record;
}

inline std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace kelvora::test

// The yes/no questions of the screens: "Y" or "y" is yes, "N" or "n" no, and
// every other key is ignored, without a tone or a message.
#pragma once

#include <string>

#include "console/console.h"

namespace kelvora::racebase {

inline bool askYesNo(console::Console& con) {
  for (;;) {
    const std::string key = con.waitKey();
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

}  // namespace kelvora::racebase

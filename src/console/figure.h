// Every figure of the system is a single-precision number.
#pragma once

namespace kelvora::console {

using Figure = float;

}  // namespace kelvora::console

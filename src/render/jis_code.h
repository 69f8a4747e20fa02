// Where a character sits in the 16-dot font: its JIS code, found through its
// Shift_JIS bytes in their CP932 form.
#pragma once

#include <cstdint>
#include <optional>

namespace kelvora::render {

struct JisCode {
  bool wide;           // JIS X 0208 row/cell (0x2121 to 0x7E7E); else a JIS X 0201 byte
  std::uint16_t code;
  bool operator==(const JisCode&) const = default;
};

// The code of a character, or nothing for one without a CP932 form. CP932's
// own extensions come out as codes outside JIS X 0208's rows and cells, or
// beyond them, which the font then does not hold.
std::optional<JisCode> jisCodeOf(char32_t ch);

// Shift_JIS lead and trail byte to the JIS row/cell code.
std::uint16_t jisFromShiftJis(std::uint8_t lead, std::uint8_t trail);

}  // namespace kelvora::render

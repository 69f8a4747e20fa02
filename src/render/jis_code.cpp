/*
 * Turns a character into its font code by way of its CP932 bytes: one byte is the code itself, two
 * go through the Shift_JIS arithmetic, and no bytes mean no code.
 */
#include "render/jis_code.h"

#include "console/cp932.h"
#include "console/text_width.h"

namespace kelvora::render {

std::uint16_t jisFromShiftJis(std::uint8_t lead, std::uint8_t trail) {
  // A lead byte covers two rows. The second range begins at 0xE0, which gives 0x5F, right after
  // 0x9F's rows 0x5D and 0x5E.
  int row = lead <= 0x9F ? (lead - 0x81) * 2 + 0x21 : (lead - 0xC1) * 2 + 0x21;
  int cell = 0;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x7E;
  } else {
    // Trail bytes skip 0x7F, hence the larger step from 0x80: 0x7E gives 0x5F and 0x80 gives 0x60.
    cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  }
  return static_cast<std::uint16_t>(row << 8 | cell);
}

std::optional<JisCode> jisCodeOf(char32_t ch) {
  if (ch == 0) return std::nullopt;
  // Through the same converter as the log's bytes; a character it cannot
  // convert has no code.
  const std::string bytes = console::encodeCp932(console::encodeUtf8(ch)).value_or("");
  if (bytes.size() == 1) return JisCode{false, static_cast<std::uint8_t>(bytes[0])};
  if (bytes.size() == 2) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    const auto trail = static_cast<std::uint8_t>(bytes[1]);
    return JisCode{true, jisFromShiftJis(lead, trail)};
  }
  return std::nullopt;
}

}  // namespace kelvora::render

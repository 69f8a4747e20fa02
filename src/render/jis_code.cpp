#include "render/jis_code.h"

#include <iconv.h>

#include "console/text_width.h"

namespace kelvora::render {
namespace {

// One character at a time through glibc's CP932 converter, as the log's
// bytes are made; a character it cannot convert has no code.
class Cp932Converter {
 public:
  Cp932Converter() : cd_(iconv_open("CP932", "UTF-8")) {}
  ~Cp932Converter() {
    if (ok()) iconv_close(cd_);
  }
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The bytes, or an empty text when there are none.
  std::string convert(char32_t ch) {
    if (!ok()) return {};
    std::string in = console::encodeUtf8(ch);
    char out[8];
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = out;
    size_t toLeft = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &from, &fromLeft, &to, &toLeft) == static_cast<size_t>(-1)) return {};
    return std::string(out, sizeof out - toLeft);
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::uint16_t jisFromShiftJis(std::uint8_t lead, std::uint8_t trail) {
  int row = lead <= 0x9F ? (lead - 0x81) * 2 + 0x21 : (lead - 0xC1) * 2 + 0x21;
  int cell = 0;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x7E;
  } else {
    cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  }
  return static_cast<std::uint16_t>(row << 8 | cell);
}

std::optional<JisCode> jisCodeOf(char32_t ch) {
  static Cp932Converter converter;
  if (ch == 0) return std::nullopt;
  const std::string bytes = converter.convert(ch);
  if (bytes.size() == 1) return JisCode{false, static_cast<std::uint8_t>(bytes[0])};
  if (bytes.size() == 2) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    const auto trail = static_cast<std::uint8_t>(bytes[1]);
    return JisCode{true, jisFromShiftJis(lead, trail)};
  }
  return std::nullopt;
}

}  // namespace kelvora::render

#include "batch/text_encoding.h"

#include <iconv.h>

#include <stdexcept>

namespace kelvora::batch {

// Overlong forms, surrogates and code points above U+10FFFF are refused by
// narrowing the range of the byte after the lead byte.
void Utf8Validator::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (!valid_) return;
    const auto b = static_cast<unsigned char>(c);
    if (pending_ > 0) {
      if (b < lowest_ || b > highest_) {
        valid_ = false;
        return;
      }
      --pending_;
      lowest_ = 0x80;
      highest_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    if (b >= 0xC2 && b <= 0xDF) {
      pending_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending_ = 2;
      if (b == 0xE0) lowest_ = 0xA0;
      if (b == 0xED) highest_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending_ = 3;
      if (b == 0xF0) lowest_ = 0x90;
      if (b == 0xF4) highest_ = 0x8F;
    } else {
      valid_ = false;
    }
  }
}

namespace {

class Cp932Decoder {
 public:
  Cp932Decoder() : cd_(iconv_open("UTF-8", "CP932")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::logic_error("iconv has no CP932 converter");
  }
  ~Cp932Decoder() { iconv_close(cd_); }
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  std::optional<std::string> decode(std::string_view bytes) {
    // A CP932 character of one or two bytes takes at most three in UTF-8.
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = out.data();
    size_t outLeft = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> cp932ToUtf8(std::string_view bytes) {
  // Plain ASCII reads the same in both encodings.
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(bytes);
  static Cp932Decoder decoder;
  return decoder.decode(bytes);
}

}  // namespace kelvora::batch

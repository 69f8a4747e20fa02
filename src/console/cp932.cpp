#include "console/cp932.h"

#include <iconv.h>

namespace kelvora::console {
namespace {

// One iconv handle for each way, opened on first use. CP932 keeps no
// state, so a handle is reset before each text and used again.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // growth: the most bytes the output takes for one input byte.
  std::optional<std::string> convert(std::string_view text, size_t growth) {
    if (!ok()) return std::nullopt;
    std::string out(text.size() * growth + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = out.data();
    size_t outLeft = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> encodeCp932(std::string_view utf8) {
  static Converter converter("CP932", "UTF-8");
  return converter.convert(utf8, 2);
}

std::optional<std::string> decodeCp932(std::string_view bytes) {
  static Converter converter("UTF-8", "CP932");
  // A character of one or two bytes takes at most three in UTF-8.
  return converter.convert(bytes, 3);
}

}  // namespace kelvora::console

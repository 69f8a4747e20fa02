#include "racelog/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace kelvora::racelog {
namespace {

class Converter {
 public:
  Converter() : cd_(iconv_open("CP932", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::logic_error("iconv has no CP932 converter");
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string convert(std::string_view utf8) {
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* to = out.data();
    size_t outLeft = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) {
      throw std::logic_error("text without a CP932 form: " + std::string(utf8));
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string toCp932(std::string_view utf8) {
  static Converter converter;
  return converter.convert(utf8);
}

}  // namespace kelvora::racelog

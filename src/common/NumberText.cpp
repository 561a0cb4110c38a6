#include "common/NumberText.h"

#include <charconv>

namespace hystrel {
namespace {

// printf's %G with the given precision, then trailing zeros of the mantissa (and a
// point left bare) removed: "1.500000E+10" becomes "1.5E+10", "2.000000"
// becomes "2". A negative zero is written as 0.
std::string GeneralText(double value, int significantDigits) {
  if (value == 0.0) value = 0.0;
  // to_chars writes as printf does in the "C" locale, whatever the
  // program's locale: the decimal point is always ".".
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, significantDigits);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  const std::size_t exponent = text.find('E');
  std::string mantissa = text.substr(0, exponent);
  const std::string suffix = exponent == std::string::npos ? "" : text.substr(exponent);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + suffix;
}

}  // namespace

std::string SingleText(float value) {
  return GeneralText(static_cast<double>(value), 7);
}

std::string DoubleText(double value) {
  return GeneralText(value, 15);
}

std::string ShownText(double value) {
  return GeneralText(value, 7);
}

std::string PrintForm(const std::string& generalText) {
  if (!generalText.empty() && generalText[0] == '-') return generalText + " ";
  return " " + generalText + " ";
}

}  // namespace hystrel

#include "common/NumberText.h"

#include <algorithm>
#include <charconv>

namespace hystrel {
namespace {

// printf's %G with the given precision, then trailing zeros of the mantissa (and a
// point left bare) removed: "1.500000E+10" becomes "1.5E+10", "2.000000"
// becomes "2". A negative zero is written as 0. (Done in the buffer: the
// tables of a long record write hundreds of thousands of numbers.)
std::string GeneralText(double value, int significantDigits) {
  if (value == 0.0) value = 0.0;
  // to_chars writes as printf does in the "C" locale, whatever the
  // program's locale: the decimal point is always ".".
  char buffer[64];
  const char* const start = buffer;
  const char* const end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                        std::chars_format::general, significantDigits)
                              .ptr;
  const char* const exponent = std::find(start, end, 'e');  // or the end
  const char* mantissaEnd = exponent;
  if (std::find(start, exponent, '.') != exponent) {
    while (mantissaEnd[-1] == '0') --mantissaEnd;
    if (mantissaEnd[-1] == '.') --mantissaEnd;
  }
  std::string text(start, mantissaEnd);
  if (exponent != end) {
    text += 'E';
    text.append(exponent + 1, end);
  }
  return text;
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

std::string ShownText(std::optional<double> value) {
  return value ? ShownText(*value) : std::string();
}

std::string PrintForm(const std::string& generalText) {
  if (!generalText.empty() && generalText[0] == '-') return generalText + " ";
  return " " + generalText + " ";
}

std::string ListedNumbers(const std::vector<std::size_t>& numbers) {
  std::string text;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0) text += k + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[k]);
  }
  return text;
}

}  // namespace hystrel

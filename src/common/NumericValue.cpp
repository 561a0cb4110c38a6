#include "common/NumericValue.h"

#include <locale.h>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace hystrel {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsExponentMark(char c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// The longest prefix of text that forms a decimal number, or 0 when there is
// none. The exponent belongs to the number only when a digit follows it.
std::size_t DecimalPrefixLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && IsExponentMark(text[i])) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// strtod in the "C" locale, whatever locale the program runs in (the window's
// toolkit switches to the user's locale, whose decimal point may be a comma).
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

bool IsDecimalNumber(std::string_view text) {
  return !text.empty() && DecimalPrefixLength(text) == text.size();
}

std::optional<double> StrictDecimalValue(std::string_view text) {
  double value = 0.0;
  if (!IsDecimalNumber(text) || !ConvertDecimalNumber(text, value)) return std::nullopt;
  return value;
}

bool ConvertDecimalNumber(std::string_view text, double& value) {
  std::string buffer(text);
  for (char& c : buffer) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  errno = 0;
  char* end = nullptr;
  value = strtod_l(buffer.c_str(), &end, CLocale());
  // ERANGE also reports underflow, which gives 0 or a subnormal: accepted.
  return !(errno == ERANGE && std::isinf(value));
}

double NumericValue(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  const std::string_view rest = text.substr(start);
  const std::size_t length = DecimalPrefixLength(rest);
  if (length == 0) return 0.0;
  double value = 0.0;
  if (!ConvertDecimalNumber(rest.substr(0, length), value)) {
    return rest[0] == '-' ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
  }
  return value;
}

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1.0;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<std::int16_t> WholeNumber16(std::string_view text) {
  const double whole = RoundHalfEven(NumericValue(text));
  if (!(whole >= -32768.0 && whole <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(whole);
}

bool ToSingle(double value, float& single) {
  const double magnitude = std::fabs(value);
  if (magnitude <= static_cast<double>(FLT_MAX)) {
    single = static_cast<float>(value);
    return true;
  }
  if (magnitude < kSingleRoundingLimit) {
    single = value < 0 ? -FLT_MAX : FLT_MAX;
    return true;
  }
  return false;
}

std::optional<float> SingleValue(std::string_view text) {
  float single = 0.0f;
  if (!ToSingle(NumericValue(text), single)) return std::nullopt;
  return single;
}

}  // namespace hystrel

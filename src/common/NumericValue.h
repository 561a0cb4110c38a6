#pragma once

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hystrel {

// The value of a typed text: leading blanks are skipped, then an optional
// sign, digits with at most one decimal point and an optional exponent
// (e, E, d or D) are read up to the first character that does not fit.
// A text with no leading number is 0. A number beyond the double range
// gives an infinity of its sign, which no caller accepts as a setting.
double NumericValue(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour
// (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);

// The whole number a box's text stands for, or nothing when it does not fit
// a 16-bit signed whole number.
std::optional<std::int16_t> WholeNumber16(std::string_view text);

// The single-precision value of a coefficient text, or nothing when the
// value does not fit single precision.
std::optional<float> SingleValue(std::string_view text);

// True when the whole text is a decimal number: optional sign, digits with
// at most one point and at least one digit, optional exponent (e, E, d, D)
// with at least one digit. No blanks, no "inf", "nan" or hexadecimal.
bool IsDecimalNumber(std::string_view text);

// Converts a text that IsDecimalNumber accepts, correctly rounded. Returns
// false when the value lies beyond the double range; a value too small for
// the range becomes 0 (or the nearest subnormal).
bool ConvertDecimalNumber(std::string_view text, double& value);

// The value of a text that is a decimal number and nothing else (as
// IsDecimalNumber), or nothing; also nothing beyond the double range.
std::optional<double> StrictDecimalValue(std::string_view text);

// Up to half a unit in the last place above the largest single, a value
// still rounds down to it; from there on it would be an infinity.
inline constexpr double kSingleRoundingLimit = static_cast<double>(FLT_MAX) + 0x1p103;

// Rounds a double to single precision. Returns false when the rounded value
// does not fit single precision (it would be an infinity), or for an infinity.
bool ToSingle(double value, float& single);

// Whether ToSingle accepts the value, without rounding it (not for a value
// that is not a number, which ToSingle refuses too).
inline bool FitsSingle(double value) {
  return value > -kSingleRoundingLimit && value < kSingleRoundingLimit;
}

}  // namespace hystrel

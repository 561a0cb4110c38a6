/*
 * These tests check how typed text becomes a number. NumericValue reads the leading number of a
 * text, and RoundHalfEven rounds to a whole number. WholeNumber16 combines the two, then asks
 * whether the result fits 16 bits. SingleValue, ToSingle and FitsSingle decide whether a value
 * fits single precision, and IsDecimalNumber accepts a text only when all of it is one number.
 * Each table case runs under SCOPED_TRACE, so a failure names its input.
 */
#include "common/NumericValue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace hystrel {
namespace {

// Blanks before the number are skipped and reading stops at the first character that cannot
// continue it. An exponent without digits ("1e", "1e+") leaves the mantissa alone, and d or D
// serve as the exponent letter. No number at all gives 0, and "0x10" reads only its leading 0.
TEST(NumericValue, ReadsTheLeadingNumberOfATypedText) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12}, {"  -3.5e2x", -350}, {"abc", 0},       {"", 0},       {"1e", 1},
      {"1e+", 1}, {"1d2", 100},        {"1D-1", 0.1},    {".5", 0.5},   {"5.", 5},
      {"-", 0},   {"+7", 7},           {"1.2.3", 1.2},   {"--5", 0},    {"\t 2.5 kN", 2.5},
      {"1 2", 1}, {"1e400", inf},      {"-1e400", -inf}, {"1e-400", 0}, {"0x10", 0},
  };
  // Overflow gives an infinity of the text's sign, and underflow gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumericValue(c.text), c.value);
  }
}

// Only exact halves go to the even neighbour; -0.5 gives a zero, which EXPECT_EQ counts equal to 0
// whatever its sign.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value, whole;
  } cases[] = {{2.5, 2},    {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2},
               {2.5001, 3}, {0.5, 0}, {-0.5, 0},  {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundHalfEven(c.value), c.whole);
  }
}

// Rounding comes before the range check: 32767.5 rounds to 32768 and -32768.6 rounds to -32769, so
// neither fits. A word reads as 0 and does fit.
TEST(WholeNumber16, FitsSixteenBitsOrNothing) {
  const struct {
    const char* text;
    std::optional<std::int16_t> whole;
  } cases[] = {
      {"2.5", 2},
      {"3.5", 4},
      {"word", 0},
      {"-3", -3},
      {"32767.4", 32767},
      {"32767.5", std::nullopt},
      {"-32768", -32768},
      {"-32768.6", std::nullopt},
      {"1e9", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WholeNumber16(c.text), c.whole);
  }
}

TEST(SingleValue, RefusesWhatDoesNotFitSinglePrecision) {
  EXPECT_EQ(SingleValue("1"), 1.0f);
  EXPECT_EQ(SingleValue("0.01"), 0.01f);
  EXPECT_EQ(SingleValue("-2.5"), -2.5f);
  EXPECT_EQ(SingleValue("3.4e38"), 3.4e38f);
  EXPECT_EQ(SingleValue("1e-50"), 0.0f);
  EXPECT_EQ(SingleValue("word"), 0.0f);
  EXPECT_FALSE(SingleValue("3.5e38"));
  EXPECT_FALSE(SingleValue("-1e39"));
  EXPECT_FALSE(SingleValue("1e400"));
}

// The ulp of FLT_MAX is 2^104, so 2^102 above it rounds back down to FLT_MAX. At 2^103 above,
// exactly half an ulp, the tie goes to even, which is infinity, so the value is refused.
TEST(ToSingle, RoundsUpToHalfAnUlpAboveTheLargestSingle) {
  const double max = static_cast<double>(FLT_MAX);
  float single = 0;
  EXPECT_TRUE(ToSingle(max + std::ldexp(1.0, 102), single));
  EXPECT_EQ(single, FLT_MAX);
  EXPECT_TRUE(ToSingle(-(max + std::ldexp(1.0, 102)), single));
  EXPECT_EQ(single, -FLT_MAX);
  EXPECT_FALSE(ToSingle(max + std::ldexp(1.0, 103), single));
  EXPECT_FALSE(ToSingle(std::numeric_limits<double>::infinity(), single));
  // FitsSingle tells the same without rounding, on both sides of each edge
  const double limit = max + std::ldexp(1.0, 103);
  for (const double value : {0.0, max, std::nextafter(limit, 0.0), limit,
                             std::nextafter(limit, HUGE_VAL), HUGE_VAL, std::nan("")}) {
    EXPECT_EQ(FitsSingle(value), ToSingle(value, single)) << value;
    EXPECT_EQ(FitsSingle(-value), ToSingle(-value, single)) << -value;
  }
}

// Unlike NumericValue, any leftover character refuses the text, a blank or comma included. So do
// inf, nan and hex forms.
TEST(IsDecimalNumber, AcceptsOnlyWholeDecimalNumbers) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"12", true},   {"-0.5", true}, {"+5", true},    {"1.", true},     {".5", true},
      {"1e5", true},  {"1E-5", true}, {"1d3", true},   {"2D+2", true},   {"", false},
      {".", false},   {"-", false},   {"1e", false},   {"1e+", false},   {"12abc", false},
      {"inf", false}, {"nan", false}, {"0x10", false}, {"1.2.3", false}, {"--5", false},
      {" 1", false},  {"1 ", false},  {"1,5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsDecimalNumber(c.text), c.number);
  }
}

}  // namespace
}  // namespace hystrel

#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace hystrel {
namespace {

TEST(SingleText, UpToSevenSignificantDigits) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {0.5f, "0.5"},
      {-0.25f, "-0.25"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {0.000012345f, "1.2345E-05"},
      {0.001f, "0.001"},
      {1.5e10f, "1.5E+10"},
      {-4.9994f, "-4.9994"},
      {3.402823e38f, "3.402823E+38"},
      {100.0f, "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SingleText(c.value), c.text);
  }
}

TEST(DoubleText, UpToFifteenSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      // a single-precision 0.01 widened, times 500
      {static_cast<double>(0.01f) * 500.0, "4.99999988824129"},
      {0.1, "0.1"},
      {2.0 / 3.0, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {1e-5, "1E-05"},
      {-0.000123, "-0.000123"},
      {200.0, "200"},
      {-0.0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DoubleText(c.value), c.text);
  }
}

TEST(ShownText, SevenSignificantDigitsOfTheDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {851.451094999999, "851.4511"},
      {-0.00420000000000084, "-0.0042"},
      // rounded once, from the double: through single precision it would read 2
      {2.00000051, "2.000001"},
      {16777217.0, "1.677722E+07"},
      {0.30000001, "0.3"},
      {2.0 / 3.0, "0.6666667"},
      {-0.0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShownText(c.value), c.text);
  }
}

// The text forms as they were first written, one string operation after
// the other: printf's %G through to_chars with the number of digits, 'e'
// made 'E', trailing zeros of the mantissa removed. The forms written in the
// buffer must give exactly these texts.
std::string PrintfReference(double value, int digits) {
  if (value == 0.0) value = 0.0;
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr;
  std::string text(buffer, end);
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

double Parsed(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Holds DoubleText, ShownText and SingleText to the reference on `count`
// values from `next`, naming the first few that differ by their bits.
void ExpectReferenceTexts(const char* kind, int count, const std::function<double()>& next) {
  SCOPED_TRACE(kind);
  int failures = 0;
  for (int k = 0; k < count && failures < 5; ++k) {
    const double value = next();
    const auto single = static_cast<float>(value);
    const bool same = DoubleText(value) == PrintfReference(value, 15) &&
                      ShownText(value) == PrintfReference(value, 7) &&
                      SingleText(single) == PrintfReference(static_cast<double>(single), 7);
    if (!same) {
      ++failures;
      ADD_FAILURE() << "value " << PrintfReference(value, 17) << " (bits " << std::hex
                    << std::bit_cast<std::uint64_t>(value) << "): " << DoubleText(value) << " / "
                    << PrintfReference(value, 15) << ", " << ShownText(value) << " / "
                    << PrintfReference(value, 7) << ", " << SingleText(single) << " / "
                    << PrintfReference(static_cast<double>(single), 7);
    }
  }
}

TEST(NumberText, TheTextsOfTheFirstWayOnManyValues) {
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> step(-3, 3), shortExponent(-12, 12), length(1, 17);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<std::int64_t> mantissa(1, 99999999999999999);
  const auto nearby = [&](double value) {  // a few ulps either way
    for (int k = step(random); k != 0; k += k > 0 ? -1 : 1) {
      value = std::nextafter(value, k > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    return value;
  };
  // every kind of double: both signs, subnormals, infinities, not-a-number
  ExpectReferenceTexts("any bits", 200000, [&] { return std::bit_cast<double>(bits(random)); });
  // decimals of up to 17 digits, as a record's samples are
  ExpectReferenceTexts("short decimals", 200000, [&] {
    const std::string digits =
        std::to_string(mantissa(random)).substr(0, static_cast<std::size_t>(length(random)));
    return Parsed(digits + "e" + std::to_string(shortExponent(random)));
  });
  // what the run computes from them: differences and ratios of 17 digits
  ExpectReferenceTexts("quotients", 200000, [&] {
    const double a = Parsed(std::to_string(mantissa(random)) + "e-8");
    const double b = Parsed(std::to_string(mantissa(random)) + "e-9");
    return step(random) < 0 ? a - b : a / b;
  });
  // where the form changes: at powers of ten, and where 9.999...5 rounds up
  // to one
  const char* const nearPowers[] = {"1",         "9.99999999999999", "9.999999999999995",
                                    "9.9999995", "9.999999",         "1.0000000000000005"};
  int k = 0;
  ExpectReferenceTexts("powers of ten", 617 * 6, [&] {
    const std::string text = std::string(nearPowers[k % 6]) + "e" + std::to_string(k / 6 - 308);
    ++k;
    return nearby(Parsed(text));
  });
  // every single-precision kind, widened
  ExpectReferenceTexts("single precision", 200000, [&] {
    return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits(random))));
  });
}

TEST(PrintForm, SignPositionThenValueThenBlank) {
  EXPECT_EQ(PrintForm("5"), " 5 ");
  EXPECT_EQ(PrintForm("0"), " 0 ");
  EXPECT_EQ(PrintForm("-5"), "-5 ");
  EXPECT_EQ(PrintForm("1.5E+10"), " 1.5E+10 ");
}

TEST(NumberText, DecimalPointIsAPointInAnyLocale) {
  // the window's toolkit switches to the user's locale, which may write 0,5
  const char* const previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_EQ(SingleText(0.5f), "0.5");
  EXPECT_EQ(DoubleText(1.25), "1.25");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, ListsNumbersAsASentenceDoes) {
  EXPECT_EQ(ListedNumbers({}), "");
  EXPECT_EQ(ListedNumbers({3}), "3");
  EXPECT_EQ(ListedNumbers({3, 7}), "3 and 7");
  EXPECT_EQ(ListedNumbers({3, 5, 7}), "3, 5 and 7");
}

}  // namespace
}  // namespace hystrel

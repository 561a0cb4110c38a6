#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>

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

}  // namespace
}  // namespace hystrel

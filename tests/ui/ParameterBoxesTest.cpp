#include "ui/ParameterBoxes.h"

#include <gtest/gtest.h>

namespace hystrel::ui {
namespace {

TEST(ParameterBoxes, ColumnAndSkipRules) {
  struct Case {
    const char* text;
    std::int16_t column;  // from a current setting of 7
    std::int16_t skip;
  };
  const Case cases[] = {
      {"4", 4, 4},      {"2.5", 2, 2},  // halves go to the even neighbour
      {"3.5", 4, 4},    {"0", 1, 0},         {"-3", 1, 0},
      {"word", 1, 0},  // no leading number reads as 0
      {"", 1, 0},       {"  12abc", 12, 12}, {"32767", 32767, 32767},
      {"32768", 7, 7},  // does not fit 16 bits: the setting stays
      {"-40000", 7, 7}, {"1e9", 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ColumnSetting(c.text, 7), c.column);
    EXPECT_EQ(SkipSetting(c.text, 7), c.skip);
  }
}

TEST(ParameterBoxes, ATextIsTheSettingOnlyWhenItSaysIt) {
  EXPECT_TRUE(TextIsSetting("4", 4));
  EXPECT_TRUE(TextIsSetting(" 4 ", 4));
  EXPECT_FALSE(TextIsSetting("2.5", 2));   // rounded
  EXPECT_FALSE(TextIsSetting("word", 1));  // no number
  EXPECT_FALSE(TextIsSetting("", 1));
  EXPECT_FALSE(TextIsSetting("40000", 4000));  // too large: the setting stayed
  EXPECT_FALSE(TextIsSetting("04", 4));
}

TEST(ParameterBoxes, NoiseBandAndToleranceRules) {
  const NoiseBandChoice current{0.07, false};
  const struct {
    const char* text;
    double band;
    bool automatic;
    double tolerance;  // from a current setting of 0.2
  } cases[] = {
      {"0.05", 0.05, false, 0.05}, {" Auto ", 0.0, true, 0.2},
      {"0", 0.0, false, 0.2},   // no band; no tolerance of 0
      {"1", 0.07, false, 0.2},  // beyond the range: the settings stay
      {"-0.1", 0.07, false, 0.2},  {"5%", 0.07, false, 0.2},
      {"", 0.07, false, 0.2},      {"automatic", 0.07, false, 0.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NoiseBandChoice choice = NoiseBandSetting(c.text, current);
    EXPECT_EQ(choice.Band, c.band);
    EXPECT_EQ(choice.Auto, c.automatic);
    EXPECT_EQ(ToleranceSetting(c.text, 0.2), c.tolerance);
  }
}

}  // namespace
}  // namespace hystrel::ui

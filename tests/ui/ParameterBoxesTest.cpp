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

}  // namespace
}  // namespace hystrel::ui

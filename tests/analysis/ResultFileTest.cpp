#include "analysis/ResultFile.h"

#include <gtest/gtest.h>

namespace hystrel {
namespace {

TEST(ZonedLine, ItemsBeginAtTheNextZoneStart) {
  const struct {
    std::vector<std::string> items;
    std::string line;
  } cases[] = {
      {{"Time    ", "Load    ", "Disp    "}, "Time          Load          Disp    "},
      {{" 0 ", "-1.5 ", " 2 "}, " 0            -1.5           2 "},
      // an item of exactly 14 characters leaves the next at the next zone start
      {{std::string(14, 'x'), "y"}, std::string(14, 'x') + "y"},
      // one that runs into the next zone pushes the following item a zone further
      {{std::string(15, 'x'), "y"}, std::string(15, 'x') + std::string(13, ' ') + "y"},
      {{"-0.123456789012345 ", " 1 ", " 2 "}, "-0.123456789012345           1             2 "},
  };
  for (const auto& c : cases) {
    ZonedLine line;
    for (const auto& item : c.items) line.AppendInNextZone(item);
    EXPECT_EQ(line.Text(), c.line);
  }
}

TEST(ResultFileText, HeadingIndicesAndTheCentredCycle) {
  SampleSeries series;
  series.Time = {0, 0, 0.01, 0.02, 0.03};
  series.Load = {0, 1.5, -2.25, 0.75, 1.5};
  series.Disp = {0, -0.1, 0.2, 0.000012, -0.1};
  series.SampleCount = 4;
  const ResultValues values{0.01f, 3, 12.5f, 7.0f / 3.0f, -0.125f};
  std::tm when{};
  when.tm_year = 2003 - 1900;
  when.tm_mon = 9;
  when.tm_mday = 3;
  when.tm_hour = 7;
  when.tm_min = 43;
  when.tm_sec = 2;
  EXPECT_EQ(ResultFileText("C:\\data\\run1.csv", values, series, when),
            "C:\\data\\run1.csv updated on 10-03-2003,07:43:02\r\n"
            "Time coefficient = 0.01  Cycle Step = 3 \r\n"
            "Vmax = 12.5  keq = 2.333333  heq =-0.125 \r\n"
            "Time          Load          Disp    \r\n"
            " 0             1.5          -0.1 \r\n"
            " 0.01         -2.25          0.2 \r\n"
            " 0.02          0.75          1.2E-05 \r\n"
            " 0.03          1.5          -0.1 \r\n");
}

}  // namespace
}  // namespace hystrel

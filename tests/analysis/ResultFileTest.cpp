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

TEST(ResultFileText, TheSourceLineIsOneLineWhateverTheName) {
  SampleSeries series;
  series.Time = {0, 0, 1};
  series.Load = {0, 1, -1};
  series.Disp = {0, 1, -1};
  series.SampleCount = 2;
  const ResultValues values{1.0f, 1, 1.0f, 1.0f, 0.5f};
  std::tm when{};
  when.tm_year = 2003 - 1900;
  when.tm_mday = 1;
  const std::string rest = "Time coefficient = 1  Cycle Step = 1 \r\n";
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"data/run 1.csv", "data/run 1.csv"},
      // a name that would otherwise add a line of its own to the file
      {"evil\r\nVmax = 99.9\nz.csv", "evil??Vmax = 99.9?z.csv"},
      {std::string("a\0\x1b[2J\x7f.csv", 11), "a??[2J?.csv"},
      // other bytes stay as the name has them, valid UTF-8 or not
      {"caf\xc3\xa9\xc2\x85\xff.csv", "caf\xc3\xa9\xc2\x85\xff.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string text = ResultFileText(c.path, values, series, when);
    EXPECT_EQ(text.substr(0, text.find(rest)), c.shown + " updated on 01-01-2003,00:00:00\r\n");
  }
}

}  // namespace
}  // namespace hystrel

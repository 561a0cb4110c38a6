#include "charts/RunInView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/Recording.h"

namespace hystrel {
namespace {

using Lines = std::vector<std::string>;

// Twelve samples at times 1 .. 12, cycles from samples 2, 5 and 8, the
// fourth start (11) ending the third cycle; an average of 3 samples.
RunDrawing SmallRun() {
  auto series = std::make_shared<SampleSeries>();
  series->SampleCount = 12;
  for (int s = 0; s <= 12; ++s) {
    series->Time.push_back(s);
    series->Load.push_back(s % 2 == 0 ? s : -s);
    series->Disp.push_back(s / 10.0);
  }
  auto average = std::make_shared<SampleSeries>();
  average->SampleCount = 4;
  average->Time = {0, 0, 1, 2, 3};
  average->Load = {0, 5, -5, 5, 5};
  average->Disp = {0, 1, -1, 1, 1};
  RunDrawing drawing;
  drawing.Reached = RunDrawing::Stage::AverageCycle;
  drawing.Series = series;
  drawing.Extremes = {1, 12, -11, 12, 0.1f, 1.2f};
  drawing.Amplitude = {1.2f, 12};
  drawing.CycleStarts = {0, 2, 5, 8, 11};
  drawing.CycleStep = 3;
  drawing.CycleCount = 3;
  drawing.Average = average;
  return drawing;
}

TEST(CycleOfSample, EachSampleBelongsToTheCycleThatRunsToTheNextStart) {
  const RunDrawing drawing = SmallRun();
  const std::size_t cycleOf[] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0};  // samples 0 .. 13
  for (std::size_t s = 0; s < std::size(cycleOf); ++s) {
    EXPECT_EQ(CycleOfSample(drawing, s), cycleOf[s]) << "sample " << s;
  }
  EXPECT_EQ(SamplesOfCycle(drawing, 3).First, 8u);
  EXPECT_EQ(SamplesOfCycle(drawing, 3).Next, 11u);
  for (const std::size_t none : {0, 4}) {
    EXPECT_EQ(SamplesOfCycle(drawing, none).First, SamplesOfCycle(drawing, none).Next);
  }
  RunDrawing traces = drawing;
  traces.Reached = RunDrawing::Stage::Traces;  // a run that stopped before its cycles
  EXPECT_EQ(CycleOfSample(traces, 3), 0u);
}

TEST(HistoriesAscend, AsksTheRecordsTimesAndTheAverages) {
  RunDrawing drawing = SmallRun();
  EXPECT_TRUE(HistoriesAscend(drawing));
  auto back = std::make_shared<SampleSeries>(*drawing.Series);
  back->Time[7] = 3;
  drawing.Series = back;
  EXPECT_FALSE(HistoriesAscend(drawing));
  drawing = SmallRun();
  auto average = std::make_shared<SampleSeries>(*drawing.Average);
  average->Time[3] = -1;
  drawing.Average = average;
  EXPECT_FALSE(HistoriesAscend(drawing));
}

TEST(DrawChartInView, DrawsOneChartInTheViewWithTheChosenCycleOverTheRun) {
  const RunDrawing drawing = SmallRun();
  Lines log;
  testing::RecordingChart chart("C", log);
  DrawChartInView(drawing, ChartKind::LoadTime, chart, {0.5, 20, 7.5, -20}, true, 2);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "C: Clear");
  EXPECT_EQ(log[1], "C: SetWindow 0.5 20 7.5 -20");
  // the load history and nothing of the other charts (no displacement)
  EXPECT_NE(std::find(log.begin(), log.end(), "C: LineTo 6 6 fg"), log.end());
  for (const std::string& line : log) EXPECT_EQ(line.find("0.6"), std::string::npos) << line;
  // the chosen cycle's bars (samples 5 .. 7), then the average cycle again
  const Lines end(log.end() - 6, log.end());
  EXPECT_EQ(end, (Lines{"C: Segment 5 0 5 -5 rgb(255,140,0)", "C: Segment 6 0 6 6 rgb(255,140,0)",
                        "C: Segment 7 0 7 -7 rgb(255,140,0)", "C: Point 0 5 red",
                        "C: LineTo 1 -5 red", "C: LineTo 2 5 red"}));

  // on load against displacement the chosen cycle is its loop, closed by
  // the next cycle's first sample
  log.clear();
  DrawChartInView(drawing, ChartKind::LoadDisp, chart, {-2, 20, 2, -20}, true, 1);
  const Lines loop(log.end() - 4, log.end());
  EXPECT_EQ(loop, (Lines{"C: Point 0.2 2 rgb(255,140,0)", "C: LineTo 0.3 -3 rgb(255,140,0)",
                         "C: LineTo 0.4 4 rgb(255,140,0)", "C: LineTo 0.5 -5 rgb(255,140,0)"}));
}

}  // namespace
}  // namespace hystrel

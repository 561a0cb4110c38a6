/*
 * Tests the chart layers against recording charts that log each drawing call as "name: operation
 * arguments colour". The first test shows how batch calls break down into single ones. The others
 * follow DrawFramesAndTraces and DrawCycleBars through the log, checking window corners, axis
 * lines, trace points and bar colours.
 */
#include "charts/ChartLayers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Recording.h"

namespace hystrel {
namespace {

using Lines = std::vector<std::string>;

TEST(ChartSurface, BatchOperationsStandForTheirSingleCalls) {
  Lines log;
  testing::RecordingChart chart("P", log);
  const double xs[] = {1, 2};
  const double ys[] = {3, -4};
  // Polyline logs one LineTo per point in its colour. Bars logs a Segment from (x, 0) to (x, y),
  // and a nullopt colour is logged as fg.
  chart.Polyline(xs, ys, 2, kRed);
  chart.Bars(xs, ys, 2, std::nullopt);
  EXPECT_EQ(log, (Lines{"P: LineTo 1 3 red", "P: LineTo 2 -4 red", "P: Segment 1 0 1 3 fg",
                        "P: Segment 2 0 2 -4 fg"}));
}

TEST(DrawFramesAndTraces, TimesBelowZeroGiveAPositiveLeftEdge) {
  Lines log;
  testing::RecordingView view;
  SampleSeries series;
  series.SampleCount = 2;
  series.Time = {0, -2, 4};
  series.Load = {0, 1, 2};
  series.Disp = {0, 3, 4};
  SeriesExtremes x;
  x.TimeMin = -2;
  x.TimeMax = 4;
  x.LoadMin = 1;  // all loads positive: the time axis lies below the window
  x.LoadMax = 2;
  x.DispMin = 3;
  x.DispMax = 4;
  DrawFramesAndTraces(view.Charts(), series, x, Amplitudes{4, 2}, [] {});
  const Lines& l = view.log;
  // Amplitudes of 4 and 2 widen by 5% to a symmetric window of ±4.2 by ±2.1.
  EXPECT_EQ(l[0], "Picture1: SetWindow -4.2 2.1 4.2 -2.1");
  EXPECT_EQ(l[3], "Picture2: SetWindow 2.1 2.1 4.2 1.05");
  // The green line at load 0 spans the time window's width.
  EXPECT_EQ(l[4], "Picture2: Segment 2.1 0 4.2 0 green");
  EXPECT_EQ(l[6], "Picture3: SetWindow 2.1 4.2 4.2 3.15");
  EXPECT_EQ(l[9], "Picture1: Point 3 1 fg");
  EXPECT_EQ(l[10],
            "Picture1: LineTo 3 1 fg");  // the trace starts with a line to its own first point
}

TEST(DrawCycleBars, EachCycleInItsColourTheLoadChartFirst) {
  SampleSeries series;
  series.SampleCount = 9;
  series.Time = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  series.Load = {0, 1, -1, 2, -2, 3, -3, 4, -4, 5};
  series.Disp = {0, -1, 1, -2, 2, -3, 3, -4, 4, -5};
  const std::vector<std::size_t> starts = {0, 2, 4, 6, 8};
  testing::RecordingView view;
  // The log holds bars for samples 2 to 7 only, in cycles starting at 2, 4 and 6 with colours
  // blue, red, blue. Picture2 takes the load values and Picture3 the displacements.
  DrawCycleBars(view.Charts(), series, starts, 2, 3);
  // 3 cycles of 2 bars on each history chart, none on load against displacement
  EXPECT_EQ(view.log, (Lines{"Picture2: Segment 2 0 2 -1 blue", "Picture2: Segment 3 0 3 2 blue",
                             "Picture2: Segment 4 0 4 -2 red", "Picture2: Segment 5 0 5 3 red",
                             "Picture2: Segment 6 0 6 -3 blue", "Picture2: Segment 7 0 7 4 blue",
                             "Picture3: Segment 2 0 2 1 blue", "Picture3: Segment 3 0 3 -2 blue",
                             "Picture3: Segment 4 0 4 2 red", "Picture3: Segment 5 0 5 -3 red",
                             "Picture3: Segment 6 0 6 3 blue", "Picture3: Segment 7 0 7 -4 blue"}));
}

}  // namespace
}  // namespace hystrel

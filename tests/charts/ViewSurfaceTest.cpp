#include "charts/ViewSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/Recording.h"

namespace hystrel {
namespace {

using Lines = std::vector<std::string>;

TEST(StretchWithin, FindsTheSamplesInsideTheBoundsByBisection) {
  const double xs[] = {0, 1, 2, 2, 3, 5, 8};
  struct Case {
    double low, high;
    std::size_t first, end;
  } cases[] = {
      {2, 3, 2, 5},      // bounds on samples: both ends kept, with every equal x
      {1.5, 4.9, 2, 5},  // bounds between samples
      {-5, -1, 0, 0},    // before every sample
      {9, 12, 7, 7},     // after every sample
      {5.5, 7.5, 6, 6},  // between two samples: none inside
      {-1, 100, 0, 7},   // all
  };
  for (const Case& c : cases) {
    const Stretch s = StretchWithin(xs, std::size(xs), c.low, c.high);
    EXPECT_EQ(s.First, c.first) << c.low << " " << c.high;
    EXPECT_EQ(s.End, c.end) << c.low << " " << c.high;
  }
}

TEST(Ascends, RefusesATimeThatGoesBackOrIsNotANumber) {
  const double up[] = {0, 1, 1, 2};
  const double back[] = {0, 2, 1};
  const double nan[] = {0, 1, NAN, 3};
  EXPECT_TRUE(Ascends(up, 4));
  EXPECT_FALSE(Ascends(back, 3));
  EXPECT_FALSE(Ascends(nan, 4));
  EXPECT_TRUE(Ascends(up, 0));
}

class ViewSurfaceTest : public ::testing::Test {
 protected:
  Lines log;
  testing::RecordingChart target{"C", log};
  // the view shows times 2.5 to 5.5
  const WorldWindow view{2.5, 10.0, 5.5, -10.0};
  const double xs[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  const double ys[8] = {0, 10, 20, 30, 40, 50, 60, 70};
};

TEST_F(ViewSurfaceTest, DrawsInTheViewInsteadOfTheWindowTheLayersSet) {
  ViewSurface shown(target, view, true);
  shown.SetWindow(0, 100, 7, -100);
  shown.Segment(0, 0, 7, 0, kAxisGreen);  // an axis: handed on whole
  EXPECT_EQ(log, (Lines{"C: SetWindow 2.5 10 5.5 -10", "C: Segment 0 0 7 0 green"}));
}

TEST_F(ViewSurfaceTest, AnAscendingTraceKeepsTheLinesThatReachIntoTheView) {
  ViewSurface shown(target, view, true);
  shown.Polyline(xs, ys, 8, kRed);
  // the line in from sample 2, the samples in view, the line out to sample
  // 6, and the current point moved to the trace's last without a line
  EXPECT_EQ(log, (Lines{"C: Segment 2 20 3 30 red", "C: LineTo 4 40 red", "C: LineTo 5 50 red",
                        "C: LineTo 6 60 red", "C: Point 7 70 red"}));

  // a trace that starts in view keeps its line from the current point
  log.clear();
  shown.Polyline(xs + 3, ys + 3, 2, std::nullopt);
  EXPECT_EQ(log, (Lines{"C: LineTo 3 30 fg", "C: LineTo 4 40 fg"}));

  // a trace that only crosses the view between two samples keeps that line
  log.clear();
  const double wide[] = {0, 10};
  shown.Polyline(wide, ys, 2, kBlue);
  EXPECT_EQ(log, (Lines{"C: Segment 0 0 10 10 blue"}));

  // one wholly before the view draws nothing
  log.clear();
  shown.Polyline(xs, ys, 2, kBlue);
  EXPECT_EQ(log, (Lines{"C: Point 1 10 blue"}));
}

TEST_F(ViewSurfaceTest, BarsOutsideTheViewAreLeftOutAndEmptyGroupsDropped) {
  ViewSurface shown(target, view, true);
  const BarGroup groups[] = {
      {xs, ys, 3, kBlue}, {xs + 3, ys + 3, 3, kRed}, {xs + 6, ys + 6, 2, kBlue}};
  shown.BarGroups(groups, 3);
  EXPECT_EQ(log, (Lines{"C: Segment 3 0 3 30 red", "C: Segment 4 0 4 40 red",
                        "C: Segment 5 0 5 50 red"}));
}

TEST_F(ViewSurfaceTest, XsThatDoNotAscendAreHandedOnWhole) {
  // load against displacement: any sample may show anywhere
  ViewSurface shown(target, view, false);
  shown.Polyline(xs, ys, 3, kRed);
  shown.Bars(xs, ys, 1, kBlue);
  EXPECT_EQ(log, (Lines{"C: LineTo 0 0 red", "C: LineTo 1 10 red", "C: LineTo 2 20 red",
                        "C: Segment 0 0 0 0 blue"}));
}

}  // namespace
}  // namespace hystrel

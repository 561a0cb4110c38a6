#include "charts/ChartViews.h"

#include <gtest/gtest.h>

namespace hystrel {
namespace {

// Whole windows as the frames set them: load against displacement
// symmetric, the histories from time 0 to 10.
const FrameWindows kWhole{{-2.0, 100.0, 2.0, -100.0},  // x: disp, y: load
                          {0.0, 50.0, 10.0, -30.0},
                          {0.0, 4.0, 10.0, -1.0}};

void ExpectWindow(const WorldWindow& w, double left, double top, double right, double bottom) {
  EXPECT_DOUBLE_EQ(w.XLeft, left);
  EXPECT_DOUBLE_EQ(w.YTop, top);
  EXPECT_DOUBLE_EQ(w.XRight, right);
  EXPECT_DOUBLE_EQ(w.YBottom, bottom);
}

TEST(WorldAt, IsTheInverseOfTheChartsMapping) {
  const WorldWindow w{0.0, 50.0, 10.0, -30.0};
  struct Case {
    double px, py, x, y;
  } cases[] = {
      {0, 0, 0, 50},        // top-left corner
      {200, 80, 10, -30},   // bottom-right corner
      {100, 40, 5, 10},     // the middle
      {-20, 100, -1, -50},  // outside the chart
  };
  for (const Case& c : cases) {
    const WorldPoint p = WorldAt(w, 200, 80, c.px, c.py);
    EXPECT_DOUBLE_EQ(p.X, c.x) << c.px;
    EXPECT_DOUBLE_EQ(p.Y, c.y) << c.py;
  }
}

TEST(ChartViews, AWheelStepKeepsThePointUnderThePointerAndTheHistoriesTogether) {
  ChartViews views(kWhole);
  EXPECT_TRUE(views.ShowsWhole());
  views.ZoomAt(ChartKind::LoadTime, 2.0, 10.0, 0.5);
  // time 2 stays a fifth of the way across, load 10 half way down
  ExpectWindow(views.Of(ChartKind::LoadTime), 1.0, 30.0, 6.0, -10.0);
  // the displacement history follows in time only
  ExpectWindow(views.Of(ChartKind::DispTime), 1.0, 4.0, 6.0, -1.0);
  ExpectWindow(views.Of(ChartKind::LoadDisp), -2.0, 100.0, 2.0, -100.0);
  EXPECT_FALSE(views.ShowsWhole());

  // zooming out past the whole extent gives each axis back whole
  views.ZoomAt(ChartKind::DispTime, 3.0, 0.0, 4.0);
  ExpectWindow(views.Of(ChartKind::DispTime), 0.0, 4.0, 10.0, -1.0);
  ExpectWindow(views.Of(ChartKind::LoadTime), 0.0, 30.0, 10.0, -10.0);
  views.Home();
  EXPECT_TRUE(views.ShowsWhole());
}

TEST(ChartViews, ZoomStopsAtTheDeepestAndAFlatAxisStaysFlat) {
  ChartViews views(kWhole);
  for (int step = 0; step < 100; ++step) views.ZoomAt(ChartKind::LoadDisp, 0.5, 20.0, 0.5);
  const WorldWindow& w = views.Of(ChartKind::LoadDisp);
  EXPECT_NEAR(w.XRight - w.XLeft, 4.0 * kDeepestZoom, 1e-15);
  EXPECT_NEAR(w.YTop - w.YBottom, 200.0 * kDeepestZoom, 1e-13);
  EXPECT_NEAR(w.XLeft, 0.5 - 2.5 / 4.0 * 4.0 * kDeepestZoom, 1e-12);  // still about x = 0.5

  // every displacement 0: its axis has no extent and keeps none
  ChartViews flat(FrameWindows{kWhole.LoadDisp, kWhole.LoadTime, {0.0, 0.0, 10.0, 0.0}});
  flat.ZoomAt(ChartKind::DispTime, 5.0, 0.0, 0.5);
  ExpectWindow(flat.Of(ChartKind::DispTime), 2.5, 0.0, 7.5, 0.0);
}

TEST(ChartViews, ARectangleIsShownInTheChartsOrientationWhicheverCornersItIsGiven) {
  ChartViews views(kWhole);
  views.ZoomTo(ChartKind::LoadDisp, {1.0, -20.0}, {-0.5, 40.0});
  ExpectWindow(views.Of(ChartKind::LoadDisp), -0.5, 40.0, 1.0, -20.0);
  views.ZoomTo(ChartKind::DispTime, {7.0, 0.5}, {3.0, 2.5});
  ExpectWindow(views.Of(ChartKind::DispTime), 3.0, 2.5, 7.0, 0.5);
  ExpectWindow(views.Of(ChartKind::LoadTime), 3.0, 50.0, 7.0, -30.0);

  // a history whose time runs from right to left keeps that order
  ChartViews falling(FrameWindows{kWhole.LoadDisp, {10.0, 50.0, 0.0, -30.0}, kWhole.DispTime});
  falling.ZoomTo(ChartKind::LoadTime, {2.0, 0.0}, {4.0, 10.0});
  ExpectWindow(falling.Of(ChartKind::LoadTime), 4.0, 10.0, 2.0, 0.0);
}

TEST(ChartViews, APanMovesOneChartOrBothHistoriesInTime) {
  ChartViews views(kWhole);
  views.ZoomAt(ChartKind::LoadTime, 5.0, 0.0, 0.5);
  views.PanBy(ChartKind::DispTime, 1.5, -0.25);
  ExpectWindow(views.Of(ChartKind::DispTime), 4.0, 3.75, 9.0, -1.25);
  ExpectWindow(views.Of(ChartKind::LoadTime), 4.0, 25.0, 9.0, -15.0);
  views.PanBy(ChartKind::LoadDisp, 1.0, 10.0);
  ExpectWindow(views.Of(ChartKind::LoadDisp), -1.0, 110.0, 3.0, -90.0);
  ExpectWindow(views.Of(ChartKind::LoadTime), 4.0, 25.0, 9.0, -15.0);
}

}  // namespace
}  // namespace hystrel

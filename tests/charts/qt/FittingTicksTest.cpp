/*
 * Checks that FittingTicks keeps between two and the given number of ticks, that their labels,
 * measured in the picture font, fit side by side within the axis width, and that a wide axis keeps
 * more ticks than a narrow one.
 */
#include "charts/qt/FittingTicks.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "charts/qt/ChartPicture.h"

namespace hystrel {
namespace {

struct FitCase {
  const char* what;
  double low, high, width;
  int maxCount;
};

TEST(FittingTicks, LabelsFitSideBySideAndUseTheRoomThereIs) {
  const QFontMetricsF metrics(PictureFont());
  const FitCase cases[] = {
      {"ten thousand cycles on a narrow trend plot", 0, 10000, 150, 7},
      {"the same on a wide one", 0, 10000, 900, 7},
      {"long decimals", -0.00125, 0.00375, 200, 10},
      {"millions", 0, 3e6, 260, 10},
      {"room for one label only", 0, 10000, 40, 7},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AxisTicks ticks = FittingTicks(c.low, c.high, c.width, c.maxCount, metrics);
    ASSERT_GE(ticks.Values.size(), 2u);
    ASSERT_LE(ticks.Values.size(), static_cast<std::size_t>(c.maxCount));
    // When the step already equals the two-tick step from TicksFor, there is no coarser choice, so
    // the labels may overflow, as in the forty-pixel case.
    if (TicksFor(c.low, c.high, 2).Step == ticks.Step) continue;  // the fewest there are
    double widest = 0.0;
    for (const double value : ticks.Values) {
      widest = std::max(
          widest, metrics.horizontalAdvance(QString::fromStdString(TickLabel(value, ticks.Step))));
    }
    // Each label is allowed the widest label's width, so seven labels 20 pixels wide need 140,
    // which fits in 150.
    EXPECT_LE(widest * static_cast<double>(ticks.Values.size()), c.width);
  }
  // a wide axis keeps the ticks a narrow one gives up
  EXPECT_GT(FittingTicks(0, 10000, 900, 7, metrics).Values.size(),
            FittingTicks(0, 10000, 150, 7, metrics).Values.size());
}

}  // namespace
}  // namespace hystrel

/*
 * Checks that WithinReach keeps a remembered window place whose title bar can still be reached on
 * some screen's free area, and otherwise moves the window onto the nearest screen, with its size
 * unchanged.
 */
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace hystrel::ui {
namespace {

TEST(WithinReach, KeepsAReachablePlaceAndBringsAnyOtherOntoTheNearestScreen) {
  // the free areas: a primary screen above its task bar, a second one to its
  // right, and one to its left standing lower
  const QRect primary(0, 0, 1920, 1040);
  // The three free areas side by side: primary x 0 to 1920, right 1920 to 3200, leftLower x -1024
  // to 0 and y 200 to 968.
  const QRect right(1920, 0, 1280, 1024);
  const QRect leftLower(-1024, 200, 1024, 768);
  const QSize window(725, 525);
  // Worked cases: unplugged, x 2500 clamps to 1920 - 725 = 1195; far below, the right screen is
  // nearest, giving 2475, 499; the lower-left case clamps to x -1024 and y 968 - 525 = 443; above
  // both at equal distance, the primary wins.
  const struct {
    const char* what;
    QList<QRect> screens;
    QRect remembered;
    QPoint expected;
  } cases[] = {
      {"on the primary", {primary}, {{100, 80}, window}, {100, 80}},
      {"on the second", {primary, right}, {{2500, 300}, window}, {2500, 300}},
      {"on a screen left of the primary", {primary, leftLower}, {{-900, 250}, window}, {-900, 250}},
      {"half off the left edge, title bar still there",
       {primary},
       {{-600, 80}, window},
       {-600, 80}},
      {"over the bottom edge, title bar still there", {primary}, {{100, 900}, window}, {100, 900}},
      {"across two screens", {primary, right}, {{1700, 80}, window}, {1700, 80}},
      {"the second unplugged", {primary}, {{2500, 300}, window}, {1920 - 725, 300}},
      {"far below everything", {primary, right}, {{2500, 5000}, window}, {3200 - 725, 1024 - 525}},
      {"nearer the lower screen",
       {primary, leftLower},
       {{-1500, 1100}, window},
       {-1024, 968 - 525}},
      {"above both, as near each: the primary",
       {primary, right},
       {{1920 - 362, -700}, window},
       {1920 - 725, 0}},
      {"title bar above the top", {primary}, {{100, -10}, window}, {100, 0}},
      {"title bar under the task bar", {primary}, {{100, 1030}, window}, {100, 1040 - 525}},
      {"its corner on the screen, too little of its title bar",
       {primary},
       {{1900, 500}, window},
       {1920 - 725, 500}},
      {"taller than the screen", {{0, 0, 1024, 500}}, {{5000, 100}, window}, {1024 - 725, 0}},
      {"larger than the screen", {{0, 0, 640, 480}}, {{-3000, -3000}, window}, {0, 0}},
      {"larger, on a screen not at the origin",
       {QRect(1920, 24, 640, 456)},
       {{9000, 9000}, window},
       {1920, 24}},
      {"no screen at all", {}, {{-5000, -5000}, window}, {-5000, -5000}},
  };
  // A window larger than its screen goes to that screen's top-left, and with no screen the place
  // is kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect placed = WithinReach(c.remembered, c.screens);
    EXPECT_EQ(placed.topLeft(), c.expected);
    // The size never changes, even when the window cannot fit.
    EXPECT_EQ(placed.size(), c.remembered.size());
  }
}

}  // namespace
}  // namespace hystrel::ui

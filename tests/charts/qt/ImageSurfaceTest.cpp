#include "charts/qt/ImageSurface.h"
#include "charts/qt/PixelCanvas.h"
#include "support/ManyBarGroups.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hystrel {
namespace {

constexpr QRgb kWhitePixel = 0xffffffff;
constexpr QRgb kBlackPixel = 0xff000000;
constexpr QRgb kRedPixel = 0xffff0000;

using testing::CountNonBackground;

// A 10 x 10 surface whose world is 0..10 across and 0..10 upward: world
// (x, y) lies in pixel column x, row 9 - y for whole x, y in 0..9.
class SmallSurface : public ::testing::Test {
 protected:
  void SetUp() override { surface.SetWindow(0, 10, 10, 0); }
  QRgb At(int column, int row) const { return surface.Image().pixel(column, row); }
  ImageSurface surface{QSize(10, 10)};
};

TEST_F(SmallSurface, PointAndLineToFollowTheCurrentPoint) {
  surface.Point(2.5, 7.5, kRed);  // column 2, row 2
  EXPECT_EQ(At(2, 2), kRedPixel);
  surface.LineTo(6.5, 7.5, std::nullopt);  // from the point just drawn, in black
  for (int column = 3; column <= 6; ++column) EXPECT_EQ(At(column, 2), kBlackPixel) << column;
  EXPECT_EQ(CountNonBackground(surface.Image()), 5);
}

TEST_F(SmallSurface, ClearErasesAndPutsTheCurrentPointAtTheOrigin) {
  surface.Segment(1, 1, 8, 8, kRed);
  surface.Clear();
  EXPECT_EQ(CountNonBackground(surface.Image()), 0);
  surface.LineTo(0.5, 5.5, std::nullopt);  // a vertical line up from world (0, 0)
  EXPECT_EQ(At(0, 4), kBlackPixel);
  EXPECT_EQ(At(0, 9), kBlackPixel);
  EXPECT_EQ(At(1, 9), kWhitePixel);
}

TEST_F(SmallSurface, ClipsWhatLiesOutsideTheWindow) {
  surface.Point(-1, 5, kRed);
  surface.Point(5, 11, kRed);
  EXPECT_EQ(CountNonBackground(surface.Image()), 0);
  // a line from far outside still draws its visible part
  surface.Segment(-1e12, 4.5, 1e12, 4.5, kRed);
  for (int column = 0; column < 10; ++column) EXPECT_EQ(At(column, 5), kRedPixel) << column;
  surface.Segment(-5, -5, -1, 20, kRed);  // wholly outside
  EXPECT_EQ(CountNonBackground(surface.Image()), 10);
}

TEST_F(SmallSurface, ZeroHeightWindowDrawsAFlatLineBothWays) {
  const std::vector<double> xs = {1.5, 4.5, 8.5};
  const std::vector<double> ys = {0.0, 0.0, 0.0};
  for (const bool batching : {false, true}) {
    SCOPED_TRACE(batching ? "batched" : "one call at a time");
    surface.Clear();
    surface.SetBatching(batching);
    surface.SetWindow(0, 0, 10, 0);
    surface.Point(xs[0], ys[0], std::nullopt);
    surface.Polyline(xs.data(), ys.data(), xs.size(), std::nullopt);
    surface.Bars(xs.data(), ys.data(), xs.size(), kRed);
    EXPECT_EQ(At(1, 5), kRedPixel);  // the bars end on the line they stand on
    EXPECT_EQ(At(4, 5), kRedPixel);
    EXPECT_EQ(At(5, 5), kBlackPixel);
    EXPECT_EQ(CountNonBackground(surface.Image()), 8);
  }
}

TEST_F(SmallSurface, BatchesLeaveTheCurrentPointAtTheirLastPoint) {
  const double xs[] = {2.5, 3.5};
  const double ys[] = {2.5, -3.5};
  surface.Bars(xs, ys, 2, kRed);
  surface.LineTo(3.5, 0.5, std::nullopt);  // from (3.5, -3.5), up into the window
  EXPECT_EQ(At(3, 9), kBlackPixel);
  surface.Polyline(xs, ys, 1, std::nullopt);
  surface.LineTo(2.5, 8.5, std::nullopt);  // from (2.5, 2.5)
  EXPECT_EQ(At(2, 1), kBlackPixel);
}

TEST(PixelCanvas, LinesCoverBothEndsAndOnlyWhatIsInside) {
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    const char* expected;  // the 6 x 4 canvas, row by row
  };
  const Case cases[] = {
      {"diagonal", 0, 0, 3, 3,
       "#....."
       ".#...."
       "..#..."
       "...#.."},
      {"shallow", 0, 1, 5, 3,
       "......"
       "##...."
       "..##.."
       "....##"},
      {"shallow, drawn the other way", 5, 3, 0, 1,
       "......"
       "##...."
       "..##.."
       "....##"},
      {"from far outside", -20, 2, 2, 2,
       "......"
       "......"
       "###..."
       "......"},
      {"vertical, upward", 4, 3, 4, -9,
       "....#."
       "....#."
       "....#."
       "....#."},
      {"one pixel", 2, 1, 2, 1,
       "......"
       "..#..."
       "......"
       "......"},
      {"wholly outside", -5, -5, 9, -1,
       "......"
       "......"
       "......"
       "......"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint32_t pixels[4 * 6] = {};
    PixelCanvas canvas(pixels, 6, 4, 6);
    canvas.Line(c.x0, c.y0, c.x1, c.y1, 1);
    std::string drawn;
    for (const std::uint32_t p : pixels) drawn += p ? '#' : '.';
    EXPECT_EQ(drawn, c.expected);
  }
}

// The layers of a big run, drawn both ways on a chart of the window's size.
// Times start a little below the left edge, as when TimeMin < 0.
QImage DrawRun(bool batching) {
  ImageSurface history(QSize(541, 109));
  history.SetBatching(batching);
  ImageSurface loop(QSize(269, 197));
  loop.SetBatching(batching);
  constexpr std::size_t kSamples = 400'000;
  constexpr double kCycle = 40'000.0;
  std::vector<double> time(kSamples), load(kSamples), disp(kSamples);
  for (std::size_t i = 0; i < kSamples; ++i) {
    const double phase = 2.0 * 3.14159265358979 * static_cast<double>(i) / kCycle;
    time[i] = static_cast<double>(i) * 0.01 - 40.0;
    load[i] = 80.0 * std::sin(phase) + 3.0 * std::sin(phase * 97.0);
    disp[i] = 12.0 * std::sin(phase - 0.3) + 0.5 * std::cos(phase * 31.0);
  }
  history.SetWindow(40.0 * 1.05, 1.05 * 83.0, 1.05 * time.back(), -1.05 * 83.0);
  history.Point(time[0], load[0], std::nullopt);
  history.Polyline(time.data(), load.data(), kSamples, std::nullopt);
  for (std::size_t c = 0; c * 40'000 < kSamples; ++c) {
    const std::size_t first = c * 40'000;
    history.Bars(time.data() + first, load.data() + first, 40'000, c % 2 ? kBlue : kRed);
  }
  history.Polyline(time.data(), disp.data(), 40'000, kRed);

  loop.SetWindow(-13.0, 90.0, 13.0, -90.0);
  loop.Point(disp[0], load[0], std::nullopt);
  loop.Polyline(disp.data(), load.data(), kSamples, std::nullopt);

  QImage both(541, 109 + 197, QImage::Format_RGB32);
  both.fill(Qt::white);
  for (int y = 0; y < 109; ++y) {
    for (int x = 0; x < 541; ++x) both.setPixel(x, y, history.Image().pixel(x, y));
  }
  for (int y = 0; y < 197; ++y) {
    for (int x = 0; x < 269; ++x) both.setPixel(x, 109 + y, loop.Image().pixel(x, y));
  }
  return both;
}

TEST(ImageSurface, BatchedDrawingLooksLikeDrawingEverySegment) {
  const QImage everySegment = DrawRun(false);
  const QImage batched = DrawRun(true);
  const int differing = testing::DifferingPixels(batched, everySegment);
  const int total = batched.width() * batched.height();
  RecordProperty("DifferingPixels", differing);
  EXPECT_GT(CountNonBackground(everySegment), total / 10);  // the picture is not empty
  EXPECT_LT(differing, total / 100) << differing << " of " << total << " pixels differ";
}

// A long trace drawn by several threads in chunks is the very picture one
// thread draws: a loop that crosses its own columns again and again, a
// history, and points far outside and not a number among them.
TEST(ImageSurface, ALongTraceDrawnInChunksIsTheSamePicture) {
  constexpr std::size_t kSamples = (std::size_t{1} << 20) + 12'345;
  std::vector<double> time(kSamples), load(kSamples), disp(kSamples);
  for (std::size_t i = 0; i < kSamples; ++i) {
    const double phase = 2.0 * 3.14159265358979 * static_cast<double>(i) / 997.0;
    time[i] = static_cast<double>(i) * 0.001;
    load[i] = 80.0 * std::sin(phase) + 5.0 * std::sin(phase * 0.01);
    disp[i] = 12.0 * std::sin(phase - 0.3);
  }
  load[300'000] = 1e30;  // far outside
  load[300'001] = std::nan("");
  disp[777'777] = -1e300;
  const auto draw = [&](unsigned threads, bool loop) {
    ImageSurface surface(loop ? QSize(269, 197) : QSize(541, 109));
    surface.SetThreads(threads);
    if (loop) {
      surface.SetWindow(-13.0, 90.0, 13.0, -90.0);
      surface.Point(disp[0], load[0], std::nullopt);
      surface.Polyline(disp.data(), load.data(), kSamples, std::nullopt);
    } else {
      surface.SetWindow(-1.0, 90.0, time.back() * 1.05, -90.0);
      surface.Point(time[0], load[0], std::nullopt);
      surface.Polyline(time.data(), load.data(), kSamples, kRed);
    }
    return surface.Image();
  };
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "history");
    const QImage one = draw(1, loop);
    EXPECT_GT(CountNonBackground(one), 1000);
    for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(draw(threads, loop), one) << threads;
  }
  // a trace that rests on one pixel but jumps out and back at every chunk
  // edge: each jump is a line that nothing else draws
  std::vector<double> xs(kSamples, 0.0), ys(kSamples, 0.0);
  int corner = 0;
  for (const std::size_t chunks : {2u, 3u, 8u}) {
    for (std::size_t k = 1; k < chunks; ++k) {
      const std::size_t edge = k * kSamples / chunks;
      xs[edge] = (corner % 2 == 0 ? -9.0 : 9.0) + 0.3 * corner;
      ys[edge] = (corner / 2 % 2 == 0 ? -80.0 : 80.0) + 3.0 * corner;
      ++corner;
    }
  }
  const auto jumps = [&](unsigned threads) {
    ImageSurface surface(QSize(269, 197));
    surface.SetThreads(threads);
    surface.SetWindow(-13.0, 90.0, 13.0, -90.0);
    surface.Polyline(xs.data(), ys.data(), kSamples, std::nullopt);
    return surface.Image();
  };
  const QImage one = jumps(1);
  for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(jumps(threads), one) << threads;
}

// A history, whose x never decreases, is drawn run by run: the picture is the
// one drawing it in batches too short for that gives. Many points a column,
// points that jump columns or share an x, ties among the values; time to the
// right, to the left, and a window with no width; on one thread and on
// several. Its bars too. A history that turns back for a while, and has a
// value far outside and one not a number, is drawn run by run up to the
// piece where that happens.
TEST(ImageSurface, AHistoryDrawnRunByRunIsTheSamePicture) {
  const std::size_t count = (std::size_t{1} << 20) + 4321;
  std::vector<double> time(count), load(count), sparseTime(count), sparseLoad(count);
  double x = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double phase = 2.0 * 3.14159265358979 * static_cast<double>(i) / 99'991.0;
    time[i] = static_cast<double>(i) * 0.001;
    load[i] = i % 89 == 0 ? load[i - (i > 0 ? 3 : 0)]
                          : 80.0 * std::sin(phase) + 5.0 * std::sin(phase * 77.0);
    x += i % 7 == 0 ? 0.0 : (i % 1000 < 3 ? 10.0 : 1e-4);
    sparseTime[i] = x;
    sparseLoad[i] = 60.0 * std::sin(static_cast<double>(i) * 0.002) * (i % 5 == 0 ? 1.0 : 0.5);
  }
  std::vector<double> turningTime = time, turningLoad = load;
  for (std::size_t i = 400'000; i < 400'040; ++i) turningTime[i] -= 50.0;
  turningLoad[700'001] = std::nan("");
  turningLoad[800'003] = 1e30;
  const auto draw = [&](const std::vector<double>& xs, const std::vector<double>& ys, double left,
                        double right, unsigned threads, std::size_t batch, bool bars) {
    ImageSurface surface(QSize(541, 109));
    surface.SetThreads(threads);
    surface.SetWindow(left, 90.0, right, -90.0);
    surface.Point(xs[0], ys[0], std::nullopt);
    for (std::size_t first = 1; first < count; first += batch) {
      const std::size_t n = std::min(batch, count - first);
      if (bars) {
        surface.Bars(xs.data() + first, ys.data() + first, n, first / 1000 % 2 ? kBlue : kRed);
      } else {
        surface.Polyline(xs.data() + first, ys.data() + first, n, kRed);
      }
    }
    return surface.Image();
  };
  for (const auto* trace : {&time, &sparseTime, &turningTime}) {
    const std::vector<double>& xs = *trace;
    const std::vector<double>& ys = trace == &time         ? load
                                    : trace == &sparseTime ? sparseLoad
                                                           : turningLoad;
    const double end = xs.back() * 1.05;
    for (const auto& [left, right] :
         {std::pair{-1.0, end}, std::pair{end, -1.0}, std::pair{end / 2, end / 2}}) {
      SCOPED_TRACE(std::to_string(left) + (trace == &time         ? " dense"
                                           : trace == &sparseTime ? " sparse"
                                                                  : " turning"));
      const QImage pieces = draw(xs, ys, left, right, 1, 1000, false);
      EXPECT_GT(CountNonBackground(pieces), 50);
      for (const unsigned threads : {1u, 8u})
        EXPECT_EQ(draw(xs, ys, left, right, threads, count, false), pieces) << threads;
      const QImage barByBar = draw(xs, ys, left, right, 1, 50, true);
      EXPECT_GT(CountNonBackground(barByBar), 50);
      EXPECT_EQ(draw(xs, ys, left, right, 1, 1000, true), barByBar);
    }
  }
}

// A loop's lines are drawn one by one, the short ones from a table of the
// pixels they cover: the picture is the one drawing every segment gives.
// Slow, middling and fast turns (lines of no length, short ones of every
// slope, and lines past the table's reach) on a spiral whose turns seldom
// overlap; a window that cuts through the loop; a long loop with points far
// outside and not a number, on one thread and on several.
TEST(ImageSurface, ALoopDrawnLineByLineIsThePictureOfEverySegment) {
  const auto loop = [](std::size_t count, std::size_t turnsOfOneSpeed, bool spiral) {
    std::vector<double> disp(count), load(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      const double perTurn[] = {997.0, 331.0, 61.0};
      phase += 2.0 * 3.14159265358979 / perTurn[i / turnsOfOneSpeed % 3];
      const double size = spiral ? 0.3 + 0.7 * static_cast<double>(i) / static_cast<double>(count)
                                 : 1.0 + 0.1 * std::sin(static_cast<double>(i) * 1e-4);
      disp[i] = 12.0 * size * std::sin(phase - 0.3);
      load[i] = 80.0 * size * std::sin(phase);
    }
    return std::pair{disp, load};
  };
  auto [spiralDisp, spiralLoad] = loop(60'000, 4000, true);
  auto [longDisp, longLoad] = loop((std::size_t{1} << 20) + 4321, 50'000, false);
  longLoad[300'000] = 1e30;
  longLoad[300'001] = std::nan("");
  longDisp[777'777] = -1e300;
  longDisp[900'000] = std::nan("");
  const auto draw = [](const std::vector<double>& disp, const std::vector<double>& load,
                       double reach, bool batching, unsigned threads) {
    ImageSurface surface(QSize(269, 197));
    surface.SetBatching(batching);
    surface.SetThreads(threads);
    surface.SetWindow(-reach, 90.0, reach, -90.0);
    surface.Point(disp[0], load[0], std::nullopt);
    surface.Polyline(disp.data() + 1, load.data() + 1, disp.size() - 1, std::nullopt);
    return surface.Image();
  };
  for (const double reach : {13.0, 6.0}) {
    SCOPED_TRACE(reach);
    const QImage spiral = draw(spiralDisp, spiralLoad, reach, false, 1);
    EXPECT_GT(CountNonBackground(spiral), 1000);
    EXPECT_EQ(draw(spiralDisp, spiralLoad, reach, true, 1), spiral);
    const QImage everySegment = draw(longDisp, longLoad, reach, false, 1);
    for (const unsigned threads : {1u, 8u})
      EXPECT_EQ(draw(longDisp, longLoad, reach, true, threads), everySegment) << threads;
  }
}

// Groups of bars drawn by several threads give the picture of drawing the
// groups in turn: each group's colour over the earlier ones', also where a
// later group goes back over columns drawn long before.
TEST(ImageSurface, BarGroupsOnThreadsCoverOneAnotherInOrder) {
  const testing::ManyBarGroups bars([](std::size_t g) -> Colour {
    return g % 3 == 0 ? Colour(kBlue) : g % 3 == 1 ? Colour(kRed) : std::nullopt;
  });
  const auto draw = [&](unsigned threads) {
    ImageSurface surface(QSize(541, 109));
    surface.SetThreads(threads);
    surface.SetWindow(-10.0, 60.0, static_cast<double>(testing::ManyBarGroups::kGroups) * 1.05,
                      -60.0);
    surface.Segment(0.0, 10.0, 9000.0, -10.0, kAxisGreen);  // what lay there before
    surface.BarGroups(bars.groups.data(), bars.groups.size());
    return surface.Image();
  };
  const QImage one = draw(1);
  EXPECT_GT(CountNonBackground(one), 5000);
  for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(draw(threads), one) << threads;
}

}  // namespace
}  // namespace hystrel

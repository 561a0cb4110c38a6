#include "charts/qt/ChartRecording.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "charts/qt/ChartSizes.h"
#include "charts/qt/ImageSurface.h"
#include "charts/qt/RecordedRun.h"
#include "support/ManyBarGroups.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

constexpr QRgb kWhitePixel = 0xffffffff;

struct Trace {
  std::vector<double> X, Y;
};

// A history: time steadily on, a noisy wave.
Trace History(std::size_t count) {
  Trace trace;
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.05);
  for (std::size_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / static_cast<double>(count);
    trace.X.push_back(t);
    trace.Y.push_back(std::sin(40.0 * t) + noise(random));
  }
  return trace;
}

// Loops: a point goes round an ellipse again and again, its size wandering,
// so that it crosses every column of the chart twice a cycle.
Trace Loops(std::size_t count, std::size_t perCycle) {
  Trace trace;
  for (std::size_t k = 0; k < count; ++k) {
    const double phase =
        6.283185307179586 * static_cast<double>(k % perCycle) / static_cast<double>(perCycle);
    const double size = 0.9 + 0.08 * std::sin(static_cast<double>(k / perCycle) * 0.37);
    trace.X.push_back(size * std::cos(phase - 0.3));
    trace.Y.push_back(size * std::sin(phase));
  }
  return trace;
}

// The trace drawn with every segment on an image of four times the size.
QImage EverySegmentAt4x(const Trace& trace, QSize size, const WorldWindow& w) {
  ImageSurface reference(size * kFinestScale);
  reference.SetBatching(false);
  reference.SetWindow(w.XLeft, w.YTop, w.XRight, w.YBottom);
  reference.Point(trace.X[0], trace.Y[0], std::nullopt);
  reference.Polyline(trace.X.data() + 1, trace.Y.data() + 1, trace.X.size() - 1, std::nullopt);
  return reference.Image();
}

ChartRecording Record(const Trace& trace, QSize size, const WorldWindow& w) {
  ChartRecording recording(size.width(), size.height());
  recording.SetWindow(w.XLeft, w.YTop, w.XRight, w.YBottom);
  recording.Point(trace.X[0], trace.Y[0], std::nullopt);
  recording.Polyline(trace.X.data() + 1, trace.Y.data() + 1, trace.X.size() - 1, std::nullopt);
  return recording;
}

TEST(ChartRecording, KeptPointsDrawTheSamePixelsAt4xAsEveryPoint) {
  const QSize size(120, 40);
  const struct {
    const char* what;
    Trace trace;
    WorldWindow window;
    bool reduces;  // a history does; loops cross each column again and again
  } cases[] = {
      {"history", History(60000), {0.0, 1.3, 1.0, -1.3}, true},
      {"loops", Loops(20000, 500), {-1.1, 1.1, 1.1, -1.1}, false},
      // partly outside the window: clipped where it is drawn
      {"history beyond the window", History(30000), {0.2, 0.8, 0.7, -0.8}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartRecording recording = Record(c.trace, size, c.window);
    const auto* kept = std::get_if<RecordedTrace>(&recording.Items().back());
    ASSERT_NE(kept, nullptr);
    if (c.reduces) {
      EXPECT_LT(kept->Xs.size(), c.trace.X.size() / 4);
    }
    const Trace reduced{kept->Xs, kept->Ys};
    EXPECT_EQ(testing::DifferingPixels(EverySegmentAt4x(reduced, size, c.window),
                                       EverySegmentAt4x(c.trace, size, c.window)),
              0);
  }
}

TEST(ChartRecording, ALongHistoryKeepsAFewThousandPoints) {
  // the window's history chart and a two-million-sample record
  const Trace trace = History(2'000'000);
  const ChartRecording recording = Record(trace, QSize(541, 109), {0.0, 1.3, 1.0, -1.3});
  const auto* kept = std::get_if<RecordedTrace>(&recording.Items().back());
  ASSERT_NE(kept, nullptr);
  EXPECT_LE(kept->Xs.size(), 4u * 541 * kFinestScale);
  EXPECT_LT(recording.HeldBytes(), 300'000u);
}

TEST(ChartRecording, ALongLoopIsKeptAsTheCellsItCovers) {
  const QSize size(269, 197);
  const Trace trace = Loops(400'000, 1000);
  // the whole loop, and a window that cuts through it
  for (const WorldWindow& window : {WorldWindow{-1.1, 1.1, 1.1, -1.1}, {-0.5, 0.7, 0.6, -0.4}}) {
    SCOPED_TRACE(window.XLeft);
    const ChartRecording recording = Record(trace, size, window);
    const auto* coverage = std::get_if<RecordedCoverage>(&recording.Items().back());
    ASSERT_NE(coverage, nullptr);
    // its memory is the grid's, however long the record
    EXPECT_LT(recording.HeldBytes(), static_cast<std::size_t>(size.width() * size.height()) *
                                         kFinestScale * kFinestScale * 11 / 10);
    // and it covers the pixels that every segment covers at 4x
    const QImage reference = EverySegmentAt4x(trace, size, window);
    ASSERT_EQ(coverage->Columns, reference.width());
    ASSERT_EQ(coverage->Rows, reference.height());
    int differing = 0;
    for (int y = 0; y < reference.height(); ++y) {
      for (int x = 0; x < reference.width(); ++x) {
        const bool covered =
            coverage->Cells[static_cast<std::size_t>(y * coverage->Columns + x)] != 0;
        differing += covered != (reference.pixel(x, y) != kWhitePixel);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// A loop long enough to be covered by several threads, jumping to a cell of
// its own at every chunk edge and to far outside once: the cells are the
// ones a single thread covers.
TEST(ChartRecording, ALongLoopCoveredInChunksCoversTheSameCells) {
  const Trace start = Loops(200'000, 1000);  // long enough to switch to cells
  Trace trace = Loops((std::size_t{1} << 20) + 4321, 997);
  const std::size_t count = trace.X.size();
  double corner = 0.0;
  for (const std::size_t chunks : {2u, 3u, 8u}) {
    for (std::size_t k = 1; k < chunks; ++k) {
      const std::size_t edge = k * count / chunks;
      trace.X[edge] = -1.05 + 0.07 * corner;
      trace.Y[edge] = 1.05 - 0.05 * corner;
      corner += 1.0;
    }
  }
  trace.Y[500'000] = 1e300;
  const auto cells = [&](unsigned threads) {
    ChartRecording recording(269, 197);
    recording.SetThreads(threads);
    recording.SetWindow(-1.1, 1.1, 1.1, -1.1);
    recording.Point(start.X[0], start.Y[0], std::nullopt);
    recording.Polyline(start.X.data() + 1, start.Y.data() + 1, start.X.size() - 1, std::nullopt);
    recording.Polyline(trace.X.data(), trace.Y.data(), count, std::nullopt);
    return std::get<RecordedCoverage>(recording.Items().back()).Cells;
  };
  const auto one = cells(1);
  for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(cells(threads), one) << threads;
}

// What a recording holds, as text that two recordings can be compared by:
// every kept point's bits, every covered cell.
std::string Held(const ChartRecording& recording) {
  std::string held;
  for (const RecordedItem& item : recording.Items()) {
    if (const auto* trace = std::get_if<RecordedTrace>(&item)) {
      held += "trace";
      for (std::size_t k = 0; k < trace->Xs.size(); ++k) {
        held += " " + std::to_string(std::bit_cast<std::uint64_t>(trace->Xs[k])) + "," +
                std::to_string(std::bit_cast<std::uint64_t>(trace->Ys[k]));
      }
    } else if (const auto* coverage = std::get_if<RecordedCoverage>(&item)) {
      held += "cells ";
      for (const std::uint8_t cell : coverage->Cells) held += cell != 0 ? '1' : '0';
    } else {
      held += "other";
    }
    held += "\n";
  }
  return held;
}

// The runs of every column of the last bars, as bits and colours.
std::string HeldColumns(const ChartRecording& recording) {
  std::string held;
  for (const auto& column : std::get<RecordedBars>(recording.Items().back()).Columns) {
    for (const BarRun& run : column) {
      held += std::to_string(std::bit_cast<std::uint64_t>(run.Low)) + " " +
              std::to_string(std::bit_cast<std::uint64_t>(run.High)) +
              (run.Pen == kBlue ? "b" : "r") + ",";
    }
    held += "\n";
  }
  return held;
}

// A long trace reduced by several threads keeps exactly what one thread
// keeps: a history with points far outside and not a number among its runs
// and a jump at every chunk edge, a loop that turns into cells halfway, and
// a trace that starts as a history and goes on as a loop.
TEST(ChartRecording, ALongTraceReducedByThreadsKeepsWhatOneThreadKeeps) {
  Trace history = History(std::size_t{1} << 21);
  const std::size_t count = history.X.size();
  double corner = 0.0;
  for (const std::size_t chunks : {2u, 3u, 8u}) {
    for (std::size_t k = 1; k < chunks; ++k) {
      const std::size_t edge = k * count / chunks;
      history.Y[edge] = 1.2 - 0.1 * corner;
      history.Y[edge + 1] = 1e300;  // in the column of the point before: part of its run
      corner += 1.0;
    }
  }
  history.X[700'000] = std::nan("");
  history.Y[900'000] = -1e300;
  history.X[1'500'000] = 1e300;
  const Trace loops = Loops(std::size_t{1} << 21, 1000);
  Trace historyThenLoops = History(100'000);
  for (double& x : historyThenLoops.X) x *= 0.5;
  historyThenLoops.X.insert(historyThenLoops.X.end(), loops.X.begin(), loops.X.end());
  historyThenLoops.Y.insert(historyThenLoops.Y.end(), loops.Y.begin(), loops.Y.end());
  const Trace* const historyTrace = &history;
  const Trace* const historyThenLoopsTrace = &historyThenLoops;
  for (const auto& [what, trace, size] :
       {std::tuple{"history", historyTrace, QSize(541, 109)},
        std::tuple{"loops", &loops, QSize(269, 197)},
        std::tuple{"history, then loops", historyThenLoopsTrace, QSize(269, 197)}}) {
    SCOPED_TRACE(what);
    const auto held = [&](unsigned threads) {
      ChartRecording recording(size.width(), size.height());
      recording.SetThreads(threads);
      recording.SetWindow(-0.1, 1.3, 1.1, -1.3);
      recording.Point(trace->X[0], trace->Y[0], std::nullopt);
      recording.Polyline(trace->X.data() + 1, trace->Y.data() + 1, trace->X.size() - 1,
                         std::nullopt);
      return Held(recording);
    };
    const std::string one = held(1);
    for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(held(threads), one) << threads;
  }
}

// Histories whose x never decreases are reduced run by run; what is kept is
// what taking every point in turn keeps (one thread takes every point in
// turn). Many points a column, points that jump columns or share an x, ties
// and zeros of both signs among the values; time to the right, to the left,
// and a window with no width, where every point is in one column. A history
// that turns back for a while, and has a value far outside and one not a
// number, is reduced run by run up to the piece where that happens.
TEST(ChartRecording, AHistoryReducedRunByRunKeepsWhatEveryPointKeeps) {
  const std::size_t count = (std::size_t{1} << 20) + 4321;
  Trace dense = History(count);
  for (std::size_t k = 0; k < count; k += 97) dense.Y[k] = k % 2 == 0 ? 0.0 : -0.0;
  for (std::size_t k = 5; k < count; k += 89) dense.Y[k] = dense.Y[k - 3];
  Trace sparse;
  double x = 0.0;
  for (std::size_t k = 0; k < count; ++k) {
    x += k % 7 == 0 ? 0.0 : (k % 1000 < 3 ? 0.01 : 1e-7);
    sparse.X.push_back(x);
    sparse.Y.push_back(std::sin(static_cast<double>(k) * 0.001) * (k % 5 == 0 ? 1.0 : 0.5));
  }
  for (auto& v : sparse.X) v = v / x;  // 0 to 1
  Trace turning = History(count);
  for (std::size_t k = 400'000; k < 400'040; ++k) turning.X[k] -= 0.05;
  turning.Y[700'001] = std::nan("");
  turning.Y[800'003] = 1e300;
  const WorldWindow windows[] = {
      {-0.1, 1.3, 1.1, -1.3}, {1.1, 1.3, -0.1, -1.3}, {0.5, 1.3, 0.5, -1.3}};
  for (const Trace* trace : {&dense, &sparse, &turning}) {
    for (const WorldWindow& w : windows) {
      SCOPED_TRACE(std::to_string(w.XLeft) + (trace == &dense    ? " dense"
                                              : trace == &sparse ? " sparse"
                                                                 : " turning"));
      const auto held = [&](unsigned threads) {
        ChartRecording recording(541, 109);
        recording.SetThreads(threads);
        recording.SetWindow(w.XLeft, w.YTop, w.XRight, w.YBottom);
        recording.Point(trace->X[0], trace->Y[0], std::nullopt);
        recording.Polyline(trace->X.data() + 1, trace->Y.data() + 1, count - 1, std::nullopt);
        return Held(recording);
      };
      const std::string one = held(1);
      EXPECT_GT(one.size(), 100u);
      for (const unsigned threads : {3u, 8u}) EXPECT_EQ(held(threads), one) << threads;
    }
  }
}

// The bars of a history, recorded in one batch, run by run, leave the columns
// as the same bars recorded in batches too short for that.
TEST(ChartRecording, TheBarsOfAHistoryRunByRunLeaveTheColumnsAsBarByBar) {
  const Trace history = History(20'000);
  std::vector<double> ys = history.Y;
  for (std::size_t k = 0; k < ys.size(); k += 31) ys[k] = k % 2 == 0 ? 0.0 : -0.0;
  for (const WorldWindow& w : {WorldWindow{-0.1, 1.3, 1.1, -1.3}, WorldWindow{1.1, 1.3, -0.1, -1.3},
                               WorldWindow{-0.1, 0.5, 1.1, 0.1}}) {
    SCOPED_TRACE(std::to_string(w.XLeft) + " " + std::to_string(w.YTop));
    const auto columns = [&](std::size_t batch) {
      ChartRecording recording(541, 109);
      recording.SetWindow(w.XLeft, w.YTop, w.XRight, w.YBottom);
      for (std::size_t first = 0; first < ys.size(); first += batch) {
        const std::size_t n = std::min(batch, ys.size() - first);
        recording.Bars(history.X.data() + first, ys.data() + first, n,
                       first / 1000 % 2 == 0 ? kBlue : kRed);
      }
      return HeldColumns(recording);
    };
    const std::string barByBar = columns(50);
    EXPECT_GT(barByBar.size(), 5000u);
    EXPECT_EQ(columns(1000), barByBar);
  }
}

// Groups of bars recorded by several threads leave every column's runs as
// recording the groups in turn leaves them, also where a later group goes
// back over columns and where runs of one colour join.
TEST(ChartRecording, BarGroupsOnThreadsLeaveTheColumnsAsInTurn) {
  // runs of one colour too
  const testing::ManyBarGroups bars(
      [](std::size_t g) -> Colour { return g % 5 < 2 ? Colour(kBlue) : Colour(kRed); });
  const auto columns = [&](unsigned threads) {
    ChartRecording recording(541, 109);
    recording.SetThreads(threads);
    recording.SetWindow(-10.0, 60.0, static_cast<double>(testing::ManyBarGroups::kGroups) * 1.05,
                        -60.0);
    recording.BarGroups(bars.groups.data(), bars.groups.size());
    return HeldColumns(recording);
  };
  const std::string one = columns(1);
  EXPECT_GT(one.size(), 20000u);
  for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(columns(threads), one) << threads;
}

TEST(ChartRecording, BarsKeepPerColumnWhatIsOnTop) {
  // 40 fine columns across 0..40: a bar at x = c + 0.5 is in column c
  ChartRecording recording(10, 10);
  recording.SetWindow(0.0, 10.0, 40.0, -10.0);
  const auto bar = [&](double x, double y, Rgb colour) { recording.Bars(&x, &y, 1, colour); };
  const auto column = [&](std::size_t c) {
    return std::get<RecordedBars>(recording.Items().back()).Columns[c];
  };
  bar(0.5, 5.0, kBlue);
  bar(0.5, 3.0, kRed);  // over the blue one, which still shows above it
  ASSERT_EQ(column(0).size(), 2u);
  bar(0.5, 6.0, kRed);  // joins the red one, which now hides the blue one
  ASSERT_EQ(column(0).size(), 1u);
  EXPECT_EQ(column(0)[0].Low, 0.0);
  EXPECT_EQ(column(0)[0].High, 6.0);
  EXPECT_EQ(column(0)[0].Pen, Colour(kRed));
  bar(0.5, -2.0, kBlue);  // below the baseline, beside the red one
  ASSERT_EQ(column(0).size(), 2u);
  EXPECT_EQ(column(0)[1].Low, -2.0);
  // a batch of bars in one column is one run; other columns are their own
  const std::vector<double> xs = {1.1, 1.5, 1.9, 2.5};
  const std::vector<double> ys = {4.0, -3.0, 2.0, 1.0};
  recording.Bars(xs.data(), ys.data(), xs.size(), kBlue);
  ASSERT_EQ(column(1).size(), 1u);
  EXPECT_EQ(column(1)[0].Low, -3.0);
  EXPECT_EQ(column(1)[0].High, 4.0);
  EXPECT_EQ(column(2).size(), 1u);
}

// Everything a recording holds, in order, as text: windows, points,
// segments, traces and cells, and the runs of every bars item.
std::string Everything(const ChartRecording& recording) {
  const auto bits = [](double v) { return std::to_string(std::bit_cast<std::uint64_t>(v)) + " "; };
  const auto pen = [](Colour c) {
    return c ? std::to_string(c->Red) + std::to_string(c->Blue) : "f";
  };
  std::string all = Held(recording);
  for (const RecordedItem& item : recording.Items()) {
    if (const auto* w = std::get_if<WorldWindow>(&item)) {
      all += "window " + bits(w->XLeft) + bits(w->YTop) + bits(w->XRight) + bits(w->YBottom);
    } else if (const auto* p = std::get_if<RecordedPoint>(&item)) {
      all += "point " + bits(p->X) + bits(p->Y) + pen(p->Pen);
    } else if (const auto* g = std::get_if<RecordedSegment>(&item)) {
      all += "segment " + bits(g->Xa) + bits(g->Ya) + bits(g->Xb) + bits(g->Yb) + pen(g->Pen);
    } else if (const auto* bars = std::get_if<RecordedBars>(&item)) {
      all += "bars";
      for (const auto& column : bars->Columns) {
        for (const BarRun& run : column) all += bits(run.Low) + bits(run.High) + pen(run.Pen);
        all += "|";
      }
    }
    all += "\n";
  }
  return all;
}

// A view whose charts are images and recordings at the window's sizes, as
// the window's charts were when they recorded while the run drew.
class DrawingView final : public RunView {
 public:
  ImageSurface images[3] = {ImageSurface(kLoadDispChartSize), ImageSurface(kHistoryChartSize),
                            ImageSurface(kHistoryChartSize)};
  ChartRecording recordings[3] = {
      ChartRecording(kLoadDispChartSize.width(), kLoadDispChartSize.height()),
      ChartRecording(kHistoryChartSize.width(), kHistoryChartSize.height()),
      ChartRecording(kHistoryChartSize.width(), kHistoryChartSize.height())};

  void SetStatus(const std::string&) override {}
  void ShowPaths(const std::string&, const std::string&) override {}
  void ShowResult(ResultIndex, const std::string&) override {}
  void Yield() override {}
  ChartSet Charts() override { return {&both_[0], &both_[1], &both_[2]}; }

 private:
  // draws every call on an image and a recording
  class Both final : public ChartSurface {
   public:
    Both(ChartSurface& a, ChartSurface& b) : a_(a), b_(b) {}
    void Clear() override { a_.Clear(), b_.Clear(); }
    void SetWindow(double l, double t, double r, double b) override {
      a_.SetWindow(l, t, r, b), b_.SetWindow(l, t, r, b);
    }
    void Point(double x, double y, Colour c) override { a_.Point(x, y, c), b_.Point(x, y, c); }
    void LineTo(double x, double y, Colour c) override { a_.LineTo(x, y, c), b_.LineTo(x, y, c); }
    void Segment(double xa, double ya, double xb, double yb, Colour c) override {
      a_.Segment(xa, ya, xb, yb, c), b_.Segment(xa, ya, xb, yb, c);
    }
    void Polyline(const double* xs, const double* ys, std::size_t n, Colour c) override {
      a_.Polyline(xs, ys, n, c), b_.Polyline(xs, ys, n, c);
    }
    void Bars(const double* xs, const double* ys, std::size_t n, Colour c) override {
      a_.Bars(xs, ys, n, c), b_.Bars(xs, ys, n, c);
    }
    void BarGroups(const BarGroup* groups, std::size_t n) override {
      a_.BarGroups(groups, n), b_.BarGroups(groups, n);
    }

   private:
    ChartSurface& a_;
    ChartSurface& b_;
  };
  Both both_[3] = {
      {images[0], recordings[0]}, {images[1], recordings[1]}, {images[2], recordings[2]}};
};

// The charts drawn from a run's drawing after the run are the charts the run
// drew while it worked: the same images pixel for pixel, the same recordings.
TEST(RecordedRun, DrawnFromTheRunsDrawingAsTheRunDrewIt) {
  testing::TempDir dir;
  AnalysisSettings settings;
  settings.InputPath =
      dir.Write("small.csv", testing::ReadFile(HYSTREL_CLI_FIXTURES "/specimen-small.csv"));
  settings.SkipLines = 1;
  DrawingView view;
  const RunOutcome outcome = AnalysisRun(settings, view).Run();
  ASSERT_TRUE(outcome.Completed) << outcome.Message;
  const RecordedRun drawn = DrawAndRecordRun(*outcome.Drawing);
  const RecordedRun recorded = RecordRun(
      *outcome.Drawing, {view.images[0].Image(), view.images[1].Image(), view.images[2].Image()});
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(drawn[k].Image, view.images[k].Image());
    EXPECT_EQ(Everything(drawn[k].Recording), Everything(view.recordings[k]));
    EXPECT_EQ(Everything(recorded[k].Recording), Everything(view.recordings[k]));
    EXPECT_TRUE(recorded[k].HasDrawing());
  }
}

}  // namespace
}  // namespace hystrel

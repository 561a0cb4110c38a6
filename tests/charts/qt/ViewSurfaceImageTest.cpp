// A run's history drawn in a zoomed view through ViewSurface, which hands on
// only the samples in the view's time, and on a surface that reads the
// columns' spans from the series' kept spans, against the same run drawn
// whole in that view: the picture must be the same, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "charts/RunInView.h"
#include "charts/qt/ImageSurface.h"
#include "support/Pixels.h"

namespace hystrel {
namespace {

using testing::CountNonBackground;

// 300,000 samples of 1,000 a cycle; time steps of 1 ms with a gap of 2 s
// before sample 150,001, so that a deep view has its neighbours far outside.
RunDrawing LongRun() {
  const std::size_t n = 300'000;
  auto series = std::make_shared<SampleSeries>();
  series->SampleCount = n;
  series->Time.assign(n + 1, 0.0);
  series->Load.assign(n + 1, 0.0);
  series->Disp.assign(n + 1, 0.0);
  double t = 0.0;
  for (std::size_t s = 1; s <= n; ++s) {
    t += s == 150'001 ? 2.0 : 0.001;
    const double phase = 2.0 * 3.14159265358979 * static_cast<double>(s) / 1000.0;
    series->Time[s] = t;
    series->Load[s] = 100.0 * std::sin(phase) + 3.0 * std::sin(phase * 37.0);
    series->Disp[s] = 20.0 * std::sin(phase - 0.3);
  }
  auto average = std::make_shared<SampleSeries>();
  average->SampleCount = 1001;
  average->Time.assign(series->Time.begin(), series->Time.begin() + 1002);
  average->Load.assign(series->Load.begin(), series->Load.begin() + 1002);
  average->Disp.assign(series->Disp.begin(), series->Disp.begin() + 1002);
  RunDrawing drawing;
  drawing.Reached = RunDrawing::Stage::AverageCycle;
  drawing.Series = series;
  drawing.Extremes = {0.0f, static_cast<float>(t), -103.0f, 103.0f, -20.0f, 20.0f};
  drawing.Amplitude = {20.0f, 103.0f};
  drawing.CycleStarts.push_back(0);
  for (std::size_t start = 1; start <= n; start += 1000) drawing.CycleStarts.push_back(start);
  drawing.CycleStep = 1000;
  drawing.CycleCount = drawing.CycleStarts.size() - 2;
  drawing.Average = average;
  return drawing;
}

TEST(ViewSurface, AZoomedHistoryIsThePictureOfTheWholeRunInThatView) {
  // (a gap in time and deep views also put pieces outside the safe range)
  const RunDrawing drawing = LongRun();
  ASSERT_TRUE(HistoriesAscend(drawing));
  const SampleSeries& series = *drawing.Series;
  const SeriesSpans loads(series.Load.data(), series.Load.size());
  const SeriesSpans disps(series.Disp.data(), series.Disp.size());
  const double gapStart = drawing.Series->Time[150'000];
  const struct {
    const char* name;
    WorldWindow view;
    bool drawn;  // whether anything of the run shows
  } views[] = {
      {"whole", {0.0, 110.0, 305.0, -110.0}, true},
      {"a few cycles", {40.2, 80.0, 44.7, -120.0}, true},
      {"a few samples", {60.0004, 10.0, 60.0031, -10.0}, true},
      {"across the gap", {gapStart - 0.01, 110.0, gapStart + 2.0005, -110.0}, true},
      {"inside the gap", {gapStart + 0.5, 110.0, gapStart + 0.7, -110.0}, true},
      {"after the end", {400.0, 110.0, 410.0, -110.0}, false},
      {"time to the left", {44.7, 80.0, 40.2, -120.0}, true},
  };
  for (const auto& [name, view, drawn] : views) {
    SCOPED_TRACE(name);
    for (const ChartKind kind : {ChartKind::LoadTime, ChartKind::DispTime}) {
      for (const std::size_t chosen : {std::size_t{0}, std::size_t{42}}) {
        ImageSurface whole(QSize(900, 300)), cut(QSize(900, 300)), known(QSize(900, 300));
        DrawChartInView(drawing, kind, whole, view, false, chosen);
        DrawChartInView(drawing, kind, cut, view, true, chosen);
        // and from the kept spans of the series
        known.SetKnownHistories(
            {{series.Time.data(), kind == ChartKind::LoadTime ? &loads : &disps}});
        DrawChartInView(drawing, kind, known, view, true, chosen);
        EXPECT_EQ(CountNonBackground(whole.Image()) > 0, drawn);
        EXPECT_EQ(testing::DifferingPixels(whole.Image(), cut.Image()), 0)
            << static_cast<int>(kind) << " cycle " << chosen;
        EXPECT_EQ(testing::DifferingPixels(whole.Image(), known.Image()), 0)
            << static_cast<int>(kind) << " cycle " << chosen << " from the spans";
      }
    }
  }
}

// The loop drawn with its kept spans, which leave out the blocks of points
// beyond an edge before they are mapped, against the loop drawn point by
// point: whole, zoomed on its tip, into a corner it passes by, far in, and
// beside it, where nothing shows; on one thread and on several.
TEST(ImageSurface, ALoopWithItsBlocksBeyondTheViewLeftOutIsTheSamePicture) {
  const RunDrawing drawing = LongRun();
  const SampleSeries& series = *drawing.Series;
  const SeriesSpans loads(series.Load.data(), series.Load.size());
  const SeriesSpans disps(series.Disp.data(), series.Disp.size());
  const struct {
    const char* name;
    WorldWindow view;
    bool drawn;
  } views[] = {
      {"whole", {-21.0, 110.0, 21.0, -110.0}, true},
      {"its tip", {15.0, 110.0, 21.0, 70.0}, true},
      {"a corner", {-25.0, -60.0, -12.0, -120.0}, true},
      {"far in", {3.0001, 40.01, 3.0004, 40.0}, false},
      {"beside it", {30.0, 10.0, 40.0, -10.0}, false},
      {"displacement to the left", {21.0, 110.0, 15.0, 70.0}, true},
  };
  for (const auto& [name, view, drawn] : views) {
    for (const unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(std::string(name) + " on " + std::to_string(threads));
      ImageSurface plain(QSize(427, 581)), culled(QSize(427, 581));
      plain.SetThreads(threads);
      culled.SetThreads(threads);
      culled.SetKnownLoop({&disps, &loads});
      DrawChartInView(drawing, ChartKind::LoadDisp, plain, view, true, 7);
      DrawChartInView(drawing, ChartKind::LoadDisp, culled, view, true, 7);
      if (drawn) {
        EXPECT_GT(CountNonBackground(plain.Image()), 0);
      }
      EXPECT_EQ(testing::DifferingPixels(plain.Image(), culled.Image()), 0);
    }
  }

  // blocks wholly left of the chart, each followed by a block inside it:
  // the line from each block's last point into the next is kept; polylines
  // that start at the loop's start and part way into a block
  const std::size_t n = 1 << 17;
  std::vector<double> xs(n), ys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool left = i / SeriesSpans::kBlock % 2 == 0;
    xs[i] = left ? -100.0 - static_cast<double>(i % 5) : 50.0 + static_cast<double>(i % 64) * 0.5;
    ys[i] = static_cast<double>((i * 13) % 100) - 50.0;
  }
  const SeriesSpans xSpans(xs.data(), n), ySpans(ys.data(), n);
  for (const std::size_t start : {std::size_t{0}, std::size_t{100}}) {
    for (const unsigned threads : {1u, 8u}) {
      SCOPED_TRACE("from point " + std::to_string(start) + " on " + std::to_string(threads));
      ImageSurface plain(QSize(300, 200)), culled(QSize(300, 200));
      culled.SetKnownLoop({&xSpans, &ySpans});
      for (ImageSurface* surface : {&plain, &culled}) {
        surface->SetThreads(threads);
        surface->SetWindow(0.0, 60.0, 100.0, -60.0);
        surface->Point(xs[start], ys[start], std::nullopt);
        surface->Polyline(xs.data() + start + 1, ys.data() + start + 1, n - start - 1, kRed);
      }
      EXPECT_GT(CountNonBackground(plain.Image()), 1000);
      EXPECT_EQ(testing::DifferingPixels(plain.Image(), culled.Image()), 0);
    }
  }
}

}  // namespace
}  // namespace hystrel

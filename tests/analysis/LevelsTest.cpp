#include "analysis/Levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "analysis/CycleDetection.h"

namespace hystrel {
namespace {

// The load at a displacement, given the displacement before: an elastic
// spring, or a loop that remembers its path.
using LoadModel = std::function<double(double disp, double previousDisp, double previousLoad)>;

LoadModel Elastic(double k) {
  return [k](double disp, double, double) { return k * disp; };
}

// Elastic stiffness k up to the yield load, then the post-yield slope, with
// the elastic range of twice the yield load on every reversal.
LoadModel Bilinear(double k, double yield, double slope) {
  return [=](double disp, double previousDisp, double previousLoad) {
    const double offset = yield * (1.0 - slope / k);
    const double trial = previousLoad + k * (disp - previousDisp);
    return std::clamp(trial, -offset + slope * disp, offset + slope * disp);
  };
}

// A record of triangular displacement cycles, one per amplitude (out to +a,
// back through zero to -a and back), 40 samples a quarter cycle, one of
// them at each peak and each zero. A short
// stretch of the other sign before and after lets the first and the last
// excursion be counted. `direction` -1 starts negative. `scale` multiplies
// the load of each cycle (strength that falls from one repeat to the next).
SampleSeries Record(const std::vector<double>& amplitudes, const LoadModel& model,
                    int direction = 1, const std::vector<double>& scale = {}) {
  std::vector<double> disp = {-0.001 * direction, -0.002 * direction};
  std::vector<std::size_t> cycleOf = {0, 0};
  for (std::size_t c = 0; c < amplitudes.size(); ++c) {
    const double a = amplitudes[c] * direction;
    for (int q = 0; q < 160; ++q) {
      // 0 .. a .. 0 .. -a .. 0
      const double phase = (q + 1) / 40.0;
      const double shape = phase < 1 ? phase : phase < 3 ? 2 - phase : phase - 4;
      disp.push_back(a * shape);
      cycleOf.push_back(c);
    }
  }
  disp.push_back(0.002 * direction);
  cycleOf.push_back(amplitudes.size() - 1);
  SampleSeries series;
  series.SampleCount = disp.size();
  series.Time.assign(disp.size() + 1, 0.0);
  series.Load.assign(disp.size() + 1, 0.0);
  series.Disp.assign(disp.size() + 1, 0.0);
  double load = 0.0, previous = 0.0;
  for (std::size_t i = 0; i < disp.size(); ++i) {
    load = model(disp[i], previous, load);
    previous = disp[i];
    const double factor = scale.empty() ? 1.0 : scale[cycleOf[i]];
    series.Time[i + 1] = static_cast<double>(i) * 0.01;
    series.Disp[i + 1] = disp[i];
    series.Load[i + 1] = load * factor;
  }
  return series;
}

LevelReport Levels(const SampleSeries& series, double tolerance = 0.10) {
  return FindLevels(series, FindSignChanges(series.Load, series.SampleCount), tolerance);
}

std::size_t TrailingOf(const SideLevels& side) {
  std::size_t trailing = 0;
  for (const Level& level : side.Levels) trailing += level.Trailing;
  return trailing;
}

TEST(FindLevels, PrimaryRepeatAndTrailingExcursionsOnEachSide) {
  const struct {
    const char* what;
    std::vector<double> amplitudes;
    std::vector<std::size_t> repeats;  // of each level
    std::size_t trailing;              // in all
    std::vector<double> levelAmplitudes;
  } cases[] = {
      {"a primary and smaller trailing cycles per level",
       {1, 1, 1, 2, 1.5, 1.5, 3, 2.25, 2.25},
       {2, 0, 0},
       4,
       {1, 2, 3}},
      {"two cycles a level", {1, 1, 1.4, 1.4, 1.96, 1.96}, {1, 1, 1}, 0, {1, 1.4, 1.96}},
  };
  for (const auto& c : cases) {
    for (const int direction : {1, -1}) {
      SCOPED_TRACE(std::string(c.what) + (direction > 0 ? ", starting positive" : ", negative"));
      const LevelReport report = Levels(Record(c.amplitudes, Elastic(2.0), direction));
      EXPECT_EQ(report.Excursions.size(), 2 * c.amplitudes.size());
      EXPECT_EQ(report.Excursions.front().Sign, direction);
      for (const SideLevels* side : {&report.Positive, &report.Negative}) {
        ASSERT_EQ(side->Levels.size(), c.levelAmplitudes.size());
        for (std::size_t n = 0; n < side->Levels.size(); ++n) {
          EXPECT_EQ(side->Levels[n].Repeats, c.repeats[n]) << "level " << n + 1;
          EXPECT_DOUBLE_EQ(side->Levels[n].Amplitude, c.levelAmplitudes[n]);
        }
        EXPECT_EQ(TrailingOf(*side), c.trailing);
      }
    }
  }
}

// A cycle is grouped with the cycles of its level and kind: a primary with
// its repeats, the trailing cycles of a level apart from them.
TEST(CycleGroups, CyclesOfOneLevelAndKindShareAGroup) {
  const struct {
    const char* what;
    std::vector<double> amplitudes;
    std::vector<std::size_t> groups;
  } cases[] = {
      {"a primary and two trailing cycles a level",
       {1, 1, 1, 2, 1.5, 1.5, 3, 2.25, 2.25},
       {0, 0, 0, 1, 2, 2, 3, 4, 4}},
      {"two cycles a level", {1, 1, 1.4, 1.4, 1.96, 1.96}, {0, 0, 1, 1, 2, 2}},
      {"one amplitude throughout", {2, 2, 2, 2}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (const int direction : {1, -1}) {
      SCOPED_TRACE(std::string(c.what) + (direction > 0 ? ", starting positive" : ", negative"));
      const LevelReport report = Levels(Record(c.amplitudes, Elastic(2.0), direction));
      EXPECT_EQ(CycleGroups(report, c.amplitudes.size()), c.groups);
    }
  }
  // levels that do not reach the last cycle compare nothing apart
  const LevelReport twoCycles = Levels(Record({1, 2}, Elastic(2.0)));
  EXPECT_EQ(CycleGroups(twoCycles, 3), (std::vector<std::size_t>{0, 0, 0}));
}

TEST(FindLevels, ALinearElasticLoopHasTheSameStiffnessAtEveryLevel) {
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    const LevelReport report = Levels(Record({1, 2}, Elastic(2.0), direction));
    for (const SideLevels* side : {&report.Positive, &report.Negative}) {
      ASSERT_EQ(side->Levels.size(), 2u);
      for (const Level& level : side->Levels) {
        ASSERT_TRUE(level.keq);
        EXPECT_DOUBLE_EQ(*level.keq, 2.0);
        EXPECT_DOUBLE_EQ(*level.StiffnessRatio, 1.0);
      }
    }
  }
}

TEST(FindLevels, TheBackboneOfABilinearLoopKeepsItsSigns) {
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    const LevelReport report = Levels(Record({1, 2, 3}, Bilinear(10, 10, 1), direction));
    const std::vector<BackbonePoint> expected = {{0, 0}, {1, 10}, {2, 11}, {3, 12}};
    for (const auto& [side, sign] : {std::pair{&report.Positive, 1.0}, {&report.Negative, -1.0}}) {
      ASSERT_EQ(side->Backbone.size(), expected.size());
      for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(side->Backbone[k].first, sign * expected[k].first, 1e-12);
        EXPECT_NEAR(side->Backbone[k].second, sign * expected[k].second, 1e-12);
      }
    }
  }
}

// A friction damper slips at its full force just after each reversal: each
// excursion's first sample of the peak load lies at the other sign's
// displacement, and the backbone in the wrong quadrants.
TEST(CrossedPoints, APeakLoadAtTheOtherSignsDisplacement) {
  const LevelReport yielding = Levels(Record({1, 2, 3}, Bilinear(10, 10, 1)));
  EXPECT_TRUE(CrossedPoints(yielding.Positive.Backbone).empty());
  EXPECT_TRUE(CrossedPoints(yielding.Negative.Backbone).empty());
  const LevelReport friction = Levels(Record({1, 2, 3}, Bilinear(1000, 10, 0)));
  // (the first excursion leaves from rest: it slips on its own side)
  EXPECT_EQ(CrossedPoints(friction.Positive.Backbone), (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(CrossedPoints(friction.Negative.Backbone), (std::vector<std::size_t>{1, 2, 3}));
  // a point on an axis is on neither side
  EXPECT_TRUE(CrossedPoints({{0, 0}, {0, 5}, {-1, 0}}).empty());
}

TEST(FindLevels, StrengthRatiosOfTheRepeats) {
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    const LevelReport report =
        Levels(Record({1, 1, 1}, Elastic(100.0), direction, {1.0, 0.9, 0.81}));
    for (const SideLevels* side : {&report.Positive, &report.Negative}) {
      ASSERT_EQ(side->Levels.size(), 1u);
      const auto& ratios = side->Levels[0].StrengthRatios;
      ASSERT_EQ(ratios.size(), 2u);
      EXPECT_DOUBLE_EQ(*ratios[0], 0.9);
      EXPECT_DOUBLE_EQ(*ratios[1], 0.81);
      // the level cycle is the pair of primaries: the first cycle's stiffness
      EXPECT_DOUBLE_EQ(*side->Levels[0].keq, 100.0);
    }
  }
}

TEST(FindLevels, WhatCannotBeDividedIsNothing) {
  // excursion 1 (samples 2-3) carries no load at all: a primary load of 0;
  // excursion 2 (samples 4-6) repeats it at the same displacement
  SampleSeries series;
  series.SampleCount = 7;
  series.Time = {0, 1, 2, 3, 4, 5, 6, 7};
  series.Load = {0, 1, 0, 0, -1, 0, 0, 1};
  series.Disp = {0, 1, -1, -2, -2, -1, 0, 1};
  const LevelReport report = FindLevels(series, {2, 4, 7}, 0.10);
  ASSERT_EQ(report.Negative.Levels.size(), 1u);
  const Level& level = report.Negative.Levels[0];
  EXPECT_EQ(level.PrimaryLoad, 0.0);
  ASSERT_EQ(level.StrengthRatios.size(), 1u);
  EXPECT_FALSE(level.StrengthRatios[0]);
  EXPECT_FALSE(level.keq);  // no positive primary beside it

  // primaries side by side, but no displacement: no secant
  SampleSeries still;
  still.SampleCount = 6;
  still.Time = {0, 1, 2, 3, 4, 5, 6};
  still.Load = {0, -1, 1, 1, -1, -1, 1};
  still.Disp.assign(7, 0.0);
  const LevelReport flat = FindLevels(still, {2, 4, 6}, 0.10);
  ASSERT_EQ(flat.Positive.Levels.size(), 1u);
  EXPECT_FALSE(flat.Positive.Levels[0].keq);
  EXPECT_FALSE(flat.Negative.Levels[0].keq);
}

// The excursions measured on several threads give the report of one: the
// same excursions, in order, and the same levels.
TEST(FindLevels, ThreadsMeasureTheExcursionsAsOneDoes) {
  std::vector<double> amplitudes;
  for (int level = 1; level <= 100; ++level) {
    for (int repeat = 0; repeat < 3; ++repeat) amplitudes.push_back(level * (1.0 - 0.01 * repeat));
  }
  const SampleSeries series = Record(amplitudes, Bilinear(100.0, 150.0, 5.0));
  const std::vector<std::size_t> changes = FindSignChanges(series.Load, series.SampleCount);
  const auto text = [](const LevelReport& report) {
    std::string all;
    for (const Excursion& e : report.Excursions) {
      all += std::to_string(e.Index) + " " + std::to_string(e.Sign) + " " +
             std::to_string(e.StartSample) + "-" + std::to_string(e.EndSample) + " " +
             std::to_string(e.PeakLoad) + "@" + std::to_string(e.PeakLoadSample) + " " +
             std::to_string(e.PeakDisp) + " L" + std::to_string(e.Level) + " " + RoleName(e.Role) +
             "\n";
    }
    for (const SideLevels* side : {&report.Positive, &report.Negative}) {
      for (const Level& level : side->Levels) {
        all += std::to_string(level.Number) + " " + std::to_string(level.Amplitude) + " " +
               std::to_string(level.Repeats) + " " + std::to_string(level.Trailing) + " " +
               std::to_string(level.keq.value_or(-1.0)) + "\n";
      }
    }
    return all;
  };
  const LevelReport report = FindLevels(series, changes, 0.10, 1);
  ASSERT_EQ(report.Excursions.size() + 1, changes.size());
  for (std::size_t k = 0; k < report.Excursions.size(); ++k) {
    const Excursion& e = report.Excursions[k];
    ASSERT_EQ(e.Index, k + 1);
    ASSERT_EQ(e.StartSample, changes[k]);
    ASSERT_EQ(e.EndSample, changes[k + 1] - 1);
  }
  const std::string one = text(report);
  EXPECT_GT(std::count(one.begin(), one.end(), 'L'), 500);
  for (const unsigned threads : {3u, 8u})
    EXPECT_EQ(text(FindLevels(series, changes, 0.10, threads)), one) << threads;
}

// Each excursion's peaks are the first load of the largest magnitude and the
// first displacement of the largest magnitude with its sign: ties of equal
// and of opposite values, zeros of both signs, and displacements all of the
// other sign, on excursions of every length from one sample on.
TEST(FindLevels, PeaksAreTheFirstOfTheLargestMagnitude) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> small(-3, 3);
  SampleSeries series;
  const std::size_t count = 3000;
  series.SampleCount = count;
  series.Time.assign(count + 1, 0.0);
  series.Load.assign(count + 1, 0.0);
  series.Disp.assign(count + 1, 0.0);
  for (std::size_t i = 1; i <= count; ++i) {
    const int l = small(random);
    const int d = small(random);
    series.Load[i] = l == 0 && i % 2 == 0 ? -0.0 : l;
    series.Disp[i] = d == 0 && i % 3 == 0 ? -0.0 : d * 0.5;
  }
  std::vector<std::size_t> changes{1};
  for (std::size_t length = 1; changes.back() + length <= count; length = length % 37 + 1)
    changes.push_back(changes.back() + length);
  const LevelReport report = FindLevels(series, changes, 0.10, 3);
  ASSERT_EQ(report.Excursions.size() + 1, changes.size());
  for (std::size_t k = 0; k < report.Excursions.size(); ++k) {
    const Excursion& e = report.Excursions[k];
    // the peaks as the definition finds them, one sample after the other
    double largest = -1.0, peakLoad = 0.0, farthest = 0.0, peakDisp = 0.0;
    std::size_t peakSample = 0;
    for (std::size_t i = changes[k]; i < changes[k + 1]; ++i) {
      if (std::fabs(series.Load[i]) > largest) {
        largest = std::fabs(series.Load[i]);
        peakLoad = series.Load[i];
        peakSample = i;
      }
    }
    const int sign = peakLoad > 0.0 ? 1 : -1;
    for (std::size_t i = changes[k]; i < changes[k + 1]; ++i) {
      const double d = series.Disp[i];
      if (d * sign > 0.0 && std::fabs(d) > farthest) {
        farthest = std::fabs(d);
        peakDisp = d;
      }
    }
    ASSERT_EQ(e.PeakLoadSample, peakSample) << k;
    ASSERT_EQ(std::signbit(e.PeakLoad), std::signbit(peakLoad)) << k;
    ASSERT_EQ(e.PeakLoad, peakLoad) << k;
    ASSERT_EQ(e.Sign, sign) << k;
    ASSERT_EQ(e.PeakDisp, peakDisp) << k;
  }
}

TEST(FitEeep, TheWorkedExample) {
  const std::optional<EeepFit> fit = FitEeep({{0, 0}, {1, 10}, {2, 15}, {3, 15}, {4, 10}});
  ASSERT_TRUE(fit);
  EXPECT_DOUBLE_EQ(fit->Ppeak, 15);
  EXPECT_DOUBLE_EQ(fit->Ke, 10);
  EXPECT_DOUBLE_EQ(fit->du, 3.6);
  EXPECT_DOUBLE_EQ(fit->A, 40.6);
  EXPECT_NEAR(fit->Py, 14, 1e-12);
  EXPECT_NEAR(fit->dy, 1.4, 1e-12);
  EXPECT_NEAR(fit->D, 2.5714285714285714, 1e-12);
  // 0.4 x 15 = 6 lies below the first point's 10
  ASSERT_EQ(fit->Warnings.size(), 1u);
  // the negative side, signs kept, gives the same fit
  const std::optional<EeepFit> negative =
      FitEeep({{0, 0}, {-1, -10}, {-2, -15}, {-3, -15}, {-4, -10}});
  EXPECT_DOUBLE_EQ(negative->Py, fit->Py);
}

TEST(FitEeep, EdgesOfTheFit) {
  EXPECT_FALSE(FitEeep({{0, 0}}));
  EXPECT_FALSE(FitEeep({{0, 0}, {1, 0}}));
  // so steep at first that the yield displacement rounds to 0
  EXPECT_FALSE(FitEeep({{0, 0}, {1e-300, 1}, {1, 1}}));
  // never falling to 80 %: du is the last point
  const std::optional<EeepFit> rising = FitEeep({{0, 0}, {1, 2}, {2, 10}});
  EXPECT_DOUBLE_EQ(rising->du, 2);
  EXPECT_DOUBLE_EQ(rising->Ke, 3.2);  // 40 % of 10 is reached at 1.25, on the second segment
  // stiffening past 40 %: more energy than an elastic-plastic line with that
  // Ke can hold (A 9 > Ke du^2 / 2 = 8), so Py is 0.85 x Ppeak
  const std::optional<EeepFit> stiffening = FitEeep({{0, 0}, {1, 4}, {2, 10}});
  EXPECT_DOUBLE_EQ(stiffening->Ke, 4);
  EXPECT_DOUBLE_EQ(stiffening->A, 9);
  EXPECT_DOUBLE_EQ(stiffening->Py, 8.5);
  EXPECT_EQ(stiffening->Warnings.size(), 1u);
  EXPECT_EQ(rising->Warnings, stiffening->Warnings);
  // a straight backbone is its own elastic-plastic line: Py is the peak, D is
  // 1, on either side, whatever the rounding of du^2 - 2A/Ke
  for (const BackbonePoint point : {BackbonePoint{11.354, 81.61}, {-11.525, -82.09}}) {
    const std::optional<EeepFit> straight = FitEeep({{0, 0}, point});
    EXPECT_NEAR(straight->Py, std::fabs(point.second), 1e-9);
    EXPECT_NEAR(straight->D, 1.0, 1e-9);
    EXPECT_EQ(straight->Warnings.size(), 1u);  // only the one about the first point
  }
}

}  // namespace
}  // namespace hystrel

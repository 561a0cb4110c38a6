#include "analysis/CycleValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <type_traits>

#include "analysis/AnalysisRun.h"
#include "analysis/CycleTable.h"
#include "common/NumericValue.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

using testing::RecordingView;
using testing::TempDir;

// A loop given by its samples (from sample 1), with times 1, 2, 3, ...
struct Loop {
  std::vector<double> time{0.0}, load{0.0}, disp{0.0};
  Loop(std::initializer_list<std::pair<double, double>> dispLoad) {
    for (const auto& [d, f] : dispLoad) {
      time.push_back(static_cast<double>(time.size()));
      disp.push_back(d);
      load.push_back(f);
    }
  }
  LoopValues Values() const {
    SampleSeries work;
    return ValuesOfLoop(time.data(), load.data(), disp.data(), time.size() - 1, work);
  }
};

// Clockwise: right along the top, down, left along the bottom, up.
const Loop kRectangle = {{-1, 2}, {1, 2}, {1, -2}, {-1, -2}};

TEST(ValuesOfLoop, ARectangularLoop) {
  const LoopValues loop = kRectangle.Values();
  EXPECT_EQ(loop.edc, 8.0);  // its area: 2 wide, 4 high
  EXPECT_EQ(loop.qd, 2.0);   // its half height
  EXPECT_EQ(loop.kd, 0.0);
  EXPECT_EQ(loop.keq, 2.0f);
  EXPECT_EQ(loop.heq, static_cast<float>((8.0 / (2.0 * 3.14159)) / 2.0));
  EXPECT_EQ(loop.vmax, 2.0f);  // from -1 to 1 in one time step
  EXPECT_EQ(loop.LoadMax, 2.0);
  EXPECT_EQ(loop.LoadMin, -2.0);
  EXPECT_EQ(loop.DispMax, 1.0);
  EXPECT_EQ(loop.DispMin, -1.0);
}

TEST(ValuesOfLoop, ALinearElasticCycleDissipatesNothing) {
  // load 2 x displacement, out and back along the same line
  const LoopValues loop =
      Loop{{0, 0}, {1, 2}, {2, 4}, {1, 2}, {0, 0}, {-1, -2}, {-2, -4}, {-1, -2}}.Values();
  EXPECT_EQ(loop.edc, 0.0);
  EXPECT_EQ(loop.heq, 0.0f);
  EXPECT_EQ(loop.qd, 0.0);
  EXPECT_EQ(loop.kd, 2.0);
  EXPECT_EQ(loop.keq, 2.0f);
}

TEST(ValuesOfLoop, AnOffsetLoopKeepsItsShapeValuesAndAnAnticlockwiseOneIsNegative) {
  const Loop offset = {{9, 7}, {11, 7}, {11, 3}, {9, 3}};  // the rectangle moved by (10, 5)
  const LoopValues moved = offset.Values();
  EXPECT_EQ(moved.edc, 8.0);
  EXPECT_EQ(moved.qd, 2.0);
  EXPECT_EQ(moved.kd, 0.0);
  EXPECT_EQ(moved.LoadMax, 7.0);  // the extremes are the raw ones
  const LoopValues anticlockwise = Loop{{-1, -2}, {1, -2}, {1, 2}, {-1, 2}}.Values();
  EXPECT_EQ(anticlockwise.edc, -8.0);
  EXPECT_LT(*anticlockwise.heq, 0.0f);
}

TEST(ValuesOfLoop, WhatCannotBeComputedIsNothing) {
  // no displacement: no keq, no heq, no second stiffness, fewer than two crossings
  const LoopValues flat = Loop{{0, 1}, {0, -1}, {0, 1}}.Values();
  EXPECT_FALSE(flat.keq);
  EXPECT_FALSE(flat.heq);
  EXPECT_FALSE(flat.qd);
  EXPECT_FALSE(flat.kd);
  EXPECT_EQ(flat.edc, 0.0);
  // two samples at one time: no rate
  Loop sameTime = kRectangle;
  sameTime.time[3] = sameTime.time[2];
  EXPECT_FALSE(sameTime.Values().vmax);
  EXPECT_TRUE(sameTime.Values().keq);
}

// The loop of an ideal bilinear element (elastic stiffness 10, second
// stiffness kd = 1, characteristic strength qd = 9, so yield at dy = 1) at
// amplitude d = 4, sampled every 0.25 so that the yield points are samples:
// the standards' values are those of the textbook, exactly.
TEST(ValuesOfLoop, AnIdealBilinearLoopGivesTheTextbookDeviceValues) {
  constexpr double kd = 1.0, qd = 9.0, ke = 10.0, d = 4.0, dy = qd / (ke - kd);
  Loop loop = {};
  const auto add = [&](double x, double f) {
    loop.time.push_back(static_cast<double>(loop.time.size()));
    loop.disp.push_back(x);
    loop.load.push_back(f);
  };
  for (double x = -d; x <= d; x += 0.25) {  // up: elastic from the corner, then along qd + kd x
    add(x, std::min(-(qd + kd * d) + ke * (x + d), qd + kd * x));
  }
  for (double x = d - 0.25; x > -d; x -= 0.25) {  // down, the same turned about the centre
    add(x, std::max(qd + kd * d - ke * (d - x), -qd + kd * x));
  }
  const LoopValues values = loop.Values();
  const PeakValues& peaks = values.Peaks;
  EXPECT_EQ(peaks.dPos, d);
  EXPECT_EQ(peaks.dNeg, -d);
  EXPECT_EQ(peaks.fdPos, qd + kd * d);
  EXPECT_EQ(peaks.fdNeg, -(qd + kd * d));
  EXPECT_EQ(peaks.ksecPos, qd / d + kd);
  EXPECT_EQ(peaks.ksecNeg, qd / d + kd);
  EXPECT_EQ(peaks.keff, qd / d + kd);
  EXPECT_EQ(values.edc, 4.0 * qd * (d - dy));
  EXPECT_EQ(values.qd, qd);
  EXPECT_EQ(values.kd, kd);
  const double span = 2.0 * d;
  EXPECT_DOUBLE_EQ(*peaks.xiEff, 2.0 / M_PI * 4.0 * qd * (d - dy) / (*peaks.keff * span * span));

  // measured from an offset position (a damper's absolute stroke), the
  // same values
  for (std::size_t s = 1; s < loop.disp.size(); ++s) {
    loop.disp[s] += 150.0;
    loop.load[s] += 2.0;
  }
  const PeakValues offset = loop.Values().Peaks;
  EXPECT_DOUBLE_EQ(*offset.keff, *peaks.keff);
  EXPECT_DOUBLE_EQ(*offset.dPos, d);
  EXPECT_DOUBLE_EQ(*offset.xiEff, *peaks.xiEff);

  // a loop with no displacement has no secants, no keff and no damping
  const PeakValues flat = Loop{{0, 1}, {0, -1}, {0, 1}}.Values().Peaks;
  EXPECT_EQ(flat.dPos, 0.0);
  EXPECT_FALSE(flat.ksecPos);
  EXPECT_FALSE(flat.keff);
  EXPECT_FALSE(flat.xiEff);
}

// The extremes and the largest rate of a loop are what taking its samples
// one after the other keeps: std::max and std::min over the values (a zero
// is the first met), and Vmax replaced in single precision whenever the
// next rate is above it. Random loops of every length up to 9 samples (odd
// and even tails), with zeros of both signs, ties, a rate beyond single
// precision and two samples at one time among them.
TEST(ValuesOfLoop, ExtremesAndRateAreWhatOneSampleAfterTheOtherKeeps) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pick(0, 9);
  const auto value = [&]() -> double {
    switch (pick(random)) {
      case 0:
        return 0.0;
      case 1:
        return -0.0;
      case 2:
        return 1e-300;
      default:
        return static_cast<double>(pick(random)) - 4.5;
    }
  };
  for (int trial = 0; trial < 20000; ++trial) {
    const std::size_t n = 1 + static_cast<std::size_t>(trial % 9);
    std::vector<double> time{0.0}, load{0.0}, disp{0.0};
    for (std::size_t s = 1; s <= n; ++s) {
      time.push_back(static_cast<double>(s) * (trial % 7 == 0 ? 1e-40 : 0.5));
      load.push_back(value());
      disp.push_back(value());
    }
    if (trial % 11 == 0 && n >= 2) time[n] = time[n - 1];
    SampleSeries work;
    const LoopValues loop = ValuesOfLoop(time.data(), load.data(), disp.data(), n, work);
    double loadMax = load[1], loadMin = load[1], dispMax = disp[1], dispMin = disp[1];
    std::optional<float> vmax = 0.0f;
    for (std::size_t s = 2; s <= n; ++s) {
      loadMax = std::max(loadMax, load[s]);
      loadMin = std::min(loadMin, load[s]);
      dispMax = std::max(dispMax, disp[s]);
      dispMin = std::min(dispMin, disp[s]);
      const double dt = time[s] - time[s - 1];
      const double rate = std::fabs((disp[s] - disp[s - 1]) / dt);
      float single = 0.0f;
      if (!vmax) continue;
      if (dt == 0.0 || (static_cast<double>(*vmax) < rate && !ToSingle(rate, single))) {
        vmax.reset();
      } else if (static_cast<double>(*vmax) < rate) {
        vmax = single;
      }
    }
    const auto same = [](double a, double b) {
      return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    ASSERT_TRUE(same(loop.LoadMax, loadMax) && same(loop.LoadMin, loadMin)) << trial;
    ASSERT_TRUE(same(loop.DispMax, dispMax) && same(loop.DispMin, dispMin)) << trial;
    ASSERT_EQ(loop.vmax.has_value(), vmax.has_value()) << trial;
    if (vmax) ASSERT_TRUE(same(*loop.vmax, *vmax)) << trial;
  }
}

// Whether two loops' values are the same bit for bit, nothing where nothing.
bool SameBits(const LoopValues& a, const LoopValues& b) {
  const auto same = [](auto x, auto y) {
    if constexpr (std::is_same_v<decltype(x), double>) {
      return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    } else if constexpr (std::is_same_v<decltype(x), std::optional<double>>) {
      return x.has_value() == y.has_value() &&
             (!x || std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y));
    } else {
      return x.has_value() == y.has_value() &&
             (!x || std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(*y));
    }
  };
  const PeakValues &p = a.Peaks, &q = b.Peaks;
  return same(a.LoadMax, b.LoadMax) && same(a.LoadMin, b.LoadMin) && same(a.DispMax, b.DispMax) &&
         same(a.DispMin, b.DispMin) && same(a.keq, b.keq) && same(a.edc, b.edc) &&
         same(a.heq, b.heq) && same(a.vmax, b.vmax) && same(a.qd, b.qd) && same(a.kd, b.kd) &&
         same(p.dPos, q.dPos) && same(p.dNeg, q.dNeg) && same(p.fdPos, q.fdPos) &&
         same(p.fdNeg, q.fdNeg) && same(p.ksecPos, q.ksecPos) && same(p.ksecNeg, q.ksecNeg) &&
         same(p.keff, q.keff) && same(p.xiEff, q.xiEff);
}

// ValuesOfLoop takes a loop in two passes where it can; every value must be
// the one the run's own passes give. Hysteresis loops of every length up to
// 2,000 samples, offset and read to 3 decimals (ties), and short loops of
// small whole numbers with zeros of both signs, tiny values, values beyond
// single precision and values that are not a number.
TEST(ValuesOfLoop, InTwoPassesTheValuesOfTheStepByStepPassesBitForBit) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> pick(0, 15);
  const auto odd = [&]() -> double {
    switch (pick(random)) {
      case 0:
        return 0.0;
      case 1:
        return -0.0;
      case 2:
        return 1e-300;
      case 3:
        return 1e300;
      case 4:
        return std::nan("");
      case 5:
        return 3.5e38;  // past single precision once centred or not
      default:
        return static_cast<double>(pick(random)) - 7.5;
    }
  };
  SampleSeries work;
  for (int trial = 0; trial < 20000; ++trial) {
    const bool hysteresis = trial % 2 == 0;
    const std::size_t n = hysteresis ? 1 + static_cast<std::size_t>(trial % 2000)
                                     : 1 + static_cast<std::size_t>(trial % 9);
    const double amplitude = 100.0 * (1.0 + uniform(random)), lag = uniform(random);
    const double offset = 50.0 * uniform(random);
    std::vector<double> time{0.0}, load{0.0}, disp{0.0};
    for (std::size_t s = 1; s <= n; ++s) {
      const double phase = 6.283185307179586 * static_cast<double>(s) / static_cast<double>(n);
      time.push_back(0.001 * static_cast<double>(s));
      load.push_back(hysteresis ? std::round(1000.0 * amplitude * std::sin(phase)) / 1000.0
                                : odd());
      disp.push_back(hysteresis ? std::round(1000.0 * (offset + std::sin(phase - lag))) / 1000.0
                                : odd());
    }
    const LoopValues twoPasses = ValuesOfLoop(time.data(), load.data(), disp.data(), n, work);
    const LoopValues passes =
        ValuesOfLoopStepByStep(time.data(), load.data(), disp.data(), n, work);
    ASSERT_TRUE(SameBits(twoPasses, passes)) << "trial " << trial << ", " << n << " samples";
  }
}

TEST(SpreadOf, MeanSdCvMinMaxLeavingOutNothing) {
  const Spread spread = SpreadOf({1.0, std::nullopt, 3.0, 2.0});
  EXPECT_EQ(spread.Mean, 2.0);
  EXPECT_EQ(spread.Sd, 1.0);  // n - 1 in the divisor
  EXPECT_EQ(spread.Cv, 0.5);
  EXPECT_EQ(spread.Min, 1.0);
  EXPECT_EQ(spread.Max, 3.0);
  const Spread one = SpreadOf({5.0});
  EXPECT_EQ(one.Mean, 5.0);
  EXPECT_FALSE(one.Sd);
  EXPECT_FALSE(one.Cv);
  EXPECT_FALSE(SpreadOf({std::nullopt}).Mean);
  EXPECT_FALSE(SpreadOf({-1.0, 1.0}).Cv);  // a mean of 0
}

// A data file of cycles of 12 samples whose loads and displacements are
// whole numbers and times halves, so that averages are exact: sample 1 is
// before the first cycle and one sample after the last starts the next.
// `stretch` adds samples at the peak of the given cycle (1-based; 0: none);
// `scales` multiplies the loads and displacements of each cycle.
std::string CycleFile(int cycles, int stretchCycle = 0, int stretch = 0,
                      const std::vector<int>& scales = {}) {
  const int load[] = {1, 2, 3, 3, 2, 1, -1, -2, -3, -3, -2, -1};
  const int disp[] = {-1, 0, 1, 2, 3, 2, 1, 0, -1, -2, -3, -2};
  std::string text = "0,0,0,-1,-2\r\n";
  int sample = 1;
  const auto line = [&](int f, int d) {
    ++sample;
    text += std::to_string(sample * 0.5) + ",0,0," + std::to_string(f) + "," + std::to_string(d) +
            "\r\n";
  };
  for (int c = 1; c <= cycles; ++c) {
    const int scale = scales.empty() ? 1 : scales[static_cast<std::size_t>(c - 1)];
    for (int s = 0; s < 12; ++s) {
      line(scale * load[s], scale * disp[s]);
      if (c == stretchCycle && s == 3) {
        for (int k = 0; k < stretch; ++k) line(3, 2);
      }
    }
  }
  line(1, -1);
  return text;
}

RunOutcome RunFile(const std::string& path, double noiseBand = 0.0, bool findLevels = true) {
  AnalysisSettings settings;
  settings.InputPath = path;
  settings.NoiseBand = noiseBand;
  settings.FindLevels = findLevels;
  RecordingView view;
  return AnalysisRun(settings, view).Run();
}

void ExpectSameLoop(const LoopValues& a, const LoopValues& b) {
  EXPECT_EQ(a.LoadMax, b.LoadMax);
  EXPECT_EQ(a.LoadMin, b.LoadMin);
  EXPECT_EQ(a.DispMax, b.DispMax);
  EXPECT_EQ(a.DispMin, b.DispMin);
  EXPECT_EQ(a.keq, b.keq);
  EXPECT_EQ(a.edc, b.edc);
  EXPECT_EQ(a.heq, b.heq);
  EXPECT_EQ(a.vmax, b.vmax);
  EXPECT_EQ(a.qd, b.qd);
  EXPECT_EQ(a.kd, b.kd);
}

TEST(CycleReport, IdenticalCyclesEachEqualTheAverageWhoseIndicesAreTheRuns) {
  TempDir dir;
  const RunOutcome outcome = RunFile(dir.Write("three.csv", CycleFile(3)));
  ASSERT_TRUE(outcome.Completed) << outcome.Message;
  const CycleReport& report = outcome.Cycles;
  ASSERT_EQ(report.Cycles.size(), 3u);
  EXPECT_EQ(ValueText(report.Average.keq), outcome.keqText);
  EXPECT_EQ(ValueText(report.Average.heq), outcome.heqText);
  EXPECT_EQ(ValueText(report.Average.vmax), outcome.VmaxText);
  for (const CycleRow& row : report.Cycles) {
    SCOPED_TRACE(row.Cycle);
    ExpectSameLoop(row.Loop, report.Average);
    EXPECT_EQ(row.Samples, 12u);
    EXPECT_EQ(row.Duration, 6.0);
    EXPECT_FALSE(row.Flagged);
  }
  EXPECT_EQ(report.Cycles[1].StartSample, 14u);
  EXPECT_EQ(report.Cycles[1].StartTime, 7.0);
  EXPECT_EQ(report.MeasuredPeriod, 6.0);  // in seconds; Period reads 12, in samples
  EXPECT_EQ(outcome.PeriodText, "12");
  EXPECT_EQ(report.Spreads.keq.Sd, 0.0);
  EXPECT_TRUE(report.IrregularCycles.empty());
  EXPECT_TRUE(report.Warnings.empty());
}

TEST(CycleReport, WithoutTracesTheLoopsHaveTheSameValues) {
  TempDir dir;
  AnalysisSettings settings;
  settings.InputPath = dir.Write("three.csv", CycleFile(3, 2, 4));
  RecordingView view;
  const RunOutcome traced = AnalysisRun(settings, view).Run();
  settings.TraceEveryLoop = false;  // as the batch tool runs
  const RunOutcome untraced = AnalysisRun(settings, view).Run();
  ASSERT_TRUE(traced.Completed && untraced.Completed) << untraced.Message;
  EXPECT_EQ(traced.Cycles.Loops.size(), 3u);
  EXPECT_TRUE(untraced.Cycles.Loops.empty());
  ASSERT_EQ(untraced.Cycles.Cycles.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ExpectSameLoop(untraced.Cycles.Cycles[k].Loop, traced.Cycles.Cycles[k].Loop);
  }
}

TEST(CycleReport, AnIrregularCycleIsWarnedAndTheRunCompletes) {
  TempDir dir;
  // cycle 2 is 4 samples longer (16 against a step of 13): more than 10 %
  const RunOutcome outcome = RunFile(dir.Write("irregular.csv", CycleFile(3, 2, 4)));
  ASSERT_TRUE(outcome.Completed) << outcome.Message;
  const CycleReport& report = outcome.Cycles;
  EXPECT_EQ(outcome.CycleStep, 13.0);
  EXPECT_EQ(report.Cycles[1].Samples, 16u);
  // 12 against 13 is within 10 %
  EXPECT_EQ(report.IrregularCycles, (std::vector<std::size_t>{2}));
  ASSERT_EQ(report.Warnings.size(), 1u);
  EXPECT_EQ(report.Warnings[0].Code, "irregular_cycles");
  EXPECT_EQ(report.Warnings[0].Text,
            "Cycle 2 is more than 10 % longer or shorter than the cycle step of 13 "
            "samples. The run is complete; the usual cause is noise around zero load, which adds "
            "false cycle starts (a noise band counts the real cycles).");
}

// Two levels of two cycles each, the second level's loads and displacements
// twice the first's: the same keq, four times the energy.
TEST(CycleReport, WhereTheLevelsAreFoundACycleIsFlaggedAgainstItsOwnLevel) {
  TempDir dir;
  const std::string path = dir.Write("stepup.csv", CycleFile(4, 0, 0, {1, 1, 2, 2}));
  const RunOutcome levels = RunFile(path);
  ASSERT_TRUE(levels.Completed) << levels.Message;
  ASSERT_EQ(levels.Cycles.Cycles.size(), 4u);
  const RunOutcome all = RunFile(path, 0.0, false);
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_FALSE(levels.Cycles.Cycles[k].Flagged);
    EXPECT_TRUE(all.Cycles.Cycles[k].Flagged);  // energies 1, 1, 4, 4 times one: mean 2.5
  }
}

TEST(FinishReport, FlagsACycleOffTheMeanByMoreThanTheTolerance) {
  CycleReport report;
  for (const float keq : {1.0f, 1.0f, 1.0f, 1.0f, 1.3f}) {
    CycleRow row;
    row.Loop.keq = keq;
    row.Loop.edc = 5.0;
    report.Cycles.push_back(row);
  }
  CycleData cycles;
  cycles.CycleStep = 10;
  // the mean keq is 1.06: 1.3 is 0.24 off, 1 is 0.06 off
  FinishReport(report, cycles, 0.10, 0.0);
  EXPECT_FALSE(report.Cycles[0].Flagged);
  EXPECT_TRUE(report.Cycles[4].Flagged);
  FinishReport(report, cycles, 0.30, 0.0);
  EXPECT_FALSE(report.Cycles[4].Flagged);
}

// On a step-up record each level's cycles differ from the others' by
// design: a cycle is compared with its own level's.
TEST(FinishReport, WithLevelsACycleIsFlaggedAgainstItsOwnLevel) {
  CycleReport report;
  for (const float keq : {1.0f, 1.02f, 2.0f, 2.6f}) {
    CycleRow row;
    row.Loop.keq = keq;
    row.Loop.edc = 5.0;
    report.Cycles.push_back(row);
  }
  // cycles 1 and 2 at level 1, 3 and 4 at level 2: two excursions a cycle
  LevelReport levels;
  for (std::size_t k = 0; k < 8; ++k) {
    Excursion excursion;
    excursion.Index = k + 1;
    excursion.Sign = k % 2 == 0 ? 1 : -1;
    excursion.Level = k < 4 ? 1 : 2;
    excursion.Role = k % 4 < 2 ? ExcursionRole::Primary : ExcursionRole::Repeat;
    levels.Excursions.push_back(excursion);
  }
  CycleData cycles;
  cycles.CycleStep = 10;
  const auto flags = [&] {
    std::vector<bool> flagged;
    for (const CycleRow& row : report.Cycles) flagged.push_back(row.Flagged);
    return flagged;
  };
  // against all four (mean keq 1.655) every cycle is off by more than 10 %
  FinishReport(report, cycles, 0.10, 0.0);
  EXPECT_EQ(flags(), (std::vector<bool>{true, true, true, true}));
  // level 1's mean is 1.01, level 2's 2.3: only 2 and 2.6 are 13 % off theirs
  FinishReport(report, cycles, 0.10, 0.0, &levels);
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, true, true}));
  // the spread stays that of all the cycles
  EXPECT_NEAR(*report.Spreads.keq.Mean, 1.655, 1e-6);
}

}  // namespace
}  // namespace hystrel

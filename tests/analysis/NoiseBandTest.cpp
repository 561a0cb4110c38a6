// Finding the cycles of noisy records with a noise band: the records are
// generated here, each imitating a kind of real test record whose load is
// noisy around zero.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/AnalysisRun.h"
#include "analysis/CycleDetection.h"
#include "analysis/CycleValues.h"
#include "support/Recording.h"
#include "support/SeriesWithLoad.h"
#include "support/Sine.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

using Changes = std::vector<std::size_t>;

// A record sampled every 0.01 s, its displacement a sine of 1000 samples.
SampleSeries WithLoad(const std::vector<double>& loadFromSample1) {
  SampleSeries series = testing::SeriesWithLoad(loadFromSample1, 0.01);
  const testing::Sine disp{.Period = 1000};
  for (std::size_t i = 1; i <= series.SampleCount; ++i) {
    series.Disp[i] = disp.At(static_cast<double>(i));
  }
  return series;
}

// The kinds of record, each of `cycles` complete sine cycles of `period`
// samples with a peak load of 100, starting just after a zero (the half
// cycle before the first counted start is no complete cycle).
struct Record {
  int cycles = 40;
  int period = 2000;
  double noise = 0.0;    // uniform noise, a fraction of the peak
  double ringing = 0.0;  // a decaying ringing after each zero crossing, a fraction of the peak
  int idle = 0;          // samples of noise at rest before the test

  std::vector<double> Load() const {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const testing::Sine sine{.Amplitude = 100, .Period = static_cast<double>(period), .Rise = 0.5};
    std::vector<double> load;
    for (int i = 0; i < idle; ++i) load.push_back(100.0 * noise * unit(random));
    // a quarter period after the last counted start, so that the load has
    // left the band on its other side
    for (int i = 1; i <= cycles * period + period / 2 + period / 4; ++i) {
      double value = sine.At(i);
      // the ringing starts at each zero crossing of the sine (every half period)
      const double since = std::fmod(i - 0.5, period / 2.0);
      value += 100.0 * ringing * std::exp(-since / 20.0) * std::sin(2 * M_PI * since / 8.0);
      value += 100.0 * noise * unit(random);
      load.push_back(value);
    }
    return load;
  }
};

std::size_t CyclesFound(const Record& record, double band) {
  const SampleSeries series = WithLoad(record.Load());
  return CycleStartsOf(band > 0.0 ? FindSignChangesInBand(series.Load, series.SampleCount, band)
                                  : FindSignChanges(series.Load, series.SampleCount))
             .size() -
         2;  // starts less element 0, less one: the complete cycles
}

TEST(FindSignChangesInBand, CountsAFlipAtTheLastZeroCrossingBeforeIt) {
  const struct {
    const char* what;
    std::vector<double> load;
    double band;
    Changes changes;
  } cases[] = {
      // B = 0.5 x 4 = 2: the load crosses zero at 3 and wavers through it
      // until it leaves downwards through the crossing at 7 (between samples
      // 6 and 7, counted at 7 as the default scan counts it)
      {"wavering through zero", {3, 4, -0.5, 0.5, -0.5, 0.5, -3, -4, 1, 3}, 0.5, {7, 9}},
      // the departure from rest is no change; a zero is a crossing, and so
      // is leaving it
      {"from rest", {0.1, -0.1, 0.1, 4, 0, -4}, 0.5, {6}},
      {"first sample beyond the band", {-4, 4, -4}, 0.5, {2, 3}},
      {"an all-zero load", {0, 0, 0, 0}, 0.5, {}},
      {"inside the band only", {1, -1, 1, -1, 4}, 0.5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SampleSeries series = WithLoad(c.load);
    EXPECT_EQ(FindSignChangesInBand(series.Load, series.SampleCount, c.band), c.changes);
  }
}

TEST(FindSignChangesInBand, FindsTheRealCyclesOfNoisyRecords) {
  const struct {
    const char* what;
    Record record;
    double band;
  } cases[] = {
      {"0.2 % noise", {.period = 20000, .noise = 0.002}, 0.05},
      {"ringing of 10 % after each reversal", {.ringing = 0.10}, 0.15},
      {"an idle lead-in of noise", {.noise = 0.002, .idle = 3000}, 0.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(CyclesFound(c.record, 0.0), 40u);  // the default scan counts the noise
    EXPECT_EQ(CyclesFound(c.record, c.band), 40u);
  }
}

TEST(NoiseBand, TheAveragingTheResultAndTheCyclesFollowTheStartsFound) {
  testing::TempDir dir;
  const Record record{.ringing = 0.10};
  const testing::Sine disp{.Period = 2000, .Rise = 300};
  std::string text;
  int i = 0;
  for (const double load : record.Load()) {
    ++i;
    text += std::to_string(i * 0.01) + ",0,0," + std::to_string(load) + "," +
            std::to_string(disp.At(i)) + "\n";
  }
  AnalysisSettings settings;
  settings.InputPath = dir.Write("ringing.csv", text);
  settings.NoiseBand = 0.15;
  testing::RecordingView view;
  const RunOutcome banded = AnalysisRun(settings, view).Run();
  ASSERT_TRUE(banded.Completed) << banded.Message;
  EXPECT_EQ(banded.CycleCount, 40u);
  EXPECT_EQ(banded.CycleStep, 2000.0);
  EXPECT_EQ(banded.Cycles.Cycles.size(), 40u);
  EXPECT_TRUE(banded.Cycles.IrregularCycles.empty());
  EXPECT_TRUE(banded.Cycles.Warnings.empty());
  EXPECT_GT(*banded.Cycles.Spreads.heq.Min, 0.0);  // every real cycle runs forwards
  const std::string result = testing::ReadFile(dir.File("ringing.pda"));
  EXPECT_NE(result.find("Cycle Step = 2000 "), std::string::npos);

  // the band chosen from the record finds the same cycles and says so
  settings.NoiseBand = 0.0;
  settings.AutoNoiseBand = true;
  const RunOutcome chosen = AnalysisRun(settings, view).Run();
  ASSERT_TRUE(chosen.Completed) << chosen.Message;
  EXPECT_EQ(chosen.CycleCount, 40u);
  EXPECT_TRUE(chosen.Cycles.BandChosen);
  EXPECT_GT(chosen.Cycles.NoiseBand, 0.10);  // above the ringing
  EXPECT_LT(chosen.Cycles.NoiseBand, 1.0);

  // the default scan finds more starts, and says the sign changes come in bursts
  settings.AutoNoiseBand = false;
  const RunOutcome plain = AnalysisRun(settings, view).Run();
  ASSERT_TRUE(plain.Completed) << plain.Message;
  EXPECT_GT(plain.CycleCount, 40u);
  bool burst = false;
  for (const auto& warning : plain.Warnings) {
    burst = burst || warning.Code == "sign_change_bursts";
  }
  EXPECT_TRUE(burst);
}

}  // namespace
}  // namespace hystrel

// The auto noise band: records generated here imitate the kinds of noisy
// test record, and each must give its true count of complete cycles.

#include "analysis/AutoNoiseBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/CycleDetection.h"
#include "support/SeriesWithLoad.h"

namespace hystrel {
namespace {

struct Level {
  double height;       // the peak load of these half-cycles
  std::size_t halves;  // how many
  int length = 0;      // samples in each, or 0 for the record's
};

// A generated record: half-cycles of a sine, alternately up and down, the
// last run only to its peak so that the load leaves the band on its other
// side. The half-cycle before the first counted start is no complete cycle,
// so h half-cycles in all give (h - 1) / 2 complete cycles, rounded up, less
// one.
struct Record {
  std::vector<Level> levels;
  int length = 1000;     // samples per half-cycle, unless a level says otherwise
  double noise = 0.0;    // uniform noise of up to this load either way
  double ringing = 0.0;  // the height of a decaying ringing after each zero crossing
  int idle = 0;          // samples of noise at rest before the first half-cycle
  bool counts = false;   // the load is read in whole counts: a cubed sine that creeps
                         // through zero, its noise whole counts as well

  // The load, or without its noise and ringing when clean.
  std::vector<double> Load(bool clean) const {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto read = [&](double value) {
      if (!clean) value += noise * unit(random);
      return counts ? std::round(value) : value;
    };
    std::vector<double> load;
    for (int i = 0; i < idle; ++i) load.push_back(read(0.0));
    std::vector<Level> halves;
    for (const Level& level : levels) {
      halves.insert(halves.end(), level.halves,
                    {level.height, 1, level.length ? level.length : length});
    }
    for (std::size_t h = 0; h < halves.size(); ++h) {
      const double side = h % 2 == 0 ? 1.0 : -1.0;
      const int samples = h + 1 < halves.size() ? halves[h].length : halves[h].length / 2;
      for (int t = 0; t < samples; ++t) {
        const double since = t + 0.5;  // samples since the zero crossing
        const double sine = std::sin(M_PI * since / halves[h].length);
        double value = side * halves[h].height * (counts ? sine * sine * sine : sine);
        if (!clean) value += ringing * std::exp(-since / 20.0) * std::sin(2 * M_PI * since / 8.0);
        load.push_back(read(value));
      }
    }
    return load;
  }
};

using Starts = std::vector<std::size_t>;

// The cycle starts with a band, or with the default scan for a band of 0, as
// a run uses them.
Starts StartsFound(const std::vector<double>& loadFromSample1, double band) {
  const SampleSeries series = testing::SeriesWithLoad(loadFromSample1);
  return CycleStartsOf(band > 0.0 ? FindSignChangesInBand(series.Load, series.SampleCount, band)
                                  : FindSignChanges(series.Load, series.SampleCount));
}

std::size_t CyclesIn(const Starts& starts) {
  return starts.size() < 3 ? 0 : starts.size() - 2;  // less element 0, less one
}

double BandFor(const std::vector<double>& loadFromSample1) {
  const SampleSeries series = testing::SeriesWithLoad(loadFromSample1);
  return ChooseNoiseBand(series.Load, series.SampleCount);
}

TEST(ChooseNoiseBand, EachKindOfNoisyRecordGetsItsTrueCount) {
  const struct {
    const char* what;
    Record record;
    std::size_t cycles;   // by construction
    bool fixedBandRight;  // whether a band of 5 % finds them all
  } cases[] = {
      {"0.2 % noise on a slow sine",
       {.levels = {{100, 82}}, .length = 10000, .noise = 0.2},
       40,
       true},
      // the ringing swings back by 5.5 % after each upward reversal
      {"ringing of 10 % after each reversal", {.levels = {{100, 82}}, .ringing = 10}, 40, false},
      {"an idle lead-in of noise", {.levels = {{100, 82}}, .noise = 0.2, .idle = 3000}, 40, true},
      {"a load creeping through zero in whole counts, dithering by one",
       {.levels = {{1000, 42}}, .length = 2000, .noise = 1, .counts = true},
       20,
       true},
      // three cycles a step; 5 % misses the two lowest steps
      {"amplitude steps from 2 % to 100 %",
       {.levels = {{2, 6}, {4, 6}, {10, 6}, {20, 6}, {50, 6}, {100, 8}}, .noise = 0.2},
       18,
       false},
      // the same at a constant peak speed: each step's half-cycles are as
      // much longer as they are higher, so the lowest are short beside the
      // largest, though not beside the next step up
      {"amplitude steps at a constant speed",
       {.levels =
            {{2, 6, 100}, {4, 6, 200}, {10, 6, 500}, {20, 6, 1000}, {50, 6, 2500}, {100, 8, 5000}},
        .length = 100,
        .noise = 0.2},
       18,
       false},
      // without the first half-cycle every start moves on by half a cycle,
      // and the last cycle is no longer complete
      {"a first half-cycle of 4 %", {.levels = {{4, 1}, {100, 41}}, .noise = 0.2}, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Starts truth = StartsFound(c.record.Load(true), 0.001);
    ASSERT_EQ(CyclesIn(truth), c.cycles);
    const std::vector<double> load = c.record.Load(false);
    const double band = BandFor(load);
    EXPECT_GT(band, 0.0);
    const Starts starts = StartsFound(load, band);
    EXPECT_EQ(CyclesIn(starts), c.cycles) << "band " << band;
    // and every start lies near the clean record's, not half a cycle away
    if (starts.size() == truth.size()) {
      for (std::size_t k = 1; k < starts.size(); ++k) {
        EXPECT_NEAR(static_cast<double>(starts[k]), static_cast<double>(truth[k]),
                    c.record.length / 10.0)
            << "start " << k;
      }
    }
    EXPECT_EQ(CyclesIn(StartsFound(load, 0.05)) == c.cycles, c.fixedBandRight);
  }
}

TEST(ChooseNoiseBand, BetweenTheHighestNoiseAndTheLowestHalfCycle) {
  std::vector<double> stretches;
  const auto add = [&](double load, std::size_t samples) {
    stretches.insert(stretches.end(), samples, load);
  };
  // half-cycles of 4, 4 and 8, sixteen samples each, with one-sample wiggles
  // of 0.5 and 1 at the crossings between them: noise 1, lowest half-cycle 4
  for (const double load : {4.0, -0.5, 1.0, -4.0, 0.5, -1.0, 8.0}) {
    add(load, std::fabs(load) >= 4.0 ? 16 : 1);
  }
  EXPECT_EQ(BandFor(stretches), std::sqrt(1.0 * 4.0) / 8.0);
  // a long stretch of 1.5, less than twice the noise: a load resting just off zero
  add(-1.5, 16);
  EXPECT_EQ(BandFor(stretches), std::sqrt(1.5 * 4.0) / 8.0);

  // clean records that the default scan, passing over five samples after
  // each change, would misread: no noise above zero, so a band of half the
  // lowest half-cycle
  stretches.clear();
  for (const double load : {4.0, 0.0, -2.0, 0.0, 4.0}) add(load, load == 0.0 ? 1 : 8);
  EXPECT_EQ(BandFor(stretches), 0.25);  // touching zero: the crossing just after each zero
  stretches.clear();
  for (const double load : {4.0, -2.0, 4.0}) add(load, load < 0.0 ? 5 : 8);
  EXPECT_EQ(BandFor(stretches), 0.25);  // a half-cycle of five samples
}

TEST(ChooseNoiseBand, NoBandWithoutUsableLoadOrNeedOfOne) {
  const struct {
    const char* what;
    std::vector<double> load;
  } cases[] = {
      {"no samples", {}},
      {"an all-zero load", {0, 0, 0, 0, 0, 0}},
      {"no crossing", {1, 2, 3, 2, 1}},
      // though the first stretch is a wiggle beside the second
      {"one crossing", {0.5, -1, -2, -3, -3, -3, -3, -3, -3, -3}},
      {"a clean sine, its crossings far apart", Record{.levels = {{100, 12}}}.Load(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BandFor(c.load), 0.0);
  }
}

TEST(ChooseNoiseBand, TheBandIsAFractionOfTheLargestLoadWhateverItsScaleOrSign) {
  const std::vector<double> load =
      Record{.levels = {{4, 1}, {100, 21}}, .noise = 0.2, .idle = 500}.Load(false);
  const double band = BandFor(load);
  std::vector<double> scaled = load;
  for (double& value : scaled) value *= 8.0;
  EXPECT_EQ(BandFor(scaled), band);
  std::vector<double> negated = load;
  for (double& value : negated) value = -value;
  EXPECT_EQ(BandFor(negated), band);
}

TEST(ChooseNoiseBand, WhereTheNoiseIsAsHighAsAHalfCycleTheBandClearsTheNoise) {
  // a ringing of 10 % and a first half-cycle of 4 %: no band keeps the
  // half-cycle and drops the ringing, so the half-cycle is lost rather than
  // the ringing counted
  const std::vector<double> load = Record{.levels = {{4, 1}, {100, 41}}, .ringing = 10}.Load(false);
  const double band = BandFor(load);
  EXPECT_GT(band, 0.1);
  EXPECT_EQ(CyclesIn(StartsFound(load, band)), 19u);
}

}  // namespace
}  // namespace hystrel

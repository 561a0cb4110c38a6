// The auto noise band: records generated here imitate the kinds of noisy
// test record, and each must give its true count of complete cycles, with
// the load alone and with a displacement that follows it; the real records
// of other laboratories, where they are at hand, must give a count that the
// person who counted them accepts.

#include "analysis/AutoNoiseBand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "analysis/CycleDetection.h"
#include "analysis/SampleTableReader.h"
#include "files/RuntimeError.h"
#include "support/SeriesWithLoad.h"

namespace hystrel {
namespace {

struct Level {
  double height;       // the peak load of these half-cycles
  std::size_t halves;  // how many
  int length = 0;      // samples in each, or 0 for the record's
};

// A series with this load and displacement, from sample 1.
SampleSeries SeriesOf(const std::vector<double>& load, const std::vector<double>& disp) {
  SampleSeries series = testing::SeriesWithLoad(load);
  for (std::size_t i = 0; i < disp.size(); ++i) series.Disp[i + 1] = disp[i];
  return series;
}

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

  // The load, or without its noise and ringing when clean; and the
  // displacement of a specimen that resists it: a plain sine of the same
  // half-cycles, trailing the load by a fifth of a half-cycle, still while
  // the load idles, read with uniform noise of up to this fraction of its
  // largest value either way.
  std::vector<double> Load(bool clean) const { return Sampled(clean, nullptr); }
  std::vector<double> Disp(double noise = 0.0) const {
    std::vector<double> disp;
    Sampled(true, &disp);
    const std::size_t lag = static_cast<std::size_t>(length) / 5;
    disp.insert(disp.begin() + idle, lag, 0.0);
    disp.resize(disp.size() - lag);
    std::mt19937 random(54321);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double largest = std::max_element(levels.begin(), levels.end(), [](auto& a, auto& b) {
                             return a.height < b.height;
                           })->height;
    for (double& value : disp) value += noise * largest * unit(random);
    return disp;
  }

 private:
  std::vector<double> Sampled(bool clean, std::vector<double>* disp) const {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto read = [&](double value) {
      if (!clean) value += noise * unit(random);
      return counts ? std::round(value) : value;
    };
    std::vector<double> load;
    for (int i = 0; i < idle; ++i) load.push_back(read(0.0));
    if (disp) disp->assign(load.size(), 0.0);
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
        if (disp) disp->push_back(side * halves[h].height * sine);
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

ChosenNoiseBand ChosenFor(const std::vector<double>& load, const std::vector<double>& disp = {}) {
  const SampleSeries series = SeriesOf(load, disp);
  return ChooseNoiseBand(series.Load, series.Disp, series.SampleCount);
}

double BandFor(const std::vector<double>& load, const std::vector<double>& disp = {}) {
  return ChosenFor(load, disp).Band;
}

// Each record's band finds the clean record's cycles, every start near the
// clean record's, not half a cycle away.
void ExpectTheCleanCycles(const std::vector<double>& clean, const std::vector<double>& load,
                          const std::vector<double>& disp, double startsWithin) {
  const Starts truth = StartsFound(clean, 0.001);
  const double band = BandFor(load, disp);
  EXPECT_GT(band, 0.0);
  const Starts starts = StartsFound(load, band);
  EXPECT_EQ(CyclesIn(starts), CyclesIn(truth)) << "band " << band;
  if (starts.size() == truth.size()) {
    for (std::size_t k = 1; k < starts.size(); ++k) {
      EXPECT_NEAR(static_cast<double>(starts[k]), static_cast<double>(truth[k]), startsWithin)
          << "start " << k;
    }
  }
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
    const std::vector<double> clean = c.record.Load(true);
    ASSERT_EQ(CyclesIn(StartsFound(clean, 0.001)), c.cycles);
    const std::vector<double> load = c.record.Load(false);
    {
      SCOPED_TRACE("the load alone");
      ExpectTheCleanCycles(clean, load, {}, c.record.length / 10.0);
    }
    {
      SCOPED_TRACE("with the displacement");
      ExpectTheCleanCycles(clean, load, c.record.Disp(), c.record.length / 10.0);
    }
    {
      // its own noise reverses it at every turn: those reversals find only
      // wiggles, which must not be taken for half-cycles
      SCOPED_TRACE("with the displacement read with 2 % noise");
      ExpectTheCleanCycles(clean, load, c.record.Disp(0.02), c.record.length / 10.0);
    }
    EXPECT_EQ(CyclesIn(StartsFound(load, 0.05)) == c.cycles, c.fixedBandRight);
  }
}

// A test run past failure at a constant amplitude, the load read in whole
// counts of an A/D converter dithering by one: ten cycles of a resisting
// specimen (400 counts), then thirty of one that has failed and carries load
// only at the ends of each stroke, the peaks decaying from 200 to 12 counts.
// Each such peak is short beside the cycles before failure, as a wiggle is.
struct PastFailure {
  std::vector<double> load, clean, disp;
  PastFailure() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    constexpr int kPeriod = 200;
    constexpr double kSlack = 0.99;  // the stroke the failed specimen does not resist
    const auto add = [&](double peak, bool failed, int samples) {
      for (int i = 0; i < samples; ++i) {
        const double phase = 2 * M_PI * (i + 0.5) / kPeriod;
        const double x = std::sin(phase);
        const double value =
            failed ? std::copysign(peak * std::max(0.0, (std::fabs(x) - kSlack) / (1 - kSlack)), x)
                   : peak * std::sin(phase + 0.5);
        clean.push_back(std::round(value));
        load.push_back(std::round(value + unit(random)));
        disp.push_back(x);
      }
    };
    for (int c = 0; c < 10; ++c) add(400, false, kPeriod);
    for (int c = 0; c < 30; ++c) add(std::max(12.0, 200 * std::pow(0.85, c)), true, kPeriod);
    add(12, true, kPeriod / 4);  // on to the next stroke's end
  }
};

// A digitised trace of a step test, one loop a level, from a first point a
// little off zero to a last point at the origin: a person digitising it puts
// two points on the smallest loop and thirty on the largest, so the first
// loops' half-cycles are one or two samples long beside twelve or more of
// the next ones up.
struct DigitisedSteps {
  std::vector<double> load{-0.5}, disp{0.0};
  DigitisedSteps() {
    const struct {
      double amplitude;
      int points;
    } loops[] = {{0.015, 2}, {0.1, 4}, {0.2, 18}, {0.35, 24}, {0.5, 28}, {0.75, 30}, {1.0, 32}};
    double force = 0.0;  // an elastic, perfectly plastic specimen
    for (const auto& loop : loops) {
      for (int i = 1; i <= loop.points; ++i) {
        const double x = loop.amplitude * std::sin(2 * M_PI * (i - 0.5) / loop.points);
        force = std::clamp(force + 400 * (x - disp.back()), -100.0, 100.0);
        load.push_back(force);
        disp.push_back(x);
      }
    }
    load.push_back(0.0);  // the last point digitised at the origin
    disp.push_back(0.0);
  }
};

TEST(ChooseNoiseBand, RealSwingsThatLookLikeNoiseBesideLargerOnesAreKeptByTheDisplacement) {
  const PastFailure failed;
  {
    SCOPED_TRACE("a test run past failure");
    ExpectTheCleanCycles(failed.clean, failed.load, failed.disp, 10);
    const ChosenNoiseBand chosen = ChosenFor(failed.load, failed.disp);
    EXPECT_GT(chosen.BandLoad, 1.0);  // above the dither
    EXPECT_LT(chosen.BandLoad, 6.0);  // well below the smallest peak
  }
  const DigitisedSteps steps;
  {
    SCOPED_TRACE("a digitised step test");
    std::vector<double> clean = steps.load;
    clean.front() = 0.0;
    ExpectTheCleanCycles(clean, steps.load, steps.disp, 0);
  }
}

// A long idle lead-in, the load wandering slowly up to 10 counts either way
// with a count of noise while the displacement stands within a count of its
// own, then cycles sampled so coarsely that their half-cycles are two to six
// samples long, three a level, from 20 counts up to 1000. The wandering's
// stretches are far longer than the first half-cycles and half as high, so
// the load alone takes them for half-cycles.
struct IdleThenFast {
  std::vector<double> load, clean, disp;
  IdleThenFast() {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 3000; ++i) {
      load.push_back(std::round(10 * std::sin(2 * M_PI * i / 700) + unit(random)));
      clean.push_back(0.0);
      disp.push_back(0.0001 * std::round(unit(random)));
    }
    const struct {
      double amplitude;
      int samples;  // a cycle
    } levels[] = {{0.02, 4}, {0.026, 4}, {0.032, 4}, {0.044, 6}, {0.1, 6},  {0.15, 6},
                  {0.2, 8},  {0.3, 8},   {0.4, 10},  {0.6, 10},  {0.8, 12}, {1.0, 12}};
    for (const auto& level : levels) {
      for (int i = 0; i < 3 * level.samples; ++i) {
        const double x = level.amplitude * std::sin(2 * M_PI * (i + 0.5) / level.samples);
        clean.push_back(1000 * x);
        load.push_back(1000 * x + unit(random));
        disp.push_back(x);
      }
    }
  }
};

TEST(ChooseNoiseBand, TheLoadAtRestIsNoiseHoweverLongItLasts) {
  const IdleThenFast idle;
  {
    SCOPED_TRACE("an idle lead-in");
    ExpectTheCleanCycles(idle.clean, idle.load, idle.disp, 0);
  }
  // a pause after the first two steps of a step test, the specimen resting
  // while the load wanders across zero by 1.2, more than half the lowest
  // step: the wandering is as long as the half-cycles, and the displacement
  // alone shows it for noise
  const Record steps{.levels = {{2, 6}, {4, 6}, {10, 6}, {20, 6}, {50, 6}, {100, 8}}, .noise = 0.2};
  std::vector<double> clean = steps.Load(true);
  std::vector<double> load = steps.Load(false);
  std::vector<double> disp = steps.Disp();
  const auto pauseAt = static_cast<std::ptrdiff_t>(12 * steps.length);
  std::vector<double> wandering(4000);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (std::size_t i = 0; i < wandering.size(); ++i) {
    wandering[i] = 1.2 * std::sin(2 * M_PI * static_cast<double>(i) / 1500) + 0.2 * unit(random);
  }
  clean.insert(clean.begin() + pauseAt, wandering.size(), 0.0);
  load.insert(load.begin() + pauseAt, wandering.begin(), wandering.end());
  disp.insert(disp.begin() + pauseAt, wandering.size(), disp[static_cast<std::size_t>(pauseAt)]);
  {
    SCOPED_TRACE("a pause between steps");
    ExpectTheCleanCycles(clean, load, disp, steps.length / 10.0);
  }
}

TEST(ChooseNoiseBand, ADisplacementThatDoesNotFollowTheLoadLeavesTheLoadToDecide) {
  const Record record{.levels = {{4, 1}, {100, 41}}, .noise = 0.2};
  const std::vector<double> load = record.Load(false);
  const std::size_t cycles = CyclesIn(StartsFound(record.Load(true), 0.001));
  // a column that is not the specimen's displacement: one that climbs
  // through the test and turns once, one reading throughout, or a channel
  // with nothing on it but its noise, which reverses at nearly every sample
  std::vector<double> climbing(load.size());
  const std::size_t turn = climbing.size() * 3 / 4;
  for (std::size_t i = 0; i < climbing.size(); ++i) {
    climbing[i] = 0.01 * static_cast<double>(i < turn ? i : 2 * turn - i);
  }
  const std::vector<double> constant(load.size(), 2.5);
  std::vector<double> noise(load.size());
  std::mt19937 random(99);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (double& value : noise) value = unit(random);
  EXPECT_EQ(BandFor(load, climbing), BandFor(load));
  EXPECT_EQ(BandFor(load, constant), BandFor(load));
  EXPECT_EQ(CyclesIn(StartsFound(load, BandFor(load, noise))), cycles);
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
  // with a displacement that turns in the middle of each half-cycle, the
  // noise is only what would add a change: between 4 and -4 the load swings
  // to -0.5 and back to 1, between -4 and 8 to 0.5 and back to -1, so a band
  // above 0.5 adds none
  std::vector<double> disp;
  for (const double load : stretches) {
    const double side = load > 0.0 ? 1.0 : -1.0;
    const std::size_t t = disp.size() % 18;  // 16 samples a half-cycle, 2 of wiggles
    disp.push_back(std::fabs(load) >= 4.0 ? side * std::sin(M_PI * (t + 0.5) / 16) : 0.0);
  }
  EXPECT_EQ(BandFor(stretches, disp), std::sqrt(0.5 * 4.0) / 8.0);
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

TEST(ChooseNoiseBand, SaysWhatTheBandSetAsideAndWhetherItIsUnsure) {
  // half-cycles of 4, 4 and 8 with wiggles of 0.5 and 1 between them, as
  // above: seven stretches, six zero crossings, of which the band (2 of 8)
  // counts the two between the half-cycles
  std::vector<double> load;
  for (const double value : {4.0, -0.5, 1.0, -4.0, 0.5, -1.0, 8.0}) {
    load.insert(load.end(), std::fabs(value) >= 4.0 ? 16 : 1, value);
  }
  ChosenNoiseBand chosen = ChosenFor(load);
  EXPECT_EQ(chosen.BandLoad, chosen.Band * 8.0);
  EXPECT_EQ(chosen.BandLoad, 2.0);
  EXPECT_EQ(chosen.SignChanges, 6u);
  EXPECT_EQ(chosen.SetAside, 4u);
  EXPECT_FALSE(chosen.Unsure);  // 4 is four times the noise

  // steps from 2 % up: with noise of 0.2 % the lowest step is ten times the
  // noise; with 1 % the wiggles at its crossings reach half its height
  for (const double noise : {0.2, 1.0}) {
    SCOPED_TRACE(noise);
    const Record steps{.levels = {{2, 6}, {4, 6}, {10, 6}, {20, 6}, {50, 6}, {100, 8}},
                       .noise = noise};
    chosen = ChosenFor(steps.Load(false), steps.Disp());
    EXPECT_EQ(chosen.Unsure, noise > 0.5);
    EXPECT_EQ(CyclesIn(StartsFound(steps.Load(false), chosen.Band)), 18u);
  }

  // a first half-cycle of 4 % after a rest where the load wandered by 5 %:
  // the displacement shows the half-cycle is real, but the band must clear
  // the wandering, so it is set aside, and the band is unsure though the
  // other half-cycles are far above the noise
  const Record first{.levels = {{4, 1}, {100, 41}}, .noise = 0.2, .idle = 3000};
  load = first.Load(false);
  for (int i = 0; i < first.idle; ++i) load[static_cast<std::size_t>(i)] += 5 * std::sin(i / 150.0);
  chosen = ChosenFor(load, first.Disp());
  EXPECT_TRUE(chosen.Unsure);
  EXPECT_GT(chosen.BandLoad, 5.0);
  EXPECT_EQ(CyclesIn(StartsFound(load, chosen.Band)), 19u);

  // a record that needs no band sets nothing aside
  chosen = ChosenFor(Record{.levels = {{100, 12}}}.Load(true));
  EXPECT_EQ(chosen.Band, 0.0);
  EXPECT_EQ(chosen.SetAside, 0u);
  EXPECT_FALSE(chosen.Unsure);
}

TEST(ChooseNoiseBand, NoBandWithoutUsableLoadOrNeedOfOne) {
  const Record sine{.levels = {{100, 12}}};
  const struct {
    const char* what;
    std::vector<double> load;
    std::vector<double> disp;
  } cases[] = {
      {"no samples", {}, {}},
      {"an all-zero load", {0, 0, 0, 0, 0, 0}, {0, 1, 2, 1, 0, 1}},
      {"no crossing", {1, 2, 3, 2, 1}, {}},
      // though the first stretch is a wiggle beside the second
      {"one crossing", {0.5, -1, -2, -3, -3, -3, -3, -3, -3, -3}, {}},
      {"a clean sine, its crossings far apart", sine.Load(true), {}},
      {"the same with its displacement", sine.Load(true), sine.Disp()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BandFor(c.load, c.disp), 0.0);
  }
}

TEST(ChooseNoiseBand, TheBandIsAFractionOfTheLargestLoadWhateverItsScaleOrSign) {
  const Record record{.levels = {{4, 1}, {100, 21}}, .noise = 0.2, .idle = 500};
  const std::vector<double> load = record.Load(false);
  const std::vector<double> disp = record.Disp();
  const auto times = [](std::vector<double> values, double factor) {
    for (double& value : values) value *= factor;
    return values;
  };
  for (const bool withDisp : {false, true}) {
    SCOPED_TRACE(withDisp ? "with the displacement" : "the load alone");
    const std::vector<double> plain = withDisp ? disp : std::vector<double>{};
    const double band = BandFor(load, plain);
    EXPECT_GT(band, 0.0);
    EXPECT_EQ(BandFor(times(load, 8.0), plain), band);
    EXPECT_EQ(BandFor(times(load, -1.0), times(plain, -1.0)), band);
    // a displacement measured the other way round, or in other units
    EXPECT_EQ(BandFor(load, times(plain, -0.001)), band);
  }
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

// The real records of other laboratories, with the counts a person accepts
// (truth.json beside them). They are not kept here; where the folder is
// absent the test says so and is skipped.
#ifdef HYSTREL_REAL_RECORDS
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The "accept" range of a record in truth.json: [lowest, highest].
std::pair<std::size_t, std::size_t> AcceptedCounts(const std::string& truth,
                                                   const std::string& name) {
  const std::size_t record = truth.find("\"" + name + "\"");
  const std::size_t accept = truth.find("\"accept\"", record);
  if (record == std::string::npos || accept == std::string::npos) return {1, 0};
  std::size_t lowest = 0;
  std::size_t highest = 0;
  std::sscanf(truth.c_str() + truth.find('[', accept), "[ %zu , %zu", &lowest, &highest);
  return {lowest, highest};
}

TEST(ChooseNoiseBand, RealRecordsGetACountThatTheirCounterAccepts) {
  const std::filesystem::path folder = HYSTREL_REAL_RECORDS;
  if (!std::filesystem::exists(folder / "truth.json")) {
    GTEST_SKIP() << "the real records are not at " << folder;
  }
  const std::string truth = FileText(folder / "truth.json");
  const char* const names[] = {
      "hys-ts1-wall-shear",        "hys-spc1-clt-connection", "hys-trial2",
      "hys-chan-albermani-damper", "hys-damper1-hys1",        "hys-ufp-xytestdata",
      "arts1_brfd_0p5Hz_35lb",     "arts1_brfd_1Hz_20lb",     "arts1_brfd_1Hz_80lb",
      "cfs_peterman2014_c33o6_1",  "cfs_tao2016_9733-12-C1",
  };
  AnalysisSettings settings;
  settings.SkipLines = 1;
  settings.TimeColumn = 1;
  settings.LoadColumn = 2;
  settings.DispColumn = 3;
  std::printf("%-28s %6s  %-9s %-10s %s\n", "record", "found", "accepted", "band", "unsure");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const auto [lowest, highest] = AcceptedCounts(truth, name);
    ASSERT_LE(lowest, highest) << "no accepted counts in truth.json";
    SeriesExtremes extremes;
    const SampleSeries series = ReadSampleTable(
        FileText(folder / "data" / (std::string(name) + ".csv")), settings, {}, extremes, {});
    const ChosenNoiseBand chosen = ChooseNoiseBand(series.Load, series.Disp, series.SampleCount);
    std::optional<std::size_t> found;
    try {
      found = DetectCycles(series, chosen.Band).CycleCount;
    } catch (const AnalysisFailure& failure) {
      ADD_FAILURE() << failure.what();
    }
    std::printf("%-28s %6s  %zu-%-7zu %-10.4g %s\n", name,
                found ? std::to_string(*found).c_str() : "error", lowest, highest, chosen.Band,
                chosen.Unsure ? "yes" : "no");
    if (found) {
      EXPECT_GE(*found, lowest);
      EXPECT_LE(*found, highest);
    }
  }
}
#endif

}  // namespace
}  // namespace hystrel

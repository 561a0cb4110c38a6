/*
 * Tests the averaging of load cycles into one cycle, its centring and extremes, and the indices
 * computed from it: equivalent stiffness, enclosed energy and equivalent damping. Every series
 * keeps slot 0 unused, so samples are counted from 1. Cycles builds several cycles behind a
 * lead-in sample, and Closed builds a single cycle that ends by repeating its first sample. The
 * index tests call CentreCycle before FindCycleExtremes and EnclosedEnergy, which is the order the
 * expected values rely on.
 */
#include "analysis/AverageCycle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "common/NumberText.h"
#include "common/NumericValue.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

// One row of the three columns that the helpers push into a SampleSeries.
struct Sample {
  double time, load, disp;
};

// Sample 1 is a lead-in; cycles of `cycle.size()` samples follow from
// sample 2, each given by `cycleAt(c)`; one more sample closes the last start.
template <typename CycleAt>
std::pair<SampleSeries, CycleData> Cycles(std::size_t step, std::size_t count, CycleAt cycleAt) {
  SampleSeries series;
  // Slot 0 is unused, and slot 1 is the lead-in at time -1, which lies before every start.
  series.Time = {0.0, -1.0};
  series.Load = {0.0, 0.0};
  series.Disp = {0.0, 0.0};
  CycleData cycles;
  // CycleStarts also keeps a placeholder at 0, so CycleStarts[1] is the first start.
  cycles.CycleStarts = {0};
  // The last pass adds only one sample, the start that closes the last cycle. With step 4 and
  // count 3 the starts are 2, 6, 10 and 14, and Time ends with 15 entries.
  for (std::size_t c = 1; c <= count + 1; ++c) {
    cycles.CycleStarts.push_back(series.Time.size());
    for (std::size_t s = 1; s <= (c <= count ? step : 1); ++s) {
      const Sample sample = cycleAt(c, s);
      series.Time.push_back(sample.time);
      series.Load.push_back(sample.load);
      series.Disp.push_back(sample.disp);
    }
  }
  // Slot 0 is not a sample, so 15 entries give a SampleCount of 14.
  series.SampleCount = series.Time.size() - 1;
  cycles.StartCount = count + 1;
  cycles.CycleCount = count;
  cycles.CycleStep = static_cast<double>(step);
  // StartTime is the time of the first start, not of the lead-in.
  cycles.StartTime = series.Time[cycles.CycleStarts[1]];
  return {series, cycles};
}

// A clockwise square of side 2 around the origin, one corner a sample.
const Sample kSquare[] = {{0, 1, -1}, {1, 1, 1}, {2, -1, 1}, {3, -1, -1}};

// Builds one cycle of n steps plus the copy of its first sample, so that SampleCount is n + 1.
// kSquare gives samples 1 to 5.
SampleSeries Closed(std::vector<Sample> cycle) {
  SampleSeries series;
  series.Time.push_back(0);
  series.Load.push_back(0);
  series.Disp.push_back(0);
  // The copied front closes the loop, so the last edge of the polygon returns to the first corner.
  cycle.push_back(cycle.front());
  for (const Sample& s : cycle) {
    series.Time.push_back(s.time);
    series.Load.push_back(s.load);
    series.Disp.push_back(s.disp);
  }
  series.SampleCount = cycle.size();
  return series;
}

// Wraps the out-parameter form so that the tests can keep the result as a const value.
SeriesExtremes ExtremesOf(const SampleSeries& series, std::size_t step) {
  SeriesExtremes x;
  FindCycleExtremes(series, step, x);
  return x;
}

// Cycle c is shifted by 10c in time only, so every step averages equal values.
TEST(AverageCycles, ThreeIdenticalCyclesAverageToThatCycle) {
  auto [series, cycles] = Cycles(4, 3, [](std::size_t c, std::size_t s) {
    const Sample corner = kSquare[(s - 1) % 4];
    return Sample{10.0 * static_cast<double>(c) + corner.time, corner.load, corner.disp};
  });
  SampleSeries average;
  const float vmax = AverageCycles(series, cycles, 1.0f, 1, average);
  // The expected 6 entries are slot 0, the 4 steps and the closing sample.
  ASSERT_EQ(average.Load.size(), 6u);
  for (std::size_t s = 1; s <= 4; ++s) {
    EXPECT_EQ(average.Load[s], kSquare[s - 1].load);
    EXPECT_EQ(average.Disp[s], kSquare[s - 1].disp);
    EXPECT_EQ(average.Time[s], kSquare[s - 1].time);  // measured from the first start
  }
  // From time 0 to 1 the displacement moves from -1 to 1, a change of 2 in one time unit.
  EXPECT_EQ(vmax, 2.0f);  // the side of 2 in one time unit
  // the closing sample repeats sample 1, one time coefficient after the last step
  EXPECT_EQ(average.Load[5], average.Load[1]);
  EXPECT_EQ(average.Disp[5], average.Disp[1]);
  EXPECT_EQ(average.Time[5], 4.0);
}

// Here k = 10c + s, so cycle 1 holds 11..13 and cycle 2 holds 21..23.
TEST(AverageCycles, AveragesStepByStepOverTheCycles) {
  auto [series, cycles] = Cycles(3, 2, [](std::size_t c, std::size_t s) {
    const double k = static_cast<double>(c * 10 + s);
    return Sample{k, k, -2 * k};
  });
  SampleSeries average;
  AverageCycles(series, cycles, 0.5f, 1, average);
  EXPECT_EQ(average.Load[1], 16.0);  // (11 + 21) / 2
  // Step 3 has displacements -26 and -46, and their mean is -36.
  EXPECT_EQ(average.Disp[3], -36.0);
  // This matches the first cycle's time 13 less its start 11, and Time[4] then adds the
  // coefficient 0.5.
  EXPECT_EQ(average.Time[3], 2.0);
  EXPECT_EQ(average.Time[4], 2.5);
}

TEST(AverageCycles, ThreadsShareTheStepsAndGiveTheSameBits) {
  // values of very different sizes, so that adding them in another order
  // would change the sums' last bits
  std::mt19937_64 bits;
  // Mantissas near ±500000 are scaled by 2^0 up to 2^39, so rounding depends on the order in which
  // values are added.
  const auto random = [&bits] {
    const std::uint64_t word = bits();
    return std::ldexp(static_cast<double>(word % 1000003) - 500000.0,
                      static_cast<int>((word >> 32) % 40));
  };
  const auto cyclesOf = [&] {
    // Reseeding makes every call return exactly the same series.
    bits.seed(7);
    return Cycles(1000, 9, [&](std::size_t c, std::size_t s) {
      return Sample{static_cast<double>(c * 1000 + s), random(), random()};
    });
  };
  // written over the series' own start, on one thread and on several
  auto [one, cycles] = cyclesOf();
  // The source is also the output here, so the average overwrites the cycles while it reads them.
  const float vmaxOne = AverageCycles(one, cycles, 1.0f, 1, one);
  for (const unsigned threads : {2u, 3u, 8u}) {
    auto [many, sameCycles] = cyclesOf();
    EXPECT_EQ(AverageCycles(many, sameCycles, 1.0f, threads, many), vmaxOne);
    for (std::size_t s = 1; s <= 1001; ++s) {
      // memcmp compares bit patterns, so even a difference in the last bit or in the sign of a
      // zero fails.
      ASSERT_EQ(std::memcmp(&many.Load[s], &one.Load[s], sizeof(double)), 0) << threads << " " << s;
      ASSERT_EQ(std::memcmp(&many.Disp[s], &one.Disp[s], sizeof(double)), 0) << threads << " " << s;
    }
  }
  // into a series of its own: the same bits, and the series left as it was
  auto [source, sourceCycles] = cyclesOf();
  // This copy is taken so that the series can be checked later for changes.
  const SampleSeries asRead = source;
  SampleSeries average;
  EXPECT_EQ(AverageCycles(source, sourceCycles, 1.0f, 8, average), vmaxOne);
  // 1000 steps, slot 0 and the closing sample make 1002.
  ASSERT_EQ(average.Load.size(), 1002u);
  for (std::size_t s = 1; s <= 1001; ++s) {
    ASSERT_EQ(std::memcmp(&average.Time[s], &one.Time[s], sizeof(double)), 0) << s;
    ASSERT_EQ(std::memcmp(&average.Load[s], &one.Load[s], sizeof(double)), 0) << s;
    ASSERT_EQ(std::memcmp(&average.Disp[s], &one.Disp[s], sizeof(double)), 0) << s;
  }
  EXPECT_TRUE(source.Time == asRead.Time && source.Load == asRead.Load &&
              source.Disp == asRead.Disp);
}

TEST(AverageCycles, EqualTimesInTheFirstCycleAreReported) {
  // Steps 2 and 3 of every cycle both have time 1, which must fail with a message rather than
  // divide by zero.
  auto [series, cycles] = Cycles(4, 2, [](std::size_t, std::size_t s) {
    return Sample{s == 3 ? 1.0 : static_cast<double>(s - 1), 1, static_cast<double>(s)};
  });
  try {
    SampleSeries average;
    AverageCycles(series, cycles, 1.0f, 1, average);
    // Reached only if nothing was thrown.
    FAIL() << "no failure";
  } catch (const AnalysisFailure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Samples 3 and 4 of the first cycle have the same time (1), so the displacement "
              "rate cannot be computed. Check the time column and the time coefficient.");
  }
}

TEST(CalculateIndices, ARectangularLoop) {
  SampleSeries series = Closed({std::begin(kSquare), std::end(kSquare)});
  CentreCycle(series, 4);
  const SeriesExtremes x = ExtremesOf(series, 4);
  // The load range of 2 divided by the displacement range of 2 gives 1.
  EXPECT_EQ(EquivalentStiffness(x), 1.0f);
  const double w = EnclosedEnergy(series, 4);
  EXPECT_EQ(w, 4.0);  // the area of the square, positive when clockwise
  // The expected value, like the circle test's, uses the constant 3.14159 and not M_PI.
  EXPECT_EQ(EquivalentDamping(w, x), static_cast<float>(4.0 / (2 * 3.14159)));
}

TEST(CalculateIndices, CentringUsesTheMeanOfTheStepsWithoutTheClosingSample) {
  // The step means are load 10 and displacement 6. With the closing sample included the
  // displacement mean would be 5.8, and Disp[2] would become 3.2.
  SampleSeries series = Closed({{0, 10, 5}, {1, 12, 9}, {2, 8, 7}, {3, 10, 3}});
  CentreCycle(series, 4);
  EXPECT_EQ(series.Load[2], 2.0);
  EXPECT_EQ(series.Disp[2], 3.0);
  EXPECT_EQ(series.Disp[5], series.Disp[1]);  // the closing sample is centred too
  const SeriesExtremes x = ExtremesOf(series, 4);
  // After centring the loads are 0, 2, -2, 0 and the displacements are -1, 3, 1, -3.
  EXPECT_EQ(x.LoadMax, 2.0f);
  EXPECT_EQ(x.LoadMin, -2.0f);
  EXPECT_EQ(x.DispMax, 3.0f);
  EXPECT_EQ(x.DispMin, -3.0f);
}

TEST(CalculateIndices, ALinearElasticCycleHasNoDamping) {
  std::vector<Sample> cycle;
  // The path goes out and back along the same line, so the loop encloses no area.
  const double path[] = {0, 1, 2, 1, 0, -1, -2, -1};
  for (double d : path) cycle.push_back({0, 3 * d, d});
  SampleSeries series = Closed(cycle);
  CentreCycle(series, 8);
  const SeriesExtremes x = ExtremesOf(series, 8);
  // A load range of 12 over a displacement range of 4 gives 3.
  EXPECT_EQ(EquivalentStiffness(x), 3.0f);
  EXPECT_EQ(EnclosedEnergy(series, 8), 0.0);
  EXPECT_EQ(EquivalentDamping(0.0, x), 0.0f);
}

TEST(CalculateIndices, ACircleClockwiseAndAnticlockwise) {
  for (const double direction : {-1.0, 1.0}) {
    std::vector<Sample> cycle;
    for (int k = 0; k < 2000; ++k) {
      // With direction 1 the points run anticlockwise in the displacement–load plane, and with -1
      // they run clockwise, which flips the sign of the area.
      const double angle = direction * 2 * M_PI * k / 2000;
      cycle.push_back({0, std::sin(angle), std::cos(angle)});
    }
    SampleSeries series = Closed(cycle);
    CentreCycle(series, 2000);
    const SeriesExtremes x = ExtremesOf(series, 2000);
    const double w = EnclosedEnergy(series, 2000);
    EXPECT_NEAR(EquivalentStiffness(x), 1.0, 1e-6);
    // The 2000-gon falls short of π by about 5.2e-6, so the tolerance is 1e-5.
    EXPECT_NEAR(w, -direction * M_PI, 1e-5);
    EXPECT_NEAR(EquivalentDamping(w, x), -direction * 0.5 * M_PI / 3.14159, 1e-5);
  }
}

TEST(CalculateIndices, ZeroDenominatorsAreReported) {
  SeriesExtremes flat;
  flat.LoadMax = 1;
  flat.LoadMin = -1;
  // A displacement range of zero makes both denominators zero.
  flat.DispMax = 0;
  flat.DispMin = 0;
  EXPECT_THROW(EquivalentStiffness(flat), AnalysisFailure);
  EXPECT_THROW(EquivalentDamping(1.0, flat), AnalysisFailure);
  // The call is repeated to read the message that EXPECT_THROW discards.
  try {
    EquivalentDamping(1.0, flat);
  } catch (const AnalysisFailure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "The elastic energy at the peaks of the average cycle is zero, so heq cannot be "
              "computed. Check the load and displacement columns and their coefficients.");
  }
}

// The extremes of a cycle are what taking its samples one after the other
// keeps: each replaced in single precision whenever a value reaches it, a
// failure for the first value met beyond single precision. Random cycles of
// every length up to 9 steps with zeros of both signs, ties, values beyond
// the starting extremes of +-999999, and values too large.
TEST(CalculateIndices, CycleExtremesAreWhatOneSampleAfterTheOtherKeeps) {
  std::mt19937 random(3);
  // Values 6 to 11 fall to the default case and give integers less 5.5, from -5.5 to 5.5.
  std::uniform_int_distribution<int> pick(0, 11);
  const auto value = [&]() -> double {
    switch (pick(random)) {
      case 0:
        return 0.0;
      case 1:
        return -0.0;
      case 2:
        return -3e6;
      case 3:
        return 2.5e6;
      case 4:
        // 1e39 is beyond the float range, so converting it must fail.
        return pick(random) == 0 ? 1e39 : 7.0;
      case 5:
        return pick(random) == 0 ? -1e39 : -7.0;
      default:
        return static_cast<double>(pick(random)) - 5.5;
    }
  };
  // The raw bits are printed so that 0.0 and -0.0 count as different.
  const auto text = [](const SeriesExtremes& x) {
    std::string all;
    for (const float v : {x.LoadMax, x.LoadMin, x.DispMax, x.DispMin})
      all += std::to_string(std::bit_cast<std::uint32_t>(v)) + " ";
    return all;
  };
  for (int trial = 0; trial < 20000; ++trial) {
    const std::size_t step = 1 + static_cast<std::size_t>(trial % 9);
    SampleSeries series;
    // Times are not examined, but there must be one for each sample, including the closing one.
    series.Time.assign(step + 2, 0.0);
    series.Load = {0.0};
    series.Disp = {0.0};
    for (std::size_t s = 1; s <= step + 1; ++s) {
      // On every third trial almost every load lies below -999999, so LoadMax must keep its
      // starting value.
      series.Load.push_back(trial % 3 == 0 ? -4e6 + value() : value());
      series.Disp.push_back(value());
    }
    // one sample after the other
    std::string expected;
    try {
      SeriesExtremes x;
      x.LoadMax = x.DispMax = -999999.0f;
      x.LoadMin = x.DispMin = 999999.0f;
      const auto single = [](double v, const char* what) {
        float f = 0.0f;
        if (!ToSingle(v, f)) throw std::runtime_error(what);
        return f;
      };
      // The closing sample at step + 1 is not part of the extremes.
      for (std::size_t s = 1; s <= step; ++s) {
        const double d = series.Disp[s], l = series.Load[s];
        // The displacement is checked before the load, and each maximum before its minimum, so the
        // order decides which column the first failure names. Using <= lets a tie, such as -0.0
        // after 0.0, replace the stored value.
        if (static_cast<double>(x.DispMax) <= d) x.DispMax = single(d, "displacement");
        if (static_cast<double>(x.LoadMax) <= l) x.LoadMax = single(l, "load");
        if (static_cast<double>(x.DispMin) >= d) x.DispMin = single(d, "displacement");
        if (static_cast<double>(x.LoadMin) >= l) x.LoadMin = single(l, "load");
      }
      expected = text(x);
    } catch (const std::runtime_error& failure) {
      expected = std::string("The ") + failure.what() +
                 " of the average cycle is too large to compute (overflow). Check the "
                 "coefficients and the columns.";
    }
    std::string found;
    try {
      SeriesExtremes x;
      FindCycleExtremes(series, step, x);
      found = text(x);
    } catch (const AnalysisFailure& failure) {
      found = failure.what();
    }
    // Both the kept bits and the failure message must match.
    ASSERT_EQ(found, expected) << trial;
  }
}

TEST(PeriodOf, TheSingleCoefficientIsWidenedBeforeTheProduct) {
  // 0.01f is not exactly 0.01, and the digits show its exact value widened and multiplied by 500.
  // In single precision the product would differ.
  EXPECT_EQ(DoubleText(PeriodOf(0.01f, 500)), "4.99999988824129");
  EXPECT_EQ(DoubleText(PeriodOf(1.0f, 200)), "200");
}

}  // namespace
}  // namespace hystrel

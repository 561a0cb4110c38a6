#include "analysis/CycleDetection.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "files/RuntimeError.h"
#include "support/SeriesWithLoad.h"
#include "support/Sine.h"

namespace hystrel {
namespace {

using Starts = std::vector<std::size_t>;

SampleSeries WithLoad(const std::vector<double>& loadFromSample1) {
  return testing::SeriesWithLoad(loadFromSample1);
}

TEST(FindCycleStarts, EverySecondSignChangeOfASine) {
  // 100 samples a period, starting just after a zero: changes near 51, 101,
  // 151, ...; the first, third, ... count
  const SampleSeries series = WithLoad(testing::Sine{.Period = 100, .Rise = 0.5}.Samples(500));
  const Starts starts = FindCycleStarts(series.Load, series.SampleCount);
  EXPECT_EQ(starts, (Starts{0, 51, 151, 251, 351, 451}));
  const CycleData cycles = DetectCycles(series);
  EXPECT_EQ(cycles.StartCount, 5u);
  EXPECT_EQ(cycles.CycleCount, 4u);
  EXPECT_EQ(cycles.CycleStep, 100.0);
  EXPECT_EQ(cycles.StartTime, 51.0);
}

TEST(FindCycleStarts, AZeroLoadCountsButTheNextFiveSamplesAreNotTested) {
  // changes at 2 (counted), then 8 after the pause (not counted), at 14 the
  // zero counts again, and the zeros at 15..19 are passed over
  const std::vector<double> load = {-1, 1,  1, 1, 1, 1, 1, -1, -1, -1, -1,
                                    -1, -1, 0, 0, 0, 0, 0, 0,  1,  1};
  EXPECT_EQ(FindCycleStarts(WithLoad(load).Load, load.size()), (Starts{0, 2, 14}));
}

TEST(FindSignChanges, SlicesOnThreadsFindWhatOneScanFinds) {
  // Slices of 2^18 samples are scanned apart and joined. Around each slice
  // edge lies a run of zeros, where every sample is a change and a slice's own
  // scan keeps its skips out of step with the whole scan's unless the two
  // meet; each of the six shifts of the runs puts the edge at another place
  // in the five skipped samples. Between the runs the sign flips at random.
  const std::size_t count = 3 * (std::size_t{1} << 18) + 1000;
  const std::size_t tested = count - 1;
  std::uint32_t state = 12345;
  const auto random = [&state] { return state = state * 1664525u + 1013904223u; };
  for (std::size_t shift = 0; shift < 6; ++shift) {
    std::vector<double> load(count);
    double sign = 1.0;
    for (std::size_t i = 0; i < count; ++i) {
      if (random() % 7 == 0) sign = -sign;
      load[i] = sign * (1 + random() % 100);
    }
    for (std::size_t edge = 1; edge < 4; ++edge) {
      const std::size_t at = 2 + edge * tested / 4 + shift;
      const std::size_t run = 20 + 7 * edge;  // ends at a different phase each time
      for (std::size_t i = at - run; i < at + run; ++i) load[i - 1] = 0.0;  // sample i
    }
    const SampleSeries series = WithLoad(load);
    const Starts one = FindSignChanges(series.Load, count, 1);
    ASSERT_GT(one.size(), count / 20);
    for (unsigned threads : {2u, 3u, 8u})
      EXPECT_EQ(FindSignChanges(series.Load, count, threads), one) << shift << " " << threads;
  }
}

TEST(CycleStepOf, MeanSpacingRoundedHalfUp) {
  const struct {
    Starts starts;
    double step;
  } cases[] = {
      {{0, 10, 110, 211, 310}, 100},  // raw 100
      {{0, 10, 115, 221}, 106},       // raw 105.5
      {{0, 1, 200}, 199},
      {{0, 0, 199}, 199},
      {{0, 10, 209, 209}, 100},  // raw 99.5
  };
  for (const auto& c : cases) EXPECT_EQ(CycleStepOf(c.starts), c.step);
  // 99.49 and 99.96 as spacings of many starts
  Starts many{0};
  for (int k = 0; k <= 100; ++k) many.push_back(static_cast<std::size_t>(k == 100 ? 9949 : k * 99));
  EXPECT_EQ(CycleStepOf(many), 99.0);
  many.back() = 9996;
  EXPECT_EQ(CycleStepOf(many), 100.0);
}

TEST(CycleTables, WindowsCountFromEachStartAndMayShareASample) {
  SampleSeries series = WithLoad(std::vector<double>(300, 1.0));
  CycleData cycles;
  cycles.CycleStarts = {0, 10, 115, 221};
  cycles.CycleStep = 106;
  const CycleTables tables(series, cycles);
  EXPECT_EQ(tables.T(1, 1), 10.0);
  EXPECT_EQ(tables.T(106, 1), 115.0);  // the second start is copied into both cycles
  EXPECT_EQ(tables.T(1, 2), 115.0);
  EXPECT_EQ(tables.T(106, 2), 220.0);
}

TEST(DetectCycles, FailsInPlainWordsWhenTheDataDoNotHoldACycle) {
  std::vector<double> oneChange(50, 1.0);
  for (std::size_t i = 25; i < 50; ++i) oneChange[i] = -1.0;
  const struct {
    const char* what;
    std::vector<double> load;
    const char* message;
  } cases[] = {
      {"constant load", std::vector<double>(50, 1.0),
       "Fewer than two cycle starts were found in the load column (0 found)"},
      {"one sign change", oneChange, "(1 found)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DetectCycles(WithLoad(c.load));
      ADD_FAILURE() << "no failure";
    } catch (const AnalysisFailure& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
    }
  }
  // starts at 2, 30 and 42: 20 samples a cycle, so the second window would
  // need samples 30 to 49 of a file of 45
  std::vector<double> load(45, 1.0);
  load[0] = -1;
  for (std::size_t i = 16; i <= 29; ++i) load[i - 1] = -1;
  for (std::size_t i = 36; i <= 41; ++i) load[i - 1] = -1;
  const SampleSeries series = WithLoad(load);
  ASSERT_EQ(FindCycleStarts(series.Load, series.SampleCount), (Starts{0, 2, 30, 42}));
  try {
    DetectCycles(series);
    ADD_FAILURE() << "no failure";
  } catch (const AnalysisFailure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "The last load cycle runs past the end of the data: with 20 samples per cycle it "
              "would end at sample 49, but the file holds 45 samples. Check the load column, or "
              "remove the incomplete cycle at the end of the file.");
  }
}

}  // namespace
}  // namespace hystrel

/*
 * Tests how a cycle criterion is judged against per-cycle values and how the verdicts of criteria
 * combine into a run's verdict. Criterion parses a TOML fragment through ReadCriteria and keeps
 * its first criterion. CyclesWith fakes the per-cycle values, so most tests need no recorded run.
 * Cases cover references, bounds with and without strict, cycles that cannot be judged with their
 * reason texts, and cycles tied to load levels. The level cases use a real step-up record analysed
 * end to end.
 */
#include "signoff/CriteriaCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

// A criterion as a criteria file would give it.
CycleCriterion Criterion(const std::string& lines) {
  // The header and a fixed name "c" are prefixed, so each case gives only the keys it tests.
  const CriteriaReading reading =
      ReadCriteria("[[criterion]]\nname = \"c\"\n" + lines, "test.toml");
  EXPECT_TRUE(reading.Criteria) << reading.Error;
  // On a parse failure the EXPECT records it, and a default criterion lets the test go on.
  return reading.Criteria ? reading.Criteria->Criteria.front() : CycleCriterion{};
}

// Cycles whose value of every quantity is the given one (nothing where none).
JudgedCycles CyclesWith(const std::vector<std::optional<double>>& values) {
  JudgedCycles cycles;
  cycles.Count = values.size();
  // The lambda holds its own copy of the values, and cycles count from 1, so cycle 1 reads
  // values[0]. The quantity is ignored, so every quantity name sees the same values.
  cycles.Value = [values](const LoopQuantity&, std::size_t cycle) { return values[cycle - 1]; };
  return cycles;
}

std::vector<Verdict> VerdictsOf(const CriterionJudgement& judgement) {
  std::vector<Verdict> verdicts;
  for (const CycleJudgement& cycle : judgement.Cycles) verdicts.push_back(cycle.Result);
  return verdicts;
}

constexpr Verdict P = Verdict::Pass, F = Verdict::Fail, N = Verdict::NotEvaluable;

TEST(JudgeCriterion, CyclesWhoseLoadIsScaledAgainstTheThird) {
  // a rectangular loop 2 wide and 4 s high: keff is 2 s, edc 8 s
  CycleReport report;
  SampleSeries work;
  // s scales the load: cycles 1 to 3 have s = 1, so against cycle 3, cycle 4 deviates by 0.0999
  // and passes a 0.10 limit, while cycle 5 deviates by 0.1001 and fails.
  for (const double s : {1.0, 1.0, 1.0, 1.0999, 1.1001}) {
    const std::vector<double> time{0, 1, 2, 3, 4}, disp{0, -1, 1, 1, -1},
        load{0, 2 * s, 2 * s, -2 * s, -2 * s};
    CycleRow row;
    row.Cycle = report.Cycles.size() + 1;
    row.Loop = ValuesOfLoop(time.data(), load.data(), disp.data(), 4, work);
    report.Cycles.push_back(row);
  }
  // keq is formed in single precision, the others in double
  for (const auto& [quantity, precision] :
       {std::pair{"keff", 1e-12}, {"edc", 1e-12}, {"keq", 1e-6}}) {
    SCOPED_TRACE(quantity);
    const CycleCriterion criterion = Criterion(std::string("quantity = \"") + quantity +
                                               "\"\nreference = \"cycle 3\"\nlimit = 0.10\n");
    const CriterionJudgement judged = JudgeCriterion(criterion, CyclesOf(report, nullptr));
    // One failing cycle is enough to fail the criterion as a whole.
    EXPECT_EQ(VerdictsOf(judged), (std::vector{P, P, P, P, F}));
    EXPECT_EQ(judged.Result, F);
    EXPECT_NEAR(*judged.Cycles[3].Deviation, 0.0999, precision);
    EXPECT_NEAR(*judged.Cycles[4].Deviation, 0.1001, precision);
  }
  // the texts are the digits the cycle table prints: keq in single precision
  const CriterionJudgement keq =
      JudgeCriterion(Criterion("quantity = \"keq\"\nreference = \"cycle 3\"\nlimit = 0.10\n"),
                     CyclesOf(report, nullptr));
  // Cycle 4's keq is 2 x 1.0999 = 2.1998; cycle 3's is 2, printed without trailing zeros.
  EXPECT_EQ(keq.Cycles[3].ValueText, "2.1998");
  EXPECT_EQ(keq.Cycles[3].ReferenceText, "2");
}

TEST(JudgeCriterion, AValueOnTheLimitPassesUnlessStrict) {
  // 4.5 is exactly 0.125 x 4 away from 4; 3 and 5 are exactly the bounds
  struct Case {
    const char* lines;
    Verdict plain, strict;
  };
  // Cycle 1 is 4.0 and only cycle 2, 4.5, is judged. The deviation (4.5 - 4) / 4 = 0.125 equals
  // the limit, and 4.5 equals the bound in the min and max cases. So plain judging passes and
  // strict fails, while 4.5 lies strictly between 3 and 5 and passes both ways.
  const Case cases[] = {
      {"reference = \"cycle 1\"\nlimit = 0.125\n", P, F},
      {"reference = \"design\"\ndesign = 4\nlimit = 0.125\n", P, F},
      {"min = 4.5\n", P, F},
      {"max = 4.5\n", P, F},
      {"min = 3\nmax = 5\n", P, P},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const JudgedCycles cycles = CyclesWith({4.0, 4.5});
    const std::string base = std::string("quantity = \"keff\"\ncycles = \"2\"\n") + c.lines;
    EXPECT_EQ(JudgeCriterion(Criterion(base), cycles).Result, c.plain);
    EXPECT_EQ(JudgeCriterion(Criterion(base + "strict = true\n"), cycles).Result, c.strict);
  }
}

TEST(JudgeCriterion, BoundsOnTheValueItself) {
  // The fourth cycle has no value, so it is not evaluable and leaves the others' verdicts alone.
  const JudgedCycles cycles = CyclesWith({0.10, 0.15, 0.20, std::nullopt});
  struct Case {
    const char* bounds;
    std::vector<Verdict> verdicts;
  };
  const Case cases[] = {
      {"min = 0.12\n", {F, P, P, N}},
      {"max = 0.15\n", {P, P, F, N}},
      {"max = 0.15\nstrict = true\n", {P, F, F, N}},
      {"min = 0.1\nmax = 0.2\n", {P, P, P, N}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bounds);
    const CriterionJudgement judged =
        JudgeCriterion(Criterion(std::string("quantity = \"xi_eff\"\n") + c.bounds), cycles);
    EXPECT_EQ(VerdictsOf(judged), c.verdicts);
    for (const CycleJudgement& cycle : judged.Cycles) {
      EXPECT_FALSE(cycle.Reference);  // bounds have no reference and no deviation
      EXPECT_FALSE(cycle.Deviation);
    }
  }
}

TEST(JudgeCriterion, WhatCannotBeJudgedSaysWhy) {
  struct Case {
    const char* lines;
    std::vector<std::optional<double>> values;
    Verdict verdict;
    std::vector<Verdict> cycles;
    const char* reason;
  };
  // A cycle with no value of the quantity.
  const std::optional<double> none;
  // When the reference cannot be formed, every cycle is not evaluable. When the cycles or the
  // reference lie beyond the record, no cycle is judged at all and the list is empty. The level
  // case fails because CyclesWith gives no levels.
  const Case cases[] = {
      {"reference = \"cycle 1\"\nlimit = 0.1\n",
       {0.0, 1.0, 2.0},
       N,
       {N, N, N},
       "the reference, cycle 1, is 0"},
      {"reference = \"design\"\ndesign = 0\nlimit = 0.1\n",
       {1.0, 2.0},
       N,
       {N, N},
       "the reference, design, is 0"},
      {"reference = \"cycle 2\"\nlimit = 0.1\n",
       {1.0, none, 1.0},
       N,
       {N, N, N},
       "cycle 2 has no keff"},
      {"reference = \"mean\"\nlimit = 0.1\n",
       {1.0, none, 1.0},
       N,
       {N, N, N},
       "cycle 2 has no keff, so the reference, mean, cannot be formed"},
      {"max = 1\n", {none, none}, N, {N, N}, "none of its cycles has a value of keff"},
      {"max = 1\ncycles = \"2\"\n", {1.0, none}, N, {N}, "cycle 2 has no keff"},
      // a cycle without a value does not keep the others from passing
      {"max = 1\n", {1.0, none}, P, {P, N}, ""},
      {"max = 1\n", {2.0, none}, F, {F, N}, ""},
      // cycles the record does not have
      {"max = 1\ncycles = \"2..7\"\n",
       {1.0, 1.0, 1.0},
       N,
       {},
       "cycles 2..7 names cycles beyond the record's 3 cycles"},
      {"max = 1\ncycles = \"4\"\n",
       {1.0},
       N,
       {},
       "cycles 4 names cycles beyond the record's 1 cycle"},
      {"reference = \"cycle 3\"\nlimit = 0.1\n",
       {1.0, 1.0},
       N,
       {},
       "the reference, cycle 3, is beyond the record's 2 cycles"},
      {"reference = \"mean 2..5\"\nlimit = 0.1\n",
       {1.0, 1.0},
       N,
       {},
       "the reference, mean 2..5, names cycles beyond the record's 2 cycles"},
      {"max = 1\nlevel = 1\n", {1.0}, N, {}, "the levels of the record were not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const CriterionJudgement judged = JudgeCriterion(
        Criterion(std::string("quantity = \"keff\"\n") + c.lines), CyclesWith(c.values));
    EXPECT_EQ(judged.Result, c.verdict);
    EXPECT_EQ(VerdictsOf(judged), c.cycles);
    // A criterion that could be judged carries an empty reason.
    EXPECT_EQ(judged.Reason, c.reason);
  }
}

TEST(JudgeCriterion, AMeanReferenceIsTheMeanOfItsCycles) {
  // The mean of 1, 2, 4 and 9 is 4. Cycle 1 deviates by (1 - 4) / 4 = -0.75, cycle 4 by 1.25,
  // which exceeds the limit of 1 and fails.
  const JudgedCycles cycles = CyclesWith({1.0, 2.0, 4.0, 9.0});
  const CriterionJudgement all =
      JudgeCriterion(Criterion("quantity = \"keff\"\nreference = \"mean\"\nlimit = 1\n"), cycles);
  EXPECT_EQ(all.Cycles.front().Reference, 4.0);
  EXPECT_EQ(all.Cycles.front().Deviation, -0.75);
  EXPECT_EQ(VerdictsOf(all), (std::vector{P, P, P, F}));
  // The mean of cycles 2 and 3 is (2 + 4) / 2 = 3, and "last" judges cycle 4 alone, so its
  // deviation is (9 - 3) / 3 = 2.
  const CriterionJudgement some = JudgeCriterion(
      Criterion("quantity = \"keff\"\nreference = \"mean 2..3\"\nlimit = 0\ncycles = \"last\"\n"),
      cycles);
  ASSERT_EQ(some.Cycles.size(), 1u);
  EXPECT_EQ(some.Cycles[0].Cycle, 4u);
  EXPECT_EQ(some.Cycles[0].ReferenceText, "3");
  EXPECT_EQ(some.Cycles[0].DeviationText, "2");
}

TEST(LevelOfEachCycle, BothExcursionsThePrimaryOrRepeatsOfOneLevel) {
  // excursions: levels and whether they trail, two a cycle
  const std::vector<std::size_t> levels = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3};
  const std::vector<bool> trailing = {false, false, false, false, true, true,
                                      false, false, false, false, false};
  // cycle 3 trails, cycle 5 spans levels 2 and 3, cycle 6 has one excursion
  EXPECT_EQ(LevelOfEachCycle(levels, trailing, 6), (std::vector<std::size_t>{1, 1, 0, 2, 0, 0}));
}

TEST(JudgeCriterion, TheCyclesOfALevelOnAStepUpRecord) {
  // the example step-up test: at each level a primary cycle and two trailing
  // ones, so each level has one cycle of its own: level 3's is cycle 7
  const testing::TempDir dir;
  // The run reads a copy of the example record held in a temporary directory.
  const std::string data = dir.File("wall-W1.csv");
  std::filesystem::copy_file(std::filesystem::path(HYSTREL_SOURCE_DIR) / "examples/wall-W1.csv",
                             data);
  AnalysisSettings settings;
  settings.InputPath = data;
  // The record's first line is skipped.
  settings.SkipLines = 1;
  testing::RecordingView view;
  const RunOutcome outcome = AnalysisRun(settings, view).Run();
  ASSERT_TRUE(outcome.Completed) << outcome.Message;
  ASSERT_EQ(outcome.Cycles.Cycles.size(), 21u);
  // Passing the found levels fills cycles.Levels; with nullptr, as in the other tests, a criterion
  // with a level cannot be judged.
  const JudgedCycles cycles = CyclesOf(outcome.Cycles, &*outcome.Levels);
  // Seven levels of three cycles each: the primary carries its level number, and the two trailing
  // cycles get 0.
  EXPECT_EQ(*cycles.Levels, (std::vector<std::size_t>{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0,
                                                      0, 5, 0, 0, 6, 0, 0, 7, 0, 0}));

  const CriterionJudgement level3 =
      JudgeCriterion(Criterion("quantity = \"keff\"\nlevel = 3\nmin = 0\n"), cycles);
  ASSERT_EQ(level3.Cycles.size(), 1u);
  EXPECT_EQ(level3.Cycles[0].Cycle, 7u);
  // LevelCycle counts within the level: cycle 7 is level 3's first and only cycle.
  EXPECT_EQ(level3.Cycles[0].LevelCycle, 1u);
  // Outcome cycles are indexed from 0, so record cycle 7 is Cycles[6].
  EXPECT_EQ(level3.Cycles[0].Value, outcome.Cycles.Cycles[6].Loop.Peaks.keff);
  EXPECT_EQ(level3.Result, P);

  // the cycles and the reference count within the level
  const CriterionJudgement second = JudgeCriterion(
      Criterion("quantity = \"keff\"\nlevel = 3\ncycles = \"2\"\nmax = 9\n"), cycles);
  EXPECT_EQ(second.Result, N);
  // Level 3 has one cycle, so its cycle 2 does not exist.
  EXPECT_EQ(second.Reason, "cycles 2 names cycles beyond level 3's 1 cycle");
  const CriterionJudgement none =
      JudgeCriterion(Criterion("quantity = \"keff\"\nlevel = 8\nmax = 9\n"), cycles);
  // The record has seven levels, so nothing belongs to level 8.
  EXPECT_EQ(none.Reason,
            "no cycle of the record belongs to level 8 (both of its excursions the level's "
            "primary or repeats)");
  const CriterionJudgement against = JudgeCriterion(
      Criterion("quantity = \"keff\"\nlevel = 2\nreference = \"cycle 1\"\nlimit = 0\n"), cycles);
  EXPECT_EQ(against.Cycles[0].Cycle, 4u);
  EXPECT_EQ(against.Result, P);
}

TEST(JudgeRun, TheRunFailsWhenACriterionFailsElseIsNotEvaluableWhenOneIs) {
  struct Case {
    std::vector<Verdict> verdicts;
    Verdict combined;
  };
  // A fail outweighs everything, then not evaluable; with no verdicts at all the run passes.
  const Case cases[] = {
      {{}, P}, {{P, P}, P}, {{P, N}, N}, {{N, F, P}, F}, {{F}, F}, {{N}, N},
  };
  for (const Case& c : cases) EXPECT_EQ(Combined(c.verdicts), c.combined);
  EXPECT_STREQ(VerdictName(N), "not evaluable");

  const CriteriaReading reading = ReadCriteria(R"(
[[criterion]]
name = "passes"
quantity = "keff"
max = 5
[[criterion]]
name = "cannot be judged"
quantity = "keff"
cycles = "9"
max = 5
)",
                                               "test.toml");
  ASSERT_TRUE(reading.Criteria) << reading.Error;
  // The second criterion names cycle 9 of a two-cycle record, so it is not evaluable while the
  // first passes.
  const RunJudgement run = JudgeRun(*reading.Criteria, CyclesWith({1.0, 2.0}));
  ASSERT_EQ(run.Criteria.size(), 2u);
  // The judgement points into reading, so reading must outlive run.
  EXPECT_EQ(run.Criteria[0].Criterion, &reading.Criteria->Criteria[0]);
  EXPECT_EQ(run.Result, N);
}

}  // namespace
}  // namespace hystrel

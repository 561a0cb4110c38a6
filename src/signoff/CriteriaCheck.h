#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/CycleValues.h"
#include "analysis/Levels.h"
#include "signoff/CriteriaFile.h"

namespace hystrel {

enum class Verdict { Pass, Fail, NotEvaluable };

// "pass", "fail" or "not evaluable", as every output writes it.
const char* VerdictName(Verdict verdict);

// The verdict of several: fail when any fails, else not evaluable when any
// is, else pass (also for none).
Verdict Combined(const std::vector<Verdict>& verdicts);

// The cycles that a run's criteria are judged on: the value of a quantity
// in each counted cycle, and the level each cycle belongs to.
struct JudgedCycles {
  std::size_t Count = 0;
  // the value in cycle c (from 1), or nothing where it cannot be computed
  std::function<std::optional<double>(const LoopQuantity&, std::size_t)> Value;
  // for each cycle, the level it belongs to (0: none); nothing when the
  // levels were not found
  std::optional<std::vector<std::size_t>> Levels;
};

// The cycles of a run as computed, in double precision; the levels where the
// run found them.
JudgedCycles CyclesOf(const CycleReport& report, const LevelReport* levels);

// The level each of the first cycleCount cycles belongs to, given each
// excursion's level and whether it trails (excursion k from 0): cycle c
// (excursions 2c - 1 and 2c) belongs to level N when both of its excursions
// are of level N, each the level's primary or one of its repeats on its
// side. A cycle with a trailing excursion, or with excursions of two levels,
// or beyond the excursions, belongs to none (0).
std::vector<std::size_t> LevelOfEachCycle(const std::vector<std::size_t>& excursionLevels,
                                          const std::vector<bool>& trailing,
                                          std::size_t cycleCount);
std::vector<std::size_t> LevelOfEachCycle(const LevelReport& report, std::size_t cycleCount);

// One cycle judged by one criterion. The texts are the numbers as the
// outputs print them: a single-precision quantity (keq, heq, vmax) and a
// reference taken from one such cycle with 7 significant digits, the others
// with 15; empty for nothing.
struct CycleJudgement {
  std::size_t Cycle = 0;                  // counted in the record
  std::optional<std::size_t> LevelCycle;  // counted within the criterion's level
  std::optional<double> Value, Reference, Deviation;
  std::string ValueText, ReferenceText, DeviationText;
  Verdict Result = Verdict::NotEvaluable;
};

struct CriterionJudgement {
  const CycleCriterion* Criterion = nullptr;  // in the CriteriaSet judged with
  std::vector<CycleJudgement> Cycles;
  Verdict Result = Verdict::NotEvaluable;
  std::string Reason;  // why, when not evaluable
};

struct RunJudgement {
  std::vector<CriterionJudgement> Criteria;
  Verdict Result = Verdict::Pass;
};

// Judges each cycle a criterion covers: with a reference, it passes when
// |value - reference| <= limit x |reference| (< with strict), and is not
// evaluable for a value that is nothing or a reference that is 0 or nothing;
// with bounds, when min <= value <= max (< with strict). The comparison is
// made in double precision on the values as given. A criterion fails when a
// cycle fails, is not evaluable when no cycle could be judged (or when it
// names a cycle or a level the record does not have), and passes otherwise.
CriterionJudgement JudgeCriterion(const CycleCriterion& criterion, const JudgedCycles& cycles);

// Every cycle criterion of the set; the run's verdict combines theirs.
RunJudgement JudgeRun(const CriteriaSet& criteria, const JudgedCycles& cycles);

}  // namespace hystrel

/*
 * Judges a run's cycles against cycle criteria and combines the verdicts. CyclesOf wraps a cycle
 * report into JudgedCycles: a value lookup by cycle number from 1 and, where levels were found,
 * each cycle's level from LevelOfEachCycle. JudgeCriterion picks the counted cycles (all, or those
 * of the criterion's level), resolves its span and optional reference among them, judges each
 * cycle in the span and folds the verdicts with Combined; JudgeRun does this for every criterion
 * of a set. The report given to CyclesOf must outlive the JudgedCycles, whose lookup refers to it.
 */
#include "signoff/CriteriaCheck.h"

#include <cmath>

#include "common/NumberText.h"

namespace hystrel {
namespace {

// Single-precision quantities are printed through a float, so with 7 significant digits; nothing
// gives an empty text.
std::string TextOf(std::optional<double> value, bool single) {
  if (!value) return {};
  return single ? SingleText(static_cast<float>(*value)) : DoubleText(*value);
}

// a <= b, or a < b when strict: a value on the limit passes unless the
// criterion is strict
bool NotAbove(double a, double b, bool strict) {
  return strict ? a < b : a <= b;
}

// "the record's 5 cycles", "level 3's 1 cycle"
std::string CyclesNamed(std::size_t count, const std::optional<std::size_t>& level) {
  const std::string cycles = std::to_string(count) + (count == 1 ? " cycle" : " cycles");
  if (level) return "level " + std::to_string(*level) + "'s " + cycles;
  return "the record's " + cycles;
}

// The judgement keeps the default NotEvaluable result and no cycles, only the reason.
CriterionJudgement NotEvaluable(const CycleCriterion& criterion, std::string reason) {
  CriterionJudgement judgement;
  judgement.Criterion = &criterion;
  judgement.Reason = std::move(reason);
  return judgement;
}

}  // namespace

// A value outside the enumeration gives an empty text.
const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass:
      return "pass";
    case Verdict::Fail:
      return "fail";
    case Verdict::NotEvaluable:
      return "not evaluable";
  }
  return "";
}

// The first Fail returns at once; e.g. {Pass, NotEvaluable, Pass} gives NotEvaluable,
// {NotEvaluable, Fail} gives Fail, and an empty list gives Pass.
Verdict Combined(const std::vector<Verdict>& verdicts) {
  Verdict combined = Verdict::Pass;
  for (const Verdict verdict : verdicts) {
    if (verdict == Verdict::Fail) return Verdict::Fail;
    if (verdict == Verdict::NotEvaluable) combined = Verdict::NotEvaluable;
  }
  return combined;
}

JudgedCycles CyclesOf(const CycleReport& report, const LevelReport* levels) {
  JudgedCycles cycles;
  cycles.Count = report.Cycles.size();
  // The lookup holds the report by reference and takes cycle numbers from 1, so the cycle must lie
  // in 1..Count.
  cycles.Value = [&report](const LoopQuantity& quantity, std::size_t cycle) {
    return quantity.Of(report.Cycles[cycle - 1].Loop);
  };
  // Without a level report Levels stays empty, and any criterion with a level is then not
  // evaluable.
  if (levels != nullptr) cycles.Levels = LevelOfEachCycle(*levels, cycles.Count);
  return cycles;
}

std::vector<std::size_t> LevelOfEachCycle(const std::vector<std::size_t>& excursionLevels,
                                          const std::vector<bool>& trailing,
                                          std::size_t cycleCount) {
  std::vector<std::size_t> levels(cycleCount, 0);
  // Cycle c takes excursions 2c-2 and 2c-1 counted from 0; the loop stops where the excursions run
  // out. Example: levels {2, 2, 3, 1}, none trailing, three cycles give {2, 0, 0}: cycle 2 mixes
  // levels 3 and 1, cycle 3 has no excursions. trailing must be at least as long as
  // excursionLevels.
  for (std::size_t c = 1; c <= cycleCount && 2 * c <= excursionLevels.size(); ++c) {
    const std::size_t first = 2 * c - 2;
    const std::size_t second = 2 * c - 1;
    if (excursionLevels[first] == excursionLevels[second] && !trailing[first] &&
        !trailing[second]) {
      levels[c - 1] = excursionLevels[first];
    }
  }
  return levels;
}

std::vector<std::size_t> LevelOfEachCycle(const LevelReport& report, std::size_t cycleCount) {
  std::vector<std::size_t> levels;
  std::vector<bool> trailing;
  // Parallel lists, one entry per excursion in order, for the overload above.
  for (const Excursion& excursion : report.Excursions) {
    levels.push_back(excursion.Level);
    trailing.push_back(excursion.Role == ExcursionRole::Trailing);
  }
  return LevelOfEachCycle(levels, trailing, cycleCount);
}

CriterionJudgement JudgeCriterion(const CycleCriterion& criterion, const JudgedCycles& cycles) {
  const LoopQuantity& quantity = *criterion.Quantity;
  const std::string level =
      criterion.Level ? "level " + std::to_string(*criterion.Level) : std::string();

  // the cycles the criterion counts: all, or those of its level
  std::vector<std::size_t> counted;
  // counted maps a cycle counted within the level (from 1) to its record cycle: Levels {1, 2, 1,
  // 0} for level 1 give counted {1, 3}, so level cycle 2 is record cycle 3.
  if (criterion.Level) {
    if (!cycles.Levels) return NotEvaluable(criterion, "the levels of the record were not found");
    for (std::size_t c = 1; c <= cycles.Count; ++c) {
      if ((*cycles.Levels)[c - 1] == *criterion.Level) counted.push_back(c);
    }
    if (counted.empty()) {
      return NotEvaluable(criterion, "no cycle of the record belongs to " + level +
                                         " (both of its excursions the level's primary or "
                                         "repeats)");
    }
  } else {
    for (std::size_t c = 1; c <= cycles.Count; ++c) counted.push_back(c);
  }
  // The criterion's span, and below the reference, are resolved against the counted cycles, so
  // with a level they number that level's cycles, not the record's.
  const std::optional<CycleSpan> span = Resolve(criterion.Cycles, counted.size());
  if (!span) {
    return NotEvaluable(criterion, "cycles " + criterion.Cycles.Text + " names cycles beyond " +
                                       CyclesNamed(counted.size(), criterion.Level));
  }
  // value(k) takes k counted among the counted cycles, from 1.
  const auto value = [&](std::size_t k) { return cycles.Value(quantity, counted[k - 1]); };

  // the reference, the same for every cycle
  std::optional<double> reference;
  std::string referenceText;
  std::string noReference;  // why the reference is nothing
  if (criterion.Against) {
    const Reference& against = *criterion.Against;
    switch (against.Kind) {
      case ReferenceKind::Cycle:
        if (against.Cycle > counted.size()) {
          return NotEvaluable(criterion, "the reference, cycle " + std::to_string(against.Cycle) +
                                             ", is beyond " +
                                             CyclesNamed(counted.size(), criterion.Level));
        }
        reference = value(against.Cycle);
        referenceText = TextOf(reference, quantity.Single);
        if (!reference) {
          noReference = "cycle " + std::to_string(against.Cycle) + " has no " + quantity.Name;
        }
        break;
      case ReferenceKind::Mean: {
        const std::optional<CycleSpan> averaged = Resolve(against.Range, counted.size());
        if (!averaged) {
          return NotEvaluable(criterion, "the reference, " + against.Text +
                                             ", names cycles beyond " +
                                             CyclesNamed(counted.size(), criterion.Level));
        }
        // a mean without one of its cycles would be the mean of others
        double sum = 0.0;
        // The mean stops at the first cycle without a value and forms no reference. Example: 2.0,
        // 2.2 and 2.4 over cycles 1 to 3 sum to 6.6, a reference of 2.2; a sum that overflows to
        // infinity is caught below.
        for (std::size_t k = averaged->First; k <= averaged->Last; ++k) {
          const std::optional<double> each = value(k);
          if (!each) {
            noReference = "cycle " + std::to_string(k) + " has no " + quantity.Name +
                          ", so the reference, " + against.Text + ", cannot be formed";
            break;
          }
          sum += *each;
        }
        if (noReference.empty()) {
          reference = sum / static_cast<double>(averaged->Last - averaged->First + 1);
          if (!std::isfinite(*reference)) {
            reference.reset();
            noReference = "the reference, " + against.Text + ", is beyond the double range";
          }
        }
        // A mean's text always has 15 significant digits, even for a single-precision quantity.
        referenceText = TextOf(reference, false);
        break;
      }
      case ReferenceKind::Design:
        reference = against.Design;
        referenceText = DoubleText(against.Design);
        break;
    }
    // A zero reference is kept and shown, but its reason is set and no cycle is judged against it,
    // since the deviation divides by it.
    if (reference && *reference == 0.0) {
      noReference = "the reference, " + against.Text + ", is 0";
    }
  }

  CriterionJudgement judgement;
  judgement.Criterion = &criterion;
  std::vector<Verdict> verdicts;
  for (std::size_t k = span->First; k <= span->Last; ++k) {
    CycleJudgement cycle;
    cycle.Cycle = counted[k - 1];
    if (criterion.Level) cycle.LevelCycle = k;
    cycle.Value = value(k);
    cycle.ValueText = TextOf(cycle.Value, quantity.Single);
    cycle.Reference = reference;
    cycle.ReferenceText = referenceText;
    // A cycle without a value keeps the NotEvaluable result and empty texts for the deviation.
    if (!cycle.Value) {
      // not evaluable
    } else if (criterion.Against) {
      if (reference && *reference != 0.0) {
        const double v = *cycle.Value;
        const double r = *reference;
        // Example: v = 10.5, r = 10 gives a deviation of 0.05; with limit 0.05 the test |0.5| <=
        // 0.5 passes, and fails when strict. Comparing against limit x |r| keeps the verdict free
        // of the division.
        cycle.Deviation = v / r - 1.0;
        cycle.DeviationText = DoubleText(*cycle.Deviation);
        cycle.Result = NotAbove(std::fabs(v - r), criterion.Limit * std::fabs(r), criterion.Strict)
                           ? Verdict::Pass
                           : Verdict::Fail;
      }
    } else {
      const double v = *cycle.Value;
      // A missing bound counts as met; with Min 1, Max 2 and strict, a value of 2 fails.
      const bool aboveMin = !criterion.Min || NotAbove(*criterion.Min, v, criterion.Strict);
      const bool belowMax = !criterion.Max || NotAbove(v, *criterion.Max, criterion.Strict);
      cycle.Result = aboveMin && belowMax ? Verdict::Pass : Verdict::Fail;
    }
    verdicts.push_back(cycle.Result);
    judgement.Cycles.push_back(std::move(cycle));
  }
  judgement.Result = Combined(verdicts);
  // When no cycle could be judged, the reference's reason comes first, then the missing value of
  // the one cycle, or of all. When some were judged and none failed, the rest not being evaluable
  // still gives Pass: {Pass, NotEvaluable} passes.
  bool judged = false;
  for (const Verdict verdict : verdicts) judged = judged || verdict != Verdict::NotEvaluable;
  if (!judged) {
    judgement.Result = Verdict::NotEvaluable;
    if (!noReference.empty()) {
      judgement.Reason = noReference;
    } else {
      judgement.Reason = span->First == span->Last
                             ? "cycle " + std::to_string(judgement.Cycles.front().Cycle) +
                                   " has no " + quantity.Name
                             : "none of its cycles has a value of " + std::string(quantity.Name);
    }
  } else if (judgement.Result == Verdict::NotEvaluable) {
    judgement.Result = Verdict::Pass;  // every cycle judged passed; the others could not be
  }
  return judgement;
}

// Each judgement points at its criterion inside criteria, so the set must outlive the result; an
// empty set gives Pass.
RunJudgement JudgeRun(const CriteriaSet& criteria, const JudgedCycles& cycles) {
  RunJudgement run;
  std::vector<Verdict> verdicts;
  for (const CycleCriterion& criterion : criteria.Criteria) {
    run.Criteria.push_back(JudgeCriterion(criterion, cycles));
    verdicts.push_back(run.Criteria.back().Result);
  }
  run.Result = Combined(verdicts);
  return run;
}

}  // namespace hystrel

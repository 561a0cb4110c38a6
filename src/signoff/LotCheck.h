#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CycleValues.h"
#include "signoff/CriteriaCheck.h"
#include "signoff/CriteriaFile.h"

namespace hystrel {

// A device of a lot as its JSON line gives it: what the criteria need of it,
// each number as the line prints it (the digits of its text form), so that
// a lot judged from JSON lines and the lot of one batch are the same to the
// last digit.
struct DeviceRecord {
  std::string Input;
  bool Analysed = false;
  std::string Failure;  // of a device that was not analysed: why
  std::map<std::string, std::optional<double>, std::less<>> Run;  // keq, heq, Vmax
  std::size_t CycleCount = 0;
  // each cycle's value of each quantity the criteria name
  std::map<std::string, std::vector<std::optional<double>>, std::less<>> Cycles;
  // the level of each cycle (LevelOfEachCycle), where a criterion needs it
  std::optional<std::vector<std::size_t>> Levels;
};

// The value of a number as printed: nothing for an empty text or one that is
// no decimal number.
std::optional<double> PrintedValue(std::string_view text);

// The per-cycle quantities that the criteria of the set name, in the order
// of the cycle table.
std::vector<const LoopQuantity*> QuantitiesNamed(const CriteriaSet& criteria);

// A run's record as its JSON line would give it.
DeviceRecord DeviceRecordOf(const RunOutcome& outcome, const CriteriaSet& criteria);

// The cycles of a device's record, for judging its run's criteria; the
// record must outlive them.
JudgedCycles CyclesOf(const DeviceRecord& device);

// One device judged by one lot criterion.
struct DeviceJudgement {
  std::string Input;
  std::optional<double> Value, Deviation;  // deviation: value / design - 1
  std::string ValueText, DeviationText;    // 15 significant digits; empty for nothing
  Verdict Result = Verdict::NotEvaluable;
  std::string Reason;  // why, when not evaluable
  // its run's criteria verdict, judged on its record; nothing for a device
  // that was not analysed or a set without cycle criteria
  std::optional<Verdict> Criteria;
};

struct LotJudgement {
  const LotCriterion* Criterion = nullptr;  // in the CriteriaSet judged with
  std::vector<DeviceJudgement> Devices;
  Spread Values;  // mean, sd (n - 1), cv, min and max of the devices' values
  std::optional<double> MeanDeviation;
  Verdict MeanResult = Verdict::NotEvaluable;
  Verdict Result = Verdict::NotEvaluable;  // fails when a device or the mean fails
};

struct LotResult {
  std::vector<LotJudgement> Lots;
  Verdict Result = Verdict::Pass;
};

// Judges each lot criterion of the set on the devices, in their order: each
// device's value against the design (|value - design| <= individual x
// |design|, < with strict), and the mean of the values against it (the
// mean's limit). A device without a value is not evaluable; the mean is
// taken over the devices that have one.
LotResult JudgeLot(const CriteriaSet& criteria, const std::vector<DeviceRecord>& devices);

}  // namespace hystrel

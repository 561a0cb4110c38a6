/*
 * Builds each device's record from a finished run and judges the criteria set's lot criteria
 * across all devices. DeviceRecordOf re-reads every number from its printed text, so a record
 * built in one batch matches one rebuilt from a JSON line. JudgeLot first judges each analysed
 * device's own cycle criteria once, through CyclesOf and JudgeRun. Then, for each lot criterion,
 * it takes every device's value with ValueOf and judges it against the design with the individual
 * limit. It finally judges the devices' mean with the mean limit and combines all these verdicts
 * per criterion and over the lot.
 */
#include "signoff/LotCheck.h"

#include <cmath>

#include "common/NumberText.h"
#include "common/NumericValue.h"

namespace hystrel {
namespace {

// With strict the bound itself fails: 0.2 against 0.2 passes only without strict.
bool NotAbove(double a, double b, bool strict) {
  return strict ? a < b : a <= b;
}

// A device's value for a lot criterion, or why it has none.
struct DeviceValue {
  std::optional<double> Value;
  std::string Reason;
};

// Checked in this order: not analysed, run value, single cycle, then cycle mean. The first failing
// step gives the reason. The indexing relies on each quantity holding CycleCount entries, as
// DeviceRecordOf builds it, and on LotOf accepting cycles only from 1.
DeviceValue ValueOf(const LotCriterion& lot, const DeviceRecord& device) {
  if (!device.Analysed) return {std::nullopt, "the device was not analysed: " + device.Failure};
  if (lot.Of == DeviceValueKind::Run) {
    const auto found = device.Run.find(lot.Quantity);
    if (found == device.Run.end() || !found->second) {
      return {std::nullopt, "its run has no " + lot.Quantity};
    }
    return {found->second, {}};
  }
  const auto found = device.Cycles.find(lot.Quantity);
  if (found == device.Cycles.end()) return {std::nullopt, "its cycles have no " + lot.Quantity};
  const std::vector<std::optional<double>>& values = found->second;
  const std::string cycles =
      std::to_string(device.CycleCount) + (device.CycleCount == 1 ? " cycle" : " cycles");
  if (lot.Of == DeviceValueKind::Cycle) {
    if (lot.Cycle > device.CycleCount) {
      return {std::nullopt, "cycle " + std::to_string(lot.Cycle) + " is beyond its " + cycles};
    }
    if (!values[lot.Cycle - 1]) {
      return {std::nullopt, "cycle " + std::to_string(lot.Cycle) + " has no " + lot.Quantity};
    }
    return {values[lot.Cycle - 1], {}};
  }
  // One missing cycle in the span leaves the whole mean unformed. For example, cycles 2..4 with
  // values 1.0, 1.2 and 1.1 give 3.3 / 3 = 1.1.
  const std::optional<CycleSpan> span = Resolve(lot.Range, device.CycleCount);
  if (!span) return {std::nullopt, lot.OfText + " names cycles beyond its " + cycles};
  double sum = 0.0;
  for (std::size_t c = span->First; c <= span->Last; ++c) {
    if (!values[c - 1]) {
      return {std::nullopt, "cycle " + std::to_string(c) + " has no " + lot.Quantity + ", so " +
                                lot.OfText + " cannot be formed"};
    }
    sum += *values[c - 1];
  }
  const double mean = sum / static_cast<double>(span->Last - span->First + 1);
  // The sum can overflow to infinity even when each value is finite.
  if (!std::isfinite(mean)) return {std::nullopt, lot.OfText + " is beyond the double range"};
  return {mean, {}};
}

// The verdict of a value against the design with a limit, and its deviation.
Verdict Judge(const std::optional<double>& value, const LotCriterion& lot, double limit,
              std::optional<double>& deviation) {
  // A zero design makes both the relative deviation and the limit meaningless, so the result is
  // not evaluable and deviation stays unset. For example, design 2.0, value 2.1 and limit 0.1 give
  // |0.1| <= 0.2, a pass, with deviation 0.05.
  if (!value || lot.Design == 0.0) return Verdict::NotEvaluable;
  deviation = *value / lot.Design - 1.0;
  return NotAbove(std::fabs(*value - lot.Design), limit * std::fabs(lot.Design), lot.Strict)
             ? Verdict::Pass
             : Verdict::Fail;
}

std::string TextOf(const std::optional<double>& value) {
  return value ? DoubleText(*value) : std::string();
}

}  // namespace

std::optional<double> PrintedValue(std::string_view text) {
  return StrictDecimalValue(text);
}

// Follows the order of LoopQuantities rather than the criteria, lists each quantity at most once,
// and skips run-valued lots.
std::vector<const LoopQuantity*> QuantitiesNamed(const CriteriaSet& criteria) {
  std::vector<const LoopQuantity*> named;
  for (const LoopQuantity& quantity : LoopQuantities()) {
    bool found = false;
    for (const CycleCriterion& criterion : criteria.Criteria) {
      found = found || criterion.Quantity == &quantity;
    }
    for (const LotCriterion& lot : criteria.Lots) {
      found = found || (lot.Of != DeviceValueKind::Run && lot.Quantity == quantity.Name);
    }
    if (found) named.push_back(&quantity);
  }
  return named;
}

DeviceRecord DeviceRecordOf(const RunOutcome& outcome, const CriteriaSet& criteria) {
  DeviceRecord device;
  device.Input = outcome.InputPath;
  device.Analysed = outcome.Completed;
  if (!device.Analysed) {
    device.Failure = outcome.Message;
    return device;
  }
  // Run values go through their printed text too, so an unprintable or empty value becomes
  // nothing.
  device.Run.emplace("keq", PrintedValue(outcome.keqText));
  device.Run.emplace("heq", PrintedValue(outcome.heqText));
  device.Run.emplace("Vmax", PrintedValue(outcome.VmaxText));
  device.CycleCount = outcome.Cycles.Cycles.size();
  for (const LoopQuantity* quantity : QuantitiesNamed(criteria)) {
    std::vector<std::optional<double>>& values = device.Cycles[quantity->Name];
    for (const CycleRow& row : outcome.Cycles.Cycles) {
      values.push_back(PrintedValue(QuantityText(*quantity, row.Loop)));
    }
  }
  // Levels are computed only when some criterion asks for them and the run found levels.
  if (criteria.NeedsLevels() && outcome.Levels) {
    device.Levels = LevelOfEachCycle(*outcome.Levels, device.CycleCount);
  }
  return device;
}

JudgedCycles CyclesOf(const DeviceRecord& device) {
  JudgedCycles cycles;
  cycles.Count = device.CycleCount;
  // The lambda captures the record by reference, which is why the record must outlive the returned
  // cycles. A quantity that is not recorded gives nothing.
  cycles.Value = [&device](const LoopQuantity& quantity,
                           std::size_t cycle) -> std::optional<double> {
    const auto found = device.Cycles.find(quantity.Name);
    if (found == device.Cycles.end()) return std::nullopt;
    return found->second[cycle - 1];
  };
  cycles.Levels = device.Levels;
  return cycles;
}

LotResult JudgeLot(const CriteriaSet& criteria, const std::vector<DeviceRecord>& devices) {
  // each device's own criteria, judged once on its record
  std::vector<std::optional<Verdict>> own(devices.size());
  if (!criteria.Criteria.empty()) {
    for (std::size_t d = 0; d < devices.size(); ++d) {
      if (devices[d].Analysed) own[d] = JudgeRun(criteria, CyclesOf(devices[d])).Result;
    }
  }
  LotResult result;
  std::vector<Verdict> lotVerdicts;
  for (const LotCriterion& lot : criteria.Lots) {
    LotJudgement judgement;
    judgement.Criterion = &lot;
    std::vector<std::optional<double>> values;
    std::vector<Verdict> verdicts;
    for (std::size_t d = 0; d < devices.size(); ++d) {
      DeviceJudgement device;
      device.Input = devices[d].Input;
      device.Criteria = own[d];
      DeviceValue value = ValueOf(lot, devices[d]);
      device.Value = value.Value;
      device.Reason = std::move(value.Reason);
      device.Result = Judge(device.Value, lot, lot.Individual, device.Deviation);
      // Judge gives no reason, so this names the zero design when a value exists but cannot be
      // judged.
      if (device.Value && lot.Design == 0.0) device.Reason = "the design value is 0";
      device.ValueText = TextOf(device.Value);
      device.DeviationText = TextOf(device.Deviation);
      values.push_back(device.Value);
      verdicts.push_back(device.Result);
      judgement.Devices.push_back(std::move(device));
    }
    // Devices without a value are passed as nothing. A mean that overflows is dropped, which makes
    // the mean not evaluable.
    judgement.Values = SpreadOf(values);
    if (judgement.Values.Mean && !std::isfinite(*judgement.Values.Mean)) {
      judgement.Values.Mean.reset();
    }
    judgement.MeanResult = Judge(judgement.Values.Mean, lot, lot.Mean, judgement.MeanDeviation);
    // The mean's verdict joins the device verdicts, so a failing mean fails the lot criterion even
    // when every device passes.
    verdicts.push_back(judgement.MeanResult);
    judgement.Result = Combined(verdicts);
    lotVerdicts.push_back(judgement.Result);
    result.Lots.push_back(std::move(judgement));
  }
  result.Result = Combined(lotVerdicts);
  return result;
}

}  // namespace hystrel

/*
 * Checks the lot sign-off, in which JudgeLot compares each device's value with a design value,
 * allowing a fractional individual limit, and then compares the devices' mean with its own mean
 * limit. It combines these verdicts into the lot's result and the overall result. The helpers
 * build DeviceRecord values directly, holding either one run-level keq or a list of per-cycle keff
 * values, and Criteria parses the TOML criteria text. The last test builds records from a
 * RunOutcome through DeviceRecordOf instead, and then judges them with the same criteria.
 */
#include "signoff/LotCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/NumberText.h"

namespace hystrel {
namespace {

// When reading fails, the expectation reports the reader's error and an empty CriteriaSet comes
// back, so the test goes on without dereferencing an empty optional.
CriteriaSet Criteria(const std::string& text) {
  CriteriaReading reading = ReadCriteria(text, "lot.toml");
  EXPECT_TRUE(reading.Criteria) << reading.Error;
  return reading.Criteria ? std::move(*reading.Criteria) : CriteriaSet{};
}

// A device whose run's keq is the value.
DeviceRecord Device(const std::string& input, std::optional<double> keq) {
  DeviceRecord device;
  device.Input = input;
  device.Analysed = true;
  device.Run["keq"] = keq;
  return device;
}

// A device whose cycles have these values of keff.
DeviceRecord DeviceWithCycles(const std::string& input,
                              const std::vector<std::optional<double>>& keff) {
  DeviceRecord device;
  device.Input = input;
  device.Analysed = true;
  // CycleCount follows the list's length, so a two-element list makes the window "mean 2..3" name
  // a cycle beyond the count.
  device.CycleCount = keff.size();
  device.Cycles["keff"] = keff;
  return device;
}

// Short names let the expected verdict vectors fit on one line.
constexpr Verdict P = Verdict::Pass, F = Verdict::Fail, N = Verdict::NotEvaluable;

// Design 10 for the run's keq: each device may be off by 0.20 of it and the mean by 0.10.
const char* const kRunLot = R"(
[[lot]]
name = "keq"
quantity = "keq"
of = "run"
design = 10
individual = 0.20
mean = 0.10
)";

TEST(JudgeLot, OneDeviceBeyondItsLimitFailsTheLotWhoseMeanPasses) {
  // +12 %, -18 %, +25 %, 0 and +5 % against 20 % each and 10 % for the mean
  const std::vector<DeviceRecord> devices = {Device("a", 11.2), Device("b", 8.2), Device("c", 12.5),
                                             Device("d", 10.0), Device("e", 10.5)};
  const CriteriaSet criteria = Criteria(kRunLot);
  const LotResult lot = JudgeLot(criteria, devices);
  ASSERT_EQ(lot.Lots.size(), 1u);
  const LotJudgement& judged = lot.Lots[0];
  std::vector<Verdict> verdicts;
  for (const DeviceJudgement& device : judged.Devices) verdicts.push_back(device.Result);
  // Only c fails, since (12.5 - 10) / 10 = 0.25 is over 0.20; b's -0.18 passes because the size of
  // the deviation is what is compared.
  EXPECT_EQ(verdicts, (std::vector{P, P, F, P, P}));
  EXPECT_EQ(judged.Devices[2].Input, "c");
  EXPECT_EQ(judged.Devices[2].ValueText, "12.5");
  EXPECT_EQ(judged.Devices[2].DeviationText, "0.25");
  // (11.2 + 8.2 + 12.5 + 10.0 + 10.5) / 5 = 52.4 / 5 = 10.48, which is 0.048 off the design and so
  // within 0.10.
  EXPECT_NEAR(*judged.Values.Mean, 10.48, 1e-12);
  EXPECT_NEAR(*judged.MeanDeviation, 0.048, 1e-12);
  EXPECT_EQ(judged.MeanResult, P);
  // A single failing device fails the lot even though its mean passes.
  EXPECT_EQ(judged.Result, F);
  EXPECT_EQ(lot.Result, F);
  // the spread of the values: sd with n - 1, cv = sd / |mean|
  EXPECT_EQ(judged.Values.Min, 8.2);
  EXPECT_EQ(judged.Values.Max, 12.5);
  // the squares of the deviations from 10.48 add up to 10.028
  EXPECT_NEAR(*judged.Values.Sd, std::sqrt(10.028 / 4), 1e-12);
  EXPECT_NEAR(*judged.Values.Cv, std::sqrt(10.028 / 4) / 10.48, 1e-12);
  // a set without cycle criteria gives the devices no criteria verdict
  EXPECT_FALSE(judged.Devices[0].Criteria);
}

TEST(JudgeLot, TheMeanOfTheDevicesFailsOnItsOwnLimitAndStrictOnTheLimit) {
  // every device +15 %: each within 20 %, the mean not within 10 %
  const LotResult high =
      JudgeLot(Criteria(kRunLot), {Device("a", 11.5), Device("b", 11.5), Device("c", 11.5)});
  // 11.5 is 0.15 off: within 0.20 for each device, but the mean of 11.5 is beyond 0.10.
  EXPECT_EQ(high.Lots[0].Devices[0].Result, P);
  EXPECT_EQ(high.Lots[0].MeanResult, F);
  EXPECT_EQ(high.Result, F);
  // 12.5 is exactly 25 % of 10 off: on the limit
  const std::string onLimit = std::string(kRunLot) + "strict = false\n";
  const std::string lines =
      "[[lot]]\nname = \"k\"\nquantity = \"keq\"\nof = \"run\"\ndesign = "
      "10\nindividual = 0.25\nmean = 0.25\n";
  // With both limits at 0.25, a value exactly on the limit passes when no strict key is given and
  // fails with strict = true.
  EXPECT_EQ(JudgeLot(Criteria(lines), {Device("a", 12.5)}).Result, P);
  EXPECT_EQ(JudgeLot(Criteria(lines + "strict = true\n"), {Device("a", 12.5)}).Result, F);
}

TEST(JudgeLot, ADeviceWithoutAValueIsNotEvaluableAndSaysWhy) {
  const CriteriaSet criteria = Criteria(R"(
[[lot]]
name = "keff"
quantity = "keff"
of = "mean 2..3"
design = 2
individual = 0.5
mean = 0.5
)");
  DeviceRecord failed;
  failed.Input = "failed.csv";
  failed.Failure = "The file could not be read.";
  const std::vector<DeviceRecord> devices = {
      DeviceWithCycles("ok", {9.0, 2.0, 3.0}), DeviceWithCycles("short", {2.0, 2.0}),
      DeviceWithCycles("gap", {2.0, std::nullopt, 2.0}), failed};
  const LotResult lot = JudgeLot(criteria, devices);
  const LotJudgement& judged = lot.Lots[0];
  // Cycle 1's 9.0 lies outside the window; (2 + 3) / 2 = 2.5 is 0.25 off design 2, within 0.5.
  EXPECT_EQ(judged.Devices[0].Value, 2.5);  // the mean of cycles 2 and 3
  EXPECT_EQ(judged.Devices[0].Result, P);
  const std::pair<Verdict, std::string> expected[] = {
      {P, ""},
      {N, "mean 2..3 names cycles beyond its 2 cycles"},
      {N, "cycle 2 has no keff, so mean 2..3 cannot be formed"},
      {N, "the device was not analysed: The file could not be read."},
  };
  for (std::size_t d = 0; d < devices.size(); ++d) {
    EXPECT_EQ(judged.Devices[d].Result, expected[d].first) << d;
    EXPECT_EQ(judged.Devices[d].Reason, expected[d].second) << d;
  }
  EXPECT_EQ(judged.Values.Mean, 2.5);  // over the devices with a value
  EXPECT_EQ(judged.MeanResult, P);
  // The mean passes and no device fails, yet the lot is not evaluable because three of its devices
  // are.
  EXPECT_EQ(lot.Result, N);
}

TEST(DeviceRecordOf, TakesEachValueAsItsJsonPrintsIt) {
  RunOutcome outcome;
  outcome.InputPath = "run1.csv";
  outcome.Completed = true;
  outcome.keqText = "6.998851";
  outcome.heqText = "0.1584771";
  outcome.VmaxText = "43.76";
  CycleRow row;
  row.Cycle = 1;
  row.Loop.keq = 6.9988512f;  // printed with 7 significant digits
  row.Loop.Peaks.keff = 1.0 / 3.0;
  outcome.Cycles.Cycles = {row};
  const CriteriaSet criteria = Criteria(R"(
[[criterion]]
name = "keq"
quantity = "keq"
max = 7
[[lot]]
name = "keff"
quantity = "keff"
of = "cycle 1"
design = 0.3
individual = 1
mean = 1
)");
  const DeviceRecord device = DeviceRecordOf(outcome, criteria);
  EXPECT_TRUE(device.Analysed);
  // Run values are read from the outcome's printed texts, Vmax included although no criterion
  // names it.
  EXPECT_EQ(device.Run.at("keq"), 6.998851);
  EXPECT_EQ(device.Run.at("Vmax"), 43.76);
  EXPECT_EQ(device.CycleCount, 1u);
  EXPECT_EQ(device.Cycles.at("keq")[0], 6.998851);  // not the single value widened
  // The per-cycle double keeps 15 significant digits, as it is printed.
  EXPECT_EQ(device.Cycles.at("keff")[0], 0.333333333333333);
  EXPECT_FALSE(device.Cycles.contains("edc"));  // only what the criteria name
  // Cycle 1's keq of 6.998851 is within max 7, so this device does get a criteria verdict, unlike
  // the devices in the first test.
  EXPECT_EQ(JudgeLot(criteria, {device}).Lots[0].Devices[0].Criteria, P);

  // Reusing the outcome with Completed cleared gives a record that is not analysed and carries the
  // outcome's Message as its Failure.
  outcome.Completed = false;
  outcome.Message = "It failed.";
  const DeviceRecord failed = DeviceRecordOf(outcome, criteria);
  EXPECT_FALSE(failed.Analysed);
  EXPECT_EQ(failed.Failure, "It failed.");
}

}  // namespace
}  // namespace hystrel

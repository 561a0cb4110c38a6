/*
 * Pins the exact wording of the status texts built from the reading settings and a run's outcome,
 * and the period's three significant digits.
 */
#include "ui/StatusTexts.h"

#include <gtest/gtest.h>

namespace hystrel::ui {
namespace {

TEST(ReadingSettingsText, NamesOnlyWhatDiffersFromTheDefaults) {
  AnalysisSettings settings;
  // Default settings differ in nothing, so the text is empty.
  EXPECT_EQ(ReadingSettingsText(settings), "");
  settings.Format = {FieldDelimiter::Semicolon, true};
  // An empty unit label is shown as "-".
  settings.Units = {"s", "kip", ""};
  settings.NoiseBand = 0.05;
  EXPECT_EQ(ReadingSettingsText(settings),
            "Settings for every file: reading semicolon, decimal comma · units s, kip, - · noise "
            "band 0.05 of the peak load");
  // Back to the defaults, so only the automatic noise band is named.
  settings = {};
  settings.AutoNoiseBand = true;
  EXPECT_EQ(ReadingSettingsText(settings), "Settings for every file: noise band auto");
}

TEST(RunSummaryText, CyclesPeriodAndBandOrWhereTheRunStopped) {
  RunOutcome outcome;
  outcome.Completed = true;
  outcome.CycleCount = 5;
  outcome.CycleStep = 200;
  outcome.Units.Time = "s";
  outcome.Units.Load = "kN";
  outcome.Cycles.MeasuredPeriod = 2.0;
  outcome.Cycles.NoiseBand = 0.05;
  outcome.Cycles.NoiseBandLoad = 12.5;
  EXPECT_EQ(RunSummaryText(outcome),
            "5 cycles · CycleStep 200 · measured period 2.00 s · noise band 12.5 kN (0.05 of the "
            "peak)");
  // A stopped run names its stage and error number in place of the cycle summary.
  RunOutcome failed;
  failed.Stage = RunStage::Reading;
  failed.ErrorNumber = 13;
  EXPECT_EQ(RunSummaryText(failed),
            "Stopped at reading (error 13): the result boxes hold what the run computed before "
            "it stopped; the result file was not written.");
}

TEST(PeriodText, ThreeSignificantDigits) {
  EXPECT_EQ(PeriodText(2.0, "s"), "2.00 s");
  // With no unit there is no trailing space.
  EXPECT_EQ(PeriodText(0.123456, ""), "0.123");
  EXPECT_EQ(PeriodText(200.0, "ms"), "200 ms");
  EXPECT_EQ(PeriodText(12.345, "s"), "12.3 s");
}

}  // namespace
}  // namespace hystrel::ui

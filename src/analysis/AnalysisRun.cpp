#include "analysis/AnalysisRun.h"

#include <new>

#include "analysis/AverageCycle.h"
#include "analysis/CycleDetection.h"
#include "analysis/DataFile.h"
#include "analysis/FileReplacement.h"
#include "analysis/OutputPath.h"
#include "analysis/ResultFile.h"
#include "analysis/RuntimeError.h"
#include "analysis/SampleTableReader.h"
#include "charts/ChartLayers.h"
#include "common/NumberText.h"
#include "common/NumericValue.h"

namespace hystrel {
namespace {

constexpr const char* kErrorCaption = "Error";

// A coefficient text whose value does not fit single precision is refused
// before anything is written.
void ReadCoefficient(const std::string& text, const char* name, float& coefficient) {
  if (const auto value = SingleValue(text)) {
    coefficient = *value;
    return;
  }
  throw AnalysisFailure(std::string("The ") + name + " coefficient \"" + text +
                        "\" is too large for this program (the largest factor is 3.402823E+38). "
                        "Enter a smaller factor.");
}

}  // namespace

const char* StageName(RunStage stage) {
  switch (stage) {
    case RunStage::Preparation:
      return "preparation";
    case RunStage::Reading:
      return "reading";
    case RunStage::Cycles:
      return "cycles";
    case RunStage::Averaging:
      return "averaging";
    case RunStage::Calculating:
      return "calculating";
    case RunStage::Writing:
      return "writing";
  }
  return "";
}

RunOutcome AnalysisRun::Run() {
  RunOutcome outcome;
  const ChartSet charts = view_.Charts();
  const auto yield = [this] { view_.Yield(); };

  // Ends the run with a message box; the status is emptied and every file
  // is already closed by the unwinding.
  const auto fail = [&](const std::string& message, std::optional<int> number) {
    outcome.Message = message;
    outcome.ErrorNumber = number;
    view_.SetStatus("");
    view_.ShowMessage(message, kErrorCaption);
    return outcome;
  };
  const auto failGuarded = [&](const char* prefix, const RuntimeError& error) {
    outcome.Detail = error.what();
    return fail(prefix + std::to_string(error.Number()) + ")", error.Number());
  };

  // Reset. The run keeps the settings of the moment Start was pressed: a box
  // edited while the run yields does not change the run in progress.
  const AnalysisSettings settings = state_.Settings;
  state_.Indices = ResponseIndices{};
  ClearAll(charts);
  Coefficients coefficients;
  try {
    const CoefficientTextSet texts = view_.CoefficientTexts();
    ReadCoefficient(texts.Time, "time", coefficients.Time);
    ReadCoefficient(texts.Load, "load", coefficients.Load);
    ReadCoefficient(texts.Disp, "displacement", coefficients.Disp);
  } catch (const AnalysisFailure& failure) {
    return fail(failure.what(), failure.Number());
  }

  // Preparation: the result path, and a probe that finds an unwritable
  // result file before any reading starts
  outcome.Stage = RunStage::Preparation;
  view_.SetStatus("Data reading...");
  view_.Yield();
  const std::string& inputPath = settings.InputPath;
  outcome.InputPath = inputPath;
  if (inputPath.empty()) {
    outcome.NoInput = true;  // no file was ever chosen: stop silently
    return outcome;
  }
  try {
    outcome.OutputPath = OutputPathFor(inputPath);
    view_.ShowPaths(inputPath, outcome.OutputPath);
    view_.Yield();
    if (WouldOverwriteInput(inputPath)) {
      return fail(
          "The name of this data file ends in \"pda\", so its result file would replace "
          "the data file itself. The file was not changed. Rename it (for example to "
          "end in .csv) and start again.",
          std::nullopt);
    }
    ReplaceFileContent(outcome.OutputPath, "Test output\r\n");
  } catch (const RuntimeError& error) {
    return failGuarded(kOutputBusyMessage, error);
  }

  state_.Extremes = SeriesExtremes{};  // the +-999999 starting values

  // Reading, and the frames and raw traces
  outcome.Stage = RunStage::Reading;
  SampleSeries series;
  try {
    const FileBytes file = ReadWholeFile(inputPath);
    series = ReadSampleTable(file.View(), settings, coefficients, state_.Extremes,
                             [this] { view_.KeepResponsive(); });
  } catch (const RuntimeError& error) {
    return failGuarded(kDataErrorMessage, error);
  } catch (const std::bad_alloc&) {
    return failGuarded(kDataErrorMessage,
                       RuntimeError(error_number::kOutOfMemory, "out of memory"));
  }
  outcome.SampleCount = series.SampleCount;
  const Amplitudes amplitudes = AmplitudesOf(state_.Extremes);
  try {
    DrawLayer1(charts, series, state_.Extremes, amplitudes, yield);
  } catch (const RuntimeError& error) {
    return failGuarded(kDataErrorMessage, error);
  }

  ResponseIndices& indices = state_.Indices;
  try {
    outcome.Stage = RunStage::Cycles;
    view_.SetStatus("Cycle checking...");
    view_.Yield();
    const CycleData cycles = DetectCycles(series);
    const auto step = static_cast<std::size_t>(cycles.CycleStep);
    outcome.CycleStep = cycles.CycleStep;
    outcome.CycleCount = cycles.CycleCount;
    view_.Yield();
    DrawLayer2(charts, series, cycles);

    outcome.Stage = RunStage::Averaging;
    view_.SetStatus("Data averaging...");
    view_.Yield();
    indices.Vmax = AverageCycles(series, cycles, coefficients.Time);
    DrawLayer3(charts, series, step);
    outcome.VmaxText = SingleText(indices.Vmax);
    view_.ShowResult(ResultIndex::Vmax, outcome.VmaxText);

    outcome.Stage = RunStage::Calculating;
    view_.SetStatus("Now calculating...");
    view_.Yield();
    CentreCycle(series, step);
    view_.Yield();
    FindCycleExtremes(series, step, state_.Extremes);
    indices.keq = EquivalentStiffness(state_.Extremes);
    outcome.keqText = SingleText(indices.keq);
    view_.ShowResult(ResultIndex::keq, outcome.keqText);
    view_.Yield();
    DrawLayer4(charts, series, step, amplitudes.Disp, indices.keq);
    view_.Yield();
    indices.heq = EquivalentDamping(EnclosedEnergy(series, step), state_.Extremes);
    outcome.heqText = SingleText(indices.heq);
    view_.ShowResult(ResultIndex::heq, outcome.heqText);
    outcome.PeriodText = DoubleText(PeriodOf(coefficients.Time, cycles.CycleStep));
    view_.ShowResult(ResultIndex::Period, outcome.PeriodText);
    view_.Yield();

    outcome.Stage = RunStage::Writing;
    view_.SetStatus("Data writing...");
    view_.Yield();
    const ResultValues values{coefficients.Time, cycles.CycleStep, indices.Vmax, indices.keq,
                              indices.heq};
    WriteResultFile(outcome.OutputPath, inputPath, values, series);
  } catch (const AnalysisFailure& failure) {
    return fail(failure.what(), failure.Number());
  } catch (const RuntimeError& error) {
    outcome.Detail = error.what();
    return fail("The result file " + outcome.OutputPath + " could not be written (error " +
                    std::to_string(error.Number()) +
                    "). Check that its folder can be written to, that the disk is not full and "
                    "that no other program holds the file.",
                error.Number());
  } catch (const std::bad_alloc&) {
    return fail(
        "There is not enough memory to analyse this file. Close other programs and "
        "start again.",
        error_number::kOutOfMemory);
  }

  view_.SetStatus("Finish");
  view_.Yield();
  outcome.Completed = true;
  return outcome;
}

}  // namespace hystrel

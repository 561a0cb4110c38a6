#include "analysis/AnalysisRun.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <new>

#include "analysis/AutoNoiseBand.h"
#include "analysis/AverageCycle.h"
#include "analysis/CycleDetection.h"
#include "analysis/ResultFile.h"
#include "analysis/RunWarnings.h"
#include "analysis/SampleTableReader.h"
#include "charts/ChartLayers.h"
#include "common/Coefficients.h"
#include "common/NumberText.h"
#include "common/ParallelChunks.h"
#include "common/ValueSpan.h"
#include "files/DataFile.h"
#include "files/FileIdentity.h"
#include "files/OutputPath.h"
#include "files/ResultProbe.h"
#include "files/RuntimeError.h"

namespace hystrel {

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
  // what the charts show, kept as each stage is drawn whole
  RunDrawing drawing;
  const auto reached = [&](RunDrawing::Stage stage) { drawing.Reached = stage; };
  // what the run sees in the record, kept for a run that fails later too
  std::vector<RunWarning> warnings;
  const auto warn = [&](std::optional<RunWarning> warning) {
    if (warning) warnings.push_back(std::move(*warning));
  };

  // Ends the run: the status is emptied, every file is already closed by
  // the unwinding, and the host presents the failure.
  const auto fail = [&](const std::string& message, std::optional<int> number,
                        const std::string& detail = {}) {
    outcome.Message = message;
    outcome.ErrorNumber = number;
    outcome.Detail = detail;
    outcome.Drawing = std::make_shared<const RunDrawing>(std::move(drawing));
    outcome.Warnings = std::move(warnings);
    SortByConcern(outcome.Warnings);
    view_.SetStatus("");
    return outcome;
  };
  const auto failGuarded = [&](const char* prefix, const RuntimeError& error) {
    return fail(prefix + std::to_string(error.Number()) + ")", error.Number(), error.what());
  };

  // Reset
  ClearAll(charts);
  const CoefficientReading coefficientReading = ReadCoefficients(settings_.Coefficients);
  if (!coefficientReading.Values) return fail(coefficientReading.Refusal, std::nullopt);
  const Coefficients coefficients = *coefficientReading.Values;

  // Preparation: the result path, and a probe that finds an unwritable
  // result path before any reading starts, changing nothing
  outcome.Stage = RunStage::Preparation;
  view_.SetStatus("Data reading...");
  view_.Yield();
  const std::string& inputPath = settings_.InputPath;
  outcome.InputPath = inputPath;
  outcome.Units = settings_.Units;
  if (inputPath.empty()) {
    outcome.NoInput = true;  // no file was ever chosen: stop silently
    return outcome;
  }
  try {
    outcome.OutputPath = OutputPathFor(inputPath);
    view_.ShowPaths(inputPath, outcome.OutputPath);
    view_.Yield();
    if (IsSameFile(inputPath, outcome.OutputPath)) {
      return fail(
          "The result file of this data file would be the data file itself, so writing it "
          "would destroy the data. The file was not changed. Rename the data file (for "
          "example to end in .csv), or remove the link that joins the two names, and start "
          "again.",
          std::nullopt, "the result path " + outcome.OutputPath + " is the data file");
    }
    ProbeResultPath(outcome.OutputPath);
  } catch (const RuntimeError& error) {
    return failGuarded(kOutputBusyMessage, error);
  }

  SeriesExtremes extremes;  // the +-999999 starting values

  // Reading, and the frames and raw traces. The series is shared with the
  // run's drawing, which draws its traces and bars again after the run: the
  // run leaves it as it was read.
  outcome.Stage = RunStage::Reading;
  const auto read = std::make_shared<SampleSeries>();
  SampleSeries& series = *read;
  // the data files no output of the run may land on: its own, as it was
  // opened, and a batch's others
  std::vector<KeptFile> kept;
  if (settings_.KeptDataFiles) kept = *settings_.KeptDataFiles;
  try {
    const DataFile file(inputPath);
    kept.push_back(file.Identity());
    series = ReadSampleTable(file, settings_, coefficients, extremes,
                             [this] { view_.KeepResponsive(); });
  } catch (const RuntimeError& error) {
    return failGuarded(kDataErrorMessage, error);
  } catch (const std::bad_alloc&) {
    return failGuarded(kDataErrorMessage,
                       RuntimeError(error_number::kOutOfMemory, "out of memory"));
  }
  outcome.SampleCount = series.SampleCount;
  warn(ColumnBeyondFields(settings_, series.FieldsPerLine));
  warn(RestOffset(series, extremes));
  const Amplitudes amplitudes = AmplitudesOf(extremes);
  drawing.Series = read;
  drawing.Extremes = extremes;
  drawing.Amplitude = amplitudes;
  try {
    DrawFramesAndTraces(charts, series, extremes, amplitudes, yield);
    reached(RunDrawing::Stage::Traces);
  } catch (const RuntimeError& error) {
    return failGuarded(kDataErrorMessage, error);
  } catch (const std::bad_alloc&) {
    return failGuarded(kDataErrorMessage,
                       RuntimeError(error_number::kOutOfMemory, "out of memory"));
  }

  try {
    outcome.Stage = RunStage::Cycles;
    view_.SetStatus("Cycle checking...");
    view_.Yield();
    double band = settings_.NoiseBand;
    double bandLoad = 0.0;
    if (settings_.AutoNoiseBand) {
      const ChosenNoiseBand chosen = ChooseNoiseBand(series.Load, series.Disp, series.SampleCount);
      band = chosen.Band;
      warn(AutoBand(chosen));
    }
    // the band in load units is the bound the scan compares with: a fraction
    // of the record's largest |load|, read before the averaging writes over
    // the series
    if (band > 0.0) {
      const ValueSpan loads = SpanOf(series.Load.data() + 1, series.SampleCount);
      bandLoad = band * std::max(std::fabs(loads.Least), std::fabs(loads.Greatest));
    }
    const CycleData cycles = DetectCycles(series, band, ThreadsFor(settings_.Threads));
    warn(LevelsMixed(series, cycles, settings_.Threads));
    const auto step = static_cast<std::size_t>(cycles.CycleStep);
    outcome.CycleStep = cycles.CycleStep;
    outcome.CycleCount = cycles.CycleCount;
    view_.Yield();
    drawing.CycleStarts = cycles.CycleStarts;
    drawing.CycleStep = step;
    drawing.CycleCount = cycles.CycleCount;
    DrawCycleBars(charts, series, cycles.CycleStarts, step, cycles.CycleCount);
    reached(RunDrawing::Stage::CycleBars);

    // (the window paints the bars and the stage before the cores are taken)
    outcome.Stage = RunStage::Averaging;
    view_.SetStatus("Data averaging...");
    view_.Yield();
    // The cycle report and the levels only read the series, which the run
    // leaves as it was read: they are found beside the average, each on a
    // thread of its own where one is to be had (sharing its work with threads
    // of its own), and waited for before the result is written. The bars
    // come first: drawn with the two beside them on the same cores, each of
    // the three waits for the others' slowest thread.
    // When the run ends early (a failure of the averaging, or RunCancelled
    // from a yield), the unwinding destroys the two futures before the
    // series and the cycles they read: the future of work started on a
    // thread of its own waits in its destructor until that work is done, and
    // work that found no thread was never started. (They are declared after
    // what they read for that reason.)
    const bool ownThreads = ThreadsFor(settings_.Threads) > 1;
    const LoopMeasures loops = !settings_.MeasureEveryCycle ? LoopMeasures::None
                               : settings_.TraceEveryLoop   ? LoopMeasures::ValuesAndTraces
                                                            : LoopMeasures::Values;
    std::future<CycleReport> reportFound = StartBeside(
        ownThreads, [&] { return BeginReport(series, cycles, loops, settings_.Threads); });
    std::future<std::optional<LevelReport>> levelsFound;
    if (settings_.FindLevels) {
      levelsFound = StartBeside(ownThreads, [&]() -> std::optional<LevelReport> {
        return FindLevels(series, cycles.SignChanges, settings_.LevelTolerance, settings_.Threads);
      });
    }
    // The average cycle goes into a series of its own: the series stays as
    // it was read, for the drawing that holds its traces and bars.
    SampleSeries average;
    const float vmax = AverageCycles(series, cycles, coefficients.Time, settings_.Threads, average);
    // the average's own values for the report, before it is centred
    std::optional<LoopValues> averageValues;
    LoopTrace averageLoop;
    if (settings_.MeasureEveryCycle) {
      SampleSeries work;
      averageValues =
          ValuesOfLoop(average.Time.data(), average.Load.data(), average.Disp.data(), step, work);
      averageLoop = TraceOfLoop(average.Disp.data(), average.Load.data(), step, 1);
    }
    // (one cycle long: the drawing keeps it as averaged, before it is centred)
    drawing.Average = std::make_shared<const SampleSeries>(average);
    DrawAverageCycle(charts, average, step);
    reached(RunDrawing::Stage::AverageCycle);
    outcome.VmaxText = SingleText(vmax);
    view_.ShowResult(ResultIndex::Vmax, outcome.VmaxText);

    outcome.Stage = RunStage::Calculating;
    view_.SetStatus("Now calculating...");
    view_.Yield();
    CentreCycle(average, step);
    view_.Yield();
    FindCycleExtremes(average, step, extremes);
    const float keq = EquivalentStiffness(extremes);
    outcome.keqText = SingleText(keq);
    view_.ShowResult(ResultIndex::keq, outcome.keqText);
    view_.Yield();
    drawing.Centred = std::make_shared<const SampleSeries>(average);
    drawing.keq = keq;
    DrawCentredCycleAndSecant(charts, average, step, amplitudes.Disp, keq);
    reached(RunDrawing::Stage::CentredCycle);
    view_.Yield();
    const float heq = EquivalentDamping(EnclosedEnergy(average, step), extremes);
    warn(LoopReversed(heq));
    outcome.heqText = SingleText(heq);
    view_.ShowResult(ResultIndex::heq, outcome.heqText);
    outcome.PeriodText = DoubleText(PeriodOf(coefficients.Time, cycles.CycleStep));
    view_.ShowResult(ResultIndex::Period, outcome.PeriodText);
    view_.Yield();

    // the report and the levels, complete before anything is written (a
    // failure of theirs is one of the cycle stage)
    outcome.Stage = RunStage::Cycles;
    CycleReport report = reportFound.get();
    std::optional<LevelReport> levels;
    if (levelsFound.valid()) levels = levelsFound.get();
    report.NoiseBand = band;
    report.NoiseBandLoad = bandLoad;
    report.BandChosen = settings_.AutoNoiseBand;
    if (averageValues) {
      report.Average = *averageValues;
      report.AverageLoop = std::move(averageLoop);
    }
    FinishReport(report, cycles, settings_.FlagTolerance, band, levels ? &*levels : nullptr);
    warnings.insert(warnings.end(), report.Warnings.begin(), report.Warnings.end());

    outcome.Stage = RunStage::Writing;
    view_.SetStatus("Data writing...");
    view_.Yield();
    const ResultValues values{coefficients.Time, cycles.CycleStep, vmax, keq, heq};
    WriteResultFile(outcome.OutputPath, inputPath, values, average, kept);
    outcome.Cycles = std::move(report);
    outcome.Levels = std::move(levels);
  } catch (const AnalysisFailure& failure) {
    return fail(failure.what(), failure.Number());
  } catch (const OutputOnDataFile& refusal) {
    return fail("The result file " + outcome.OutputPath + " has become the data file " +
                    refusal.DataFile() +
                    " through a link made during the run, so it was not written and the data "
                    "file was kept as it was. Remove the link and start again.",
                refusal.Number(), refusal.what());
  } catch (const RuntimeError& error) {
    return fail("The result file " + outcome.OutputPath + " could not be written (error " +
                    std::to_string(error.Number()) +
                    "). It was left as it was before the run. Check that its folder can be "
                    "written to, that the disk is not full and that no other program holds "
                    "the file.",
                error.Number(), error.what());
  } catch (const std::bad_alloc&) {
    return fail(kOutOfMemoryMessage, error_number::kOutOfMemory);
  }

  outcome.Drawing = std::make_shared<const RunDrawing>(std::move(drawing));
  outcome.Warnings = std::move(warnings);
  SortByConcern(outcome.Warnings);
  view_.SetStatus("Finish");
  view_.Yield();
  outcome.Completed = true;
  return outcome;
}

}  // namespace hystrel

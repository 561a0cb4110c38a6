#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "analysis/CycleValues.h"
#include "analysis/Levels.h"
#include "analysis/RunView.h"
#include "charts/RunDrawing.h"
#include "common/AnalysisSettings.h"

namespace hystrel {

enum class RunStage { Preparation, Reading, Cycles, Averaging, Calculating, Writing };

// The lower-case name of a stage, as the batch tool reports it.
const char* StageName(RunStage stage);

// How a run ended. A run that neither completed nor stopped for want of a
// file has failed: Stage, ErrorNumber, Message and Detail say where and why,
// and the host presents them (the window as a message box, the batch tool on
// stderr and in JSON).
struct RunOutcome {
  bool Completed = false;                  // "Finish" was reached
  bool NoInput = false;                    // no file was ever chosen: the run stopped silently
  RunStage Stage = RunStage::Preparation;  // where it ended
  std::optional<int> ErrorNumber;          // the runtime error number, when there is one
  std::string Message;                     // the fixed text of a failure
  std::string Detail;                      // what exactly failed (the text found, its column
                                           // and sample; the system's own reason), or empty
  std::string InputPath;
  std::string OutputPath;  // empty when the run ended before it was derived
  std::string VmaxText, keqText, heqText, PeriodText;
  double CycleStep = 0.0;
  std::size_t CycleCount = 0;
  std::size_t SampleCount = 0;
  CycleReport Cycles;  // every cycle beside the average; when completed
  // what the run saw in the record, the gravest first (of a failed run, what
  // it saw before it failed)
  std::vector<RunWarning> Warnings;
  std::optional<LevelReport> Levels;  // the levels of a step-up test, when asked for
  UnitLabels Units;                   // the run's unit labels, for the hosts to show
  // what the charts show of the run, as far as it drew them (of a failed run
  // too); every picture drawn after the run is drawn from it
  std::shared_ptr<const RunDrawing> Drawing;

  bool Failed() const { return !Completed && !NoInput; }
};

inline constexpr const char* kOutputBusyMessage =
    "This output data file has been opened by another application. (";
inline constexpr const char* kOutOfMemoryMessage =
    "There is not enough memory to analyse this file. Close other programs and start again.";
inline constexpr const char* kDataErrorMessage =
    "This file includes error data or you may mistake column or skip indication. (";

// One execution of the Start command. It is given all its settings when it
// starts (the host's later changes do not reach it), reports its stages and
// results through the view, draws on the view's charts and writes the result
// file. A failure empties the status and ends the run with the failure in its
// outcome; the result file and the data file are then as they were before the
// run. RunCancelled from the view's Yield passes through.
class AnalysisRun {
 public:
  AnalysisRun(AnalysisSettings settings, RunView& view)
      : settings_(std::move(settings)), view_(view) {}
  RunOutcome Run();

 private:
  const AnalysisSettings settings_;
  RunView& view_;
};

}  // namespace hystrel

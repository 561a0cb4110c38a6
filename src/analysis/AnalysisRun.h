#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "analysis/AnalysisState.h"
#include "analysis/RunView.h"

namespace hystrel {

enum class RunStage { Preparation, Reading, Cycles, Averaging, Calculating, Writing };

// The lower-case name of a stage, as the batch tool reports it.
const char* StageName(RunStage stage);

// How a run ended, for hosts that report more than the window shows.
struct RunOutcome {
  bool Completed = false;                  // "Finish" was reached
  bool NoInput = false;                    // no file was ever chosen: the run stopped silently
  RunStage Stage = RunStage::Preparation;  // where it ended
  std::optional<int> ErrorNumber;          // the runtime error number, when there is one
  std::string Message;                     // the message box text of a failure
  std::string Detail;                      // what exactly failed, for the batch tool
  std::string InputPath;
  std::string OutputPath;
  std::string VmaxText, keqText, heqText, PeriodText;
  double CycleStep = 0.0;
  std::size_t CycleCount = 0;
  std::size_t SampleCount = 0;
};

inline constexpr const char* kOutputBusyMessage =
    "This output data file has been opened by another application. (";
inline constexpr const char* kDataErrorMessage =
    "This file includes error data or you may mistake column or skip indication. (";

// One execution of the Start command: reads the settings from the state and
// the coefficient texts from the view, reports through the view, draws on its
// charts and writes the result file. Failures end with a message box and an
// empty status; RunCancelled from the view's Yield passes through.
class AnalysisRun {
 public:
  AnalysisRun(AnalysisState& state, RunView& view) : state_(state), view_(view) {}
  RunOutcome Run();

 private:
  AnalysisState& state_;
  RunView& view_;
};

}  // namespace hystrel

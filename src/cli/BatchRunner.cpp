#include "BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "BatchView.h"
#include "JsonReport.h"
#include "SharedResultPaths.h"
#include "analysis/CycleTable.h"
#include "analysis/FileReplacement.h"
#include "analysis/LevelTable.h"
#include "analysis/OutputPath.h"
#include "analysis/RuntimeError.h"
#include "charts/ChartNames.h"
#include "common/NumberText.h"

namespace hystrel {
namespace {

std::string Whole(double value) {
  return std::to_string(static_cast<long long>(value));
}

}  // namespace

namespace {

// Writes a table beside the result file; a table that cannot be written
// makes the file's outcome a failure that says the result file was written.
void WriteTable(RunOutcome& outcome, const char* what, const std::string& path,
                const std::string& text) {
  if (!outcome.Completed) return;
  try {
    ReplaceFileContent(path, text);
  } catch (const RuntimeError& error) {
    outcome.Completed = false;
    outcome.Stage = RunStage::Writing;
    outcome.ErrorNumber = error.Number();
    outcome.Detail = error.what();
    outcome.Message = "The result file " + outcome.OutputPath + " was written, but the " + what +
                      " " + path + " could not be written (error " +
                      std::to_string(error.Number()) +
                      "). Check that its folder can be written to and that the disk is not full.";
  }
}

}  // namespace

RunOutcome AnalyseFile(const std::string& path, const BatchOptions& options,
                       const ChartModule* charts) {
  AnalysisSettings settings = options.Settings;
  settings.InputPath = path;
  // what only the tables show is measured only when they are asked for
  settings.MeasureEveryCycle = options.Cycles;
  settings.FindLevels = options.Levels;
  const std::unique_ptr<RunChartWriter> writer = charts != nullptr ? charts->NewWriter() : nullptr;
  BatchView view(writer.get());
  RunOutcome outcome = AnalysisRun(std::move(settings), view).Run();
  // the charts of a failed run are not written
  if (outcome.Completed && writer) {
    std::string failure;
    try {
      failure = writer->Write(options.ChartsFolder, path, options.Settings.Units);
    } catch (const std::bad_alloc&) {
      failure = "not enough memory to draw the charts";
    }
    if (!failure.empty()) {
      outcome.Completed = false;
      outcome.Stage = RunStage::Writing;
      outcome.Detail = failure;
      outcome.Message = "The result file " + outcome.OutputPath +
                        " was written, but the charts could not be written into " +
                        options.ChartsFolder +
                        ". Check that the folder can be written to and that the disk is not full.";
    }
  }
  if (!outcome.Completed || options.Json) return outcome;
  if (options.Cycles) {
    WriteTable(outcome, "cycle table", CycleTablePathFor(outcome.OutputPath),
               CycleTableCsv(outcome.Cycles, outcome.Units));
  }
  if (options.Levels && outcome.Levels) {
    WriteTable(outcome, "level table", LevelTablePathFor(outcome.OutputPath),
               LevelTableCsv(*outcome.Levels, outcome.Units));
    WriteTable(outcome, "backbone", BackbonePathFor(outcome.OutputPath),
               BackboneCsv(*outcome.Levels, outcome.Units));
  }
  return outcome;
}

namespace {

// AnalyseFile on a worker thread: a failure it does not report itself (no
// memory left for the tables it writes, say) becomes this file's failed
// outcome instead of ending the whole batch.
RunOutcome AnalyseFileGuarded(const std::string& path, const BatchOptions& options,
                              const ChartModule* charts) {
  const auto failed = [&](const std::string& message, std::optional<int> number) {
    RunOutcome outcome;
    outcome.InputPath = path;
    outcome.Message = message;
    outcome.ErrorNumber = number;
    return outcome;
  };
  try {
    return AnalyseFile(path, options, charts);
  } catch (const std::bad_alloc&) {
    return failed(kOutOfMemoryMessage, error_number::kOutOfMemory);
  } catch (const std::exception& failure) {
    return failed(std::string("The analysis stopped: ") + failure.what(), std::nullopt);
  }
}

RunOutcome SharedResultRefusal(const std::string& path, const std::string& earlierPath) {
  RunOutcome outcome;
  outcome.InputPath = path;
  outcome.OutputPath = OutputPathFor(path);
  outcome.Stage = RunStage::Preparation;
  outcome.Message = "The result file " + outcome.OutputPath + " of this data file is also the " +
                    "result file of " + earlierPath +
                    ", which comes earlier in this batch, so this file was not analysed and "
                    "nothing was written for it. Analyse it on its own.";
  return outcome;
}

RunOutcome SharedChartRefusal(const std::string& path, const std::string& earlierPath,
                              const std::string& folder) {
  RunOutcome outcome;
  outcome.InputPath = path;
  outcome.OutputPath = OutputPathFor(path);
  outcome.Stage = RunStage::Preparation;
  const std::string stem = ChartFileStem(path);
  outcome.Message = "The charts of this data file would have the names of the charts of " +
                    earlierPath + ", which comes earlier in this batch (" + folder + "/" + stem +
                    "-load-disp.png and the others), so this file was not analysed and nothing "
                    "was written for it. Rename one of the two, or give each its own --charts "
                    "folder.";
  return outcome;
}

}  // namespace

std::string ReportLine(const RunOutcome& outcome, const BatchOptions& options) {
  if (options.Json) return JsonReport(outcome, options.Cycles, options.Levels);
  if (!outcome.Completed) return outcome.InputPath + ": " + outcome.Message;
  std::string line = outcome.InputPath + ": Vmax=" + outcome.VmaxText + " keq=" + outcome.keqText +
                     " heq=" + outcome.heqText + " Period=" + outcome.PeriodText + " (CycleStep " +
                     Whole(outcome.CycleStep) + ", " + std::to_string(outcome.CycleCount) +
                     " cycles) -> " + outcome.OutputPath;
  if (options.Cycles) line += ", " + CycleTablePathFor(outcome.OutputPath);
  if (options.Levels) {
    line +=
        ", " + LevelTablePathFor(outcome.OutputPath) + ", " + BackbonePathFor(outcome.OutputPath);
  }
  return line;
}

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err,
             const ChartModule* charts) {
  const std::size_t fileCount = options.Files.size();
  std::vector<RunOutcome> outcomes(fileCount);
  std::vector<bool> done(fileCount, false);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};

  // Files that share a result file with an earlier one are refused before
  // any file is analysed, so no two jobs ever write the same result.
  std::vector<std::optional<std::size_t>> sharing = FindSharedResultPaths(options.Files);
  for (std::size_t k = 0; k < fileCount; ++k) {
    if (!sharing[k]) continue;
    outcomes[k] = SharedResultRefusal(options.Files[k], options.Files[*sharing[k]]);
    done[k] = true;
  }
  // so are files whose charts would take an earlier file's chart names
  if (charts != nullptr) {
    const auto naming = FindSharedChartNames(options.Files, sharing);
    for (std::size_t k = 0; k < fileCount; ++k) {
      if (!naming[k]) continue;
      outcomes[k] =
          SharedChartRefusal(options.Files[k], options.Files[*naming[k]], options.ChartsFolder);
      done[k] = true;
      sharing[k] = naming[k];
    }
  }

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  unsigned jobs = options.Jobs != 0 ? options.Jobs : cores;
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, fileCount));
  // files analysed at once share the cores, unless --threads says otherwise
  BatchOptions shared = options;
  if (shared.Settings.Threads == 0) shared.Settings.Threads = std::max(1u, cores / jobs);
  const auto work = [&] {
    for (std::size_t k = next++; k < fileCount; k = next++) {
      if (sharing[k]) continue;
      RunOutcome outcome = AnalyseFileGuarded(options.Files[k], shared, charts);
      const std::lock_guard lock(mutex);
      outcomes[k] = std::move(outcome);
      done[k] = true;
      finished.notify_all();
    }
  };
  std::vector<std::jthread> workers;
  workers.reserve(jobs);
  for (unsigned j = 0; j < jobs; ++j) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer analyse the files
    }
  }
  // with none at all, the files are analysed here, and reported after
  if (workers.empty()) work();

  // Reports follow the order of the arguments, each as soon as it and all
  // before it are done.
  int status = 0;
  for (std::size_t k = 0; k < fileCount; ++k) {
    RunOutcome outcome;
    {
      std::unique_lock lock(mutex);
      finished.wait(lock, [&] { return done[k]; });
      outcome = std::move(outcomes[k]);
    }
    // without --json a failure goes to err only, so out holds just results
    if (outcome.Completed || options.Json)
      out << ReportLine(outcome, options) << '\n' << std::flush;
    if (outcome.Completed && !options.Json) {
      if (outcome.Cycles.BandChosen) {
        err << outcome.InputPath << ": "
            << (outcome.Cycles.NoiseBand > 0.0
                    ? "noise band chosen from the record: " + DoubleText(outcome.Cycles.NoiseBand) +
                          " of the largest |load|"
                    : std::string("the record needs no noise band: every sign change counts"))
            << '\n';
      }
      for (const std::string& warning : outcome.Cycles.Warnings) {
        err << outcome.InputPath << ": warning: " << warning << '\n';
      }
      err << std::flush;
    }
    if (!outcome.Completed) {
      status = 1;
      err << outcome.InputPath << ": " << outcome.Message << '\n';
      if (!outcome.Detail.empty()) err << outcome.InputPath << ":   (" << outcome.Detail << ")\n";
      err << std::flush;
    }
  }
  return status;
}

}  // namespace hystrel

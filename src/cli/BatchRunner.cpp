#include "BatchRunner.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <vector>

#include "BatchPlan.h"
#include "BatchView.h"
#include "CriteriaReport.h"
#include "JsonReport.h"
#include "LotRun.h"
#include "analysis/CycleTable.h"
#include "analysis/LevelTable.h"
#include "common/NumberText.h"
#include "common/ParallelChunks.h"
#include "common/PrintableText.h"
#include "files/FileIdentity.h"
#include "files/FileReplacement.h"
#include "files/OutputPath.h"
#include "files/ResultProbe.h"
#include "files/RuntimeError.h"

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
                const TextPieces& text, const std::vector<KeptFile>& kept) {
  if (!outcome.Completed) return;
  try {
    ReplaceFileContent(path, text.Views(), kept);
  } catch (const OutputOnDataFile& refusal) {
    outcome.Completed = false;
    outcome.Stage = RunStage::Writing;
    outcome.ErrorNumber = refusal.Number();
    outcome.Detail = refusal.what();
    outcome.Message = "The result file " + outcome.OutputPath + " was written, but the " + what +
                      " " + path + " has become the data file " + refusal.DataFile() +
                      " through a link made during the run, so it was not written and the data "
                      "file was kept as it was. Remove the link and start again.";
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

// The files of a batch that no output of this file may land on: the batch's
// data files and this one, as they are now.
std::vector<KeptFile> KeptFilesOf(const std::string& path, const BatchOptions& options) {
  std::vector<KeptFile> kept;
  if (options.Settings.KeptDataFiles) kept = *options.Settings.KeptDataFiles;
  if (auto own = KeptFileAt(path)) kept.push_back(std::move(*own));
  return kept;
}

// Finds an output besides the result file (which the run itself examines)
// that cannot be written, before anything is read: a name too long for the
// disk, a folder that may not be written.
std::optional<RunOutcome> RefuseUnwritableOutputs(const std::string& path,
                                                  const BatchOptions& options) {
  for (const PlannedOutput& output : OutputsOf(path, options)) {
    if (output.Kind == OutputKind::Result) continue;
    try {
      ProbeResultPath(output.Path);
    } catch (const RuntimeError& error) {
      RunOutcome outcome;
      outcome.InputPath = path;
      outcome.OutputPath = OutputPathFor(path);
      outcome.ErrorNumber = error.Number();
      outcome.Detail = error.what();
      outcome.Message = std::string("The ") + OutputKindName(output.Kind) + " " + output.Path +
                        " of this data file could not be written (error " +
                        std::to_string(error.Number()) +
                        "), so this file was not analysed and nothing was written for it. Check "
                        "that its folder can be written to, that the disk is not full and that "
                        "its name is not too long.";
      return outcome;
    }
  }
  return std::nullopt;
}

}  // namespace

RunOutcome AnalyseFile(const std::string& path, const BatchOptions& options,
                       const ChartModule* charts, std::optional<RunJudgement>* judged,
                       RunLotReport* lotReport) {
  if (auto refused = RefuseUnwritableOutputs(path, options)) return std::move(*refused);
  AnalysisSettings settings = options.Settings;
  settings.InputPath = path;
  // what only the tables show is measured only when they are asked for
  // (the criteria judge every cycle, some the cycles of a level; a report
  // shows every cycle and the levels, as the window does)
  const CriteriaSet* criteria = options.Criteria.get();
  const bool report = charts != nullptr && !options.ReportFolder.empty();
  settings.MeasureEveryCycle = options.Cycles || criteria != nullptr || report;
  // (the batch tool draws no cycle's loop but in a report)
  settings.TraceEveryLoop = report;
  settings.FindLevels =
      options.Levels || (criteria != nullptr && criteria->NeedsLevels()) || report;
  const std::unique_ptr<RunChartWriter> writer =
      charts != nullptr && !options.ChartsFolder.empty() ? charts->NewWriter() : nullptr;
  const std::unique_ptr<RunReportWriter> reporter =
      report ? charts->NewReportWriter(options.ReportInformation, options.ReportPaper, lotReport)
             : nullptr;
  if (reporter) reporter->Begin(path);
  const AnalysisSettings ran = settings;
  BatchView view;
  RunOutcome outcome = AnalysisRun(std::move(settings), view).Run();
  // the charts of a failed run are not written
  if (outcome.Completed && writer) {
    std::string failure;
    try {
      failure = writer->Write(*outcome.Drawing, options.ChartsFolder, path, options.Settings.Units,
                              KeptFilesOf(path, options));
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
  const bool judging = outcome.Completed && criteria != nullptr && !criteria->Criteria.empty();
  // (judged for the report too)
  std::optional<RunJudgement> judgement;
  if (judging && (judged != nullptr || reporter)) {
    judgement =
        JudgeRun(*criteria, CyclesOf(outcome.Cycles, outcome.Levels ? &*outcome.Levels : nullptr));
    if (judged != nullptr) *judged = judgement;
  }
  // the report of a failed run is not written
  if (outcome.Completed && reporter) {
    const std::string reportPath = ReportPathFor(path, options.ReportFolder);
    std::string failure;
    try {
      failure = reporter->Write(outcome, ran, judgement ? criteria : nullptr,
                                judgement ? &*judgement : nullptr, reportPath,
                                KeptFilesOf(path, options));
    } catch (const std::bad_alloc&) {
      failure = reportPath + ": not enough memory to make the report";
    }
    if (!failure.empty()) {
      outcome.Completed = false;
      outcome.Stage = RunStage::Writing;
      outcome.Detail = failure;
      outcome.Message = "The result file " + outcome.OutputPath + " was written, but the report " +
                        reportPath + " could not be written.";
    }
  }
  if (!outcome.Completed || options.Json) return outcome;
  const std::vector<KeptFile> kept = KeptFilesOf(path, options);
  if (options.Cycles) {
    WriteTable(outcome, "cycle table", CycleTablePathFor(outcome.OutputPath),
               CycleTablePieces(outcome.Cycles, ',', outcome.Units, options.Settings.Threads),
               kept);
  }
  if (options.Levels && outcome.Levels) {
    WriteTable(outcome, "level table", LevelTablePathFor(outcome.OutputPath),
               LevelTableCsv(*outcome.Levels, outcome.Units), kept);
    WriteTable(outcome, "backbone", BackbonePathFor(outcome.OutputPath),
               BackboneCsv(*outcome.Levels, outcome.Units), kept);
  }
  if (judging && judged != nullptr && *judged) {
    WriteTable(outcome, "criteria table", CriteriaTablePathFor(outcome.OutputPath),
               CriteriaTableCsv(*criteria, **judged), kept);
  }
  return outcome;
}

namespace {

// AnalyseFile on a worker thread: a failure it does not report itself (no
// memory left for the tables it writes, say) becomes this file's failed
// outcome instead of ending the whole batch.
RunOutcome AnalyseFileGuarded(const std::string& path, const BatchOptions& options,
                              const ChartModule* charts, std::optional<RunJudgement>& judged,
                              RunLotReport* lotReport) {
  const auto failed = [&](const std::string& message, std::optional<int> number) {
    RunOutcome outcome;
    outcome.InputPath = path;
    outcome.Message = message;
    outcome.ErrorNumber = number;
    return outcome;
  };
  try {
    return AnalyseFile(path, options, charts, &judged, lotReport);
  } catch (const std::bad_alloc&) {
    return failed(kOutOfMemoryMessage, error_number::kOutOfMemory);
  } catch (const std::exception& failure) {
    return failed(std::string("The analysis stopped: ") + failure.what(), std::nullopt);
  }
}

// Why the lot's report cannot be written at `path`, or nothing: it would
// replace a data file of the batch, or the report of one of its devices.
std::optional<std::string> LotReportRefusal(const std::string& path, const BatchOptions& options) {
  // a lot table named like a PDF in the reports' folder (--lot DIR/lot.pdf)
  // would be written, then replaced by the report, or the other way round;
  // neither may exist yet, so their names are compared
  std::error_code reportUnresolved, tableUnresolved;
  const std::filesystem::path report = std::filesystem::weakly_canonical(path, reportUnresolved);
  const std::filesystem::path table =
      std::filesystem::weakly_canonical(options.LotPath, tableUnresolved);
  if (!reportUnresolved && !tableUnresolved && report == table) {
    return "the lot's report " + path + " would replace the lot table " + options.LotPath +
           ", so no file was analysed; give the lot table another name";
  }
  const std::optional<FileIdentity> lot = IdentityOf(path);
  if (!lot) return std::nullopt;  // written, it fails with its own reason
  for (const std::string& file : options.Files) {
    if (IdentityOf(file) == lot) {
      return "the lot's report " + path + " would replace the data file " + file +
             ", so no file was analysed";
    }
    if (IdentityOf(ReportPathFor(file, options.ReportFolder)) == lot) {
      return "the lot's report " + path + " would be the report of " + file +
             ", so no file was analysed; give the lot table another name";
    }
  }
  return std::nullopt;
}

// A file that the plan of the batch refuses before any file is analysed.
RunOutcome PlannedRefusal(const std::string& path, const std::string& message) {
  RunOutcome outcome;
  outcome.InputPath = path;
  try {
    outcome.OutputPath = OutputPathFor(path);
  } catch (const RuntimeError&) {
    // a name too short for a result path is refused for its outputs only
  }
  outcome.Stage = RunStage::Preparation;
  outcome.Message = message;
  return outcome;
}

}  // namespace

TextPieces ReportLine(const RunOutcome& outcome, const BatchOptions& options) {
  if (options.Json) {
    return JsonReport(outcome, options.Cycles, options.Levels, options.Settings.Threads,
                      options.ReportFolder.empty()
                          ? std::string()
                          : ReportPathFor(outcome.InputPath, options.ReportFolder));
  }
  // a name with a line feed or an escape sequence must not print a line of
  // its own or take over the terminal
  const std::string name = ShellQuoted(outcome.InputPath);
  if (!outcome.Completed) return TextPieces(name + ": " + EscapedControls(outcome.Message));
  std::string line = name + ": Vmax=" + outcome.VmaxText + " keq=" + outcome.keqText +
                     " heq=" + outcome.heqText + " Period=" + outcome.PeriodText + " (CycleStep " +
                     Whole(outcome.CycleStep) + ", " + std::to_string(outcome.CycleCount) +
                     " cycles) -> " + ShellQuoted(outcome.OutputPath);
  if (options.Cycles) line += ", " + ShellQuoted(CycleTablePathFor(outcome.OutputPath));
  if (options.Levels) {
    line += ", " + ShellQuoted(LevelTablePathFor(outcome.OutputPath)) + ", " +
            ShellQuoted(BackbonePathFor(outcome.OutputPath));
  }
  if (!options.ReportFolder.empty()) {
    line += ", " + ShellQuoted(ReportPathFor(outcome.InputPath, options.ReportFolder));
  }
  return TextPieces(std::move(line));
}

std::string SkipLine(const std::string& path, const std::string& note,
                     const BatchOptions& options) {
  if (options.Json) return JsonSkipReport(path, note);
  return ShellQuoted(path) + ": " + EscapedControls(note);
}

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err,
             const ChartModule* charts) {
  const std::size_t fileCount = options.Files.size();
  std::vector<RunOutcome> outcomes(fileCount);

  // Every output of the batch is known before any file is analysed: none
  // lands on a data file, and no two jobs ever write the same file.
  const BatchPlan plan = PlanBatch(options);
  if (plan.LotRefusal) {
    err << "hystrel-cli: " << EscapedControls(*plan.LotRefusal) << '\n';
    return 1;
  }
  for (std::size_t k = 0; k < fileCount; ++k) {
    if (plan.Files[k].Action == FileAction::Refuse) {
      outcomes[k] = PlannedRefusal(options.Files[k], plan.Files[k].Note);
    }
  }

  const unsigned cores = ThreadsFor(0);
  unsigned jobs = options.Jobs != 0 ? options.Jobs : cores;
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, fileCount));
  // files analysed at once share the cores, unless --threads says otherwise
  BatchOptions shared = options;
  if (shared.Settings.Threads == 0) shared.Settings.Threads = std::max(1u, cores / jobs);
  // the criteria and information files are kept from every output as the
  // data files are
  std::vector<KeptFile> kept = KeptOptionFiles(options);
  if (plan.DataFiles) kept.insert(kept.begin(), plan.DataFiles->begin(), plan.DataFiles->end());
  shared.Settings.KeptDataFiles = std::make_shared<const std::vector<KeptFile>>(kept);
  std::vector<std::optional<RunJudgement>> judged(fileCount);
  // the lot's report, which takes each device's report as it is written
  const std::string lotReportPath =
      charts != nullptr && !options.ReportFolder.empty() && !options.LotPath.empty()
          ? ReportPathFor(options.LotPath, options.ReportFolder)
          : std::string();
  if (!lotReportPath.empty()) {
    if (const auto refusal = LotReportRefusal(lotReportPath, options)) {
      err << "hystrel-cli: " << EscapedControls(*refusal) << '\n';
      return 1;
    }
  }
  const std::unique_ptr<RunLotReport> lotReport =
      lotReportPath.empty() ? nullptr
                            : charts->NewLotReport(options.ReportInformation, options.ReportPaper);
  const auto analyse = [&](std::size_t k) {
    if (plan.Files[k].Action != FileAction::Analyse) return;
    // a split lot's report keeps no device's report: each is a file of its own
    outcomes[k] = AnalyseFileGuarded(options.Files[k], shared, charts, judged[k],
                                     options.ReportSplit ? nullptr : lotReport.get());
  };
  std::vector<DeviceRecord> devices;  // with --lot, every file but those skipped
  bool criteriaFailed = false;

  // Reports follow the order of the arguments, each as soon as it and all
  // before it are done.
  int status = 0;
  const auto report = [&](std::size_t k) {
    if (plan.Files[k].Action == FileAction::Skip) {
      out << SkipLine(options.Files[k], plan.Files[k].Note, options) << '\n' << std::flush;
      return;
    }
    // (taken out, so that a reported file's outcome is freed at once)
    const RunOutcome outcome = std::move(outcomes[k]);
    // without --json a failure goes to err only, so out holds just results
    const std::optional<RunJudgement> judgement = std::move(judged[k]);
    if (outcome.Completed || options.Json) {
      TextPieces line = ReportLine(outcome, options);
      if (judgement && outcome.Completed) {
        criteriaFailed = criteriaFailed || judgement->Result == Verdict::Fail;
        if (options.Json) {
          // (into the object, whose pieces are joined for it)
          line = WithCriteria(line.Joined(), *options.Criteria, *judgement);
        } else {
          line.Append('\n' + CriteriaSummaryLine(outcome.InputPath, *options.Criteria, *judgement,
                                                 CriteriaTablePathFor(outcome.OutputPath)));
        }
      }
      out << line << '\n' << std::flush;
    }
    if (!options.LotPath.empty()) devices.push_back(DeviceRecordOf(outcome, *options.Criteria));
    const std::string name = ShellQuoted(outcome.InputPath);
    // what the run saw in the record, of a failed run too
    if (!options.Json) {
      for (const RunWarning& warning : outcome.Warnings) {
        err << name << ": warning: " << EscapedControls(warning.Text) << '\n';
      }
      err << std::flush;
    }
    if (!outcome.Completed) {
      status = 1;
      err << name << ": " << EscapedControls(outcome.Message) << '\n';
      if (!outcome.Detail.empty()) {
        err << name << ":   (" << EscapedControls(outcome.Detail) << ")\n";
      }
      err << std::flush;
    }
  };
  ForEachInOrder(fileCount, jobs, analyse, report);
  if (!options.LotPath.empty()) {
    const LotResult judgedLot = JudgeLot(*options.Criteria, devices);
    // the lot's report first, so that the lot's JSON line can name it
    const std::string failure =
        lotReport ? lotReport->Write(lotReportPath, options.Files, *options.Criteria, judgedLot,
                                     options.Settings.Units, kept)
                  : std::string();
    int lot = FinishLot(options, judgedLot, kept, out, err,
                        lotReport && failure.empty() ? lotReportPath : std::string());
    if (lotReport) {
      if (failure.empty()) {
        if (!options.Json)
          out << "lot report -> " << ShellQuoted(lotReportPath) << '\n' << std::flush;
      } else {
        err << "hystrel-cli: the lot's report could not be written: " << EscapedControls(failure)
            << '\n';
        lot = 1;
      }
    }
    if (lot == 1 || status == 0) status = std::max(status, lot);
  }
  if (status == 0 && criteriaFailed) status = kCriteriaFailedExitStatus;
  return status;
}

}  // namespace hystrel

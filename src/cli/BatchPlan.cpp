/*
 * Decides, before any file is analysed, what each data file of a batch does. OutputsOf lists the
 * paths each file would write, and PlanBatch turns the data files and those paths into
 * FileIdentity values and compares them in passes. The passes check outputs against the data
 * files, then plan the lot table, then check outputs against those of earlier files, and last
 * against the files the batch reads and foreign reports. Refusals here are set only on files still
 * planned to be analysed, while a data file recognised as an output of ours is skipped whatever
 * was planned for it. The plan ends with the data files that are not skipped, kept from every
 * output.
 */
#include "BatchPlan.h"

#include <map>
#include <memory>
#include <optional>

#include "CriteriaReport.h"
#include "LotRun.h"
#include "analysis/CycleTable.h"
#include "analysis/LevelTable.h"
#include "analysis/OurOutputs.h"
#include "charts/ChartNames.h"
#include "files/FileIdentity.h"
#include "files/OutputPath.h"
#include "files/ResultTarget.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

// Used when a file still being analysed has the same result path as an earlier file that is also
// analysed.
std::string SharedResultMessage(const std::string& output, const std::string& earlier) {
  return "The result file " + output + " of this data file is also the result file of " + earlier +
         ", which comes earlier in this batch, so this file was not analysed and nothing was "
         "written for it. Analyse it on its own.";
}

// Only the load-disp PNG is named as an example; the stem comes from the data file's name, so two
// data files with one stem and one charts folder collide.
std::string SharedChartMessage(const std::string& dataFile, const std::string& earlier,
                               const std::string& folder) {
  return "The charts of this data file would have the names of the charts of " + earlier +
         ", which comes earlier in this batch (" + folder + "/" + ChartFileStem(dataFile) +
         "-load-disp.png and the others), so this file was not analysed and nothing was written "
         "for it. Rename one of the two, or give each its own --charts folder.";
}

// Used for every clash other than result with result or chart with chart, so it names each side's
// kind.
std::string SharedOutputMessage(const PlannedOutput& output, const PlannedOutput& earlierOutput,
                                const std::string& earlier) {
  return std::string("The ") + OutputKindName(output.Kind) + " " + output.Path +
         " of this data file is also the " + OutputKindName(earlierOutput.Kind) + " " +
         earlierOutput.Path + " of " + earlier +
         ", which comes earlier in this batch, so this file was not analysed and nothing was "
         "written for it. Analyse it on its own.";
}

// Used when a table, report or chart of a file would be that file's own data file, for example
// through a link.
std::string OwnDataMessage(const PlannedOutput& output) {
  return std::string("The ") + OutputKindName(output.Kind) + " " + output.Path +
         " of this data file would be the data file itself, so writing it would destroy the "
         "data. The file was not changed, and nothing was written for it. Remove the link that "
         "joins the two names, and start again.";
}

std::string OtherDataMessage(const PlannedOutput& output, const std::string& dataFile) {
  return std::string("The ") + OutputKindName(output.Kind) + " " + output.Path +
         " of this data file would replace the data file " + dataFile +
         ", which this batch also analyses, so this file was not analysed and nothing was "
         "written for it; " +
         dataFile +
         " was not changed. Rename one of the two, remove the link that joins their names, or "
         "analyse them apart.";
}

// Used when an output would be the criteria file or the report-information file.
std::string ReadFileMessage(const PlannedOutput& output, const std::string& read) {
  return std::string("The ") + OutputKindName(output.Kind) + " " + output.Path +
         " of this data file would replace " + read +
         ", which this batch reads, so this file was not analysed and nothing was written for "
         "it; " +
         read +
         " was not changed. Remove the link that joins the two names, or name another "
         "folder.";
}

// Used when the report folder already holds a file of the report's name that IsOurOutput does not
// recognise.
std::string ForeignReportMessage(const PlannedOutput& output) {
  return "The report " + output.Path +
         " of this data file would replace a file of that name that Hystrel did not write, so "
         "this file was not analysed and nothing was written for it; that file was not changed. "
         "Move it, or give --report another folder.";
}

}  // namespace

std::string ReportPathFor(const std::string& dataFile, const std::string& folder) {
  return JoinPath(folder, ChartFileStem(dataFile) + ".pdf");
}

std::vector<PlannedOutput> OutputsOf(const std::string& dataFile, const BatchOptions& options) {
  std::string result;
  try {
    result = OutputPathFor(dataFile);
  } catch (const RuntimeError&) {
    // A name that gives no result path leaves the list empty, so no planning pass checks anything
    // for this file; its own run reports the problem.
    return {};
  }
  // The result always comes first, so a non-empty list holds the result at index 0.
  std::vector<PlannedOutput> outputs{{OutputKind::Result, result}};
  // with --json the tables go into the JSON, not beside the result
  if (options.Cycles && !options.Json) {
    outputs.push_back({OutputKind::CycleTable, CycleTablePathFor(result)});
  }
  if (options.Levels && !options.Json) {
    outputs.push_back({OutputKind::LevelTable, LevelTablePathFor(result)});
    outputs.push_back({OutputKind::Backbone, BackbonePathFor(result)});
  }
  // A criteria table is planned only for a non-empty set of criteria, as the runner judges only
  // then.
  if (options.Criteria && !options.Criteria->Criteria.empty() && !options.Json) {
    outputs.push_back({OutputKind::CriteriaTable, CriteriaTablePathFor(result)});
  }
  if (!options.ReportFolder.empty()) {
    outputs.push_back({OutputKind::Report, ReportPathFor(dataFile, options.ReportFolder)});
  }
  if (!options.ChartsFolder.empty()) {
    const std::string stem = ChartFileStem(dataFile);
    for (const ChartKind chart : kChartKinds) {
      // Each chart kind gives a PNG and an SVG. With cycles, levels, a report and charts asked for
      // and no --json, the list holds the result, cycle table, level table, backbone and report,
      // then two names per chart kind.
      for (const char* extension : {".png", ".svg"}) {
        outputs.push_back({OutputKind::Chart,
                           JoinPath(options.ChartsFolder, stem + ChartSuffix(chart) + extension)});
      }
    }
  }
  return outputs;
}

BatchPlan PlanBatch(const BatchOptions& options) {
  const std::vector<std::string>& files = options.Files;
  const std::size_t count = files.size();
  BatchPlan plan;
  // Every file starts as Analyse, and the passes below move files to Skip or Refuse.
  plan.Files.resize(count);

  // the data files by what they are, the first name of each
  std::vector<std::optional<FileIdentity>> dataIdentities(count);
  std::map<FileIdentity, std::size_t> dataFiles;
  for (std::size_t k = 0; k < count; ++k) {
    dataIdentities[k] = IdentityOf(files[k]);
    // emplace keeps the first index, so two names of one file map to the earlier name. A name with
    // no identity is never matched.
    if (dataIdentities[k]) dataFiles.emplace(*dataIdentities[k], k);
  }
  std::vector<std::vector<PlannedOutput>> outputs(count);
  std::vector<std::vector<std::optional<FileIdentity>>> identities(count);
  for (std::size_t k = 0; k < count; ++k) {
    outputs[k] = OutputsOf(files[k], options);
    // identities runs parallel to outputs. A path whose identity cannot be found holds nullopt and
    // is passed over by every check.
    for (const PlannedOutput& output : outputs[k]) identities[k].push_back(IdentityOf(output.Path));
  }

  // Outputs that land on data files. An output of ours among the data files
  // is skipped whatever becomes of the file that wrote it: analysed, it
  // would give a result of a table.
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t o = 0; o < outputs[k].size(); ++o) {
      if (!identities[k][o]) continue;
      const auto found = dataFiles.find(*identities[k][o]);
      if (found == dataFiles.end()) continue;
      // j is the first batch index of the data file the output lands on. If that is k's own file,
      // the result kind is left to the run's own check and any other kind refuses k. If j is
      // recognised as our output of that kind, j is skipped and k still analyses; otherwise k is
      // refused. Example: when the second data file is the recognised cycle table of the first,
      // the second is skipped.
      const std::size_t j = found->second;
      const PlannedOutput& output = outputs[k][o];
      FilePlan& own = plan.Files[k];
      // (k's own data file, or another name of it that came first)
      if (dataIdentities[j] == dataIdentities[k]) {
        // the run refuses a result file that is its own data file, in its words
        if (output.Kind != OutputKind::Result && own.Action == FileAction::Analyse) {
          own = {FileAction::Refuse, OwnDataMessage(output)};
        }
      } else if (IsOurBatchOutput(output.Kind, files[j])) {
        // A skip replaces a refusal set earlier for j, and the first skip's note is kept.
        if (plan.Files[j].Action != FileAction::Skip) {
          plan.Files[j] = {FileAction::Skip, std::string("skipped, it is the ") +
                                                 OutputKindName(output.Kind) + " of " + files[k]};
        }
      } else if (own.Action == FileAction::Analyse) {
        own = {FileAction::Refuse, OtherDataMessage(output, files[j])};
      }
    }
  }

  if (!options.LotPath.empty()) {
    // Runs after the data-file pass, so it sees which files are already skipped or refused.
    plan.LotRefusal = PlanLotTable(options, dataIdentities, outputs, identities, plan.Files);
  }

  // Outputs that an earlier file of the batch writes too.
  std::map<FileIdentity, std::pair<std::size_t, std::size_t>> claimed;  // file, output
  // Files are walked in order, and only files still analysing claim their outputs, so a refused
  // file blocks no later one. Example: if A and B share a result path, B is refused at its result;
  // a C that shares only B's chart names still analyses.
  for (std::size_t k = 0; k < count; ++k) {
    if (plan.Files[k].Action != FileAction::Analyse) continue;
    for (std::size_t o = 0; o < outputs[k].size(); ++o) {
      if (!identities[k][o]) continue;
      const auto found = claimed.find(*identities[k][o]);
      if (found == claimed.end()) continue;
      const auto [earlier, earlierOutput] = found->second;
      const PlannedOutput& output = outputs[k][o];
      const PlannedOutput& other = outputs[earlier][earlierOutput];
      std::string message;
      if (output.Kind == OutputKind::Result && other.Kind == OutputKind::Result) {
        message = SharedResultMessage(output.Path, files[earlier]);
      } else if (output.Kind == OutputKind::Chart && other.Kind == OutputKind::Chart) {
        message = SharedChartMessage(files[k], files[earlier], options.ChartsFolder);
      } else {
        message = SharedOutputMessage(output, other, files[earlier]);
      }
      plan.Files[k] = {FileAction::Refuse, message};
      // Only the first clash of a file is reported.
      break;
    }
    if (plan.Files[k].Action != FileAction::Analyse) continue;
    for (std::size_t o = 0; o < outputs[k].size(); ++o) {
      // emplace keeps the earliest claimant of each identity.
      if (identities[k][o]) claimed.emplace(*identities[k][o], std::pair{k, o});
    }
  }

  // Outputs that land on a file the batch reads (the criteria or the report
  // information), and reports that would replace a file that is no report
  // of ours: a signed scan beside its data file, say, under --report .
  std::vector<std::pair<FileIdentity, std::string>> read;
  for (const std::string& path :
       {options.Criteria ? options.Criteria->Path : std::string(), options.ReportInfoPath}) {
    if (path.empty()) continue;
    if (auto identity = IdentityOf(path)) read.emplace_back(*identity, path);
  }
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t o = 0; o < outputs[k].size(); ++o) {
      // Once a file is refused, its later outputs are not looked at.
      if (plan.Files[k].Action != FileAction::Analyse || !identities[k][o]) continue;
      const PlannedOutput& output = outputs[k][o];
      // Every read file is compared, so if one output matches both, the message of the last match
      // stands.
      for (const auto& [identity, path] : read) {
        if (identity == *identities[k][o])
          plan.Files[k] = {FileAction::Refuse, ReadFileMessage(output, path)};
      }
      // (a name in a folder: no file there yet)
      const bool exists = identities[k][o]->Name.empty();
      if (plan.Files[k].Action == FileAction::Analyse && output.Kind == OutputKind::Report &&
          exists && !IsOurOutput(OutputKind::Report, output.Path)) {
        plan.Files[k] = {FileAction::Refuse, ForeignReportMessage(output)};
      }
    }
  }

  // Skipped files are left out, so their outputs may be written over them. A file for which
  // KeptFileAt gives nothing is left out too.
  auto kept = std::make_shared<std::vector<KeptFile>>();
  for (std::size_t k = 0; k < count; ++k) {
    if (plan.Files[k].Action == FileAction::Skip) continue;
    if (auto file = KeptFileAt(files[k])) kept->push_back(std::move(*file));
  }
  plan.DataFiles = std::move(kept);
  return plan;
}

}  // namespace hystrel

/*
 * Keeps the lot table of --lot from landing on any file that the run reads or writes, then writes
 * it and reports the lot. A batch calls PlanLotTable before anything is analysed and FinishLot
 * after the lot is judged. The --from-json path (RunLotFromJson) does its own identity checks,
 * reads the JSON lines, judges them and ends in the same FinishLot. The kept files hold the inputs
 * that the write must never replace.
 */
#include "LotRun.h"

#include "CriteriaReport.h"
#include "LotInput.h"
#include "LotReport.h"
#include "common/PrintableText.h"
#include "files/FileReplacement.h"
#include "files/ResultProbe.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

// The refusal text is shared by planning and the --from-json path, and it always says that nothing
// was analysed or written.
std::string Refused(const std::string& lotPath, const std::string& why) {
  return "The lot table " + lotPath + " " + why +
         ", so no file was analysed and nothing was written. Name another file for --lot.";
}

}  // namespace

// The criteria and lot tables are recognised by their heading line. Every other kind goes to
// IsOurOutput.
bool IsOurBatchOutput(OutputKind kind, const std::string& path) {
  switch (kind) {
    case OutputKind::CriteriaTable:
      return IsTableWithHeading(path, CriteriaTableHeading());
    case OutputKind::LotTable:
      return IsTableWithHeading(path, LotTableHeading());
    default:
      return IsOurOutput(kind, path);
  }
}

// Only option files that KeptFileAt can find are kept. An option left empty, or a path that yields
// nothing, adds no entry.
std::vector<KeptFile> KeptOptionFiles(const BatchOptions& options) {
  std::vector<KeptFile> kept;
  if (options.Criteria) {
    if (auto file = KeptFileAt(options.Criteria->Path)) kept.push_back(std::move(*file));
  }
  if (!options.ReportInfoPath.empty()) {
    if (auto file = KeptFileAt(options.ReportInfoPath)) kept.push_back(std::move(*file));
  }
  return kept;
}

std::optional<std::string> PlanLotTable(
    const BatchOptions& options, const std::vector<std::optional<FileIdentity>>& dataIdentities,
    const std::vector<std::vector<PlannedOutput>>& outputs,
    const std::vector<std::vector<std::optional<FileIdentity>>>& outputIdentities,
    std::vector<FilePlan>& files) {
  const std::string& lotPath = options.LotPath;
  const std::optional<FileIdentity> lot = IdentityOf(lotPath);
  // A lot path that does not exist yet has no identity, so this check and both loops below pass.
  if (lot && options.Criteria && IdentityOf(options.Criteria->Path) == lot) {
    return Refused(lotPath, "would replace the criteria file " + options.Criteria->Path);
  }
  for (std::size_t k = 0; lot && k < dataIdentities.size(); ++k) {
    if (dataIdentities[k] != lot) continue;
    // A data file that is the lot table of an earlier batch is skipped rather than refused, and is
    // then overwritten as usual. Any other data file at that path stops the batch.
    if (!IsOurBatchOutput(OutputKind::LotTable, options.Files[k])) {
      return Refused(lotPath, "would replace the data file " + options.Files[k] +
                                  ", which this batch also analyses");
    }
    files[k] = {FileAction::Skip, "skipped, it is the lot table of this batch"};
  }
  for (std::size_t k = 0; lot && k < outputs.size(); ++k) {
    // This loop must run after the one above. Files just set to Skip produce no outputs, so their
    // outputs are not compared.
    if (files[k].Action != FileAction::Analyse) continue;
    for (std::size_t o = 0; o < outputs[k].size(); ++o) {
      if (outputIdentities[k][o] != lot) continue;
      return Refused(lotPath, std::string("is also the ") + OutputKindName(outputs[k][o].Kind) +
                                  " " + outputs[k][o].Path + " of " + options.Files[k]);
    }
  }
  try {
    // The folder is tried before analysis, so a write that would fail is reported with its error
    // number before any work is done.
    ProbeResultPath(lotPath);
  } catch (const RuntimeError& error) {
    return Refused(lotPath, "could not be written (error " + std::to_string(error.Number()) + ": " +
                                error.what() + ")");
  }
  return std::nullopt;
}

int FinishLot(const BatchOptions& options, const LotResult& lot, const std::vector<KeptFile>& kept,
              std::ostream& out, std::ostream& err, const std::string& reportPath) {
  const CriteriaSet& criteria = *options.Criteria;
  const std::string name = ShellQuoted(options.LotPath);
  try {
    // The kept files go with the write so that it is refused if the path now leads to one of them.
    ReplaceFileContent(options.LotPath, LotTableCsv(criteria, lot), kept);
  } catch (const OutputOnDataFile& refusal) {
    err << name << ": the lot table was not written: it has become the file "
        << ShellQuoted(refusal.DataFile())
        << " through a link made during the batch, and that file was kept as it was\n";
    return 1;
  } catch (const RuntimeError& error) {
    err << name << ": the lot table could not be written (error " << error.Number() << ": "
        << EscapedControls(error.what()) << ")\n";
    return 1;
  }
  // The report is printed only after the table was written; a failed write prints only the error
  // on err.
  out << (options.Json ? LotJson(criteria, lot, reportPath)
                       : LotSummaryLine(criteria, lot, options.LotPath))
      << '\n'
      << std::flush;
  // Only Fail gives the criteria status. A lot that is not evaluable returns 0.
  return lot.Result == Verdict::Fail ? kCriteriaFailedExitStatus : 0;
}

int RunLotFromJson(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  // the lot table must not land on what it is judged from
  std::vector<KeptFile> kept = KeptOptionFiles(options);
  const std::optional<FileIdentity> lot = IdentityOf(options.LotPath);
  // Each JSON file is checked against the lot table before it joins the kept files. The first one
  // that is the same file ends the run with status 1.
  for (const std::string& path : options.Files) {
    if (lot && IdentityOf(path) == lot) {
      err << "hystrel-cli: "
          << EscapedControls(Refused(options.LotPath, "would replace the JSON lines " + path))
          << '\n';
      return 1;
    }
    if (auto file = KeptFileAt(path)) kept.push_back(std::move(*file));
  }
  if (lot && options.Criteria && IdentityOf(options.Criteria->Path) == lot) {
    err << "hystrel-cli: "
        << EscapedControls(Refused(options.LotPath,
                                   "would replace the criteria file " + options.Criteria->Path))
        << '\n';
    return 1;
  }
  // options.Criteria is dereferenced without a check, so this path requires --criteria to have
  // been given.
  const DeviceLines lines = ReadDeviceLines(options.Files, *options.Criteria);
  if (!lines.Error.empty()) {
    err << lines.Error << "; no lot was judged\n";
    return 1;
  }
  // No report path is passed here, so the JSON line carries no "report".
  return FinishLot(options, JudgeLot(*options.Criteria, lines.Devices), kept, out, err);
}

}  // namespace hystrel

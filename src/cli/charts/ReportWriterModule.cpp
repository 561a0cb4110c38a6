// The batch tool's report writers, in the module that holds Qt's drawing:
// loaded by hystrel-cli only when --report (or --charts) asks for it.
#include <ctime>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <optional>

#include "QtDrawing.h"
#include "RunReportWriter.h"
#include "common/ParallelChunks.h"
#include "files/FileDigest.h"
#include "files/RuntimeError.h"
#include "report/ReportPdf.h"

namespace hystrel {
namespace {

// The devices' reports, kept as they are written (their texts and their
// charts' recordings, a few megabytes each, not the runs' series), until
// the lot is judged.
class LotReport final : public RunLotReport {
 public:
  LotReport(const ReportInfo& info, Paper paper) : info_(info), paper_(paper) {}

  void Keep(const std::string& dataPath, DeviceReport device) {
    const std::lock_guard lock(keeping_);
    devices_.emplace(dataPath, std::move(device));
  }

  std::string Write(const std::string& path, const std::vector<std::string>& files,
                    const CriteriaSet& criteria, const LotResult& lot, const UnitLabels& units,
                    const std::vector<KeptFile>& kept) override {
    // the devices as the lot lists them, numbered as it does; one whose run
    // failed has no report
    std::vector<std::string> inputs = files;
    if (!lot.Lots.empty()) {
      inputs.clear();
      for (const DeviceJudgement& device : lot.Lots.front().Devices) inputs.push_back(device.Input);
    }
    std::vector<const TestReport*> reports;
    std::vector<const ReportCharts*> charts;
    for (const std::string& input : inputs) {
      const auto found = devices_.find(input);
      reports.push_back(found == devices_.end() ? nullptr : &found->second.Report);
      if (found != devices_.end()) charts.push_back(found->second.Charts.get());
    }
    QByteArray pdf;
    {
      const std::lock_guard lock(QtDrawingLock());
      pdf = ReportPdf(
          MakeLotReport(info_, LocalDate(std::time(nullptr)), criteria, lot, reports, units),
          paper_, charts);
    }
    return WriteReportFile(path, pdf, kept);
  }

 private:
  const ReportInfo& info_;
  Paper paper_;
  std::mutex keeping_;
  std::map<std::string, DeviceReport> devices_;  // by data file
};

class ReportWriter final : public RunReportWriter {
 public:
  ReportWriter(const ReportInfo& info, Paper paper, LotReport* lot)
      : info_(info), paper_(paper), lot_(lot) {}

  void Begin(const std::string& dataPath) override {
    const std::optional<FileState> state = StateOf(dataPath);
    // a file that cannot be examined fails to be read by the run as well
    if (!state) return;
    digest_ =
        StartBeside(true, [dataPath, analysed = *state] { return DigestOf(dataPath, analysed); });
  }

  std::string Write(const RunOutcome& outcome, const AnalysisSettings& settings,
                    const CriteriaSet* criteria, const RunJudgement* judged,
                    const std::string& reportPath, const std::vector<KeptFile>& kept) override {
    if (!digest_.valid()) return reportPath + ": the data file could not be examined";
    ReportSource source;
    source.Outcome = &outcome;
    source.Settings = &settings;
    source.Info = &info_;
    source.Program = "hystrel-cli";
    source.Criteria = criteria;
    source.Judged = judged;
    source.Today = LocalDate(std::time(nullptr));
    // the charts are drawn while the digest may still be taken
    std::unique_ptr<ReportCharts> charts;
    {
      const std::lock_guard lock(QtDrawingLock());
      charts = std::make_unique<ReportCharts>(outcome, *outcome.Drawing);
    }
    try {
      source.Data = digest_.get();
      // (the digest may have ended while the run still read the file)
      ConfirmUnchanged(outcome.InputPath, source.Data.State);
    } catch (const FileChanged& changed) {
      return reportPath + ": " + changed.what();
    } catch (const RuntimeError& error) {
      return reportPath + ": the data file's digest could not be taken (error " +
             std::to_string(error.Number()) + ": " + error.what() + ")";
    }
    DeviceReport device{MakeTestReport(source), std::move(charts)};
    QByteArray pdf;
    {
      const std::lock_guard lock(QtDrawingLock());
      pdf = DeviceReportPdf(device, paper_);
    }
    std::string failure = WriteReportFile(reportPath, pdf, kept);
    if (failure.empty() && lot_ != nullptr) lot_->Keep(outcome.InputPath, std::move(device));
    return failure;
  }

 private:
  const ReportInfo& info_;
  Paper paper_;
  LotReport* lot_;
  std::future<FileDigest> digest_;
};

}  // namespace
}  // namespace hystrel

extern "C" {

__attribute__((visibility("default"))) hystrel::RunReportWriter* hystrel_new_report_writer(
    const hystrel::ReportInfo* info, hystrel::Paper paper, hystrel::RunLotReport* lot) {
  // (a lot's report is always this module's own)
  return new hystrel::ReportWriter(*info, paper, static_cast<hystrel::LotReport*>(lot));
}

__attribute__((visibility("default"))) hystrel::RunLotReport* hystrel_new_lot_report(
    const hystrel::ReportInfo* info, hystrel::Paper paper) {
  return new hystrel::LotReport(*info, paper);
}

}  // extern "C"

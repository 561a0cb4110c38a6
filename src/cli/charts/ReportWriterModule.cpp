// The batch tool's report writer, in the module that holds Qt's drawing:
// loaded by hystrel-cli only when --report (or --charts) asks for it.
#include <ctime>
#include <future>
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

class ReportWriter final : public RunReportWriter {
 public:
  ReportWriter(const ReportInfo& info, Paper paper) : info_(info), paper_(paper) {}

  void Begin(const std::string& dataPath) override {
    const std::optional<FileState> state = StateOf(dataPath);
    // a file that cannot be examined fails to be read by the run as well
    if (!state) return;
    digest_ =
        StartBeside(true, [dataPath, analysed = *state] { return DigestOf(dataPath, analysed); });
  }

  std::string Write(const RunOutcome& outcome, const AnalysisSettings& settings,
                    const std::string& reportPath, const std::vector<KeptFile>& kept) override {
    if (!digest_.valid()) return reportPath + ": the data file could not be examined";
    DeviceReportRequest request;
    request.Outcome = &outcome;
    request.Drawing = outcome.Drawing.get();
    request.PaperSize = paper_;
    request.Source.Settings = &settings;
    request.Source.Info = &info_;
    request.Source.Program = "hystrel-cli";
    request.Source.Today = LocalDate(std::time(nullptr));
    try {
      request.Source.Data = digest_.get();
    } catch (const FileChanged& changed) {
      return reportPath + ": " + changed.what();
    } catch (const RuntimeError& error) {
      return reportPath + ": the data file's digest could not be taken (error " +
             std::to_string(error.Number()) + ": " + error.what() + ")";
    }
    QByteArray pdf;
    {
      const std::lock_guard lock(QtDrawingLock());
      pdf = DeviceReportPdf(request);
    }
    return WriteReportFile(reportPath, pdf, kept);
  }

 private:
  const ReportInfo& info_;
  Paper paper_;
  std::future<FileDigest> digest_;
};

}  // namespace
}  // namespace hystrel

extern "C" {

__attribute__((visibility("default"))) hystrel::RunReportWriter* hystrel_new_report_writer(
    const hystrel::ReportInfo* info, hystrel::Paper paper) {
  return new hystrel::ReportWriter(*info, paper);
}

}  // extern "C"

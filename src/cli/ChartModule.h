#pragma once

#include <memory>
#include <string>

#include "RunChartWriter.h"
#include "RunReportWriter.h"

namespace hystrel {

// The chart and report writers: a module with Qt's drawing that the batch
// tool loads only when it is to write charts or reports, so that a run
// without --charts or --report neither loads Qt nor pays for starting it. The module lies beside
// the tool (in the build) or in the library folder it is installed to.
class ChartModule {
 public:
  // Loads the module and starts its offscreen application; nothing, with
  // the reason in `error`, when it cannot.
  static std::unique_ptr<ChartModule> Load(std::string& error);
  ~ChartModule();
  ChartModule(const ChartModule&) = delete;
  ChartModule& operator=(const ChartModule&) = delete;

  std::unique_ptr<RunChartWriter> NewWriter() const;
  // A report writer with this information, on this paper, which hands its
  // reports to the lot's report when there is one; `info` and `lot` must
  // outlive it. A lot's report, made by this module.
  std::unique_ptr<RunReportWriter> NewReportWriter(const ReportInfo& info, Paper paper,
                                                   RunLotReport* lot = nullptr) const;
  std::unique_ptr<RunLotReport> NewLotReport(const ReportInfo& info, Paper paper) const;

 private:
  ChartModule() = default;
  void* handle_ = nullptr;
  void* started_ = nullptr;
  FinishChartsFunction finish_ = nullptr;
  NewChartWriterFunction newWriter_ = nullptr;
  NewReportWriterFunction newReportWriter_ = nullptr;
  NewLotReportFunction newLotReport_ = nullptr;
};

}  // namespace hystrel

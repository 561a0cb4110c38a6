#include <csignal>
#include <iostream>
#include <memory>
#include <string>

#include "BatchOptions.h"
#include "BatchRunner.h"
#include "LotRun.h"
#include "common/LargeBlock.h"

int main(int argc, char** argv) {
  // a file-size limit must end in "disk full", not kill the tool
  std::signal(SIGXFSZ, SIG_IGN);
  hystrel::KeepMediumBlocksForReuse();
  const hystrel::ParsedCommandLine parsed =
      hystrel::ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (!parsed.Options) return parsed.ExitStatus;
  // a lot judged from earlier runs' JSON lines analyses nothing
  if (parsed.Options->FromJson) {
    return hystrel::RunLotFromJson(*parsed.Options, std::cout, std::cerr);
  }
  // Qt is loaded and started only for the charts and the reports
  std::unique_ptr<hystrel::ChartModule> charts;
  if (!parsed.Options->ChartsFolder.empty() || !parsed.Options->ReportFolder.empty()) {
    std::string error;
    charts = hystrel::ChartModule::Load(error);
    if (!charts) {
      std::cerr << "hystrel-cli: the charts and reports cannot be drawn, so no file was "
                   "analysed: "
                << error << '\n';
      return 1;
    }
  }
  return hystrel::RunBatch(*parsed.Options, std::cout, std::cerr, charts.get());
}

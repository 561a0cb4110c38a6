/*
 * Finds the chart module's shared library, opens it with dlopen and looks up five entry points by
 * symbol name, failing with a reason if the library is absent or any entry point is missing. The
 * start function runs once in Load, and the handle it returns is kept in started_ for the finish
 * function, which the destructor calls. The three factories hand the module's raw pointers to
 * unique_ptr, so the caller owns each writer or lot report.
 */
#include "ChartModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace hystrel {
namespace {

// Where the module may be: beside the tool, then in its installed folder.
std::vector<std::filesystem::path> Candidates() {
  // The link /proc/self/exe names the running executable; the error_code form does not throw, and
  // on failure no candidate is tried, so Load reports the module as not found.
  std::error_code error;
  const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path folder = tool.parent_path();
  // The folder beside the tool comes first, so a module in the build tree is used before an
  // installed one.
  return {folder / HYSTREL_CHART_MODULE,
          folder / HYSTREL_CHART_MODULE_FOLDER / HYSTREL_CHART_MODULE};
}

}  // namespace

std::unique_ptr<ChartModule> ChartModule::Load(std::string& error) {
  std::unique_ptr<ChartModule> module(new ChartModule);
  std::string reasons;
  for (const std::filesystem::path& path : Candidates()) {
    // A missing candidate leaves reasons untouched, so reasons stays empty only when no candidate
    // existed at all.
    if (!std::filesystem::exists(path)) continue;
    // RTLD_NOW resolves every symbol at open, so a module with unresolved dependencies fails here
    // with a dlerror text rather than at a later call.
    module->handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle_ != nullptr) break;
    // Only the last failing candidate's dlerror text is kept.
    reasons = ::dlerror();
  }
  if (module->handle_ == nullptr) {
    error = reasons.empty()
                ? std::string("the chart writer ") + HYSTREL_CHART_MODULE +
                      " was not found beside hystrel-cli or in " + HYSTREL_CHART_MODULE_FOLDER
                : reasons;
    return nullptr;
  }
  // The start function is needed only once, so it is kept in a local rather than a member.
  const auto start =
      reinterpret_cast<StartChartsFunction>(::dlsym(module->handle_, kStartChartsSymbol));
  module->finish_ =
      reinterpret_cast<FinishChartsFunction>(::dlsym(module->handle_, kFinishChartsSymbol));
  module->newWriter_ =
      reinterpret_cast<NewChartWriterFunction>(::dlsym(module->handle_, kNewChartWriterSymbol));
  module->newReportWriter_ =
      reinterpret_cast<NewReportWriterFunction>(::dlsym(module->handle_, kNewReportWriterSymbol));
  module->newLotReport_ =
      reinterpret_cast<NewLotReportFunction>(::dlsym(module->handle_, kNewLotReportSymbol));
  if (start == nullptr || module->finish_ == nullptr || module->newWriter_ == nullptr ||
      module->newReportWriter_ == nullptr || module->newLotReport_ == nullptr) {
    error = std::string("the chart writer ") + HYSTREL_CHART_MODULE + " is not this tool's";
    return nullptr;
  }
  module->started_ = start();
  return module;
}

ChartModule::~ChartModule() {
  // When start returned null there is nothing to finish, so finish_ is not called.
  if (finish_ != nullptr && started_ != nullptr) finish_(started_);
  // the module stays loaded: Qt's threads and handlers may outlive the call
}

std::unique_ptr<RunChartWriter> ChartModule::NewWriter() const {
  return std::unique_ptr<RunChartWriter>(newWriter_());
}

std::unique_ptr<RunReportWriter> ChartModule::NewReportWriter(const ReportInfo& info, Paper paper,
                                                              RunLotReport* lot) const {
  return std::unique_ptr<RunReportWriter>(newReportWriter_(&info, paper, lot));
}

std::unique_ptr<RunLotReport> ChartModule::NewLotReport(const ReportInfo& info, Paper paper) const {
  return std::unique_ptr<RunLotReport>(newLotReport_(&info, paper));
}

}  // namespace hystrel

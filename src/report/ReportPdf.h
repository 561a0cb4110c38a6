#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "analysis/TestReport.h"
#include "common/KeptFiles.h"
#include "report/ReportCharts.h"
#include "report/ReportLayout.h"

namespace hystrel {

// The mark a report carries as its PDF's creator, which tells it from a
// data file: the charts' mark.
const char* ReportFileMark();

// The PDF of a laid-out report: every page with its header (the laboratory,
// the report number) and its footer (the report number, the date of issue
// and "page N of M"), the text as text in embedded fonts, the charts as
// vectors.
QByteArray PaintReport(const TestReport& report, const std::vector<ReportPage>& pages, Paper paper,
                       const ReportFonts& fonts, const ReportCharts& charts);

// What a device's report is made from: the run's outcome and drawing and
// the rest of the report's source.
struct DeviceReportRequest {
  const RunOutcome* Outcome = nullptr;
  const RunDrawing* Drawing = nullptr;
  ReportSource Source;  // its Outcome is set from the request's
  Paper PaperSize = Paper::A4;
  // the sections of the device's acceptance criteria, where it was judged
  std::vector<ReportSection> Judged;
};

// The whole PDF of one device's report.
QByteArray DeviceReportPdf(const DeviceReportRequest& request);

// Writes a report's bytes at a path through the result file's safe
// replacement, never over one of the kept data files; an empty text, or
// the path and why it could not be written.
std::string WriteReportFile(const std::string& path, const QByteArray& pdf,
                            const std::vector<KeptFile>& kept);

}  // namespace hystrel

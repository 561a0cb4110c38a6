#pragma once

#include <QByteArray>
#include <memory>
#include <string>
#include <vector>

#include "common/KeptFiles.h"
#include "report/ReportCharts.h"
#include "report/ReportLayout.h"
#include "signoff/TestReport.h"

namespace hystrel {

// The mark a report carries as its PDF's creator, which tells it from a
// data file: the charts' mark.
const char* ReportFileMark();

// The PDF of a laid-out report: every page with its header (the laboratory,
// the report's title) and its footer (the report number, the date of issue
// and "page N of M"), the text as text in embedded fonts, the charts as
// vectors.
QByteArray PaintReport(const TestReport& report, const std::vector<ReportPage>& pages, Paper paper,
                       const ReportFonts& fonts, const ReportPictures& pictures);

// What a device's report is made from: the run's outcome and drawing and
// the rest of the report's source.
struct DeviceReportRequest {
  const RunOutcome* Outcome = nullptr;
  const RunDrawing* Drawing = nullptr;
  ReportSource Source;  // its Outcome is set from the request's
  Paper PaperSize = Paper::A4;
};

// A device's report made and its charts drawn, ready to be laid out: on
// its own, or in a lot's report.
struct DeviceReport {
  TestReport Report;
  std::unique_ptr<ReportCharts> Charts;
};
DeviceReport MakeDeviceReport(const DeviceReportRequest& request);

// The whole PDF of a report: a device's, or a lot's of devices (whose
// sections name the devices' charts by their number).
QByteArray ReportPdf(const TestReport& report, Paper paper,
                     const std::vector<const ReportCharts*>& charts);
QByteArray DeviceReportPdf(const DeviceReport& device, Paper paper);

// Writes a report's bytes at a path through the result file's safe
// replacement, never over one of the kept data files; an empty text, or
// the path and why it could not be written.
std::string WriteReportFile(const std::string& path, const QByteArray& pdf,
                            const std::vector<KeptFile>& kept);

}  // namespace hystrel

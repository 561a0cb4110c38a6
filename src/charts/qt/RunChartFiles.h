#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/ChartNames.h"
#include "charts/qt/ChartPicture.h"
#include "charts/qt/PictureFiles.h"

namespace hystrel {

// The exported pictures of a run's three charts, titled with the data
// file's name and the run's units, each named <data file stem><chart suffix>.
class RunChartPictures {
 public:
  RunChartPictures(const RecordedRun& charts, const std::string& dataPath, const UnitLabels& units);
  std::vector<NamedPicture> Named() const;
  const ChartPicture& Picture(std::size_t k) const { return *pictures_[k]; }

 private:
  std::array<std::unique_ptr<ChartPicture>, 3> pictures_;
  QString stem_;
};

// Writes the charts of a run as PNG and SVG files into options.Folder, as
// the window's File > Export charts and the batch tool's --charts do.
std::optional<ExportFailure> ExportRunCharts(const RecordedRun& charts, const std::string& dataPath,
                                             const UnitLabels& units, const PictureExport& options);

}  // namespace hystrel

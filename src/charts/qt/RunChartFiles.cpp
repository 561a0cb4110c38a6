/*
 * Wraps a run's three recorded charts as titled pictures and writes them out. The constructor
 * builds a ChartPicture for each chart kind, and Named pairs each picture with its file stem.
 * ExportRunCharts then plans the files and writes them.
 */
#include "charts/qt/RunChartFiles.h"

namespace hystrel {

RunChartPictures::RunChartPictures(const RecordedRun& charts, const std::string& dataPath,
                                   const UnitLabels& units)
    : stem_(QString::fromStdString(ChartFileStem(dataPath))) {
  for (std::size_t k = 0; k < 3; ++k) {
    pictures_[k] =
        std::make_unique<ChartPicture>(charts[k], TitlesOf(kChartKinds[k], dataPath, units));
  }
}

std::vector<NamedPicture> RunChartPictures::Named() const {
  std::vector<NamedPicture> named;
  for (std::size_t k = 0; k < 3; ++k) {
    named.push_back({pictures_[k].get(), stem_ + QString::fromLatin1(ChartSuffix(kChartKinds[k]))});
  }
  return named;
}

std::optional<ExportFailure> ExportRunCharts(const RecordedRun& charts, const std::string& dataPath,
                                             const UnitLabels& units,
                                             const PictureExport& options) {
  // Kept alive until the write returns, because the named pictures point into it.
  const RunChartPictures pictures(charts, dataPath, units);
  return WritePictureFiles(PlanPictureFiles(pictures.Named(), options), options);
}

}  // namespace hystrel

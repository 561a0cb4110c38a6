/*
 * Builds a run's three charts twice: first as pixels in images, then as recordings that DrawRun
 * makes at each image's size. A picture can then reproduce the image at 1x and redraw it larger or
 * as vectors.
 */
#include "charts/qt/RecordedRun.h"

#include "charts/qt/ChartSizes.h"
#include "charts/qt/ImageSurface.h"

namespace hystrel {

RecordedRun RecordRun(const RunDrawing& drawing, const std::array<QImage, 3>& images) {
  RecordedRun run;
  for (std::size_t k = 0; k < run.size(); ++k) {
    run[k].Image = images[k];
    run[k].Recording.Resize(images[k].width(), images[k].height());
  }
  DrawRun(drawing, {&run[0].Recording, &run[1].Recording, &run[2].Recording});
  return run;
}

RecordedRun DrawAndRecordRun(const RunDrawing& drawing) {
  ImageSurface loadDisp(kLoadDispChartSize), loadTime(kHistoryChartSize),
      dispTime(kHistoryChartSize);
  DrawRun(drawing, {&loadDisp, &loadTime, &dispTime});
  return RecordRun(drawing, {loadDisp.Image(), loadTime.Image(), dispTime.Image()});
}

}  // namespace hystrel

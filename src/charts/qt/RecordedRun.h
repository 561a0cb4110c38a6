#pragma once

#include <QImage>
#include <QSize>
#include <array>

#include "charts/RunDrawing.h"
#include "charts/qt/ChartRecording.h"

namespace hystrel {

// A run's chart as its exported pictures draw it: the image, which a picture
// at 1x shows pixel for pixel, and the recording that draws it again larger
// or as vectors.
struct RecordedChart {
  QImage Image;
  ChartRecording Recording;

  bool HasDrawing() const { return Recording.HasDrawing(); }
};

// The three charts of a run, in the order of kChartKinds.
using RecordedRun = std::array<RecordedChart, 3>;

// Records a run's charts from its drawing, beside the images that show them
// (the window's charts, as they are): each recording at its image's size.
RecordedRun RecordRun(const RunDrawing& drawing, const std::array<QImage, 3>& images);

// Draws a run's charts from its drawing on images of the window's chart
// sizes, and records them: the batch tool's charts, which no window shows.
RecordedRun DrawAndRecordRun(const RunDrawing& drawing);

}  // namespace hystrel

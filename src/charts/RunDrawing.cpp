/*
 * Replays a run's recorded drawing on a set of charts, stage by stage, in the run's order. It
 * stops before the first stage the run did not reach.
 */
#include "charts/RunDrawing.h"

#include "charts/ChartLayers.h"

namespace hystrel {

void DrawRun(const RunDrawing& drawing, const ChartSet& charts) {
  using Stage = RunDrawing::Stage;
  // Stages are ordered, so each test also covers every stage before it. A drawing at Nothing draws
  // nothing.
  if (drawing.Reached < Stage::Traces) return;
  DrawFramesAndTraces(charts, *drawing.Series, drawing.Extremes, drawing.Amplitude, [] {});
  if (drawing.Reached < Stage::CycleBars) return;
  DrawCycleBars(charts, *drawing.Series, drawing.CycleStarts, drawing.CycleStep,
                drawing.CycleCount);
  if (drawing.Reached < Stage::AverageCycle) return;
  DrawAverageCycle(charts, *drawing.Average, drawing.CycleStep);
  if (drawing.Reached < Stage::CentredCycle) return;
  DrawCentredCycleAndSecant(charts, *drawing.Centred, drawing.CycleStep, drawing.Amplitude.Disp,
                            drawing.keq);
}

}  // namespace hystrel

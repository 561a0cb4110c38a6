#pragma once

#include <cstddef>

#include "charts/ChartNames.h"
#include "charts/ChartSurface.h"
#include "charts/RunDrawing.h"
#include "charts/WorldWindow.h"

namespace hystrel {

// The colour of the cycle chosen in the Charts window, over the run's own
// colours: its bars on the histories, its loop on load against displacement.
inline constexpr Rgb kChosenCycle{255, 140, 0};

// Whether the histories' xs ascend: the record's times and the average
// cycle's, as drawn. Then a view of a history can draw only the samples in
// its time (ViewSurface), and the sample under the pointer is found by
// bisection.
bool HistoriesAscend(const RunDrawing& drawing);

// The samples of a cycle c of the run (1 <= c <= CycleCount): from its start
// up to the next cycle's start, which closes its loop; its real length, not
// the averaged window. Empty (First == Next) for a cycle the run has not.
struct CycleSamples {
  std::size_t First = 0;
  std::size_t Next = 0;
};
CycleSamples SamplesOfCycle(const RunDrawing& drawing, std::size_t cycle);

// The cycle whose samples hold sample s (SamplesOfCycle: First <= s < Next),
// or 0 where none does (before the first start, after the last cycle).
std::size_t CycleOfSample(const RunDrawing& drawing, std::size_t sample);

// Clears a chart and draws on it one chart of a run, as the window's chart
// shows it, in the view's world window: the run's drawing, then the chosen
// cycle (0: none) in kChosenCycle. historiesAscend is HistoriesAscend of the
// drawing, found once.
void DrawChartInView(const RunDrawing& drawing, ChartKind kind, ChartSurface& chart,
                     const WorldWindow& view, bool historiesAscend, std::size_t chosenCycle);

}  // namespace hystrel

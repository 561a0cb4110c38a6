#pragma once

#include <array>

namespace hystrel {
class ChartWidget;
}

namespace hystrel::ui {

class ChartsWindow;
class CyclesWindow;

// Joins the Charts window to the rest of the window: a double click on a
// chart of the main window opens it at that chart, whose tooltip names its
// colours; a cycle clicked on the charts is selected in the Cycles window,
// and a cycle selected there is chosen on the charts. The main window's
// charts in the order of kChartKinds.
void LinkChartsWindow(ChartsWindow& charts, CyclesWindow& cycles,
                      const std::array<ChartWidget*, 3>& mainCharts);

}  // namespace hystrel::ui

/*
 * Wires the Charts window to the main window's three charts and to the Cycles window. Each main
 * chart gets its colours tooltip and opens the Charts window at its own kind, and a cycle chosen
 * in either window is passed to the other.
 */
#include "ui/ChartsWindowLinks.h"

#include "ui/ChartLegend.h"
#include "ui/ChartWidget.h"
#include "ui/ChartsWindow.h"
#include "ui/CyclesWindow.h"

namespace hystrel::ui {

void LinkChartsWindow(ChartsWindow& charts, CyclesWindow& cycles,
                      const std::array<ChartWidget*, 3>& mainCharts) {
  for (const ChartKind kind : kChartKinds) {
    ChartWidget* chart = mainCharts[static_cast<std::size_t>(kind)];
    chart->setToolTip(ColoursToolTip(kind));
    QObject::connect(chart, &ChartWidget::DoubleClicked, &charts,
                     [&charts, kind] { charts.ShowChart(kind); });
  }
  // The lambdas hold references, so both windows must outlive these links.
  charts.OnCycleClicked([&cycles](std::size_t cycle) { cycles.SelectCycle(cycle); });
  cycles.OnCycleSelected([&charts](std::size_t cycle) { charts.ChooseCycle(cycle); });
}

}  // namespace hystrel::ui

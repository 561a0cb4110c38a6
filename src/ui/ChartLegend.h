#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "charts/ChartNames.h"

namespace hystrel::ui {

// What one colour of a chart shows: a line or a fill, and in words.
struct LegendEntry {
  QColor Colour;
  bool Fill = false;  // the bars' areas, not a line
  QString What;
};

// The colours of a chart of the run, in the order they are drawn; with the
// chosen cycle of the Charts window last when asked for.
std::vector<LegendEntry> LegendOf(ChartKind kind, bool withChosenCycle);

// The legend as a line of rich text: a swatch in each colour and its words.
QString LegendHtml(const std::vector<LegendEntry>& entries);

// The tooltip of a chart of the main window: what each of its colours is,
// and that a double click opens the Charts window.
QString ColoursToolTip(ChartKind kind);

}  // namespace hystrel::ui

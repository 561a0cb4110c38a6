/*
 * Builds the legend entries of each chart kind and turns them into rich text, both for the Charts
 * window's legend and for the main window's tooltips. LegendOf picks the entries by whether the
 * chart is the loop or a history over time. LegendHtml renders any list of entries as one line of
 * swatches, and ColoursToolTip renders the same entries one per line.
 */
#include "ui/ChartLegend.h"

#include "charts/ChartSurface.h"
#include "charts/RunInView.h"

namespace hystrel::ui {
namespace {

QColor Of(Rgb rgb) {
  return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

}  // namespace

std::vector<LegendEntry> LegendOf(ChartKind kind, bool withChosenCycle) {
  // Every kind but LoadDisp is a history over time, so the two time charts share one set of
  // entries.
  const bool history = kind != ChartKind::LoadDisp;
  std::vector<LegendEntry> entries = {
      {Of(kAxisGreen), false, history ? QStringLiteral("zero and time 0") : QStringLiteral("zero")},
      {Qt::black, false, QStringLiteral("the record")}};
  if (history) {
    entries.push_back({Of(kBlue), true, QStringLiteral("bars of cycles 1, 3, 5, ...")});
    entries.push_back({Of(kRed), true, QStringLiteral("bars of cycles 2, 4, 6, ...")});
    entries.push_back({Of(kRed), false, QStringLiteral("average cycle, from time 0")});
  } else {
    entries.push_back({Of(kRed), false, QStringLiteral("average cycle")});
    entries.push_back({Of(kBlue), false, QStringLiteral("centred average cycle")});
    entries.push_back({Of(kBlue), false, QStringLiteral("keq secant")});
  }
  if (withChosenCycle) {
    // The chosen cycle's entry is a fill on the histories and a line on the loop, since its Fill
    // flag is the history flag itself.
    entries.push_back({Of(kChosenCycle), history, QStringLiteral("chosen cycle")});
  }
  return entries;
}

QString LegendHtml(const std::vector<LegendEntry>& entries) {
  QStringList parts;
  for (const LegendEntry& entry : entries) {
    // a block for a fill, a dash for a line
    const QString swatch =
        entry.Fill ? QStringLiteral("\u2588\u2588") : QStringLiteral("\u2501\u2501");
    parts << QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;%3")
                 .arg(entry.Colour.name(), swatch, entry.What.toHtmlEscaped());
  }
  return parts.join(QStringLiteral(" &nbsp; "));
}

QString ColoursToolTip(ChartKind kind) {
  QString tip = QStringLiteral("<p style=\"white-space:pre\">");
  for (const LegendEntry& entry : LegendOf(kind, false)) {
    // Each entry is rendered alone and followed by a break, so the tooltip shows one colour per
    // line instead of one long row.
    tip += LegendHtml({entry}) + QStringLiteral("<br>");
  }
  return tip + QStringLiteral("</p><p>Double-click: the Charts window, with axes and zoom.</p>");
}

}  // namespace hystrel::ui

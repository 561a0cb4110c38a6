// Times the Charts window's redraw of one zoom or pan step on a large record,
// on the offscreen platform: the step's event handled (the views changed, the
// charts whose view changed drawn again from the samples in view) and the
// window painted, one step after the other, as a user's wheel or drag asks.
//
//   charts_window_bench DATA_FILE SKIP_LINES [STEPS]
//
// The record is read and analysed as the batch tool does (its result file is
// written beside it); the window is 1,280 x 800 pixels. Prints the median,
// the least and the greatest time of each kind of step, and of all of them.
#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "charts/RunInView.h"
#include "charts/qt/ImageSurface.h"
#include "cli/BatchView.h"
#include "common/LargeBlock.h"
#include "ui/ChartsWindow.h"
#include "ui/FontSetup.h"
#include "ui/ZoomChart.h"

namespace {

using hystrel::ChartKind;
using hystrel::ui::ChartsWindow;
using hystrel::ui::ZoomChart;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The time of one step: its event handled and the window painted.
double TimeStep(ChartsWindow& window, const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  window.repaint();
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

void Wheel(ZoomChart& chart, QPoint at, int notches) {
  QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &event);
}

void Mouse(ZoomChart& chart, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, chart.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&chart, &event);
}

struct Figures {
  std::string Name;
  std::vector<double> Times;
};

void Print(const Figures& figures) {
  std::vector<double> t = figures.Times;
  std::sort(t.begin(), t.end());
  std::printf("%-44s %3zu steps  median %7.1f ms  min %7.1f  max %7.1f\n", figures.Name.c_str(),
              t.size(), t[t.size() / 2], t.front(), t.back());
}

// Wheel notches about a point a third of the way across and down a chart
// (near a reversal on the histories): in, step by step, then out again; and
// a pan of 15-pixel moves at each of three depths (the whole record, one
// notch in, five in).
void Measure(ChartsWindow& window, ChartKind kind, int steps, std::vector<Figures>& all) {
  ZoomChart& chart = window.Chart(kind);
  const QRect plot = chart.PlotArea();
  // a reversal of the load lies a third of the way across a history
  const QPoint at(plot.left() + plot.width() / 3, plot.top() + plot.height() / 3);
  const char* name = kind == ChartKind::LoadDisp ? "load against displacement" : "load history";
  Figures zoom{std::string("zoom step, ") + name, {}};
  window.ShowWholeRecord();
  for (int k = 0; k < steps; ++k)
    zoom.Times.push_back(TimeStep(window, [&] { Wheel(chart, at, 1); }));
  for (int k = 0; k < steps; ++k)
    zoom.Times.push_back(TimeStep(window, [&] { Wheel(chart, at, -1); }));
  all.push_back(zoom);
  Figures pan{std::string("pan step, ") + name, {}};
  for (const int depth : {0, 1, 5}) {
    window.ShowWholeRecord();
    Wheel(chart, at, depth);
    QPoint pointer = plot.center();
    Mouse(chart, QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    for (int k = 0; k < steps; ++k) {
      pointer += QPoint(k % 2 == 0 ? 15 : -15, k % 4 < 2 ? 5 : -5);
      pan.Times.push_back(
          TimeStep(window, [&] { Mouse(chart, QEvent::MouseMove, pointer, Qt::LeftButton); }));
    }
    Mouse(chart, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
  }
  all.push_back(pan);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s DATA_FILE SKIP_LINES [STEPS]\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  hystrel::KeepMediumBlocksForReuse();  // as the program does
  QApplication application(argc, argv);
  hystrel::ui::InstallFontSubstitutions();
  const int steps = argc == 4 ? std::max(1, std::atoi(argv[3])) : 12;

  hystrel::AnalysisSettings settings;
  settings.InputPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString();
  settings.SkipLines = static_cast<std::int16_t>(std::atoi(argv[2]));
  hystrel::BatchView view;
  const hystrel::RunOutcome outcome = hystrel::AnalysisRun(settings, view).Run();
  if (!outcome.Completed) {
    std::fprintf(stderr, "the run failed: %s %s\n", outcome.Message.c_str(),
                 outcome.Detail.c_str());
    return 1;
  }

  ChartsWindow window;
  window.resize(1280, 800);
  window.ShowRun(outcome.Drawing, settings.InputPath, {"s", "kN", "mm"});
  const auto shown = std::chrono::steady_clock::now();
  window.show();
  QApplication::processEvents();
  window.repaint();
  std::printf("%s: %zu samples, %zu cycles; first showing %.1f ms\n", argv[1], outcome.SampleCount,
              outcome.CycleCount, Milliseconds(std::chrono::steady_clock::now() - shown));

  // each chart alone, drawn whole at its size in the window: where a step's
  // time goes; and each history on a surface of the same size that is not
  // given the series' kept spans, which reads every sample in view
  const bool ascend = hystrel::HistoriesAscend(*outcome.Drawing);
  const auto alone = [&](ChartKind kind, hystrel::ImageSurface& surface, const char* name) {
    Figures figures{std::string("whole chart drawn alone, ") + name, {}};
    for (int k = 0; k < steps; ++k) {
      const auto start = std::chrono::steady_clock::now();
      hystrel::DrawChartInView(*outcome.Drawing, kind, surface, window.Views().Whole(kind), ascend,
                               0);
      figures.Times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    }
    Print(figures);
  };
  alone(ChartKind::LoadDisp, window.Chart(ChartKind::LoadDisp).Surface(), "load-disp");
  alone(ChartKind::LoadTime, window.Chart(ChartKind::LoadTime).Surface(), "load");
  alone(ChartKind::DispTime, window.Chart(ChartKind::DispTime).Surface(), "disp");
  for (const ChartKind kind : {ChartKind::LoadTime, ChartKind::DispTime}) {
    hystrel::ImageSurface plain(window.Chart(kind).Image().size());
    alone(kind, plain, kind == ChartKind::LoadTime ? "load, no kept spans" : "disp, no kept spans");
  }

  std::vector<Figures> all;
  Measure(window, ChartKind::LoadTime, steps, all);
  Measure(window, ChartKind::LoadDisp, steps, all);
  Figures every{"every step", {}};
  for (const Figures& figures : all) {
    Print(figures);
    every.Times.insert(every.Times.end(), figures.Times.begin(), figures.Times.end());
  }
  Print(every);
  return 0;
}

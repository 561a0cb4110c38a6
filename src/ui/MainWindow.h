#pragma once

#include <QSettings>
#include <QStringList>
#include <QWidget>
#include <array>
#include <future>
#include <memory>

#include "analysis/RunView.h"
#include "charts/RunDrawing.h"
#include "charts/qt/RecordedRun.h"
#include "common/AnalysisSettings.h"
#include "files/FileDigest.h"
#include "ui/MainFormLayout.h"

class QLineEdit;
class QMenu;
class QMenuBar;

class QPushButton;

namespace hystrel {
class ChartWidget;
}

namespace hystrel::ui {

class ChartsWindow;
class CyclesWindow;
class RememberedSettings;
class RunStatusBar;

// The menu bar above the form: its height is fixed, so that the form's
// controls sit at the same places on every machine.
inline constexpr int kMenuBarHeight = 22;

// The program's main window (Form1): parameter boxes that keep the settings
// up to date, File Open, Start and Exit, the status and result boxes, the
// three charts and the data-file panel with its preview. It hosts the
// analysis run as its RunView; the run executes inside the Start handler
// and lets the window handle its events at each yield.
class MainWindow final : public QWidget, public RunView {
 public:
  // With a settings store, the window remembers its boxes, the dialogs'
  // folders, the recent files and its position from one start to the next;
  // without one (the tests), it starts from the defaults every time.
  explicit MainWindow(QWidget* parent = nullptr, std::unique_ptr<QSettings> store = nullptr);
  ~MainWindow() override;

  // The settings the boxes and the last chosen file stand for; a run is
  // given a copy when it starts.
  const AnalysisSettings& Settings() const { return settings_; }
  bool RunInProgress() const { return runInProgress_; }
  // The last run's charts as File > Export charts draws them, recorded in
  // the background after the run (nothing before a run has drawn any).
  const std::shared_future<RecordedRun>& RecordedCharts() const { return recordedRun_; }

  // The Cycles window (Ctrl+L): every cycle of the last finished run.
  CyclesWindow& Cycles() const { return *cyclesWindow_; }
  void ShowCycles();
  // The Charts window (Ctrl+G): the last run's charts, large, with zoom.
  ChartsWindow& ChartsView() const { return *chartsWindow_; }

  // Fills the preview rows from the first nine lines of InputPath; rows
  // past the last line read keep their text.
  void LoadPreview();

  // Chooses a data file as the dialog does (from the command line, or a
  // file dropped on the window): the boxes of the last run are emptied, the
  // preview is loaded and Start is enabled. Ignored during a run.
  void OpenFile(const QString& path);

  // RunView
  void SetStatus(const std::string& text) override;
  void ShowPaths(const std::string& input, const std::string& output) override;
  void ShowResult(ResultIndex index, const std::string& text) override;
  void Yield() override;
  void KeepResponsive() override;
  ChartSet Charts() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ConnectParameterBoxes();
  void ConnectCycleFinding();
  QMenuBar* BuildMenus();
  void ShowShortcuts();
  // The Settings dialog (Ctrl+,): how data files are read and the units'
  // labels; they take effect at the next Start.
  void ShowSettings();
  void ShowAbout();
  // The boxes whose texts are remembered, by their names.
  std::vector<QLineEdit*> RememberedBoxes() const;
  void Remember();
  void Recall();
  void RestoreDefaults();
  void AddRecentFile(const QString& path);
  void FillRecentMenu();
  void SetDefaults();
  // The File Open button: the program's own dialog.
  void OnFileOpen();
  // File > Open... (Ctrl+O): Qt's file dialog, in the last data file's
  // folder; a file chosen is opened as OpenFile opens it, a cancel changes
  // nothing.
  void OnOpenMenu();
  // After a file was chosen (empty: the dialog was cancelled): the path,
  // its preview and the recent files, then Start enabled, the charts cleared.
  void TakeChosenFile(const QString& path);
  void OnStart();
  // The reading settings in the status bar, after one of them changed.
  void ShowReadingSettings();
  // Lets go of the last run's drawing and of its recording for export.
  void ForgetRunDrawing();
  bool HasChartsToExport() const;
  // Records the last run's charts for export, on a thread of its own.
  void RecordRunForExport();
  void OnExit();
  void ThrowIfExitRequested() const;

  AnalysisSettings settings_;
  AnalysisSettings runSettings_;  // those of the run that drew the charts
  // what that run drew, and its charts recorded for export from it, in the
  // background while the window waits for the user
  std::shared_ptr<const RunDrawing> runDrawing_;
  std::shared_future<RecordedRun> recordedRun_;
  // the data file as that run began to read it, for its report's digest,
  // and the report information file used last
  std::optional<FileState> runDataState_;
  QString reportInfoPath_;
  bool runInProgress_ = false;
  bool exitRequested_ = false;

  QPushButton* fileOpenButton_;
  QPushButton* startButton_;
  QPushButton* exitButton_;
  QLineEdit* statusLine_;
  QLineEdit* vmaxBox_;
  QLineEdit* keqBox_;
  QLineEdit* heqBox_;
  QLineEdit* periodBox_;
  QLineEdit* timeColumnBox_;
  QLineEdit* timeCoefficientBox_;
  QLineEdit* loadColumnBox_;
  QLineEdit* loadCoefficientBox_;
  QLineEdit* dispColumnBox_;
  QLineEdit* dispCoefficientBox_;
  QLineEdit* skipLinesBox_;
  QLineEdit* inputPathBox_;
  QLineEdit* outputPathBox_;
  std::array<QLineEdit*, kPreviewRowCount> previewRows_{};
  ChartWidget* loadDispChart_;
  ChartWidget* loadTimeChart_;
  ChartWidget* dispTimeChart_;
  CyclesWindow* cyclesWindow_;
  ChartsWindow* chartsWindow_;
  RunStatusBar* statusBar_ = nullptr;
  std::unique_ptr<RememberedSettings> memory_;
  QStringList recentFiles_;
  QString dataFolder_;  // of the last data file opened; empty before the first
  QMenu* recentMenu_ = nullptr;
};

}  // namespace hystrel::ui

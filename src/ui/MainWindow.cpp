/*
 * Runs the program's main window. The constructor builds the fixed-size form from MainFormTable,
 * takes its buttons, boxes and charts by name, creates the Cycles and Charts windows, wires each
 * box to settings_, and then applies defaults and remembered values. A data file arrives through
 * the Open button, the Open menu item, the recent list or a drop, and every path ends in
 * TakeChosenFile. OnStart copies settings_ into runSettings_, passes itself to AnalysisRun, and
 * hands the outcome to the status bar, the Cycles and Charts windows and the export recording.
 * While runInProgress_ is set most actions return at once, and an exit asked meanwhile makes Yield
 * throw RunCancelled so that OnStart can close the window once the run has unwound.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>
#include <new>
#include <string>

#include "analysis/AnalysisRun.h"
#include "charts/ChartLayers.h"
#include "common/NumberText.h"
#include "common/ParallelChunks.h"
#include "files/RuntimeError.h"
#include "ui/ChartExport.h"
#include "ui/ChartWidget.h"
#include "ui/ChartsWindow.h"
#include "ui/ChartsWindowLinks.h"
#include "ui/CriteriaView.h"
#include "ui/CyclesWindow.h"
#include "ui/DataFileDialog.h"
#include "ui/FormBuilder.h"
#include "ui/MessageBox.h"
#include "ui/OpenSaveDialog.h"
#include "ui/ParameterBoxes.h"
#include "ui/PreviewLoader.h"
#include "ui/ProgramIcon.h"
#include "ui/RememberedSettings.h"
#include "ui/ReportExport.h"
#include "ui/RunStatusBar.h"
#include "ui/SettingsDialog.h"
#include "ui/Twips.h"
#include "ui/WindowPlacement.h"

namespace hystrel::ui {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

void ClearBoxes(std::initializer_list<QLineEdit*> boxes) {
  for (QLineEdit* box : boxes) box->clear();
}

}  // namespace

// memory_ stays null when no store is given, and then Recall and Remember do nothing.
MainWindow::MainWindow(QWidget* parent, std::unique_ptr<QSettings> store) : QWidget(parent) {
  if (store) memory_ = std::make_unique<RememberedSettings>(std::move(store));
  setObjectName(QStringLiteral("Form1"));
  setAcceptDrops(true);
  setWindowTitle(QStringLiteral("Hystrel"));
  setWindowIcon(ProgramIcon());
  // Only the title, system menu and close button are kept, so there is no minimise or maximise
  // button, and the fixed-size hint keeps the frame from being resized on Windows.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  // the form keeps its size and its controls' places below the menu bar
  auto* form = new QWidget(this);
  form->setObjectName(QStringLiteral("formSurface"));
  // The form's size comes from the same twip figures as the rectangles of its controls.
  form->setFixedSize(TwipsToPixels(kMainFormWidth), TwipsToPixels(kMainFormHeight));
  // Every Get below names an entry of MainFormTable, so renaming an entry there means renaming it
  // here too.
  const FormControls controls = BuildForm(*form, MainFormTable());
  fileOpenButton_ = controls.Get<QPushButton>("Command2");
  startButton_ = controls.Get<QPushButton>("Command1");
  exitButton_ = controls.Get<QPushButton>("Command4");
  statusLine_ = controls.Get<QLineEdit>("Text1");
  vmaxBox_ = controls.Get<QLineEdit>("Text9");
  keqBox_ = controls.Get<QLineEdit>("Text12");
  heqBox_ = controls.Get<QLineEdit>("Text13");
  periodBox_ = controls.Get<QLineEdit>("Text14");
  timeColumnBox_ = controls.Get<QLineEdit>("Text3");
  timeCoefficientBox_ = controls.Get<QLineEdit>("Text6");
  loadColumnBox_ = controls.Get<QLineEdit>("Text4");
  loadCoefficientBox_ = controls.Get<QLineEdit>("Text7");
  dispColumnBox_ = controls.Get<QLineEdit>("Text5");
  dispCoefficientBox_ = controls.Get<QLineEdit>("Text8");
  skipLinesBox_ = controls.Get<QLineEdit>("Text10");
  inputPathBox_ = controls.Get<QLineEdit>(ArrayMember("Text2", 0));
  outputPathBox_ = controls.Get<QLineEdit>(ArrayMember("Text2", 1));
  // previewRows_ holds Text11 members 0 to 8 in order; LoadPreview indexes it by line position.
  for (int k = 0; k < kPreviewRowCount; ++k) {
    previewRows_[static_cast<std::size_t>(k)] = controls.Get<QLineEdit>(ArrayMember("Text11", k));
  }
  loadDispChart_ = controls.Get<ChartWidget>("Picture1");
  loadTimeChart_ = controls.Get<ChartWidget>("Picture2");
  dispTimeChart_ = controls.Get<ChartWidget>("Picture3");

  // Only these ten widgets are chained. The order is the three buttons, then each column box
  // before its coefficient, ending at Skip line; result and path boxes are left out.
  QWidget* order[] = {fileOpenButton_,     startButton_,   exitButton_,         timeColumnBox_,
                      timeCoefficientBox_, loadColumnBox_, loadCoefficientBox_, dispColumnBox_,
                      dispCoefficientBox_, skipLinesBox_};
  // Starting at 1 links each widget to the one before it, so ten widgets take nine calls.
  for (std::size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

  cyclesWindow_ = new CyclesWindow(this);
  chartsWindow_ = new ChartsWindow(this);
  LinkChartsWindow(*chartsWindow_, *cyclesWindow_,
                   {loadDispChart_, loadTimeChart_, dispTimeChart_});
  // The boxes are wired before SetDefaults and Recall fill them, so those setText calls pass
  // through the same textChanged handlers and reach settings_.
  ConnectParameterBoxes();
  ConnectCycleFinding();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(BuildMenus());
  layout->addWidget(form);
  // the form keeps its layout; the window grows by the bar, as by the menu bar
  statusBar_ = new RunStatusBar(this);
  layout->addWidget(statusBar_);
  connect(statusBar_, &RunStatusBar::WarningsClicked, this, &MainWindow::ShowCycles);
  // the verdict of the criteria in use, after each run and when another
  // criteria file is chosen
  CriteriaView& criteria = cyclesWindow_->Criteria();
  connect(&criteria, &CriteriaView::VerdictChanged, this, [this, &criteria] {
    statusBar_->ShowVerdict(criteria.VerdictText(), criteria.VerdictColour(),
                            criteria.VerdictSource());
  });
  // Choosing another criteria file writes every remembered value at once, not only at close.
  connect(&criteria, &CriteriaView::FileChanged, this, &MainWindow::Remember);
  connect(fileOpenButton_, &QPushButton::clicked, this, &MainWindow::OnFileOpen);
  connect(startButton_, &QPushButton::clicked, this, &MainWindow::OnStart);
  connect(exitButton_, &QPushButton::clicked, this, &MainWindow::OnExit);

  // The load event.
  PlaceFixedForm(*this, kMainFormWidth, kMainFormHeight, kMenuBarHeight + kStatusBarHeight);
  // Defaults come first and remembered values go over them, so any value absent from memory keeps
  // its default; ShowReadingSettings then reports the result.
  SetDefaults();
  Recall();
  ShowReadingSettings();
  fileOpenButton_->setFocus();
}

namespace {

// A red frame and a tooltip on a box whose text is not the value in use.
void MarkUnapplied(QLineEdit& box, std::int16_t setting) {
  // When the text matches, the frame and tooltip are cleared, so a box edited back to its value
  // loses the mark.
  if (TextIsSetting(box.text().toStdString(), setting)) {
    box.setStyleSheet(QString());
    box.setToolTip(QString());
    return;
  }
  box.setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #d00000; }"));
  // Whenever TextIsSetting rejects the text, the tooltip gives the value held, for example "The
  // value in use is 3." for a setting of 3.
  box.setToolTip(QStringLiteral("The value in use is %1.").arg(setting));
}

}  // namespace

void MainWindow::ConnectParameterBoxes() {
  // Every change of a box, each keystroke included, updates its setting.
  const auto column = [this](QLineEdit* box, std::int16_t AnalysisSettings::*setting) {
    connect(box, &QLineEdit::textChanged, this, [this, box, setting](const QString& text) {
      settings_.*setting = ColumnSetting(text.toStdString(), settings_.*setting);
      // The mark is judged against the value just stored, so it shows what the next run will
      // actually use.
      MarkUnapplied(*box, settings_.*setting);
    });
  };
  column(timeColumnBox_, &AnalysisSettings::TimeColumn);
  column(loadColumnBox_, &AnalysisSettings::LoadColumn);
  column(dispColumnBox_, &AnalysisSettings::DispColumn);
  connect(skipLinesBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    settings_.SkipLines = SkipSetting(text.toStdString(), settings_.SkipLines);
    MarkUnapplied(*skipLinesBox_, settings_.SkipLines);
  });
  // the run converts a coefficient's text when it starts
  const auto coefficient = [this](QLineEdit* box, std::string CoefficientTexts::*setting) {
    // Only setting is captured, not box, so coefficient boxes never get the red mark.
    connect(box, &QLineEdit::textChanged, this, [this, setting](const QString& text) {
      settings_.Coefficients.*setting = text.toStdString();
    });
  };
  coefficient(timeCoefficientBox_, &CoefficientTexts::Time);
  coefficient(loadCoefficientBox_, &CoefficientTexts::Load);
  coefficient(dispCoefficientBox_, &CoefficientTexts::Disp);
}

// The cycle-finding boxes belong to the Cycles window but feed settings_ here.
void MainWindow::ConnectCycleFinding() {
  connect(
      cyclesWindow_->NoiseBandBox(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // One box drives two fields, the band and whether it is automatic, and both current values
        // go in. The status bar is then refreshed because it shows the reading settings.
        const NoiseBandChoice choice =
            NoiseBandSetting(text.toStdString(), {settings_.NoiseBand, settings_.AutoNoiseBand});
        settings_.NoiseBand = choice.Band;
        settings_.AutoNoiseBand = choice.Auto;
        ShowReadingSettings();
      });
  connect(cyclesWindow_->ToleranceBox(), &QLineEdit::textChanged, this,
          [this](const QString& text) {
            settings_.FlagTolerance = ToleranceSetting(text.toStdString(), settings_.FlagTolerance);
          });
}

QMenuBar* MainWindow::BuildMenus() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("menuBar"));
  bar->setFixedHeight(kMenuBarHeight);
  // item takes the slot as auto so that each lambda keeps its own type; an empty key string leaves
  // the action without a shortcut.
  const auto item = [this](QMenu* menu, const QString& text, const QString& keys, auto slot) {
    QAction* action = menu->addAction(text);
    if (!keys.isEmpty()) action->setShortcut(QKeySequence(keys));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  // The menu item follows the button's enabled state, but it goes through OnOpenMenu and
  // ChooseDataFile rather than the button's OpenSaveDialog.
  item(file, QStringLiteral("&Open..."), QStringLiteral("Ctrl+O"), [this] {
    if (fileOpenButton_->isEnabled()) OnOpenMenu();
  });
  recentMenu_ = file->addMenu(QStringLiteral("&Recent files"));
  recentMenu_->setObjectName(QStringLiteral("recentFiles"));
  // This first fill happens before Recall has read recentFiles_; Recall fills the menu again
  // afterwards.
  FillRecentMenu();
  QAction* exportCharts = item(file, QStringLiteral("&Export charts..."), QString(), [this] {
    if (!runInProgress_) {
      ExportRunCharts(this, recordedRun_, runSettings_);
    }
  });
  exportCharts->setObjectName(QStringLiteral("exportCharts"));
  // once a run has drawn charts, and not while one draws
  connect(file, &QMenu::aboutToShow, this, [this, exportCharts] {
    exportCharts->setEnabled(!runInProgress_ && HasChartsToExport());
  });
  QAction* exportReport = item(file, QStringLiteral("Export re&port..."), QString(), [this] {
    if (!runInProgress_) {
      const CriteriaView& criteria = cyclesWindow_->Criteria();
      ExportRunReport(this,
                      {cyclesWindow_->Outcome(), runDrawing_, &runSettings_, runDataState_,
                       criteria.Criteria(), criteria.Judgement()},
                      reportInfoPath_);
    }
  });
  exportReport->setObjectName(QStringLiteral("exportReport"));
  connect(file, &QMenu::aboutToShow, this, [this, exportReport] {
    const RunOutcome* outcome = cyclesWindow_->Outcome();
    // A report needs a completed outcome as well as the run's drawing.
    exportReport->setEnabled(!runInProgress_ && outcome != nullptr && outcome->Completed &&
                             runDrawing_ != nullptr);
  });
  item(file, QStringLiteral("Export cycle &table..."), QString(),
       [this] { cyclesWindow_->SaveTableAs(); });
  file->addSeparator();
  item(file, QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"), [this] { OnExit(); });
  QMenu* analysis = bar->addMenu(QStringLiteral("&Analysis"));
  // as the Start button: nothing before the file dialog has been shown once
  item(analysis, QStringLiteral("&Start"), QStringLiteral("F5"), [this] {
    if (startButton_->isEnabled()) OnStart();
  });
  item(analysis, QStringLiteral("S&ettings..."), QStringLiteral("Ctrl+,"),
       [this] { ShowSettings(); });
  item(analysis, QStringLiteral("&Restore defaults"), QString(), [this] { RestoreDefaults(); });
  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  item(view, QStringLiteral("&Cycles..."), QStringLiteral("Ctrl+L"), [this] { ShowCycles(); });
  // the warnings the status bar shows, in the Cycles window that lists them
  item(view, QStringLiteral("Cycles at the &warnings"), QStringLiteral("Ctrl+Shift+L"),
       [this] { ShowCycles(); });
  item(view, QStringLiteral("C&harts..."), QStringLiteral("Ctrl+G"),
       [this] { chartsWindow_->ShowChart(ChartKind::LoadDisp); });
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  item(help, QStringLiteral("&Keyboard shortcuts"), QString(), [this] { ShowShortcuts(); });
  item(help, QStringLiteral("&About Hystrel"), QString(), [this] { ShowAbout(); });
  return bar;
}

MainWindow::~MainWindow() = default;

// These boxes are saved and restored by objectName, in this order.
std::vector<QLineEdit*> MainWindow::RememberedBoxes() const {
  return {timeColumnBox_,
          loadColumnBox_,
          dispColumnBox_,
          timeCoefficientBox_,
          loadCoefficientBox_,
          dispCoefficientBox_,
          skipLinesBox_,
          cyclesWindow_->NoiseBandBox(),
          cyclesWindow_->ToleranceBox()};
}

// Each remembered text is matched to a box by objectName, and names with no matching box are
// ignored. setText fires the box handlers, so settings_ picks up the recalled values.
void MainWindow::Recall() {
  if (!memory_) return;
  const WindowMemory memory = memory_->Read();
  for (const auto& [name, text] : memory.Boxes) {
    for (QLineEdit* box : RememberedBoxes()) {
      if (box->objectName() == name) box->setText(text);
    }
  }
  // File Open's dialog opens where it was left
  if (!memory.Folder.isEmpty()) QDir::setCurrent(memory.Folder);
  dataFolder_ = memory.DataFolder;
  reportInfoPath_ = memory.ReportInfoFile;
  recentFiles_ = memory.RecentFiles;
  FillRecentMenu();
  if (memory.Position) MoveWithinReach(*this, *memory.Position);
  if (memory.ChartsWindow) chartsWindow_->Place(*memory.ChartsWindow);
  // Format and Units have no box, so they are set directly; they reach the status bar through the
  // ShowReadingSettings that follows Recall in the constructor.
  settings_.Format = memory.Format;
  settings_.Units = memory.Units;
  // a remembered criteria file that can no longer be read is left out, as
  // every other value that no longer fits
  QString unusable;
  if (!memory.CriteriaFile.isEmpty())
    cyclesWindow_->Criteria().UseFile(memory.CriteriaFile, unusable);
}

// Writes a fresh WindowMemory from the current state. It is called on close, on each new recent
// file and whenever the criteria file changes.
void MainWindow::Remember() {
  if (!memory_) return;
  WindowMemory memory;
  for (QLineEdit* box : RememberedBoxes())
    memory.Boxes.emplace_back(box->objectName(), box->text());
  memory.Folder = QDir::currentPath();
  memory.DataFolder = dataFolder_;
  memory.RecentFiles = recentFiles_;
  memory.Position = pos();
  memory.ChartsWindow = chartsWindow_->Placement();
  memory.Format = settings_.Format;
  memory.Units = settings_.Units;
  memory.CriteriaFile = cyclesWindow_->Criteria().FilePath();
  memory.ReportInfoFile = reportInfoPath_;
  memory_->Write(memory);
}

// Ignored during a run. Each setText passes through the box handlers, so settings_ and the red
// marks follow, while Format and Units are copied directly and InputPath is left alone.
void MainWindow::RestoreDefaults() {
  if (runInProgress_) return;
  // A default-constructed AnalysisSettings supplies every default value.
  const AnalysisSettings defaults;
  timeColumnBox_->setText(QString::number(defaults.TimeColumn));
  loadColumnBox_->setText(QString::number(defaults.LoadColumn));
  dispColumnBox_->setText(QString::number(defaults.DispColumn));
  timeCoefficientBox_->setText(Text(defaults.Coefficients.Time));
  loadCoefficientBox_->setText(Text(defaults.Coefficients.Load));
  dispCoefficientBox_->setText(Text(defaults.Coefficients.Disp));
  skipLinesBox_->setText(QString::number(defaults.SkipLines));
  cyclesWindow_->NoiseBandBox()->setText(Text(DoubleText(defaults.NoiseBand)));
  cyclesWindow_->ToleranceBox()->setText(Text(DoubleText(defaults.FlagTolerance)));
  settings_.Format = defaults.Format;
  settings_.Units = defaults.Units;
  ShowReadingSettings();
}

void MainWindow::ShowReadingSettings() {
  // The check covers any call made before the constructor creates the status bar.
  if (statusBar_ != nullptr) statusBar_->ShowSettings(settings_);
}

void MainWindow::ShowSettings() {
  if (runInProgress_) return;
  // The dialog edits only Format and Units, and cancelling keeps both.
  SettingsDialog dialog(settings_.Format, settings_.Units, this);
  if (dialog.exec() != QDialog::Accepted) return;
  settings_.Format = dialog.Format();
  settings_.Units = dialog.Units();
  ShowReadingSettings();
}

void MainWindow::AddRecentFile(const QString& path) {
  // The menu and the stored memory are both updated as soon as the list changes.
  recentFiles_ = WithRecentFile(recentFiles_, path);
  FillRecentMenu();
  Remember();
}

void MainWindow::FillRecentMenu() {
  if (recentMenu_ == nullptr) return;
  recentMenu_->clear();
  for (const QString& file : recentFiles_) {
    // Each action captures its own copy of the path, so later refills of the menu leave it
    // unaffected.
    connect(recentMenu_->addAction(QDir::toNativeSeparators(file)), &QAction::triggered, this,
            [this, file] { OpenFile(file); });
  }
  // An empty list leaves the submenu disabled rather than hidden.
  recentMenu_->setEnabled(!recentFiles_.isEmpty());
}

void MainWindow::ShowShortcuts() {
  ShowInformation(this,
                  QStringLiteral("Ctrl+O\tOpen a data file (File > Open...)\n"
                                 "F5\tStart the analysis (Start)\n"
                                 "Ctrl+L\tThe Cycles window: every cycle and the levels\n"
                                 "Ctrl+G\tThe Charts window: the charts with axes and zoom\n"
                                 "Ctrl+,\tSettings: how data files are read, units\n"
                                 "Ctrl+Q\tQuit (Exit)\n\n"
                                 "A data file can also be dropped on the window."),
                  QStringLiteral("Keyboard shortcuts"));
}

void MainWindow::ShowAbout() {
  ShowInformation(
      this,
      QStringLiteral(
          "Hystrel %1\n\nAnalyses cyclic loading tests: the averaged cycle with Vmax, keq, "
          "heq and Period, every cycle, and the levels of step-up tests.\n\n"
          "Released under the MIT licence. Uses Qt 6 with Qt SVG (LGPL v3); the batch tool "
          "hystrel-cli uses CLI11 (BSD 3-clause) and nlohmann-json (MIT).")
          .arg(QString::fromLatin1(HYSTREL_VERSION)),
      QStringLiteral("About Hystrel"));
}

void MainWindow::ShowCycles() {
  // raise and activateWindow bring a window that is already open to the front.
  cyclesWindow_->show();
  cyclesWindow_->raise();
  cyclesWindow_->activateWindow();
}

// Clears results, status, paths and preview rows after the defaults have been applied.
void MainWindow::SetDefaults() {
  RestoreDefaults();
  ClearBoxes({vmaxBox_, keqBox_, heqBox_, periodBox_, statusLine_, inputPathBox_, outputPathBox_});
  for (QLineEdit* row : previewRows_) row->clear();
}

void MainWindow::OnFileOpen() {
  if (runInProgress_) return;  // a run is yielding: it is not interrupted
  // the preview rows stay: a cancelled dialog keeps the earlier file's
  ClearBoxes({statusLine_, vmaxBox_, keqBox_, heqBox_, periodBox_, inputPathBox_, outputPathBox_});
  QString chosen;
  {
    OpenSaveDialog dialog(this);
    dialog.PrepareOpenMode();
    // The dialog is scoped so it is destroyed before the file is taken. Even an empty ChosenPath
    // goes on to TakeChosenFile, which enables Start and clears the charts.
    dialog.exec();
    chosen = dialog.ChosenPath();
  }
  TakeChosenFile(chosen);
}

void MainWindow::OnOpenMenu() {
  if (runInProgress_) return;  // as File Open: a run is yielding, not interrupted
  // Only a non-empty choice is opened, so cancelling this dialog leaves the boxes and charts
  // untouched, unlike the button.
  const QString chosen = ChooseDataFile(this, DataFileDialogFolder(dataFolder_));
  if (!chosen.isEmpty()) OpenFile(chosen);
}

void MainWindow::OpenFile(const QString& path) {
  if (runInProgress_) return;
  // Unlike OnFileOpen, the path and result boxes are cleared only once a path is in hand. The path
  // is made absolute before it is stored and added to the recent list.
  ClearBoxes({statusLine_, vmaxBox_, keqBox_, heqBox_, periodBox_, inputPathBox_, outputPathBox_});
  TakeChosenFile(QFileInfo(path).absoluteFilePath());
}

void MainWindow::TakeChosenFile(const QString& path) {
  // With an empty path, settings_.InputPath keeps the earlier file, yet Start is still enabled and
  // the charts and recorded drawing are cleared.
  if (!path.isEmpty()) {
    settings_.InputPath = path.toStdString();
    // A preview error is shown, but the file is still taken, along with its folder and recent
    // entry.
    LoadPreview();
    dataFolder_ = QFileInfo(path).absolutePath();
    AddRecentFile(path);
  }
  startButton_->setEnabled(true);
  ForgetRunDrawing();
  ClearAll(Charts());
}

void MainWindow::ForgetRunDrawing() {
  // (waits for a recording still being made: it draws from the drawing)
  recordedRun_ = {};
  runDrawing_.reset();
  // The Charts window is told that there is no run.
  chartsWindow_->ShowRun(nullptr, {}, {});
}

bool MainWindow::HasChartsToExport() const {
  // True once the drawing has reached any stage past Nothing.
  return runDrawing_ && runDrawing_->Reached != RunDrawing::Stage::Nothing;
}

// The three chart images are taken here, before the work is handed to StartBeside. The result is
// kept in recordedRun_ as a shared future for Export charts.
void MainWindow::RecordRunForExport() {
  if (!HasChartsToExport()) return;
  const std::array<QImage, 3> images{loadDispChart_->Image(), loadTimeChart_->Image(),
                                     dispTimeChart_->Image()};
  recordedRun_ = StartBeside(true, [drawing = runDrawing_, images] {
                   return RecordRun(*drawing, images);
                 }).share();
}

namespace {

// The one local file that a drag brings, if that is what it brings.
std::optional<QString> DraggedFile(const QMimeData* data) {
  // Exactly one URL is required, so dropping two files refuses both.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().front();
  // A folder or a remote URL is refused.
  if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) return std::nullopt;
  return url.toLocalFile();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Leaving the event unaccepted during a run makes the cursor show that a drop is refused.
  if (!runInProgress_ && DraggedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // OpenFile checks runInProgress_ itself, so a drop arriving during a run is accepted but does
  // nothing.
  if (const auto file = DraggedFile(event->mimeData())) {
    event->acceptProposedAction();
    OpenFile(*file);
  }
}

void MainWindow::OnStart() {
  if (runInProgress_) return;  // Start during a yield does not start a second run
  runInProgress_ = true;
  // the clicks that a run ignores are no mystery with the busy cursor
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // the values of an earlier run are not this run's: a run that fails must
  // not leave them beside its paths (with no file chosen, nothing changes)
  if (!settings_.InputPath.empty()) ClearBoxes({vmaxBox_, keqBox_, heqBox_, periodBox_});
  // the last run's series go before this run reads its own
  ForgetRunDrawing();
  try {
    runSettings_ = settings_;  // what the charts and the Cycles window show is this run's
    // The data file's state is taken when the run starts and is later passed to the report export.
    runDataState_ = StateOf(runSettings_.InputPath);
    // If the run calls Yield or KeepResponsive, events are handled in the middle of it, which is
    // why the handlers in this file check runInProgress_.
    RunOutcome outcome = AnalysisRun(runSettings_, *this).Run();
    runDrawing_ = std::move(outcome.Drawing);
    chartsWindow_->ShowRun(runDrawing_, runSettings_.InputPath, runSettings_.Units);
    if (outcome.NoInput) {
      statusBar_->ShowNoFile();
    } else {
      statusBar_->ShowOutcome(outcome);
    }
    // The failure flag, message and detail are read before the outcome is moved into the Cycles
    // window.
    const bool failed = outcome.Failed();
    const QString message = Text(outcome.Message);
    const QString detail = Text(outcome.Detail);
    // A run with no input leaves the Cycles window showing what it had.
    if (!outcome.NoInput) cyclesWindow_->ShowOutcome(std::move(outcome), runSettings_.Units);
    // the recordings that exports draw from are made while the window waits
    // for the user (after the Cycles window has what it shows, which would
    // otherwise share the cores with them)
    RecordRunForExport();
    // The blocking dialog comes last, so the window already shows the whole outcome when it
    // appears.
    if (failed) ShowExclamation(this, message, QString::fromLatin1(kErrorCaption), detail);
  } catch (const RunCancelled&) {
    // Exit or the close box during the run: it has unwound and closed its file
  } catch (const std::exception& failure) {
    // A thrown failure also clears the status line and gives the Cycles window an outcome holding
    // only the path and message.
    statusLine_->clear();
    // A bad_alloc gets a fixed message instead of its what() text.
    const std::string message = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr
                                    ? std::string(kOutOfMemoryMessage)
                                    : std::string(failure.what());
    // the Cycles window no longer shows an earlier run's cycles as this one's
    RunOutcome failed;
    failed.InputPath = runSettings_.InputPath;
    failed.Message = message;
    cyclesWindow_->ShowOutcome(std::move(failed));
    ShowExclamation(this, Text(message), QString::fromLatin1(kErrorCaption));
  }
  QApplication::restoreOverrideCursor();
  runInProgress_ = false;
  // An exit asked during the run is acted on only now. The flag is down again, so this close
  // passes closeEvent.
  if (exitRequested_) {
    exitRequested_ = false;
    close();
  }
}

void MainWindow::OnExit() {
  if (runInProgress_) {
    exitRequested_ = true;  // the run's next yield ends it; the Start handler closes
    return;
  }
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close during a run is refused and turned into a request, which OnStart carries out after the
  // run ends.
  if (runInProgress_) {
    exitRequested_ = true;
    event->ignore();
    return;
  }
  // Memory is written before the child windows close, while their placement and boxes still hold
  // the current values.
  Remember();
  cyclesWindow_->close();
  chartsWindow_->close();
  event->accept();
}

void MainWindow::LoadPreview() {
  const QString path = Text(settings_.InputPath);
  // The loop below indexes previewRows_ by line position, so it relies on no more than
  // kPreviewRowCount lines coming back.
  const PreviewLines preview = ReadPreviewLines(path, kPreviewRowCount);
  // On error the rows keep their earlier text.
  if (!preview.Error.isEmpty()) {
    ShowExclamation(this,
                    QStringLiteral("The file %1 cannot be read for the preview: %2")
                        .arg(QDir::toNativeSeparators(path), preview.Error),
                    QString::fromLatin1(kProgramTitle));
    return;
  }
  for (qsizetype k = 0; k < preview.Lines.size(); ++k) {
    QLineEdit* row = previewRows_[static_cast<std::size_t>(k)];
    row->setText(preview.Lines[k]);
    row->setCursorPosition(0);  // a line longer than the row shows its first columns
  }
}

// Writes text from the run into the status line; ShowPaths and ShowResult do the same for the path
// and result boxes.
void MainWindow::SetStatus(const std::string& text) {
  statusLine_->setText(Text(text));
}

void MainWindow::ShowPaths(const std::string& input, const std::string& output) {
  inputPathBox_->setText(Text(input));
  outputPathBox_->setText(Text(output));
}

void MainWindow::ShowResult(ResultIndex index, const std::string& text) {
  switch (index) {
    case ResultIndex::Vmax:
      vmaxBox_->setText(Text(text));
      break;
    case ResultIndex::keq:
      keqBox_->setText(Text(text));
      break;
    case ResultIndex::heq:
      heqBox_->setText(Text(text));
      break;
    case ResultIndex::Period:
      periodBox_->setText(Text(text));
      break;
  }
  // a value longer than its box shows its first digits
  for (QLineEdit* box : {vmaxBox_, keqBox_, heqBox_, periodBox_}) box->setCursorPosition(0);
}

// Throwing unwinds the run out to the RunCancelled handler in OnStart.
void MainWindow::ThrowIfExitRequested() const {
  if (exitRequested_) throw RunCancelled();
}

// The request is checked on both sides of processEvents. Before, a pending request stops at once;
// after, an Exit or close handled during those events stops the run without another pass.
void MainWindow::Yield() {
  ThrowIfExitRequested();
  QCoreApplication::processEvents();
  ThrowIfExitRequested();
}

void MainWindow::KeepResponsive() {
  Yield();
}

ChartSet MainWindow::Charts() {
  return {loadDispChart_, loadTimeChart_, dispTimeChart_};
}

}  // namespace hystrel::ui

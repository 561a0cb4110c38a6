/*
 * Drives the main form the way a user would: keystrokes in the parameter boxes, files chosen
 * through the program's own dialog, through Qt's file dialog and by drag and drop, and the buttons
 * and menus. It then checks the settings, preview rows, result boxes, messages, status bar and
 * menus that follow. Modal dialogs are handled by ModalAction, FileDialogCatcher and
 * MessageCatcher, which are set up before the click that opens the dialog. Runs type 1 into
 * Text10, the skip-lines box, so that the fixture's header row is skipped. One test compares the
 * result file with the one the command-line tool writes for the same data.
 */
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <map>

#include "ModalAction.h"
#include "UiDriving.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "ui/ChartWidget.h"
#include "ui/CyclesWindow.h"
#include "ui/FileListBox.h"
#include "ui/RunStatusBar.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

const QString kFixture = QStringLiteral(HYSTREL_UI_FIXTURES "/cycles.csv");

std::string ReadFixture() {
  return ReadFile(kFixture.toStdString());
}

// How many files under a folder this process holds open.
int OpenFilesUnder(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    // rfind with a start position of 0 only matches at the very start of the string, so this is a
    // prefix test.
    if (!error && target.string().rfind(folder.string(), 0) == 0) ++count;
  }
  return count;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window.show(); }

  QLineEdit* Box(const char* name) const {
    // A missing box is recorded with its name as a non-fatal failure, and null is still returned.
    auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
  }
  QString BoxText(const char* name) const { return Box(name)->text(); }
  QPushButton* Button(const char* name) const {
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  void Click(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }
  void Type(const char* box, const QString& text) {
    // Typing one key at a time sends each keystroke through the box's own handling, which is what
    // the per-keystroke rules rely on.
    Box(box)->clear();
    QTest::keyClicks(Box(box), text);
  }

  // File Open, then `inDialog` on the dialog; returns once both are done.
  void FileOpen(const std::function<void(QWidget&)>& inDialog) {
    // The action is set up before the click, since the click only returns once the modal dialog
    // has closed.
    ModalAction action("frmOpenSave", inDialog);
    Click("Command2");
    EXPECT_TRUE(action.Seen()) << "no file dialog";
  }
  // Chooses a file in a folder through the dialog.
  void Choose(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    // The dialog lists the process's current folder, so the folder is set first for the file to
    // show in its list.
    QDir::setCurrent(file.absolutePath());
    FileOpen([&](QWidget& dialog) {
      auto* files = dialog.findChild<QListWidget*>("filOpenSave");
      EXPECT_TRUE(DoubleClickItem(*files, file.fileName())) << file.fileName().toStdString();
    });
  }
  void CancelFileOpen() {
    // cmdOpenSave_1 closes the dialog without choosing any file.
    FileOpen([](QWidget& dialog) { dialog.findChild<QPushButton*>("cmdOpenSave_1")->click(); });
  }
  // File > Open..., with `dialog` acting on Qt's file dialog it should show.
  void OpenMenu(FileDialogCatcher& dialog) {
    MenuItem(window, "&Open...")->trigger();
    // The catcher records the dialog's folder, filters and selected filter, and these are checked
    // afterwards.
    EXPECT_TRUE(*dialog.fileDialog) << "no Qt file dialog";
  }
  QStringList Preview() const {
    QStringList rows;
    // The preview is the nine boxes Text11_0 to Text11_8.
    for (int k = 0; k < 9; ++k) rows.append(BoxText(("Text11_" + std::to_string(k)).c_str()));
    return rows;
  }
  QStringList Results() const {
    // In the order the command-line tool prints them: Vmax, keq, heq and Period.
    return {BoxText("Text9"), BoxText("Text12"), BoxText("Text13"), BoxText("Text14")};
  }

  RunStatusBar* StatusBar() const { return window.findChild<RunStatusBar*>("statusBar"); }

  CurrentDirectoryGuard guard;
  TempDir dir;
  MainWindow window;
};

TEST_F(MainWindowTest, StartsWithTheDefaultsAndEmptyBoxes) {
  EXPECT_EQ(window.windowTitle(), "Hystrel");
  EXPECT_FALSE(window.windowIcon().isNull());
  // the form keeps its size below the menu bar
  EXPECT_EQ(window.findChild<QWidget*>("formSurface")->size(), QSize(725, 503));
  EXPECT_EQ(window.size(), QSize(725, 503 + kMenuBarHeight + kStatusBarHeight));
  EXPECT_FALSE(Button("Command1")->isEnabled());
  const QStringList parameters = {BoxText("Text3"), BoxText("Text4"), BoxText("Text5"),
                                  BoxText("Text6"), BoxText("Text7"), BoxText("Text8"),
                                  BoxText("Text10")};
  EXPECT_EQ(parameters, QStringList({"1", "4", "5", "1", "1", "1", "0"}));
  const AnalysisSettings& settings = window.Settings();
  EXPECT_EQ(settings.TimeColumn, 1);
  EXPECT_EQ(settings.LoadColumn, 4);
  EXPECT_EQ(settings.DispColumn, 5);
  EXPECT_EQ(settings.SkipLines, 0);
  for (const char* name : {"Text1", "Text9", "Text12", "Text13", "Text14", "Text2_0", "Text2_1",
                           "Text11_0", "Text11_8"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(BoxText(name).isEmpty());
    // Result and status boxes are disabled and cannot take focus, so the user can read them but
    // not edit them.
    EXPECT_FALSE(Box(name)->isEnabled());  // display-only
    EXPECT_EQ(Box(name)->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_EQ(window.focusWidget(), Button("Command2"));
  QStringList order;
  QWidget* widget = Button("Command2");
  // Walks ten stops of the focus chain from Command2, skipping unfocusable, disabled or unnamed
  // widgets, but keeping Command1 even while it is disabled.
  for (int k = 0; k < 10; ++k, widget = widget->nextInFocusChain()) {
    while (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled() ||
           widget->objectName().isEmpty()) {
      if (widget == Button("Command1")) break;  // disabled for now, yet in the order
      widget = widget->nextInFocusChain();
    }
    order.append(widget->objectName());
  }
  EXPECT_EQ(order, QStringList({"Command2", "Command1", "Command4", "Text3", "Text6", "Text4",
                                "Text7", "Text5", "Text8", "Text10"}));
}

TEST_F(MainWindowTest, ControlsSitAtTheirFormPositionsWithTheirLook) {
  struct Case {
    const char* name;
    QRect pixels;
  };
  const Case cases[] = {
      {"Command1", {88, 8, 65, 33}},    {"Text9", {280, 22, 81, 19}},
      {"Shape3", {16, 48, 137, 233}},   {"Picture1", {440, 288, 273, 201}},
      {"Label27", {506, 2, 41, 17}},  // inside Picture2's 2-pixel frame
      {"Text11_8", {32, 448, 393, 17}}, {"Label23", {16, 448, 17, 17}},
      {"Label22", {8, 480, 433, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.pixels);
  }
  // the forms' faces resolve to the installed fonts
  EXPECT_EQ(QFontInfo(Box("Text1")->font()).family(), "IPAPGothic");
  EXPECT_EQ(QFontInfo(Box("Text11_0")->font()).family(), "IPAGothic");
  EXPECT_EQ(QFontInfo(window.findChild<QLabel*>("Label22")->font()).family(), "Liberation Sans");
  EXPECT_TRUE(Box("Text1")->font().bold());
  // The boxes are disabled, so the Disabled text colour of the palette is the colour actually
  // painted.
  EXPECT_EQ(Box("Text1")->palette().color(QPalette::Disabled, QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(Box("Text12")->palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 255));
  EXPECT_EQ(Box("Text12")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_TRUE(Box("Text2_1")->font().italic());
  EXPECT_EQ(window.findChild<QLabel*>("Label3")->text(), "ounput file");
  EXPECT_EQ(window.findChild<QLabel*>("Label8")->text(), "coeficient");
  EXPECT_EQ(window.findChild<QLabel*>("Label22")->text(), "Hystrel Version 1.00");
}

TEST_F(MainWindowTest, ParameterBoxesApplyTheirRuleAtEveryKeystroke) {
  const AnalysisSettings& settings = window.Settings();
  // A negative skip count leaves SkipLines at its default of 0 while the box still shows what was
  // typed.
  Type("Text10", "-3");
  EXPECT_EQ(settings.SkipLines, 0);
  EXPECT_EQ(BoxText("Text10"), "-3");  // the box keeps what was typed
  Type("Text3", "2.5");
  // Halves round to the even integer: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(settings.TimeColumn, 2);
  Type("Text3", "3.5");
  EXPECT_EQ(settings.TimeColumn, 4);
  Type("Text5", "word");
  // Text with no number gives a column of 1.
  EXPECT_EQ(settings.DispColumn, 1);
  Type("Text4", "40000");  // 4, 40, 400, 4000 fit; 40000 does not
  // Each keystroke is checked in turn: 4, 40, 400 and 4000 are accepted, while 40000 does not fit,
  // so 4000 is kept.
  EXPECT_EQ(settings.LoadColumn, 4000);
  Type("Text10", "70000");
  EXPECT_EQ(settings.SkipLines, 7000);
  // a box whose text is not the value in use says so
  EXPECT_EQ(Box("Text10")->toolTip(), "The value in use is 7000.");
  // A non-empty style sheet marks the box whose text differs from the value in use, and both
  // tooltip and style clear once they agree again.
  EXPECT_FALSE(Box("Text10")->styleSheet().isEmpty());
  Type("Text10", "12");
  EXPECT_TRUE(Box("Text10")->toolTip().isEmpty());
  EXPECT_TRUE(Box("Text10")->styleSheet().isEmpty());
  // the coefficient boxes keep their text; the run converts it when it starts
  Type("Text7", " -2.5e1x");
  // The text is stored as typed, leading space and trailing letter included.
  EXPECT_EQ(settings.Coefficients.Load, " -2.5e1x");
}

TEST_F(MainWindowTest, RunFillsTheBoxesAndWritesTheSameFileAsTheBatchTool) {
  const std::string data = dir.Write("run1.csv", ReadFixture());
  Type("Text10", "1");
  Choose(data);
  EXPECT_EQ(Preview()[0], "time,step,temp,load,disp");
  // Preview row 8 is the ninth line of the file, since the preview shows the file's first nine
  // lines even when lines are skipped.
  EXPECT_EQ(Preview()[8], "0.40,1,21.5,46.194,6.156");
  ASSERT_TRUE(Button("Command1")->isEnabled());
  MessageCatcher noMessage;
  Click("Command1");
  EXPECT_FALSE(noMessage.Seen());
  EXPECT_EQ(BoxText("Text1"), "Finish");
  EXPECT_EQ(BoxText("Text2_0"), QString::fromStdString(data));
  EXPECT_EQ(BoxText("Text2_1"), QString::fromStdString(dir.File("run1.pda")));
  // Read before the command-line tool runs, because the tool writes to the same run1.pda path.
  const std::string windowResult = ReadFile(dir.File("run1.pda"));
  for (const char* name : {"Picture1", "Picture2", "Picture3"}) {
    auto* chart = window.findChild<ChartWidget*>(name);
    const QImage& image = chart->Image();
    // what the widget paints, covered and uncovered, is the drawing
    chart->hide();
    chart->show();
    QImage shown(chart->size(), image.format());
    chart->render(&shown, {}, {}, QWidget::DrawWindowBackground);  // without the caption tab
    // Only the contents rectangle is compared, which leaves out the widget's frame.
    EXPECT_EQ(shown.copy(chart->contentsRect()), image) << name;
    EXPECT_GT(CountNonBackground(image), 100) << name;
  }

  QProcess cli;
  // The same skip count of 1 as Text10, so the tool reads the data exactly as the form did.
  cli.start(HYSTREL_CLI_PATH, {"--skip-lines", "1", QString::fromStdString(data)});
  // The wait is capped at 30 seconds, and a timeout fails the test.
  ASSERT_TRUE(cli.waitForFinished(30000));
  const QString printed = QString::fromUtf8(cli.readAllStandardOutput());
  const auto match =
      QRegularExpression("Vmax=(\\S+) keq=(\\S+) heq=(\\S+) Period=(\\S+)").match(printed);
  ASSERT_TRUE(match.hasMatch()) << printed.toStdString();
  EXPECT_EQ(Results(), QStringList({match.captured(1), match.captured(2), match.captured(3),
                                    match.captured(4)}));
  // the same file but for the time it was written
  const std::string cliResult = ReadFile(dir.File("run1.pda"));
  const auto withoutTime = [](const std::string& text) {
    // Keeps the text before " updated on " and everything from the first newline, dropping the
    // rest of the first line where the write time sits.
    return text.substr(0, text.find(" updated on ")) + text.substr(text.find('\n'));
  };
  EXPECT_EQ(withoutTime(windowResult), withoutTime(cliResult));
  EXPECT_GT(std::count(windowResult.begin(), windowResult.end(), '\n'), 40);
}

TEST_F(MainWindowTest, PreviewKeepsTheRowsALaterShorterFileDoesNotReach) {
  Choose(dir.Write("nine.csv", "n1\r\nn2\r\nn3\r\nn4\r\nn5\r\nn6\r\nn7\r\nn8\r\nn9\r\nn10\r\n"));
  Choose(dir.Write("four.csv", "f1\r\nf2\r\nf3\r\nf4\r\n"));
  // A shorter file overwrites only its own rows: four lines replace boxes 0 to 3, and boxes 4 to 8
  // keep the earlier file's lines.
  EXPECT_EQ(Preview(), QStringList({"f1", "f2", "f3", "f4", "n5", "n6", "n7", "n8", "n9"}));
  Choose(dir.Write("empty.csv", ""));
  // An empty file changes no preview row at all.
  EXPECT_EQ(Preview()[0], "f1");
  // a cancelled dialog keeps the file and its preview
  CancelFileOpen();
  // The cancelled dialog leaves InputPath at the last file chosen.
  EXPECT_EQ(window.Settings().InputPath, dir.File("empty.csv"));
  EXPECT_EQ(Preview()[0], "f1");
}

TEST_F(MainWindowTest, AFileThatCannotBeReadLeavesThePreviewAndSaysSo) {
  Choose(dir.Write("good.csv", "g1\r\n"));
  const std::string gone = dir.Write("gone.csv", "x\r\n");
  QDir::setCurrent(QString::fromStdString(dir.Path().string()));
  MessageCatcher message;
  FileOpen([&](QWidget& dialog) {
    // The file is deleted while the dialog is open, so it is still in the list but cannot be read
    // when chosen.
    std::filesystem::remove(gone);  // listed, but gone when it is read
    DoubleClickItem(*dialog.findChild<QListWidget*>("filOpenSave"), "gone.csv");
  });
  ASSERT_TRUE(message.Seen());
  EXPECT_TRUE(message.text->contains("gone.csv")) << message.text->toStdString();
  EXPECT_EQ(*message.caption, "Hystrel");
  EXPECT_EQ(Preview()[0], "g1");
}

TEST_F(MainWindowTest, GuardedFailuresShowTheirMessageAndEmptyTheStatus) {
  struct Case {
    const char* what;
    std::string content;
    bool outputIsAFolder;
    const char* prefix;
    const char* number;  // or nullptr for any
    const char* detail;  // the line under the message
  };
  const Case cases[] = {
      {"output cannot be written", ReadFixture(), true,
       "This output data file has been opened by another application. (", nullptr, nullptr},
      {"a word in the load column", "0,0,0,1,1\r\n1,0,0,heavy,2\r\n", false,
       "This file includes error data or you may mistake column or skip indication. (", "13",
       "text \"heavy\" in column 4 of sample 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = dir.Write("bad.csv", c.content);
    // remove_all is used because the previous case made bad.pda a folder, and plain remove cannot
    // delete a folder that has contents.
    std::filesystem::remove_all(dir.File("bad.pda"));
    // A folder at the output path makes the result file impossible to write.
    if (c.outputIsAFolder) std::filesystem::create_directory(dir.File("bad.pda"));
    Choose(data);
    MessageCatcher message;
    Click("Command1");
    ASSERT_TRUE(message.Seen());
    EXPECT_EQ(*message.caption, "Error");
    const QString text = *message.text;
    ASSERT_TRUE(text.startsWith(c.prefix)) << text.toStdString();
    // The number is whatever lies between the prefix and the closing parenthesis: mid drops the
    // prefix and chopped(1) drops the ")".
    const QString number = text.mid(qsizetype(std::strlen(c.prefix))).chopped(1);
    EXPECT_TRUE(text.endsWith(")"));
    EXPECT_TRUE(QRegularExpression("^[0-9]+$").match(number).hasMatch()) << text.toStdString();
    if (c.number != nullptr) {
      EXPECT_EQ(number, c.number);
    }
    EXPECT_FALSE(message.detail->isEmpty());
    if (c.detail != nullptr) {
      EXPECT_EQ(*message.detail, QString::fromUtf8(c.detail));
    }
    EXPECT_TRUE(BoxText("Text1").isEmpty());
    EXPECT_EQ(Results(), QStringList({"", "", "", ""}));
  }
}

TEST_F(MainWindowTest, StartAfterACancelledFirstDialogStopsAtDataReading) {
  CancelFileOpen();
  // A cancelled first dialog still enables Start, with no data file chosen.
  ASSERT_TRUE(Button("Command1")->isEnabled());
  MessageCatcher noMessage;
  Click("Command1");
  EXPECT_FALSE(noMessage.Seen());
  EXPECT_EQ(BoxText("Text1"), "Data reading...");
  EXPECT_EQ(Results(), QStringList({"", "", "", ""}));
  EXPECT_TRUE(BoxText("Text2_0").isEmpty());
  // the form stops silently; the bar says what to do
  EXPECT_TRUE(StatusBar()->Text().startsWith("Choose a data file first"))
      << StatusBar()->Text().toStdString();
}

// The bar under the form: the settings that apply to every file before a
// run, what a run found after it, and where a failed one stopped.
TEST_F(MainWindowTest, TheStatusBarSaysWhatTheRunSawAndWhichSettingsApply) {
  EXPECT_EQ(StatusBar()->Text(), "");  // the defaults
  window.Cycles().NoiseBandBox()->setText("auto");
  // Only settings that differ from the defaults appear in the bar, so the defaults give an empty
  // text.
  EXPECT_EQ(StatusBar()->Text(), "Settings for every file: noise band auto");
  window.Cycles().NoiseBandBox()->setText("0");
  Type("Text10", "1");
  Choose(dir.Write("run1.csv", ReadFixture()));
  Click("Command1");
  EXPECT_TRUE(StatusBar()->Text().contains(" cycles · CycleStep "))
      << StatusBar()->Text().toStdString();
  EXPECT_TRUE(StatusBar()->Text().contains("measured period "))
      << StatusBar()->Text().toStdString();
  // Column 2 is the step column; used as the load it never changes sign, so the run finds no
  // cycles.
  Type("Text4", "2");  // the step column never changes sign: no cycles
  // Catches the error message the failing run shows, so that it does not block the test.
  MessageCatcher message;
  Click("Command1");
  EXPECT_TRUE(StatusBar()->Text().startsWith("Stopped at cycles"))
      << StatusBar()->Text().toStdString();
  EXPECT_TRUE(StatusBar()->Text().contains("the result file was not written"));
}

TEST_F(MainWindowTest, StartAndBothFileOpensDuringARunAreIgnored) {
  Type("Text10", "1");
  Choose(dir.Write("run1.csv", ReadFixture()));
  bool inRun = false;
  QString statusAfterSecondStart;
  std::unique_ptr<ModalAction> dialog;
  // A zero-delay timer fires at the first point where the run lets events through, so these clicks
  // land while the run is still going.
  QTimer::singleShot(0, [&] {  // runs at the run's first yield
    inRun = window.RunInProgress();
    Click("Command1");
    statusAfterSecondStart = BoxText("Text1");
    // The catcher would close any dialog that opened; afterwards it must report that none
    // appeared.
    dialog = std::make_unique<ModalAction>("QDialog", [](QWidget& d) { d.close(); });
    Click("Command2");
    MenuItem(window, "&Open...")->trigger();
  });
  Click("Command1");
  EXPECT_TRUE(inRun);
  // The status is still at the first step, so the second Start did not carry a run to its end.
  EXPECT_EQ(statusAfterSecondStart, "Data reading...");  // no second run went to the end
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->Seen());  // neither File Open's dialog nor File > Open...'s
  EXPECT_EQ(BoxText("Text1"), "Finish");
}

TEST_F(MainWindowTest, ExitOrTheCloseBoxDuringARunEndItAndClose) {
  Type("Text10", "1");
  Choose(dir.Write("run1.csv", ReadFixture()));
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Exit");
    // Shown again at the start of each pass, because the first pass closes the window.
    window.show();
    // ends the run once it has probed the result file and read the data
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Polls on every pass of the event loop until the status reaches "Cycle checking...", then
      // ends the run at that exact point.
      if (BoxText("Text1") != "Cycle checking...") return;
      poll.stop();
      if (closeBox) {
        window.close();
      } else {
        Click("Command4");
      }
    });
    poll.start(0);
    Click("Command1");
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.RunInProgress());
    // The status keeps the step at which the run was ended.
    EXPECT_EQ(BoxText("Text1"), "Cycle checking...");
    // the run ended before it wrote anything: no result file, no file left open
    EXPECT_FALSE(std::filesystem::exists(dir.File("run1.pda")));
    // No file under the temporary folder is still held open once the run is over.
    EXPECT_EQ(OpenFilesUnder(dir.Path()), 0);
  }
}

TEST_F(MainWindowTest, ADroppedFileIsChosenAsTheDialogWouldChooseIt) {
  const auto drop = [&](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // The drag enter decides whether the drop is accepted; a rejected enter means no drop event is
    // sent at all.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return true;
  };
  const std::string data = dir.Write("dropped.csv", ReadFixture());
  // A folder is refused, and so is a URL that is not a local file; neither enables Start.
  EXPECT_FALSE(drop({QUrl::fromLocalFile(QString::fromStdString(dir.Path().string()))}));
  EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/run1.csv"))}));
  EXPECT_FALSE(Button("Command1")->isEnabled());
  // An accepted drop sets the input path and the preview, just as choosing the file in the dialog
  // does.
  ASSERT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(data))}));
  EXPECT_EQ(window.Settings().InputPath, data);
  EXPECT_EQ(Preview()[0], "time,step,temp,load,disp");
  EXPECT_TRUE(Button("Command1")->isEnabled());
}

TEST_F(MainWindowTest, LongTextsShowTheirStartAndDisabledButtonsLookDisabled) {
  const QString wide =
      QStringLiteral("0.00,1,21.50,3.923,-1.757,") + QString(300, QLatin1Char('9'));
  window.OpenFile(QString::fromStdString(dir.Write("wide.csv", wide.toStdString() + "\r\n")));
  EXPECT_EQ(Box("Text11_0")->text(), wide);
  // A cursor at 0 keeps the start of the line in view.
  EXPECT_EQ(Box("Text11_0")->cursorPosition(), 0);  // the first columns are in view
  const QPalette palette = Button("Command1")->palette();
  // The disabled button text colour has to differ from the active one, otherwise a disabled button
  // would look enabled.
  EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText),
            palette.color(QPalette::Active, QPalette::ButtonText));
}

TEST_F(MainWindowTest, AFailedRunLeavesNoValuesOfAnEarlierRun) {
  Type("Text10", "1");
  Choose(dir.Write("run1.csv", ReadFixture()));
  Click("Command1");
  ASSERT_FALSE(BoxText("Text12").isEmpty());
  Type("Text4", "2");  // the step column never changes sign: no cycles
  MessageCatcher message;
  Click("Command1");
  EXPECT_TRUE(message.Seen());
  EXPECT_EQ(Results(), QStringList({"", "", "", ""}));
}

TEST_F(MainWindowTest, ARunShowsTheBusyCursor) {
  Type("Text10", "1");
  Choose(dir.Write("run1.csv", ReadFixture()));
  std::optional<Qt::CursorShape> during;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Records the override cursor's shape whenever a run is in progress; once the run ends, no
    // override cursor is left.
    if (window.RunInProgress() && QApplication::overrideCursor() != nullptr) {
      during = QApplication::overrideCursor()->shape();
    }
  });
  poll.start(0);
  Click("Command1");
  EXPECT_EQ(during, Qt::BusyCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The result box shows the start of its text.
  EXPECT_EQ(Box("Text14")->cursorPosition(), 0);
}

TEST_F(MainWindowTest, TheMenusDoWhatTheButtonsDo) {
  QMenuBar* bar = window.findChild<QMenuBar*>("menuBar");
  ASSERT_NE(bar, nullptr);
  std::map<QString, QAction*> items;
  QStringList menus;
  for (QAction* menu : bar->actions()) {
    menus << menu->text();
    for (QAction* item : menu->menu()->actions()) {
      // Separators are skipped, and actions are keyed by their text including the & marker.
      if (!item->isSeparator()) items[item->text()] = item;
    }
  }
  EXPECT_EQ(menus, QStringList({"&File", "&Analysis", "&View", "&Help"}));
  const std::pair<const char*, const char*> keys[] = {
      {"&Open...", "Ctrl+O"}, {"&Start", "F5"}, {"&Cycles...", "Ctrl+L"}, {"&Quit", "Ctrl+Q"}};
  for (const auto& [text, key] : keys) {
    ASSERT_TRUE(items.count(text)) << text;
    EXPECT_EQ(items[text]->shortcut(), QKeySequence(QString::fromLatin1(key))) << text;
  }
  // Start does nothing before the file dialog has been shown once, as the button
  items["&Start"]->trigger();
  EXPECT_TRUE(BoxText("Text1").isEmpty());
  // Open shows a file dialog; then Start runs
  Type("Text10", "1");
  const QString data = QString::fromStdString(dir.Write("menu.csv", ReadFixture()));
  {
    // Each catcher sits in its own block, so it only acts during its own OpenMenu call.
    FileDialogCatcher choose([&](QFileDialog& dialog) { TypePathAndOpen(dialog, data); });
    OpenMenu(choose);
  }
  items["&Start"]->trigger();
  EXPECT_EQ(BoxText("Text1"), "Finish");
  // About names the licence
  MessageCatcher about;
  items["&About Hystrel"]->trigger();
  ASSERT_TRUE(about.Seen());
  // About shows a message box whose text must mention the licence.
  EXPECT_TRUE(about.text->contains("MIT licence")) << about.text->toStdString();
  items["&Quit"]->trigger();
  EXPECT_FALSE(window.isVisible());
}

// File > Open... is Qt's file dialog, for CSV files, where the last data file
// was opened (the process's folder before the first); it takes a typed path,
// and a cancel leaves everything as it was. The File Open button keeps the
// program's own dialog.
TEST_F(MainWindowTest, OpenInTheMenuIsQtsFileDialogInTheLastDataFolder) {
  const QString top = QString::fromStdString(dir.Path().string());
  std::filesystem::create_directory(dir.Path() / "first");
  std::filesystem::create_directory(dir.Path() / "second");
  const std::string first = dir.Write("first/run1.csv", ReadFixture());
  const QString second = QString::fromStdString(dir.Write("second/b.csv", "b1\r\n"));
  QDir::setCurrent(top);
  {
    FileDialogCatcher cancel;
    OpenMenu(cancel);
    // Before any data file has been opened, the dialog opens in the process's current folder.
    EXPECT_EQ(*cancel.folder, top);
    // Two filters are offered, and the CSV one, matching either case of the extension, is
    // selected.
    EXPECT_EQ(*cancel.filters, QStringList({"CSV files (*.csv *.CSV)", "All files (*)"}));
    EXPECT_EQ(*cancel.selectedFilter, "CSV files (*.csv *.CSV)");
  }
  // unlike a cancel in File Open's dialog, which enables Start
  EXPECT_FALSE(Button("Command1")->isEnabled());

  Type("Text10", "1");
  Choose(first);  // through File Open's dialog
  Click("Command1");
  ASSERT_EQ(BoxText("Text1"), "Finish");
  // Moves the current folder away from the data file, so the next check shows the dialog follows
  // the last data file and not the current folder.
  QDir::setCurrent(top);  // where File Open's dialog was left: not the last data file's
  {
    FileDialogCatcher cancel;
    OpenMenu(cancel);
    EXPECT_EQ(*cancel.folder, QString::fromStdString((dir.Path() / "first").string()));
  }
  EXPECT_EQ(window.Settings().InputPath, first);
  // Cancelling the menu dialog keeps the input path, the status and the earlier results.
  EXPECT_EQ(BoxText("Text1"), "Finish");
  EXPECT_FALSE(BoxText("Text12").isEmpty());

  {
    FileDialogCatcher choose([&](QFileDialog& dialog) { TypePathAndOpen(dialog, second); });
    OpenMenu(choose);
  }
  EXPECT_EQ(window.Settings().InputPath, second.toStdString());
  EXPECT_EQ(Preview()[0], "b1");
  // A file chosen through the menu clears the status and the result boxes, just as File Open's
  // dialog does.
  EXPECT_TRUE(BoxText("Text1").isEmpty());  // as for a file chosen in File Open's dialog
  EXPECT_TRUE(BoxText("Text12").isEmpty());
  // The newly chosen file heads the recent files menu.
  EXPECT_EQ(window.findChild<QMenu*>("recentFiles")->actions().front()->text(), second);
  {
    FileDialogCatcher cancel;
    OpenMenu(cancel);
    EXPECT_EQ(*cancel.folder, QFileInfo(second).absolutePath());
  }
  // the folder is gone: the process's folder again
  std::filesystem::remove_all(dir.Path() / "second");
  {
    FileDialogCatcher cancel;
    OpenMenu(cancel);
    EXPECT_EQ(*cancel.folder, top);
  }
}

TEST_F(MainWindowTest, ExitOutsideARunClosesAtOnce) {
  // Outside a run, Exit closes the window at once.
  Click("Command4");
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace hystrel::ui

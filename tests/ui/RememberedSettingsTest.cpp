/*
 * Tests what MainWindow remembers between runs in an INI file in the test's temporary folder. The
 * helpers IsUsableBoxText and WithRecentFile are checked on tables. The window tests start a
 * window on the file, change things, close it, and start a second window on the same file to see
 * what came back. Others write the file directly with QSettings to see which stored values the
 * window refuses. Modal dialogs opened by menu actions are answered by a ModalAction or
 * FileDialogCatcher created just before the trigger.
 */
#include "ui/RememberedSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include "ModalAction.h"
#include "UiDriving.h"
#include "WindowDriver.h"
#include "support/TempDir.h"
#include "ui/CriteriaView.h"
#include "ui/MainWindow.h"
#include "ui/SettingsDialog.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

TEST(RememberedSettings, OnlyTextsThatStillFitAreUsed) {
  const struct {
    const char* box;
    const char* text;
    bool usable;
  } cases[] = {
      {"Text3", "2", true},        {"Text4", "0", false},  // no column 0
      {"Text5", "40000", false},   {"Text5", "2.5", false},
      {"Text10", "0", true},       {"Text10", "-1", false},
      {"Text6", "0.05", true},     {"Text7", "1e39", false},  // beyond single precision
      {"Text8", "abc", false},     {"noiseBand", "auto", true},
      {"noiseBand", "0.05", true}, {"noiseBand", "1.5", false},
      {"tolerance", "0.2", true},  {"tolerance", "0", false},
      {"Text99", "1", false},  // not a box the window has
  };
  for (const auto& c : cases) {
    // Each box has its own range: Text10 accepts 0 where Text4 does not, and a name the window
    // lacks is never usable.
    EXPECT_EQ(IsUsableBoxText(c.box, c.text), c.usable) << c.box << " " << c.text;
  }
}

TEST(WithRecentFile, PutsTheFileFirstAndListsEachFileOnce) {
  CurrentDirectoryGuard guard;
  // With the root current, the relative data/b.csv in the table reads as /data/b.csv.
  QDir::setCurrent(QDir::rootPath());  // where a relative path is read from
  QStringList ten;
  // These are kRecentFileCount paths from /data/0.csv upward, which fill the list for the last two
  // cases.
  for (int k = 0; k < kRecentFileCount; ++k) ten << QStringLiteral("/data/%1.csv").arg(k);
  const struct {
    const char* what;
    QStringList recent;
    QString opened;
    QStringList expected;
  } cases[] = {
      {"the first", {}, "/data/a.csv", {"/data/a.csv"}},
      {"a new one goes first", {"/data/a.csv"}, "/data/b.csv", {"/data/b.csv", "/data/a.csv"}},
      {"a listed one moves to the top",
       {"/data/a.csv", "/data/b.csv", "/data/c.csv"},
       "/data/b.csv",
       {"/data/b.csv", "/data/a.csv", "/data/c.csv"}},
      {"the same file written otherwise",
       {"/data/a.csv", "/data/b.csv"},
       "/data/./old/..//b.csv",
       {"/data/b.csv", "/data/a.csv"}},
      {"relative, from the current folder",
       {"/data/a.csv", "/data/b.csv"},
       "data/b.csv",
       {"/data/b.csv", "/data/a.csv"}},
      {"the same name in another folder",
       {"/data/a.csv"},
       "/old/a.csv",
       {"/old/a.csv", "/data/a.csv"}},
      {"repeats already in the list",
       {"/data/a.csv", "/data/b.csv", "/data/a.csv", "/data//b.csv"},
       "/data/c.csv",
       {"/data/c.csv", "/data/a.csv", "/data/b.csv"}},
      {"the eleventh drops the oldest", ten, "/data/new.csv",
       QStringList{"/data/new.csv"} + ten.first(kRecentFileCount - 1)},
      {"a listed one among ten drops none", ten, "/data/9.csv",
       QStringList{"/data/9.csv"} + ten.first(kRecentFileCount - 1)},
  };
  // Later repeats, including /data//b.csv, collapse onto the first spelling.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Worked case: a new file in front of a full list goes first, and the list keeps
    // kRecentFileCount - 1 old entries, dropping the last one. /data/9.csv, already last, moves
    // up, so none of the others is lost.
    EXPECT_EQ(WithRecentFile(c.recent, c.opened), c.expected);
  }
}

class RememberedWindowTest : public ::testing::Test {
 protected:
  // The window gets an owned QSettings on hystrel.conf in the temporary folder, the same file that
  // the restart tests and the direct-write tests open.
  std::unique_ptr<MainWindow> Start() {
    auto window = std::make_unique<MainWindow>(
        nullptr, std::make_unique<QSettings>(QString::fromStdString(dir.File("hystrel.conf")),
                                             QSettings::IniFormat));
    window->show();
    return window;
  }
  static QLineEdit* Box(QWidget& window, const char* name) {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
  }

  CurrentDirectoryGuard guard;
  TempDir dir;
};

TEST_F(RememberedWindowTest, BoxesFoldersAndRecentFilesComeBackAfterARestart) {
  std::filesystem::create_directory(dir.Path() / "records");
  const std::string data =
      dir.Write("records/run1.csv", ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
  {
    auto window = Start();
    Box(*window, "Text4")->setText("3");
    Box(*window, "Text7")->setText("9.81");
    window->OpenFile(QString::fromStdString(data));
    window->findChild<QLineEdit*>("noiseBand")->setText("auto");
    // Created before the menu trigger, so its poll runs inside the settings dialog's exec; it
    // matches the dialog by object name.
    ModalAction settings("settingsDialog", [](QWidget& dialog) {
      auto& box = *dialog.findChild<QComboBox*>("delimiter");
      box.setCurrentIndex(box.findData(static_cast<int>(FieldDelimiter::Tab)));
      dialog.findChild<QCheckBox*>("decimalComma")->setChecked(true);
      dialog.findChild<QLineEdit*>("loadUnit")->setText("kN");
      // Accept ends the dialog's exec, so the trigger call returns.
      static_cast<QDialog&>(dialog).accept();
    });
    MenuItem(*window, "S&ettings...")->trigger();
    EXPECT_TRUE(settings.Seen());
    // The folder that is current at close is what the second window restores, and this is checked
    // after a start from the filesystem root.
    QDir::setCurrent(QString::fromStdString(dir.Path().string()));
    window->close();
  }
  QDir::setCurrent(QDir::rootPath());
  auto window = Start();
  EXPECT_EQ(Box(*window, "Text4")->text(), "3");
  EXPECT_EQ(Box(*window, "Text7")->text(), "9.81");
  // The remembered box text also drives the setting: Text4's 3 becomes LoadColumn 3.
  EXPECT_EQ(window->Settings().LoadColumn, 3);
  EXPECT_TRUE(window->Settings().AutoNoiseBand);
  EXPECT_EQ(window->Settings().Format, (TextFormat{FieldDelimiter::Tab, true}));
  // The kN typed into loadUnit lands in the second of the three labels.
  EXPECT_EQ(window->Settings().Units, (UnitLabels{"", "kN", ""}));
  // File Open's dialog where it was left, File > Open... at the last data file
  EXPECT_EQ(QDir::currentPath(), QString::fromStdString(dir.Path().string()));
  {
    FileDialogCatcher dialog;
    MenuItem(*window, "&Open...")->trigger();
    EXPECT_TRUE(*dialog.fileDialog);
    // The Open dialog starts in the folder of the last data file, records, not in the remembered
    // current folder.
    EXPECT_EQ(*dialog.folder, QString::fromStdString((dir.Path() / "records").string()));
  }
  const QList<QAction*> recent = window->findChild<QMenu*>("recentFiles")->actions();
  ASSERT_EQ(recent.size(), 1);
  recent.front()->trigger();  // opens it again
  EXPECT_EQ(window->Settings().InputPath, data);

  // Restore defaults puts the boxes and the settings back
  MenuItem(*window, "&Restore defaults")->trigger();
  // Text4 and Text7 show their defaults of 4 and 1 again.
  EXPECT_EQ(Box(*window, "Text4")->text(), "4");
  EXPECT_EQ(Box(*window, "Text7")->text(), "1");
  EXPECT_EQ(window->Settings().Format, TextFormat{});
  EXPECT_EQ(window->Settings().Units, UnitLabels{});
}

TEST_F(RememberedWindowTest, TheCriteriaAndReportInformationFilesComeBack) {
  const std::string data = dir.Write("run1.csv", ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
  const QString criteria = QString::fromStdString(
      dir.Write("check.toml",
                "title = \"Window check\"\n[[criterion]]\nname = \"positive keff\"\nquantity = "
                "\"keff\"\nmin = 0.0\n"));
  // Only a path: the report written later creates the information file.
  const QString info = QString::fromStdString(dir.File("lab.toml"));
  {
    auto window = Start();
    QString error;
    ASSERT_TRUE(window->findChild<CriteriaView*>()->UseFile(criteria, error));
    RunThroughWindow(*window, QString::fromStdString(data), 1);
    // a report written with an information file of the user's choosing
    ModalAction write("ReportDialog", [&info](QWidget& dialog) {
      dialog.findChild<QLineEdit*>(QStringLiteral("infoPath"))->setText(info);
      dialog.findChild<QPushButton*>(QStringLiteral("writeReport"))->click();
    });
    window->findChild<QAction*>(QStringLiteral("exportReport"))->trigger();
    // The report dialog must have opened and written the file before the window closes.
    ASSERT_TRUE(write.Seen());
    ASSERT_TRUE(QFileInfo(info).isFile());
    window->close();
  }
  auto window = Start();
  // The criteria file comes back by path alone and is applied to the second run.
  EXPECT_EQ(window->findChild<CriteriaView*>()->FilePath(), criteria);
  RunThroughWindow(*window, QString::fromStdString(data), 1);
  auto* verdict = window->findChild<QLabel*>("statusVerdict");
  EXPECT_EQ(verdict->text(), "criteria: pass");
  EXPECT_TRUE(verdict->toolTip().startsWith("Window check\n"));
  EXPECT_TRUE(verdict->isVisible());
  // the next report starts from the information file used last
  QString proposed;
  // proposed is captured by reference and filled while the dialog is up; reject leaves without
  // writing.
  ModalAction look("ReportDialog", [&proposed](QWidget& dialog) {
    proposed = dialog.findChild<QLineEdit*>(QStringLiteral("infoPath"))->text();
    static_cast<QDialog&>(dialog).reject();
  });
  window->findChild<QAction*>(QStringLiteral("exportReport"))->trigger();
  EXPECT_EQ(proposed, info);
  // with no criteria the verdict goes at once
  QString error;
  // UseFile with an empty path drops the criteria.
  window->findChild<CriteriaView*>()->UseFile(QString(), error);
  EXPECT_FALSE(verdict->isVisible());
}

TEST_F(RememberedWindowTest, WhatNoLongerFitsFallsBackToTheDefault) {
  {
    // Each value is written before any window exists, and leaving the block destroys store, which
    // writes the values to disk.
    QSettings store(QString::fromStdString(dir.File("hystrel.conf")), QSettings::IniFormat);
    store.setValue("boxes/Text3", "0");
    store.setValue("boxes/Text10", "2");
    store.setValue("folder", QString::fromStdString(dir.File("removed")));
    store.setValue("dataFolder", QString::fromStdString(dir.File("removed")));
    store.setValue("recentFiles", QStringList({QString::fromStdString(dir.File("gone.csv"))}));
    store.setValue("reportInfoFile", QString::fromStdString(dir.File("gone.toml")));
    store.setValue("format/delimiter", "comma");
    // Comma-separated fields with a decimal comma conflict, so the whole format falls back to
    // TextFormat{}.
    store.setValue("format/decimalComma", "true");  // cannot go together
    // kN,m is refused for the load unit alone; the mm displacement unit stays, as the Units check
    // below shows.
    store.setValue("units/load", "kN,m");
    store.setValue("units/disp", "mm");
  }
  const QString before = QDir::currentPath();
  auto window = Start();
  EXPECT_EQ(Box(*window, "Text3")->text(), "1");   // the default
  EXPECT_EQ(Box(*window, "Text10")->text(), "2");  // still fits
  // The removed folder is not restored, so the current directory stays where the test started.
  EXPECT_EQ(QDir::currentPath(), before);
  {
    FileDialogCatcher dialog;
    MenuItem(*window, "&Open...")->trigger();
    // With the data folder gone too, the Open dialog starts at that same current directory.
    EXPECT_EQ(*dialog.folder, before);
  }
  // The only stored recent file is missing, and the menu is disabled.
  EXPECT_FALSE(window->findChild<QMenu*>("recentFiles")->isEnabled());
  EXPECT_EQ(window->Settings().Format, TextFormat{});
  EXPECT_EQ(window->Settings().Units, (UnitLabels{"", "", "mm"}));
  const RememberedSettings memory(std::make_unique<QSettings>(
      QString::fromStdString(dir.File("hystrel.conf")), QSettings::IniFormat));
  // A fresh reader of the same file finds no report information file for the missing gone.toml.
  EXPECT_TRUE(memory.Read().ReportInfoFile.isEmpty());
}

TEST_F(RememberedWindowTest, TheRecentFilesMenuListsEachFileOnceTheLatestFirst) {
  const QString a = QString::fromStdString(dir.Write("a.csv", "1,2,3\r\n"));
  const QString b = QString::fromStdString(dir.Write("b.csv", "1,2,3\r\n"));
  const QString folder = QString::fromStdString(dir.Path().string());
  {
    // kRecentFileCount copies of a, with b inserted second and two other spellings of a and b
    // appended.
    QStringList stored(kRecentFileCount, a);  // ten times the same
    stored.insert(1, b);
    stored << folder + "/./a.csv" << folder + "//b.csv";
    QSettings store(QString::fromStdString(dir.File("hystrel.conf")), QSettings::IniFormat);
    store.setValue("recentFiles", stored);
  }
  auto window = Start();
  const auto menu = [&] {
    QStringList texts;
    for (const QAction* item : window->findChild<QMenu*>("recentFiles")->actions())
      texts << item->text();
    return texts;
  };
  // Duplicates collapse to their first position: a, then b.
  EXPECT_EQ(menu(), QStringList({a, b}));
  window->OpenFile(b);
  EXPECT_EQ(menu(), QStringList({b, a}));
  // Going up to the parent and back down names a again, which moves it first.
  window->OpenFile(folder + "/../" + QFileInfo(folder).fileName() + "/a.csv");
  EXPECT_EQ(menu(), QStringList({a, b}));
}

TEST_F(RememberedWindowTest, TheWindowOpensOnAScreenThatIsThere) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint onScreen = area.topLeft() + QPoint(30, 40);
  // This point lies beyond the bottom-right of the primary screen's usable area.
  const QPoint gone = area.bottomRight() + QPoint(4000, 3000);  // a screen unplugged since
  for (const QPoint remembered : {onScreen, gone}) {
    {
      QSettings store(QString::fromStdString(dir.File("hystrel.conf")), QSettings::IniFormat);
      store.setValue("position", remembered);
    }
    auto window = Start();
    // Only the on-screen position must be kept exactly; the other one only has to land on the
    // primary screen.
    if (remembered == onScreen) {
      EXPECT_EQ(window->pos(), onScreen);
    }
    // In both cases the whole frame must fit the primary screen's available area.
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << "at " << window->pos().x() << "," << window->pos().y();
  }
}

}  // namespace
}  // namespace hystrel::ui

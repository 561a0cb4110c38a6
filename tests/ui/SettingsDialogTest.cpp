/*
 * Tests the Settings dialog alone and in the main window. The first test sets its boxes directly
 * and watches OK follow whether the chosen format and unit labels can be used, then Restore. The
 * second runs the comma fixture for reference results, then for each other delimiter sets the
 * dialog through a ModalAction on the Settings menu item, runs the same data re-exported in that
 * format and expects the same five result boxes.
 */
#include "ui/SettingsDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ModalAction.h"
#include "UiDriving.h"
#include "support/LabExport.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

// Picks the entry whose item data is the delimiter's integer value; with no such entry findData
// gives -1 and no entry is current.
void Choose(QComboBox& box, FieldDelimiter delimiter) {
  box.setCurrentIndex(box.findData(static_cast<int>(delimiter)));
}

TEST(SettingsDialog, OkWaitsForSettingsThatCanBeUsed) {
  // The dialog reads back the format and labels it was given before any box is touched.
  SettingsDialog dialog({FieldDelimiter::Semicolon, true}, {"s", "kN", "mm"});
  EXPECT_EQ(dialog.Format(), (TextFormat{FieldDelimiter::Semicolon, true}));
  EXPECT_EQ(dialog.Units(), (UnitLabels{"s", "kN", "mm"}));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  // the decimal comma cannot go with the comma delimiter
  Choose(*dialog.DelimiterBox(), FieldDelimiter::Comma);
  // Comma with the decimal comma checked: OK is off and the check box's tooltip says why;
  // unchecking turns OK on and empties the tooltip.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_FALSE(dialog.DecimalCommaBox()->toolTip().isEmpty());
  dialog.DecimalCommaBox()->setChecked(false);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_TRUE(dialog.DecimalCommaBox()->toolTip().isEmpty());
  // a unit label is short and has no comma; blanks around it are dropped
  for (const char* wrong : {"kN,m", "a unit label far too long", "\"mm\""}) {
    // Each wrong label alone turns OK off: a comma, a label too long, quotes.
    dialog.UnitBox(1)->setText(QString::fromUtf8(wrong));
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << wrong;
  }
  // " kN·m " is trimmed to "kN·m", and its middle dot is allowed.
  dialog.UnitBox(1)->setText(QStringLiteral(" kN·m "));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.Units().Load, "kN·m");
  // Restore goes to the default-constructed format and labels, not to the values the dialog opened
  // with.
  dialog.RestoreButton()->click();
  EXPECT_EQ(dialog.Format(), TextFormat{});
  EXPECT_EQ(dialog.Units(), UnitLabels{});
}

// Each delimiter, chosen in the Settings dialog, reads its file to the
// comma file's results; the settings reach the run that follows.
TEST(SettingsDialogInTheWindow, EachDelimiterGivesTheCommaFilesResults) {
  CurrentDirectoryGuard guard;
  TempDir dir;
  const std::string comma = ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv");
  MainWindow window;
  window.show();
  // Skips one line, presses Start and returns the status box ("Finish" after a whole run) and four
  // result boxes.
  const auto run = [&](const std::string& name, const std::string& content) {
    window.OpenFile(QString::fromStdString(dir.Write(name, content)));
    window.findChild<QLineEdit*>("Text10")->setText("1");
    MenuItem(window, "&Start")->trigger();
    QStringList results;
    for (const char* box : {"Text1", "Text9", "Text12", "Text13", "Text14"}) {
      results << window.findChild<QLineEdit*>(box)->text();
    }
    return results;
  };
  // The comma file's results are the reference for every other case.
  const QStringList expected = run("comma.csv", comma);
  ASSERT_EQ(expected[0], "Finish");
  const struct {
    const char* name;
    std::string delimiter;
    TextFormat format;
  } cases[] = {
      {"semicolon.csv", ";", {FieldDelimiter::Semicolon, true}},
      {"tab.csv", "\t", {FieldDelimiter::Tab, false}},
      {"space.csv", "   ", {FieldDelimiter::Space, true}},
  };
  // The space case uses three spaces between fields.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // When the menu item opens the dialog, this picks the case's delimiter and decimal comma and
    // accepts.
    ModalAction set("settingsDialog", [&](QWidget& dialog) {
      Choose(*dialog.findChild<QComboBox*>("delimiter"), c.format.Delimiter);
      dialog.findChild<QCheckBox*>("decimalComma")->setChecked(c.format.DecimalComma);
      static_cast<QDialog&>(dialog).accept();
    });
    MenuItem(window, "S&ettings...")->trigger();
    ASSERT_TRUE(set.Seen());
    // The window holds the accepted format before the next run starts.
    EXPECT_EQ(window.Settings().Format, c.format);
    EXPECT_EQ(run(c.name, ExportedAs(comma, c.delimiter, c.format.DecimalComma)), expected);
  }
  // Cancel changes nothing
  ModalAction cancel("settingsDialog", [](QWidget& dialog) {
    // The Comma chosen here is dropped with Cancel.
    Choose(*dialog.findChild<QComboBox*>("delimiter"), FieldDelimiter::Comma);
    static_cast<QDialog&>(dialog).reject();
  });
  MenuItem(window, "S&ettings...")->trigger();
  // Still the last case's format, space with the decimal comma.
  EXPECT_EQ(window.Settings().Format, (TextFormat{FieldDelimiter::Space, true}));
}

}  // namespace
}  // namespace hystrel::ui

/*
 * Drives OpenSaveDialog through its child controls, which it finds by object name, in a temporary
 * folder that is made the current directory. Each test opens a fresh dialog in open mode. It then
 * checks what the file, folder and drive lists, the file-name box and the path label show after
 * clicks, double-clicks and keys. Message boxes raised along the way are answered by a
 * MessageCatcher, and their text is checked.
 */
#include "ui/OpenSaveDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModalAction.h"
#include "UiDriving.h"
#include "support/TempDir.h"
#include "ui/DriveListBox.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

// A folder with two data files, a text file and a subfolder, made the
// current directory; every dialog is opened in open mode and shown.
class OpenSaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The upper-case B.CSV checks that the default *.csv pattern matches regardless of case, and
    // notes.txt checks that the pattern filters.
    dir.Write("a.csv", "1,2,3\r\n");
    dir.Write("B.CSV", "4,5,6\r\n");
    dir.Write("notes.txt", "text\r\n");
    std::filesystem::create_directories(dir.Path() / "sub" / "deeper");
    dir.Write("sub/c.csv", "7,8,9\r\n");
    root = QString::fromStdString(dir.Path().string());
    // The dialog opens at the current directory, so the root is made current before any Open.
    QDir::setCurrent(root);
  }

  std::unique_ptr<OpenSaveDialog> Open() {
    auto dialog = std::make_unique<OpenSaveDialog>();
    dialog->PrepareOpenMode();
    dialog->show();
    return dialog;
  }

  // Returns null when no child of type T has that name; the tests dereference the result directly.
  template <class T>
  static T* Control(QDialog& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
  }

  CurrentDirectoryGuard guard;
  TempDir dir;
  QString root;
};

TEST_F(OpenSaveDialogTest, OpensInOpenModeAtTheCurrentDirectory) {
  auto dialog = Open();
  auto* fileName = Control<QLineEdit>(*dialog, "txtOpenSave");
  auto* ok = Control<QPushButton>(*dialog, "cmdOpenSave_0");
  auto* files = Control<FileListBox>(*dialog, "filOpenSave");
  EXPECT_EQ(dialog->windowTitle(), "Data File Open");
  EXPECT_EQ(dialog->size(), QSize(384, 254));
  EXPECT_EQ(Control<QLabel>(*dialog, "lblOpenSave_2")->text(), QDir::toNativeSeparators(root));
  EXPECT_EQ(ItemTexts(*files), QStringList({"a.csv", "B.CSV"}));
  EXPECT_EQ(fileName->text(), "*.csv");
  // The whole pattern is selected, so the first typed key replaces it.
  EXPECT_EQ(fileName->selectedText(), "*.csv");
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(Control<FolderListBox>(*dialog, "dirOpenSave")->Path(), root);
  // keyboard order: file list, folder list, file-name box, drive list, OK, Cancel
  QStringList order;
  QWidget* widget = files;
  // Walks six steps of the focus chain from the file list, skipping unnamed widgets and widgets
  // that take no focus.
  for (int k = 0; k < 6; ++k, widget = widget->nextInFocusChain()) {
    while (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty()) {
      widget = widget->nextInFocusChain();
    }
    order.append(widget->objectName());
  }
  EXPECT_EQ(order, QStringList({"filOpenSave", "dirOpenSave", "txtOpenSave", "drvOpenSave",
                                "cmdOpenSave_0", "cmdOpenSave_1"}));
}

TEST_F(OpenSaveDialogTest, FolderNavigationMovesTheListsAndTheCurrentDirectory) {
  const QString sub = root + "/sub";
  {
    auto dialog = Open();
    auto* folders = Control<FolderListBox>(*dialog, "dirOpenSave");
    ASSERT_TRUE(DoubleClickItem(*folders, "sub"));
    EXPECT_EQ(folders->Path(), sub);
    EXPECT_EQ(ItemTexts(*Control<FileListBox>(*dialog, "filOpenSave")), QStringList({"c.csv"}));
    EXPECT_EQ(Control<QLabel>(*dialog, "lblOpenSave_2")->text(), QDir::toNativeSeparators(sub));
    // Navigation also changes the process current directory, which the last check of this test
    // relies on.
    EXPECT_EQ(QDir::currentPath(), sub);
    // the pattern goes back into the file-name box, which enables OK
    EXPECT_EQ(Control<QLineEdit>(*dialog, "txtOpenSave")->text(), "*.csv");
    EXPECT_TRUE(Control<QPushButton>(*dialog, "cmdOpenSave_0")->isEnabled());
    // the folder list shows the way up: double-click an ancestor to go there
    EXPECT_TRUE(ItemNamed(*folders, "deeper") != nullptr);
    // dirName is the root's last path component, which is the name of the root's entry among the
    // ancestors.
    ASSERT_TRUE(DoubleClickItem(*folders, QDir(root).dirName()));
    EXPECT_EQ(folders->Path(), root);
    ASSERT_TRUE(DoubleClickItem(*folders, "sub"));
    Control<QPushButton>(*dialog, "cmdOpenSave_1")->click();
  }
  // the next opening starts where the last one ended
  auto dialog = Open();
  // Cancel left the current directory at sub, and a new dialog opens there.
  EXPECT_EQ(Control<FolderListBox>(*dialog, "dirOpenSave")->Path(), sub);
}

TEST_F(OpenSaveDialogTest, DoubleClickChoosesTheFileAndCloses) {
  auto dialog = Open();
  ASSERT_TRUE(DoubleClickItem(*Control<FileListBox>(*dialog, "filOpenSave"), "B.CSV"));
  EXPECT_EQ(dialog->ChosenPath(), root + "/B.CSV");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(OpenSaveDialogTest, ClickingAFileShowsItsName) {
  auto dialog = Open();
  auto* files = Control<FileListBox>(*dialog, "filOpenSave");
  // Clicks the centre of the item's rectangle in viewport coordinates, as a single click rather
  // than a double-click.
  QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                    files->visualItemRect(ItemNamed(*files, "a.csv")).center());
  EXPECT_EQ(Control<QLineEdit>(*dialog, "txtOpenSave")->text(), "a.csv");
}

TEST(JoinPath, AddsTheSeparatorOnlyWhenThePathLacksIt) {
  EXPECT_EQ(JoinPath("/data", "run1.csv"), "/data/run1.csv");
  // The root already ends in a separator, so none is added.
  EXPECT_EQ(JoinPath("/", "run1.csv"), "/run1.csv");
}

TEST_F(OpenSaveDialogTest, OkMovesTheFileListButNeverChooses) {
  struct Case {
    const char* typed;
    QString path;         // of the file list afterwards, relative to the root
    QStringList files;    // it then shows
    const char* message;  // shown, or nullptr
  };
  const Case cases[] = {
      {"*.txt", "", {"notes.txt"}, nullptr},
      {"sub", "/sub", {"c.csv"}, nullptr},
      {"sub/*.*", "/sub", {"c.csv"}, nullptr},
      {"a.csv", "", {"a.csv", "B.CSV"}, nullptr},  // exists: nothing happens
      {"nothing.csv", "", {"a.csv", "B.CSV"}, "ファイルが存在しません。"},
      {"nofolder/*.csv", "", {"a.csv", "B.CSV"}, "ファイルが存在しません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Earlier cases move the current directory into sub, so each case starts again from the root.
    QDir::setCurrent(root);
    auto dialog = Open();
    auto* fileName = Control<QLineEdit>(*dialog, "txtOpenSave");
    auto* ok = Control<QPushButton>(*dialog, "cmdOpenSave_0");
    fileName->clear();
    QTest::keyClicks(fileName, QString::fromUtf8(c.typed));
    ASSERT_TRUE(ok->isEnabled());
    // Created before Return, so its first poll runs inside any message box that the OK press
    // opens.
    MessageCatcher message;
    QTest::keyClick(fileName, Qt::Key_Return);  // OK is the default button
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Control<FileListBox>(*dialog, "filOpenSave")->Path(), root + c.path);
    EXPECT_EQ(ItemTexts(*Control<FileListBox>(*dialog, "filOpenSave")), c.files);
    // Only the cases that name a message expect a box.
    EXPECT_EQ(message.Seen(), c.message != nullptr);
    if (c.message != nullptr) {
      EXPECT_EQ(*message.text, QString::fromUtf8(c.message));
      EXPECT_EQ(*message.caption, "Hystrel");
    }
    // Neither a move nor an existing file's name ends the dialog with a choice.
    EXPECT_TRUE(dialog->ChosenPath().isEmpty());
  }
}

TEST_F(OpenSaveDialogTest, CancelAndEscapeChangeNothing) {
  for (const bool escape : {false, true}) {
    auto dialog = Open();
    if (escape) {
      // Escape is sent to the file list and must still reject the dialog.
      QTest::keyClick(Control<FileListBox>(*dialog, "filOpenSave"), Qt::Key_Escape);
    } else {
      Control<QPushButton>(*dialog, "cmdOpenSave_1")->click();
    }
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->ChosenPath().isEmpty());
  }
}

TEST_F(OpenSaveDialogTest, DriveListMovesTheFolderListOrSaysTheDriveIsNotReady) {
  auto dialog = Open();
  auto* drives = Control<DriveListBox>(*dialog, "drvOpenSave");
  auto* folders = Control<FolderListBox>(*dialog, "dirOpenSave");
  const QString sub = root + "/sub";
  // Replaces the drive list with a missing path and the sub folder, so that both outcomes can be
  // driven.
  drives->SetDriveRoots({"/no/such/drive", sub});

  {
    MessageCatcher message;
    // findData gives the index of the entry whose data is that path.
    emit drives->activated(drives->findData("/no/such/drive"));  // as the user's choice
    EXPECT_TRUE(message.Seen());
    EXPECT_EQ(*message.text, "The drive /no/such/drive is not ready.");
    EXPECT_EQ(folders->Path(), root);
    // After the failure, the drive list returns to the drive of the folder that is still shown.
    EXPECT_EQ(drives->Drive(), DriveOf(root));
  }
  emit drives->activated(drives->findData(sub));  // a folder standing in for a drive
  EXPECT_EQ(folders->Path(), sub);
  // A drive change, like folder navigation, moves the current directory.
  EXPECT_EQ(QDir::currentPath(), sub);
  EXPECT_EQ(ItemTexts(*Control<FileListBox>(*dialog, "filOpenSave")), QStringList({"c.csv"}));
}

}  // namespace
}  // namespace hystrel::ui

#pragma once

#include <QFileDialog>
#include <QWidget>
#include <functional>
#include <memory>

namespace hystrel::testing {

// Runs `action` on the next modal window of a class or object name
// (QMessageBox, frmOpenSave) that opens, from inside that window's own event
// loop. Gives up after a few seconds; `Seen` tells whether it ran.
class ModalAction {
 public:
  ModalAction(const char* className, std::function<void(QWidget&)> action);
  ~ModalAction();
  bool Seen() const { return *seen_; }

 private:
  std::shared_ptr<bool> seen_;
  std::shared_ptr<bool> alive_;
};

// Closes the next message box with OK, remembering its caption, its text
// and the detail under the text.
struct MessageCatcher {
  MessageCatcher();
  bool Seen() const { return action.Seen(); }
  std::shared_ptr<QString> caption = std::make_shared<QString>();
  std::shared_ptr<QString> text = std::make_shared<QString>();
  std::shared_ptr<QString> detail = std::make_shared<QString>();
  ModalAction action;
};

// Acts on the next modal dialog, which should be Qt's file dialog: remembers
// its folder and filters, then runs `then` on it (cancels it, without
// one). Any other dialog is closed, so that a test that expected Qt's dialog
// fails on `fileDialog` rather than waiting on the other one.
struct FileDialogCatcher {
  explicit FileDialogCatcher(std::function<void(QFileDialog&)> then = {});
  std::shared_ptr<bool> fileDialog = std::make_shared<bool>(false);
  std::shared_ptr<QString> folder = std::make_shared<QString>();
  std::shared_ptr<QStringList> filters = std::make_shared<QStringList>();
  std::shared_ptr<QString> selectedFilter = std::make_shared<QString>();
  ModalAction action;
};

// Types a path into the file dialog's name box and presses Enter, as a user
// who knows where the file is.
void TypePathAndOpen(QFileDialog& dialog, const QString& path);

}  // namespace hystrel::testing

#pragma once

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

}  // namespace hystrel::testing

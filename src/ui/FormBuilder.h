#pragma once

#include <QFont>
#include <QWidget>
#include <map>
#include <stdexcept>
#include <string>

#include "ui/FormTable.h"

namespace hystrel::ui {

// The widgets of a built form by control name.
class FormControls {
 public:
  void Add(const std::string& name, QWidget* widget) { widgets_[name] = widget; }

  template <class T>
  T* Get(const std::string& name) const {
    const auto found = widgets_.find(name);
    T* widget = found == widgets_.end() ? nullptr : qobject_cast<T*>(found->second);
    if (widget == nullptr) throw std::logic_error("form has no control " + name + " of that kind");
    return widget;
  }

 private:
  std::map<std::string, QWidget*> widgets_;
};

// The font of a control: the face by its form name (substituted at start-up
// by an installed face), its size in points on the 96-pixel inch.
QFont FormFont(FontFace face, double points, bool bold = false, bool italic = false);

// Creates every control of the table on the form, in table order, each
// named, placed, captioned and styled as its row says.
FormControls BuildForm(QWidget& form, const FormTable& table);

}  // namespace hystrel::ui

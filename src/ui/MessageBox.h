#pragma once

#include <QString>

class QWidget;

namespace hystrel::ui {

// The program's title, the caption of its own messages.
inline constexpr const char* kProgramTitle = "Hystrel";

// A modal message box with the exclamation icon and one OK button.
void ShowExclamation(QWidget* parent, const QString& text, const QString& caption);

}  // namespace hystrel::ui

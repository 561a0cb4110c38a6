#pragma once

#include <QString>

class QWidget;

namespace hystrel::ui {

// The program's title, the caption of its own messages.
inline constexpr const char* kProgramTitle = "Hystrel";

// The caption of the box that tells of a failed run.
inline constexpr const char* kErrorCaption = "Error";

// A modal message box with the exclamation icon and one OK button; a detail,
// when there is one, stands under the text.
void ShowExclamation(QWidget* parent, const QString& text, const QString& caption,
                     const QString& detail = {});

// A modal message box with the information icon and one OK button.
void ShowInformation(QWidget* parent, const QString& text, const QString& caption);

}  // namespace hystrel::ui

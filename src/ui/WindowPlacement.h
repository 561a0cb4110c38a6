#pragma once

class QWidget;

namespace hystrel::ui {

// Gives a window of a fixed form its size in twips, a border that cannot be
// resized, and centres it on the primary screen.
void PlaceFixedForm(QWidget& window, int widthTwips, int heightTwips);

}  // namespace hystrel::ui

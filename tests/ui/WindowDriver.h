#pragma once

#include <QString>

namespace hystrel::ui {
class MainWindow;
}

namespace hystrel::testing {

// Drives a shown main window as a user would: types the skip count into its
// box, chooses the data file in File Open's dialog by double-click, presses
// Start. Returns the seconds from the press of Start until the run ended.
double RunThroughWindow(ui::MainWindow& window, const QString& dataFile, int skipLines);

}  // namespace hystrel::testing

#pragma once

#include "ui/FormTable.h"

namespace hystrel::ui {

// The main window's size in twips.
inline constexpr int kMainFormWidth = 10875;
inline constexpr int kMainFormHeight = 7545;

inline constexpr int kPreviewRowCount = 9;

// Every control of the main window, in stacking order.
const FormTable& MainFormTable();

}  // namespace hystrel::ui

#pragma once

#include "ui/FormTable.h"

namespace hystrel::ui {

// The file dialog's size in twips.
inline constexpr int kOpenSaveWidth = 5760;
inline constexpr int kOpenSaveHeight = 3810;

// Every control of the file dialog, in stacking order: the captions lie
// beneath the lists, as light-weight labels do.
const FormTable& OpenSaveTable();

}  // namespace hystrel::ui

#pragma once

#include <QIcon>

namespace hystrel::ui {

// The program's icon, a hysteresis loop on its axes: the same drawing as
// data/hystrel.svg, painted here so that the window needs no image plugin.
QIcon ProgramIcon();

}  // namespace hystrel::ui

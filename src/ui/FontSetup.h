#pragma once

namespace hystrel::ui {

// Maps the faces the forms name to the installed ones: the Japanese Gothic
// faces to the IPA Gothic fonts and Arial to Liberation Sans. Call once,
// after the application object exists and before any window is built.
void InstallFontSubstitutions();

}  // namespace hystrel::ui

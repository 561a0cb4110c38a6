/*
 * Registers Qt font substitutions, so a font naming a form's face is drawn with the installed
 * replacement.
 */
#include "ui/FontSetup.h"

#include <QFont>

namespace hystrel::ui {

void InstallFontSubstitutions() {
  QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"));
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

}  // namespace hystrel::ui

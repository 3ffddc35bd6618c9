// Which installed families print a template's font. Templates name Windows families and printer fonts that this
// system does not have: each prints in its twin where there is one, otherwise in the installed family closest
// to it in width, with the Thai glyphs of a text from a family that has them.
#pragma once

#include <QString>
#include <QStringList>

namespace report {

struct PrintedFace {
    QStringList families;                               // the family that prints, then the one for Thai glyphs
    int stretch = 100;                                  // percent of the first family's own width
};

// The face that prints `family` at `size` points: the family itself when it is installed, its twin, or the
// installed Liberation family nearest in width and look; where that one has no Thai glyphs, the Thai family
// nearest to the template's follows it, and a text's Thai characters print in that. A printer font named by
// its pitch ("Roman 12cpi", "Draft 10cpi") prints in a fixed-pitch family stretched to that pitch. Without a
// GUI application (no font database) the family is returned as it is. Choices are cached per family.
PrintedFace printedFace(const QString& family, double size);

// Installs the families printedFace chooses as Qt's substitutes for the Windows names, for code that makes a
// QFont from a template's family itself. Safe to call often.
void installFontSubstitutes();

} // namespace report

// The window system's dialog fonts (Tahoma, MS Sans Serif) are not on this system. Which installed family stands
// in for them is decided per window by measurement: an auto-sized label keeps in its definition the width its
// caption had in the font it was laid out with, so the family whose widths come nearest to those, without
// running past them, keeps the window's labels clear of the controls beside them.
#pragma once

#include "dfm/ObjectTree.h"

#include <QHash>

namespace dfm::detail {

// The families tried in place of a dialog font, in the order of preference when measurement cannot decide;
// empty for a family that is not one of those fonts.
QStringList widthCandidates(const QString& windowsFamily);

// For each dialog font the tree's auto-sized labels use: the installed candidate whose caption widths fit the
// widths they were laid out with best (a pixel too wide counts three times a pixel too narrow). Keys are lower
// case; a font without measurable labels is left out.
QHash<QString, QString> chooseFontsByWidth(const Object& root);

// Writes the chosen families into every Font.Name and Style.Font.Name of the tree.
void substituteFonts(Object& root, const QHash<QString, QString>& choice);

} // namespace dfm::detail

// Colours, fonts and pictures as form definitions and report templates write them, turned into Qt values.
// Shared by the form builder and the report engine; no widgets here.
#pragma once

#include "dfm/ObjectTree.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <optional>

namespace dfm {

// A colour value: an integer $00BBGGRR, a system colour ($FF0000nn: the window system's defaults), or an
// identifier clXxx. clNone gives a transparent colour; clDefault and anything unknown give nullopt.
std::optional<QColor> toColor(const Value& value);
std::optional<QColor> colorByName(QStringView name);
// The integer a script sees for a colour ($00BBGGRR).
qint64 colorToInt(const QColor& color);

// The largest font a screen shows, in pixels; larger heights and sizes are taken as this.
inline constexpr int kMaxFontPixels = 1000;

// Windows font names (Tahoma, MS Sans Serif, Angsana New, TH SarabunPSK, ...) resolve to the installed Thai
// families. Safe to call more than once; the builder and the report engine call it before they make fonts.
void installFontSubstitutions();

// `base` with the font properties found under `prefix` ("Font." or "Style.Font.") of `node`: Name, Height
// (negative: pixels of the character height), Size (points), Style ([fsBold, fsItalic, fsUnderline, fsStrikeOut]).
QFont fontFromTree(const Object& node, QStringView prefix, const QFont& base);
// The font's colour (Font.Color under `prefix`), nullopt when the node does not set it.
std::optional<QColor> fontColorFromTree(const Object& node, QStringView prefix);
// The set elements of a font's style.
QStringList fontStyleNames(const QFont& font);
void applyFontStyle(QFont& font, const QStringList& styleNames);

// The image of picture data: a TPicture stream (class name, then the graphic's data) or a bitmap stream
// (a 32-bit size, then the file's bytes), holding BMP, PNG, JPEG, GIF or ICO. A null image when it cannot be read.
QImage decodePicture(const QByteArray& data);

} // namespace dfm

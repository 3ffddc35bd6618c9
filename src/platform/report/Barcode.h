// Barcodes on the page: a symbology's bars or modules as filled rectangles (vector shapes that print sharp at
// any resolution), with the human-readable line under linear codes. The encoding is the barcode library's.
#pragma once

#include "report/PageModel.h"

#include <QString>

#include <optional>
#include <vector>

namespace report {

enum class BarcodeKind {
    Code39, Code39Extended, Code93, Code128, Ean13, Ean8, UpcA, UpcE, Interleaved2of5, Industrial2of5, Codabar,
    Postnet, QrCode, DataMatrix, Pdf417,
};

struct BarcodeOptions {
    BarcodeKind kind = BarcodeKind::Code39;
    bool humanReadable = true;                          // the data as text under a linear code
    bool checkDigit = false;                            // add the optional check digit where the code has one
    int rotation = 0;                                   // degrees clockwise: 0, 90, 180, 270
    QRgb color = 0xff000000;
    double barWidth = 0.254;                            // millimetres: the narrowest bar of a linear code
    double wideRatio = 0;                               // two-width codes: a wide bar to a narrow one (0: 2 or 3,
                                                        // as the library draws the code)
    int alignment = Qt::AlignLeft;                      // where a linear code sits along its box (left: where
                                                        // it starts to be read, when turned on its side too)
    bool autoSize = false;                              // the box takes the code's length: it is never narrowed
};

// Bars narrower than this (millimetres) are not read reliably from paper.
constexpr double kNarrowestReadableBar = 0.19;

// What was drawn: the narrowest bar in millimetres, and whether the code had to be narrowed to fit its box.
struct DrawnBarcode {
    double narrowestBar = 0;
    bool narrowed = false;
};

// The kind a template's type name stands for (bcCode39, bcEAN_13, bcInt2of5, bcQRCode ..., case and
// underscores not minding); nullopt for a name this program does not know.
std::optional<BarcodeKind> barcodeKind(const QString& typeName);

bool isTwoDimensional(BarcodeKind kind);

// Appends `data` drawn as the code into `box` (points). A linear code keeps its quiet zones and its bar width
// and sits in the box by its alignment, its bars as tall as the box (less the human-readable line, in the font
// `fontIndex`, `lineHeight` points tall); only a code longer than its box is narrowed to fit. Two-dimensional
// codes keep square modules and fill the box from its top left corner. EAN and UPC data of the code's full
// length carries its check digit, which must be right; shorter data gets its check digit computed. Throws
// report::Error with the reason when the data cannot be written in that code (letters in an EAN, a wrong check
// digit ...).
DrawnBarcode drawBarcode(const BarcodeOptions& options, const QString& data, const QRectF& box, int fontIndex,
                         double lineHeight, std::vector<PageItem>& out);

} // namespace report

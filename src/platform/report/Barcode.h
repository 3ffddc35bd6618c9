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
};

// The kind a template's type name stands for (bcCode39, bcEAN_13, bcInt2of5, bcQRCode ..., case and
// underscores not minding); nullopt for a name this program does not know.
std::optional<BarcodeKind> barcodeKind(const QString& typeName);

bool isTwoDimensional(BarcodeKind kind);

// Appends `data` drawn as the code into `box` (points): linear codes fill the box, the human-readable line
// (in the font `fontIndex`, `lineHeight` points tall) taking the bottom; two-dimensional codes keep square
// modules and sit in the top left corner. Throws report::Error with the library's reason when the data cannot
// be written in that code (letters in an EAN, a wrong check digit ...).
void drawBarcode(const BarcodeOptions& options, const QString& data, const QRectF& box, int fontIndex,
                 double lineHeight, std::vector<PageItem>& out);

} // namespace report

// Fonts and text measurement for the band engine. Every length is measured once, on a fixed 72-dpi reference
// with design metrics and no hinting, so that the preview, the printer and the PDF break lines and pages alike.
#pragma once

#include "report/PageModel.h"

#include <QFont>
#include <QImage>
#include <QStringList>

#include <vector>

namespace report {

// Installs substitutes for the Windows font names that templates carry: Arial, Times New Roman, Courier New and
// their kin print in the Liberation families of the same widths, Tahoma, MS Sans Serif, Angsana New, Cordia New,
// TH SarabunPSK ... in the Thai families of this system. Safe to call often.
void installFontSubstitutes();

// The Qt font of a spec for a device of `dpi` dots per inch on which one unit is one point (PagePainter scales
// its painter so): the size is given so that the glyphs are spec.size units tall.
QFont qtFont(const FontSpec& spec, double dpi);

class TextMetrics {
public:
    TextMetrics();

    double lineHeight(const FontSpec& font);
    double width(const QString& text, const FontSpec& font);
    // Whether `text` on one line is no wider than `width` points; measures only texts that might not fit.
    bool fits(const QString& text, const FontSpec& font, double width);
    // The lines of `text` no wider than `width` points: at its own line breaks, between words (Thai words
    // included), and inside a word longer than a line. An empty text is one empty line.
    QStringList wrap(const QString& text, const FontSpec& font, double width);

private:
    const QFont& font(const FontSpec& spec);

    QImage m_device;
    struct Measured {
        FontSpec spec;
        QFont font;
        std::vector<float> advances;                    // by UTF-16 unit, filled as met; -1: not yet
    };
    Measured& measured(const FontSpec& spec);
    double advanceSum(const QString& text, Measured& m);

    std::vector<Measured> m_fonts;
};

} // namespace report

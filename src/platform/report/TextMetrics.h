// Fonts and text measurement for the band engine. Every length is measured once, on a fixed 72-dpi reference
// with design metrics and no hinting, so that the preview, the printer and the PDF break lines and pages alike.
#pragma once

#include "report/PageModel.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <deque>
#include <vector>

namespace report {

// The Qt font that prints a spec (see printedFace) on a device of `dpi` dots per inch on which one unit is one
// point (PagePainter scales its painter so): the size is given so that the glyphs are spec.size units tall.
QFont qtFont(const FontSpec& spec, double dpi);

// A font a text fits its box in, and whether it does.
struct Fit {
    FontSpec font;
    bool fits = true;
};

class TextMetrics {
public:
    TextMetrics();

    double lineHeight(const FontSpec& font);
    double width(const QString& text, const FontSpec& font);
    // The lines of `text` no wider than `width` points: at its own line breaks, between words (Thai words
    // included), and inside a word longer than a line. An empty text is one empty line.
    QStringList wrap(const QString& text, const FontSpec& font, double width);
    // A text wider than its box keeps every letter: `font` when `text` on one line fits `width` points,
    // otherwise the font narrowed just enough, but not below three quarters of its width (`fits` is false when
    // even that is too wide and the text must be cut at the box). Measures only texts that might not fit.
    Fit fit(const QString& text, const FontSpec& font, double width);

private:
    QImage m_device;
    struct Measured {
        FontSpec spec;
        QFont font;
        std::vector<float> advances;                    // by UTF-16 unit, filled as met; -1: not yet
        QHash<QString, std::pair<double, Fit>> fitted;  // texts near their box's edge: the box's width, the fit
    };
    static constexpr qsizetype kFittedTexts = 4096;     // per font, then forgotten
    Measured& measured(const FontSpec& spec);
    const QFont& font(const FontSpec& spec) { return measured(spec).font; }
    double advanceSum(const QString& text, Measured& m);
    Fit narrowed(const QString& text, const FontSpec& spec, double width, double sum);

    std::deque<Measured> m_fonts;                       // a deque: references stay valid as fonts are added
};

} // namespace report

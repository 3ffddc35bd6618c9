#include "report/TextMetrics.h"

#include "report/FontChoice.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {

QFont qtFont(const FontSpec& spec, double dpi)
{
    const PrintedFace face = printedFace(spec.family, spec.size);
    QFont f;
    f.setFamilies(face.families);
    if (const int stretch = int(std::lround(face.stretch * spec.stretch / 100.0)); stretch != 100)
        f.setStretch(std::clamp(stretch, 1, 4000));
    f.setPointSizeF(std::max(0.01, spec.size * 72.0 / dpi));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Latin text is laid out glyph by glyph: a ligature (ff, fi, fl) would reach the PDF's text layer as one
    // character that neither search nor copy finds. Thai still gets the shaping it needs.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

TextMetrics::TextMetrics()
    : m_device(1, 1, QImage::Format_ARGB32)
{
    const int dotsPerMeter = qRound(72 / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

TextMetrics::Measured& TextMetrics::measured(const FontSpec& spec)
{
    for (Measured& m : m_fonts)
        if (m.spec == spec)
            return m;
    m_fonts.push_back({spec, qtFont(spec, 72), {}, {}});
    return m_fonts.back();
}

double TextMetrics::advanceSum(const QString& text, Measured& m)
{
    const QFontMetricsF metrics(m.font, &m_device);
    if (m.advances.empty())
        m.advances.assign(0x10000, -1.0f);
    double sum = 0;
    for (QChar c : text) {
        float& advance = m.advances[c.unicode()];
        if (advance < 0)
            advance = float(metrics.horizontalAdvance(c));
        sum += advance;
    }
    return sum;
}

double TextMetrics::lineHeight(const FontSpec& spec)
{
    return QFontMetricsF(font(spec), &m_device).lineSpacing();
}

double TextMetrics::width(const QString& text, const FontSpec& spec)
{
    QTextLayout layout(text, font(spec), &m_device);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double w = 0;
    if (line.isValid()) {
        line.setLineWidth(1e9);
        w = line.naturalTextWidth();
    }
    layout.endLayout();
    return w;
}

Fit TextMetrics::fit(const QString& text, const FontSpec& spec, double width)
{
    // The sum of the characters' own advances is the laid-out width but for kerning and the marks that Thai
    // stacks (which can only make the sum larger): clearly inside the box, it decides. The rest is laid out,
    // once for each text: reports repeat theirs (a caption in every row, the same names and items).
    Measured& m = measured(spec);
    const double sum = advanceSum(text, m);
    if (sum <= width * 0.95)
        return {spec, true};
    if (const auto known = m.fitted.constFind(text); known != m.fitted.cend() && known->first == width)
        return known->second;
    if (m.fitted.size() >= kFittedTexts)
        m.fitted.clear();
    const Fit fitted = narrowed(text, spec, width, sum);
    m.fitted.insert(text, {width, fitted});
    return fitted;
}

Fit TextMetrics::narrowed(const QString& text, const FontSpec& spec, double width, double sum)
{
    const double natural = this->width(text, spec);
    if (natural <= width + 0.01)
        return {spec, true};
    if (spec.stretch < 4)
        return {spec, false};
    // Narrowed advances are not quite proportional to the stretch, and their sum is not quite the laid-out
    // width (a narrowed glyph may round differently): the sums, corrected as the natural width corrects its
    // own, find the stretch, and the text is laid out to make sure.
    const double correction = sum > 0 ? natural / sum : 1;
    const int narrowest = (spec.stretch * 3 + 3) / 4;
    FontSpec font = spec;
    font.stretch = std::clamp(int(spec.stretch * width / natural), narrowest, spec.stretch - 1);
    while (font.stretch > narrowest && advanceSum(text, measured(font)) * correction > width)
        --font.stretch;
    for (;;) {
        const bool inside = this->width(text, font) <= width + 0.01;
        if (inside || font.stretch <= narrowest)
            return {font, inside};
        --font.stretch;
    }
}

QStringList TextMetrics::wrap(const QString& text, const FontSpec& spec, double width)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines;
    for (const QString& paragraph : text.split(lineBreak)) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font(spec), &m_device);
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (part.endsWith(u' '))                 // the blank at a break belongs to no line
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace report

#include "report/TextMetrics.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

namespace report {

void installFontSubstitutes()
{
    static const bool installed = [] {
        // Windows families and the families of this system closest to them: the Liberation fonts share the
        // widths of the Latin ones, so captions keep the room they were designed for; Thai names go to the
        // Thai families closest in look.
        const std::pair<const char*, const char*> substitutes[] = {
            {"Arial", "Liberation Sans"},
            {"Helvetica", "Liberation Sans"},
            {"Arial Narrow", "Liberation Sans Narrow"},
            {"Times New Roman", "Liberation Serif"},
            {"Times", "Liberation Serif"},
            {"Courier New", "Liberation Mono"},
            {"Courier", "Liberation Mono"},
            {"Tahoma", "Loma"},
            {"MS Sans Serif", "Loma"},
            {"Microsoft Sans Serif", "Loma"},
            {"Angsana New", "Kinnari"},
            {"AngsanaUPC", "Kinnari"},
            {"Browallia New", "Garuda"},
            {"BrowalliaUPC", "Garuda"},
            {"Cordia New", "Umpush"},
            {"CordiaUPC", "Umpush"},
            {"EucrosiaUPC", "Norasi"},
            {"DilleniaUPC", "Norasi"},
            {"KodchiangUPC", "Norasi"},
            {"JasmineUPC", "Kinnari"},
            {"LilyUPC", "Kinnari"},
            {"FreesiaUPC", "Garuda"},
            {"IrisUPC", "Garuda"},
            {"TH Niramit AS", "Laksaman"},
            {"TH Chakra Petch", "Laksaman"},
            {"TH SarabunPSK", "Laksaman"},
            {"TH Sarabun New", "Laksaman"},
            {"TH Sarabun", "Laksaman"},
        };
        for (const auto& [windows, thai] : substitutes)
            QFont::insertSubstitution(QString::fromLatin1(windows), QString::fromLatin1(thai));
        return true;
    }();
    (void)installed;
}

QFont qtFont(const FontSpec& spec, double dpi)
{
    QFont f(spec.family);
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
    installFontSubstitutes();
    const int dotsPerMeter = qRound(72 / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

TextMetrics::Measured& TextMetrics::measured(const FontSpec& spec)
{
    for (Measured& m : m_fonts)
        if (m.spec == spec)
            return m;
    m_fonts.push_back({spec, qtFont(spec, 72), std::vector<float>(0x10000, -1.0f)});
    return m_fonts.back();
}

double TextMetrics::advanceSum(const QString& text, Measured& m)
{
    const QFontMetricsF metrics(m.font, &m_device);
    double sum = 0;
    for (QChar c : text) {
        float& advance = m.advances[c.unicode()];
        if (advance < 0)
            advance = float(metrics.horizontalAdvance(c));
        sum += advance;
    }
    return sum;
}

const QFont& TextMetrics::font(const FontSpec& spec)
{
    return measured(spec).font;
}

bool TextMetrics::fits(const QString& text, const FontSpec& spec, double width)
{
    // The sum of the characters' own advances is the laid-out width but for kerning and the marks that Thai
    // stacks (which can only make the sum larger): clearly inside the box, it decides; otherwise the text is
    // laid out.
    if (advanceSum(text, measured(spec)) <= width * 0.95)
        return true;
    return this->width(text, spec) <= width + 0.01;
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

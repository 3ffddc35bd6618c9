/*
 * Picks, for each window-system dialog font that a form tree's labels use, the installed family
 * whose text widths best match the widths recorded in the definition, and then writes that family
 * into the tree. collect walks the tree and gathers one sample for each measurable label, in the
 * font that label ends up with. chooseFontsByWidth groups the samples by dialog family and scores
 * every installed candidate against them, and substituteFonts then renames the font properties.
 * The choice has to be made on the unchanged tree, since substitution replaces the very family
 * names the grouping is keyed on.
 */
#include "dfm/FontChoice_p.h"

#include "dfm/Appearance.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace dfm::detail {

namespace {

// Lower case, because these names are only ever matched against lower-cased family names.
const QStringList kDialogFonts = {"tahoma", "ms sans serif", "microsoft sans serif", "ms shell dlg", "ms shell dlg 2"};

// Thai families first: their Thai glyphs match the dialog fonts' best in height; the Latin-only families get
// their Thai glyphs from the system's fallback.
const QStringList kCandidates = {"Loma",           "Garuda",           "Sawasdee",        "Waree",
                                 "Liberation Sans", "Liberation Sans Narrow", "DejaVu Sans", "DejaVu Sans Condensed"};

bool isLabel(const Object& node)
{
    // The class name is compared lower-cased, so TLabel and tlabel both count.
    static const QStringList classes = {"tlabel", "tcxlabel", "tstatictext"};
    return classes.contains(node.className.toLower());
}

// A label shows one '&' as the underline of the next letter; '&&' is a plain ampersand.
QString shownText(const QString& caption)
{
    QString out;
    // A '&' followed by any character is dropped and that character is kept as is: 'A&bc' gives
    // 'Abc' and 'Fish && Chips' gives 'Fish & Chips'; a trailing '&' stays.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

struct Sample {
    QFont font;                                         // as the definition asks for it
    QString text;
    // The label's recorded Width in pixels, the width its caption had when it was laid out.
    double designed;
};

const Value* flagValue(const Object& node)
{
    // When both spellings are present, the plain property wins.
    if (const Value* v = node.value(u"AutoSize"))
        return v;
    return node.value(u"Properties.AutoSize");
}

// Every auto-sized, single-line label with a caption and a recorded width, in the font it inherits or sets.
void collect(const Object& node, const QFont& inherited, std::vector<Sample>& samples)
{
    // The font handed down to the children is this node's, so a label gets whatever its nearest
    // ancestors set.
    QFont font = fontFromTree(node, u"Font.", inherited);
    font = fontFromTree(node, u"Style.Font.", font);
    if (isLabel(node)) {
        const Value* autoSize = flagValue(node);
        const Value* width = node.value(u"Width");
        const QString caption = shownText(node.stringValue(u"Caption"));
        // A missing AutoSize counts as on. Word-wrapped labels, widths outside 1..4095 and
        // captions made only of blanks give no sample, since their width says nothing about one
        // line of text.
        if ((!autoSize || autoSize->toBool(true)) && !node.boolValue(u"WordWrap") && !node.boolValue(u"Properties.WordWrap")
            && width && width->isInteger() && width->toInt() > 0 && width->toInt() < 4096 && !caption.trimmed().isEmpty())
            samples.push_back({font, caption, double(width->toInt())});
    }
    for (const Object& child : node.children)
        collect(child, font, samples);
}

void rename(std::vector<Property>& properties, const QHash<QString, QString>& choice)
{
    for (Property& p : properties) {
        if (p.name.compare(QLatin1String("Font.Name"), Qt::CaseInsensitive) != 0
            && p.name.compare(QLatin1String("Style.Font.Name"), Qt::CaseInsensitive) != 0)
            continue;
        // The lookup uses the lower-cased value, which matches the lower-case keys
        // chooseFontsByWidth produces; only string values are replaced.
        const auto it = choice.constFind(p.value.toString().toLower());
        if (p.value.isString() && it != choice.constEnd())
            p.value = Value::string(it.value());
    }
}

} // namespace

QStringList widthCandidates(const QString& windowsFamily)
{
    return kDialogFonts.contains(windowsFamily.toLower()) ? kCandidates : QStringList();
}

QHash<QString, QString> chooseFontsByWidth(const Object& root)
{
    QHash<QString, QString> choice;
    // Font metrics need a GUI application; without one the result is empty and substituteFonts
    // does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return choice;                                  // nothing to measure with
    std::vector<Sample> samples;
    collect(root, QFont(), samples);
    // Holds pointers into samples, so samples must not grow from here on.
    QHash<QString, std::vector<const Sample*>> byFamily;
    for (const Sample& s : samples)
        if (!widthCandidates(s.font.family()).isEmpty())
            byFamily[s.font.family().toLower()].push_back(&s);

    for (auto it = byFamily.cbegin(); it != byFamily.cend(); ++it) {
        double best = std::numeric_limits<double>::max();
        for (const QString& family : widthCandidates(it.key())) {
            if (!QFontDatabase::hasFamily(family))
                continue;
            double cost = 0;
            for (const Sample* s : it.value()) {
                QFont f = s->font;
                f.setFamilies({family});
                const double excess = QFontMetricsF(f).horizontalAdvance(s->text) - s->designed;
                // A label that comes out too wide weighs three times as much as one too narrow:
                // for a designed width of 100, a measured 104 adds 12 and a measured 96 adds 4.
                cost += excess > 0 ? 3 * excess : -excess;
            }
            // The strict comparison keeps the earlier candidate on a tie. The first installed
            // candidate replaces the starting maximum at once.
            if (cost < best) {
                best = cost;
                choice.insert(it.key(), family);
            }
        }
    }
    return choice;
}

void substituteFonts(Object& root, const QHash<QString, QString>& choice)
{
    // An empty choice leaves the tree untouched without walking it.
    if (choice.isEmpty())
        return;
    rename(root.properties, choice);
    for (Object& child : root.children)
        substituteFonts(child, choice);
}

} // namespace dfm::detail

/*
 * Maps the property names that scripts use, compared without regard to case, onto the fields of
 * components, bands and groups. Lengths are converted between the stored microns and the caller's
 * unit, and colours between script numbers and QRgb. Each getter and setter tests the names in a
 * fixed order and throws an Error through noProperty when none matches. valueOfType converts a
 * variant to a ValueType, both for variable reads and for every value a variable is given.
 */
#include "report/Properties.h"

#include "report/DisplayFormat.h"
#include "report/Error.h"
#include "report/FunctionRegistry.h"
#include "text/DateFormat.h"
#include "text/NumberFormat.h"

#include <cmath>

namespace report {

namespace {

// Throwing ends the caller, which is why the getters need no return after calling this.
[[noreturn]] void noProperty(const QString& object, const QString& property)
{
    throw Error(QStringLiteral("%1 has no property %2").arg(object, property));
}

bool is(const QString& a, QStringView b)
{
    return b.compare(a, Qt::CaseInsensitive) == 0;
}

// A point, for example, is 25400 / 72 ≈ 352.78 microns; an unlisted value counts as microns.
double micronsPerUnit(LengthUnit units)
{
    switch (units) {
    case LengthUnit::Inches: return 25400;
    case LengthUnit::Millimetres: return 1000;
    case LengthUnit::ScreenPixels: return 25400.0 / 96;
    case LengthUnit::PrinterPixels: return 25400.0 / 600;
    case LengthUnit::Points: return 25400.0 / 72;
    case LengthUnit::Microns: return 1;
    }
    return 1;
}

// Gives only the flags that are set, so a plain font yields an empty list.
QStringList fontStyle(const FontSpec& f)
{
    QStringList style;
    if (f.bold)
        style << QStringLiteral("fsBold");
    if (f.italic)
        style << QStringLiteral("fsItalic");
    if (f.underline)
        style << QStringLiteral("fsUnderline");
    if (f.strikeOut)
        style << QStringLiteral("fsStrikeOut");
    return style;
}

// Every flag is reset: a style absent from the list turns it off.
void setFontStyle(FontSpec& f, const QStringList& style)
{
    auto has = [&](QStringView s) { return style.contains(s.toString(), Qt::CaseInsensitive); };
    f.bold = has(u"fsBold");
    f.italic = has(u"fsItalic");
    f.underline = has(u"fsUnderline");
    f.strikeOut = has(u"fsStrikeOut");
}

const char* const kAlignments[] = {"taLeftJustified", "taCentered", "taRightJustified"};

// A variable's value as scripts read and write it in one type (Variable1.AsInteger).
std::optional<ValueType> typedAccess(const Component& c, const QString& p)
{
    // Only Variable components qualify, and only for names beginning with As; AsFloat, AsExtended
    // and AsSingle all read as Double.
    if (c.kind != ComponentKind::Variable || !p.startsWith(u"As", Qt::CaseInsensitive))
        return std::nullopt;
    static const std::pair<QStringView, ValueType> types[] = {
        {u"AsString", ValueType::String},     {u"AsInteger", ValueType::Integer},
        {u"AsDouble", ValueType::Double},     {u"AsFloat", ValueType::Double},
        {u"AsExtended", ValueType::Double},   {u"AsSingle", ValueType::Double},
        {u"AsCurrency", ValueType::Currency}, {u"AsBoolean", ValueType::Boolean},
        {u"AsDateTime", ValueType::DateTime}, {u"AsDate", ValueType::Date},
        {u"AsTime", ValueType::Time},
    };
    for (const auto& [name, type] : types)
        if (is(p, name))
            return type;
    return std::nullopt;
}

} // namespace

QVariant componentProperty(const Component& c, const QString& p, LengthUnit units)
{
    if (is(p, u"Caption") || is(p, u"Text"))
        return c.text;
    if (is(p, u"Lines"))
        return c.text.split(u'\n');
    if (is(p, u"Visible"))
        return c.visible;
    if (is(p, u"Value"))
        return c.value;
    // Tested after Value, so a plain Value read returns the stored variant unconverted.
    if (const auto type = typedAccess(c, p)) {
        // A date and time read as a string is formatted with the "c" pattern.
        if (*type == ValueType::String && c.value.typeId() == QMetaType::QDateTime)
            return text::formatDateTime(u"c", c.value.toDateTime());
        return valueOfType(c.value, *type);
    }
    if (is(p, u"DataField"))
        return c.field;
    if (is(p, u"DataPipelineName"))
        return c.pipeline;
    if (is(p, u"DisplayFormat"))
        return c.displayFormat;
    if (is(p, u"Name"))
        return c.name;
    if (is(p, u"UserName"))
        return c.scriptName();
    if (is(p, u"Font.Name"))
        return c.font.family;
    if (is(p, u"Font.Size"))
        return c.font.size;
    if (is(p, u"Font.Bold"))
        return c.font.bold;
    if (is(p, u"Font.Italic"))
        return c.font.italic;
    if (is(p, u"Font.Underline"))
        return c.font.underline;
    if (is(p, u"Font.Style"))
        return fontStyle(c.font);
    if (is(p, u"Font.Color"))
        return numberFromColor(c.fontColor);
    if (is(p, u"Color"))
        return numberFromColor(c.background);
    if (is(p, u"Transparent"))
        return qAlpha(c.background) == 0;
    if (is(p, u"Brush.Color"))
        return numberFromColor(c.brushColor);
    if (is(p, u"Pen.Color"))
        return numberFromColor(c.pen.color);
    // These four convert to the caller's unit, while the mm names that follow return the stored
    // microns as they are.
    if (is(p, u"Left"))
        return lengthIn(c.left, units);
    if (is(p, u"Top"))
        return lengthIn(c.top, units);
    if (is(p, u"Width"))
        return lengthIn(c.width, units);
    if (is(p, u"Height"))
        return lengthIn(c.height, units);
    if (is(p, u"mmLeft"))
        return c.left;
    if (is(p, u"mmTop"))
        return c.top;
    if (is(p, u"mmWidth"))
        return c.width;
    if (is(p, u"mmHeight"))
        return c.height;
    if (is(p, u"WordWrap"))
        return c.wordWrap;
    if (is(p, u"Stretch"))
        return c.stretch;
    if (is(p, u"BlankWhenZero"))
        return c.blankWhenZero;
    // The alignment's enum value is used as an index into the three names.
    if (is(p, u"TextAlignment"))
        return QString::fromLatin1(kAlignments[int(c.alignment)]);
    noProperty(c.scriptName(), p);
}

void setComponentProperty(Component& c, const QString& p, const QVariant& v, LengthUnit units)
{
    if (is(p, u"Caption") || is(p, u"Text"))
        c.text = v.toString();
    else if (is(p, u"Lines"))
        c.text = v.toStringList().join(u'\n');
    else if (is(p, u"Visible"))
        c.visible = v.toBool();
    else if (is(p, u"Value") || typedAccess(c, p))
        c.value = valueOfType(v, c.valueType);
    else if (is(p, u"DataField"))
        c.field = v.toString();
    else if (is(p, u"DataPipelineName"))
        c.pipeline = v.toString();
    else if (is(p, u"DisplayFormat"))
        c.displayFormat = v.toString();
    else if (is(p, u"Font.Name"))
        c.font.family = v.toString();
    else if (is(p, u"Font.Size"))
        c.font.size = v.toDouble();
    else if (is(p, u"Font.Bold"))
        c.font.bold = v.toBool();
    else if (is(p, u"Font.Italic"))
        c.font.italic = v.toBool();
    else if (is(p, u"Font.Underline"))
        c.font.underline = v.toBool();
    else if (is(p, u"Font.Style"))
        setFontStyle(c.font, v.toStringList());
    else if (is(p, u"Font.Color"))
        c.fontColor = colorFromNumber(v.toLongLong());
    else if (is(p, u"Color"))
        c.background = colorFromNumber(v.toLongLong());
    else if (is(p, u"Transparent"))
        c.background = v.toBool() ? 0 : (c.background | 0xff000000);
    else if (is(p, u"Brush.Color"))
        c.brushColor = colorFromNumber(v.toLongLong());
    else if (is(p, u"Pen.Color"))
        c.pen.color = colorFromNumber(v.toLongLong());
    else if (is(p, u"Left"))
        c.left = micronsOf(v.toDouble(), units);
    else if (is(p, u"Top"))
        c.top = micronsOf(v.toDouble(), units);
    else if (is(p, u"Width"))
        c.width = micronsOf(v.toDouble(), units);
    else if (is(p, u"Height"))
        c.height = micronsOf(v.toDouble(), units);
    else if (is(p, u"mmLeft"))
        c.left = v.toInt();
    else if (is(p, u"mmTop"))
        c.top = v.toInt();
    else if (is(p, u"mmWidth"))
        c.width = v.toInt();
    else if (is(p, u"mmHeight"))
        c.height = v.toInt();
    else if (is(p, u"WordWrap"))
        c.wordWrap = v.toBool();
    else if (is(p, u"Stretch"))
        c.stretch = v.toBool();
    else if (is(p, u"BlankWhenZero"))
        c.blankWhenZero = v.toBool();
    else
        noProperty(c.scriptName(), p);
}

QVariant bandProperty(const Band& b, const QString& p, LengthUnit units)
{
    if (is(p, u"Visible"))
        return b.visible;
    if (is(p, u"Height"))
        return lengthIn(b.height, units);
    if (is(p, u"mmHeight"))
        return b.height;
    if (is(p, u"NewPage"))
        return b.newPage;
    noProperty(b.scriptName(), p);
}

void setBandProperty(Band& b, const QString& p, const QVariant& v, LengthUnit units)
{
    if (is(p, u"Visible"))
        b.visible = v.toBool();
    else if (is(p, u"Height"))
        b.height = micronsOf(v.toDouble(), units);
    else if (is(p, u"mmHeight"))
        b.height = v.toInt();
    else if (is(p, u"NewPage"))
        b.newPage = v.toBool();
    else
        noProperty(b.scriptName(), p);
}

QVariant groupProperty(const Group& g, const QString& p)
{
    if (is(p, u"NewPage"))
        return g.newPage;
    if (is(p, u"KeepTogether"))
        return g.keepTogether;
    // BreakName can be read here, but setGroupProperty has no branch for it, so writing it throws.
    if (is(p, u"BreakName"))
        return g.breakName;
    noProperty(g.scriptName(), p);
}

void setGroupProperty(Group& g, const QString& p, const QVariant& v)
{
    if (is(p, u"NewPage"))
        g.newPage = v.toBool();
    else if (is(p, u"KeepTogether"))
        g.keepTogether = v.toBool();
    else
        noProperty(g.scriptName(), p);
}

// For example, 25400 microns in inches gives 1.0.
double lengthIn(int microns, LengthUnit units)
{
    return microns / micronsPerUnit(units);
}

int micronsOf(double length, LengthUnit units)
{
    // Rounds to the nearest micron: 1 point is stored as 353.
    return int(std::lround(length * micronsPerUnit(units)));
}

QRgb colorFromNumber(qint64 value)
{
    // Only a high byte of 0xff or 0x80 selects the switch below, which looks at the low byte.
    const quint32 high = quint32(value) >> 24;
    if (high == 0xff || high == 0x80) {
        // System colours: the ones templates use, as a standard light desktop scheme shows them.
        switch (value & 0xff) {
        case 5:                                         // clWindow
        case 14:                                        // clHighlightText
            return qRgb(255, 255, 255);
        case 15:                                        // clBtnFace
            return qRgb(240, 240, 240);
        case 16:                                        // clBtnShadow
            return qRgb(160, 160, 160);
        case 13:                                        // clHighlight
            return qRgb(0, 120, 215);
        default:                                        // clWindowText, clBtnText and the others
            return qRgb(0, 0, 0);
        }
    }
    // Otherwise the low byte is red, the next green and the third blue: 0x0000FF gives qRgb(255,
    // 0, 0).
    const auto v = quint32(value);
    return qRgb(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

qint64 numberFromColor(QRgb color)
{
    // The inverse of the plain case above, dropping alpha: qRgb(0, 120, 215) becomes 0xD77800.
    return qint64(qRed(color)) | (qint64(qGreen(color)) << 8) | (qint64(qBlue(color)) << 16);
}

std::optional<QRgb> namedColor(QStringView name)
{
    static const std::pair<const char*, qint64> colors[] = {
        {"clBlack", 0x000000},   {"clMaroon", 0x000080}, {"clGreen", 0x008000},   {"clOlive", 0x008080},
        {"clNavy", 0x800000},    {"clPurple", 0x800080}, {"clTeal", 0x808000},    {"clGray", 0x808080},
        {"clGrey", 0x808080},    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},     {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},  {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},   {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0}, {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080},
        {"clWindow", 0xFF000005}, {"clWindowText", 0xFF000008}, {"clBtnFace", 0xFF00000F},
        {"clBtnText", 0xFF000012}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
        {"clBtnShadow", 0xFF000010}, {"clDefault", 0xFF000008},
    };
    // A linear search without regard to case; each value goes through colorFromNumber, so the
    // entries with a high byte resolve through its switch.
    for (const auto& [n, v] : colors)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return colorFromNumber(v);
    // clNone gives 0, whose zero alpha the page model reads as no fill or no frame.
    if (name.compare(u"clNone", Qt::CaseInsensitive) == 0)
        return QRgb(0);
    return std::nullopt;
}

QVariant valueOfType(const QVariant& value, ValueType type)
{
    switch (type) {
    case ValueType::String:
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)    // 15 digits, as FloatToStr
            return formatValue(value, {});
        // A null value gives an empty string rather than the text of its conversion.
        return value.isNull() ? QString() : value.toString();
    case ValueType::Integer: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // std::nearbyint rounds in the current rounding mode, to nearest with ties to even by
        // default, so 2.5 gives 2; a value that does not convert gives 0.
        return ok ? qint64(std::nearbyint(d)) : qint64(0);
    }
    case ValueType::Double: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? d : 0.0;
    }
    case ValueType::Currency: {                         // money: whole ten-thousandths
        bool ok = false;
        const double d = value.toDouble(&ok);
        // When text::toCurrency gives no result, the unconverted double is kept.
        return ok ? text::toCurrency(d).value_or(d) : 0.0;
    }
    case ValueType::Date:
    case ValueType::Time:
    case ValueType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        // A date alone becomes that day at midnight, and a time alone is set on the fixed date
        // below.
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QTime)
            return QDateTime(QDate(1899, 12, 30), value.toTime());
        // Any other value is read as a number and passed to dateTimeFromDays.
        return dateTimeFromDays(value.toDouble());
    case ValueType::Boolean:
        return value.toBool();
    }
    // Reached only by a type outside the cases, which returns the value unchanged.
    return value;
}

} // namespace report

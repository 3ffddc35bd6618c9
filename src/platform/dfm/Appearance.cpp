/*
 * Turns colour values, font properties and picture data from form definitions into QColor, QFont
 * and QImage. Colours all pass through fromInt, whether they arrive as integers or as clXxx names
 * looked up in kNamedColors. System colours index the fixed kSystemColors table, so they resolve
 * to set RGB values, not to the running desktop's palette. Fonts are read property by property
 * under a prefix onto a copy of a base font, and their styles go to and from set element names.
 * installFontSubstitutions registers Qt family substitutions once per process.
 */
#include "dfm/Appearance.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace dfm {

namespace {

// The top byte marks a system colour, and the low byte is then the index into kSystemColors.
constexpr qint64 kSystemColor = 0xFF000000;
constexpr qint64 kClNone = 0x1FFFFFFF;
constexpr qint64 kClDefault = 0x20000000;

// One clXxx identifier with the integer it stands for; colorByName matches names without regard to
// case.
struct NamedColor {
    const char* name;
    qint64 value;                                       // $00BBGGRR, or kSystemColor | index
};

// clNone and clDefault carry their own marker values: fromInt turns clNone into transparent, while
// clDefault matches no branch there and yields nullopt.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0}, {"clNone", kClNone}, {"clDefault", kClDefault},
    {"clScrollBar", kSystemColor | 0}, {"clBackground", kSystemColor | 1}, {"clActiveCaption", kSystemColor | 2},
    {"clInactiveCaption", kSystemColor | 3}, {"clMenu", kSystemColor | 4}, {"clWindow", kSystemColor | 5},
    {"clWindowFrame", kSystemColor | 6}, {"clMenuText", kSystemColor | 7}, {"clWindowText", kSystemColor | 8},
    {"clCaptionText", kSystemColor | 9}, {"clActiveBorder", kSystemColor | 10},
    {"clInactiveBorder", kSystemColor | 11}, {"clAppWorkSpace", kSystemColor | 12},
    {"clHighlight", kSystemColor | 13}, {"clHighlightText", kSystemColor | 14}, {"clBtnFace", kSystemColor | 15},
    {"clBtnShadow", kSystemColor | 16}, {"clGrayText", kSystemColor | 17}, {"clBtnText", kSystemColor | 18},
    {"clInactiveCaptionText", kSystemColor | 19}, {"clBtnHighlight", kSystemColor | 20},
    {"cl3DDkShadow", kSystemColor | 21}, {"cl3DLight", kSystemColor | 22}, {"clInfoText", kSystemColor | 23},
    {"clInfoBk", kSystemColor | 24}, {"clHotLight", kSystemColor | 26},
    {"clGradientActiveCaption", kSystemColor | 27}, {"clGradientInactiveCaption", kSystemColor | 28},
    {"clMenuHighlight", kSystemColor | 29}, {"clMenuBar", kSystemColor | 30},
};

// The window system's default scheme, as RGB, by system colour index.
constexpr QRgb kSystemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0xF0F0F0, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

// Maps a stored integer to a colour in this order: clNone, then system colours by their low byte,
// then plain $00BBGGRR with red in the low byte. Anything else above 24 bits, clDefault included,
// gives nullopt.
std::optional<QColor> fromInt(qint64 v)
{
    // A negative 32-bit value such as -16777201 masks to $FF00000F, which the system branch below
    // reads as index 15, the index clBtnFace names.
    if (v < 0 && v >= std::numeric_limits<qint32>::min())
        v &= 0xFFFFFFFF;                                // system colours written as negative 32-bit numbers
    if (v == kClNone)
        return QColor(Qt::transparent);
    if ((v & 0xFF000000) == kSystemColor) {
        const qint64 index = v & 0xFF;
        // An index past the table's 31 entries gives nullopt rather than some other colour.
        if (index < qint64(std::size(kSystemColors)))
            return QColor(QRgb(0xFF000000 | kSystemColors[index]));
        return std::nullopt;
    }
    if (v < 0 || v > 0xFFFFFF)
        return std::nullopt;
    // Example: $00563412 gives red 0x12, green 0x34, blue 0x56.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// One row of the substitution table: every name in windowsNames gets the same list of installed
// families, in that order.
struct Substitution {
    QStringList windowsNames;
    QStringList families;
};

} // namespace

// Linear scan; an unknown name gives nullopt, and so does clDefault through fromInt.
std::optional<QColor> colorByName(QStringView name)
{
    for (const NamedColor& c : kNamedColors)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return fromInt(c.value);
    return std::nullopt;
}

// Only integers and identifiers carry colours; strings, sets and other value types give nullopt.
std::optional<QColor> toColor(const Value& value)
{
    if (value.isInteger())
        return fromInt(value.toInt());
    if (value.isIdentifier())
        return colorByName(value.toString());
    return std::nullopt;
}

// Inverse of fromInt for plain colours: red 0x12, green 0x34, blue 0x56 gives $563412. Alpha
// between 1 and 255 is dropped, and a system colour comes back as its RGB, not as its index.
qint64 colorToInt(const QColor& color)
{
    // Any fully transparent colour maps back to clNone.
    if (color.alpha() == 0)
        return kClNone;
    return color.red() | (color.green() << 8) | (qint64(color.blue()) << 16);
}

// The static local is initialised by the lambda only on the first call, and the language makes
// that initialisation run once even with concurrent callers, so later calls add nothing.
void installFontSubstitutions()
{
    static const bool installed = [] {
        const QStringList ui = {QStringLiteral("Loma"), QStringLiteral("Garuda"), QStringLiteral("Waree")};
        const Substitution table[] = {
            {{"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Segoe UI",
              "Arial", "Verdana", "System"},
             ui},
            {{"Angsana New", "AngsanaUPC", "DilleniaUPC", "EucrosiaUPC", "FreesiaUPC", "IrisUPC", "JasmineUPC",
              "KodchiangUPC", "LilyUPC"},
             {"Kinnari", "Norasi"}},
            {{"Cordia New", "CordiaUPC", "Browallia New", "BrowalliaUPC"}, {"Garuda", "Loma"}},
            {{"TH SarabunPSK", "TH Sarabun PSK", "TH Sarabun New", "TH SarabunIT๙", "TH Niramit AS"},
             {"Laksaman", "Garuda"}},
            {{"Times New Roman"}, {"Norasi", "Kinnari"}},
            {{"Courier New", "Courier", "Lucida Console", "Consolas", "Fixedsys"}, {"Tlwg Mono", "Tlwg Typo"}},
        };
        for (const Substitution& s : table)
            for (const QString& name : s.windowsNames)
                QFont::insertSubstitutions(name, s.families);
        return true;
    }();
    Q_UNUSED(installed);
}

// Element names in the fixed order bold, italic, underline, strike-out; a plain font gives an
// empty list.
QStringList fontStyleNames(const QFont& font)
{
    QStringList names;
    if (font.bold())
        names << QStringLiteral("fsBold");
    if (font.italic())
        names << QStringLiteral("fsItalic");
    if (font.underline())
        names << QStringLiteral("fsUnderline");
    if (font.strikeOut())
        names << QStringLiteral("fsStrikeOut");
    return names;
}

// Each style is set or cleared, so a name missing from the list turns that style off; the names'
// case does not matter.
void applyFontStyle(QFont& font, const QStringList& styleNames)
{
    font.setBold(styleNames.contains(QLatin1String("fsBold"), Qt::CaseInsensitive));
    font.setItalic(styleNames.contains(QLatin1String("fsItalic"), Qt::CaseInsensitive));
    font.setUnderline(styleNames.contains(QLatin1String("fsUnderline"), Qt::CaseInsensitive));
    font.setStrikeOut(styleNames.contains(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive));
}

// Works on a copy of base, so any property absent under prefix leaves the base's setting in place.
QFont fontFromTree(const Object& node, QStringView prefix, const QFont& base)
{
    QFont font = base;
    // The property path is prefix plus name, e.g. "Font." and "Height" give "Font.Height".
    const auto value = [&](const char* name) { return node.value(prefix.toString() + QLatin1String(name)); };
    if (const Value* v = value("Name"); v && !v->toString().isEmpty())
        font.setFamily(v->toString());
    // Height wins over Size; a zero or non-numeric Height falls through to Size. Example: Height
    // -13 gives 13 pixels, Height 16 gives 16*4/5 = 12, and Height 1 gives 0, which is raised to
    // 1.
    if (const Value* v = value("Height"); v && v->isNumber() && v->toInt() != 0) {
        const qint64 h = std::clamp<qint64>(v->toInt(), -kMaxFontPixels, kMaxFontPixels);
        // Negative: the character height in pixels; positive: the cell height, about a fifth more.
        font.setPixelSize(int(h < 0 ? -h : qMax<qint64>(1, h * 4 / 5)));
    } else if (const Value* v = value("Size"); v && v->isNumber() && v->toDouble() > 0) {
        // 1000 pixels at 96 per inch is 750 points, the cap for Size.
        font.setPointSizeF(qMin(v->toDouble(), kMaxFontPixels * 72.0 / 96.0));
    }
    // Only a set value is applied, and when it is, the styles it does not name are cleared.
    if (const Value* v = value("Style"); v && v->type() == ValueType::Set)
        applyFontStyle(font, v->toSet());
    return font;
}

std::optional<QColor> fontColorFromTree(const Object& node, QStringView prefix)
{
    // No Color under prefix gives nullopt; so does a value that is present but is no readable
    // colour.
    const Value* v = node.value(prefix.toString() + QLatin1String("Color"));
    return v ? toColor(*v) : std::nullopt;
}

// Peels up to two optional headers before handing the bytes to Qt's format detection.
QImage decodePicture(const QByteArray& data)
{
    QByteArrayView payload(data);
    // A picture stream starts with its graphic's class name as a short string (TBitmap, TJPEGImage, TPngImage).
    const int nameLength = data.isEmpty() ? 0 : static_cast<unsigned char>(data[0]);
    // Takes a class-name prefix only when the length byte is 2 to 63, the whole name is present
    // and it starts with T. Example: a length byte 7 followed by TBitmap skips 8 bytes.
    if (nameLength > 1 && nameLength < 64 && data.size() > nameLength && data[1] == 'T') {
        bool isName = true;
        // Any other character means the first byte was image data, not a length, and the payload
        // stays whole.
        for (int i = 1; i <= nameLength; ++i)
            isName = isName && (QChar::isLetterOrNumber(uchar(data[i])) || data[i] == '_');
        if (isName)
            payload = payload.sliced(nameLength + 1);
    }
    // Bitmaps and some other graphics put their size in front of their file bytes.
    if (payload.size() > 4) {
        // Read from the first four bytes as little-endian, without needing alignment.
        const quint32 size = qFromLittleEndian<quint32>(payload.data());
        // The prefix counts only when it equals exactly the number of bytes after it; if decoding
        // after it fails, the whole payload is tried below.
        if (size == quint32(payload.size() - 4)) {
            QImage image = QImage::fromData(payload.sliced(4));
            if (!image.isNull())
                return image;
        }
    }
    // Qt picks the format from the bytes themselves; data it cannot read gives a null image.
    return QImage::fromData(payload);
}

} // namespace dfm

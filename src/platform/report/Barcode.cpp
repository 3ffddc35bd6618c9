#include "report/Barcode.h"

#include "report/Error.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace report {

namespace {

struct KindName {
    const char* name;                                   // lower case, without "bc" and underscores
    BarcodeKind kind;
};

const KindName kKindNames[] = {
    {"code39", BarcodeKind::Code39},           {"code39extended", BarcodeKind::Code39Extended},
    {"code39ext", BarcodeKind::Code39Extended}, {"code93", BarcodeKind::Code93},
    {"code128", BarcodeKind::Code128},         {"code128a", BarcodeKind::Code128},
    {"code128b", BarcodeKind::Code128},        {"code128c", BarcodeKind::Code128},
    {"ean13", BarcodeKind::Ean13},             {"ean8", BarcodeKind::Ean8},
    {"upca", BarcodeKind::UpcA},               {"upce", BarcodeKind::UpcE},
    {"int2of5", BarcodeKind::Interleaved2of5}, {"interleaved2of5", BarcodeKind::Interleaved2of5},
    {"i2of5", BarcodeKind::Interleaved2of5},   {"2of5", BarcodeKind::Industrial2of5},
    {"industrial2of5", BarcodeKind::Industrial2of5}, {"codabar", BarcodeKind::Codabar},
    {"postnet", BarcodeKind::Postnet},         {"qrcode", BarcodeKind::QrCode},
    {"qr", BarcodeKind::QrCode},               {"datamatrix", BarcodeKind::DataMatrix},
    {"pdf417", BarcodeKind::Pdf417},
};

int symbology(BarcodeKind kind)
{
    switch (kind) {
    case BarcodeKind::Code39: return BARCODE_CODE39;
    case BarcodeKind::Code39Extended: return BARCODE_EXCODE39;
    case BarcodeKind::Code93: return BARCODE_CODE93;
    case BarcodeKind::Code128: return BARCODE_CODE128;
    case BarcodeKind::Ean13:
    case BarcodeKind::Ean8: return BARCODE_EANX;        // the library tells the two apart by the length
    case BarcodeKind::UpcA: return BARCODE_UPCA;
    case BarcodeKind::UpcE: return BARCODE_UPCE;
    case BarcodeKind::Interleaved2of5: return BARCODE_C25INTER;
    case BarcodeKind::Industrial2of5: return BARCODE_C25IND;
    case BarcodeKind::Codabar: return BARCODE_CODABAR;
    case BarcodeKind::Postnet: return BARCODE_POSTNET;
    case BarcodeKind::QrCode: return BARCODE_QRCODE;
    case BarcodeKind::DataMatrix: return BARCODE_DATAMATRIX;
    case BarcodeKind::Pdf417: return BARCODE_PDF417;
    }
    return BARCODE_CODE39;
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// The digits of EAN and UPC codes with their check digit, and the library's symbology for data given with it.
struct RetailCode {
    BarcodeKind kind;
    int length;                                         // with the check digit
    int checked;                                        // the symbology that checks a given check digit
    const char* name;
};
const RetailCode kRetailCodes[] = {
    {BarcodeKind::Ean8, 8, BARCODE_EANX_CHK, "an EAN-8"},
    {BarcodeKind::Ean13, 13, BARCODE_EANX_CHK, "an EAN-13"},
    {BarcodeKind::UpcA, 12, BARCODE_UPCA_CHK, "a UPC-A"},
    {BarcodeKind::UpcE, 8, BARCODE_UPCE_CHK, "a UPC-E"},
};

// The data as the library takes it, and the symbology to write it in. EAN and UPC data of the code's full
// length ends with its check digit, which the library checks; shorter data gets leading zeros up to the length
// without it (so that a short EAN-8 is not read as an add-on) and its check digit computed. A Codabar without
// its start and stop letters gets the usual A ... A.
QString prepared(BarcodeKind kind, QString data, int& symbol)
{
    if (kind == BarcodeKind::Codabar) {
        auto isGuard = [](QChar c) { return QStringView(u"ABCDabcd").contains(c); };
        if (data.isEmpty() || !isGuard(data.front()) || !isGuard(data.back()))
            data = u'A' + data + u'A';
    }
    for (const RetailCode& code : kRetailCodes) {
        if (code.kind != kind)
            continue;
        const qsizetype plus = data.indexOf(u'+');      // an add-on follows its code
        QString digits = data.left(plus < 0 ? data.size() : plus);
        const QString addOn = plus < 0 ? QString() : data.mid(plus);
        if (digits.size() > code.length)
            throw Error(QStringLiteral("%1 takes %2 digits, or %3 with its check digit")
                            .arg(QLatin1String(code.name))
                            .arg(code.length - 1)
                            .arg(code.length));
        if (digits.size() == code.length)
            symbol = code.checked;
        else
            digits = digits.rightJustified(code.length - 1, u'0');
        data = digits + addOn;
    }
    return data;
}

bool hasTwoWidths(BarcodeKind kind)
{
    return kind == BarcodeKind::Code39 || kind == BarcodeKind::Code39Extended || kind == BarcodeKind::Interleaved2of5
        || kind == BarcodeKind::Industrial2of5 || kind == BarcodeKind::Codabar;
}

// Places along a linear code, from the library's modules to narrow bars: the edges of its bars and spaces, and
// where each lands. In a two-width code every run wider than a module becomes `ratio` narrow bars wide; the quiet
// zones keep their width.
class Runs {
public:
    Runs(const zint_vector& v, double unit, double ratio)
    {
        m_edges.push_back(0);
        for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
            m_edges.push_back(r->x / unit);
            m_edges.push_back((r->x + r->width) / unit);
        }
        m_edges.push_back(v.width / unit);
        std::sort(m_edges.begin(), m_edges.end());
        m_edges.erase(std::unique(m_edges.begin(), m_edges.end(),
                                  [](double a, double b) { return std::abs(a - b) < 1e-6; }),
                      m_edges.end());
        m_places.push_back(0);
        for (size_t i = 1; i < m_edges.size(); ++i) {
            const double width = m_edges[i] - m_edges[i - 1];
            const bool quietZone = i == 1 || i + 1 == m_edges.size();
            m_places.push_back(m_places.back() + (ratio > 0 && !quietZone ? (width > 1.01 ? ratio : 1.0) : width));
        }
    }
    // Where the library's place x (in its units) lands, in narrow bars from the code's start.
    double at(double modules) const
    {
        const auto it = std::lower_bound(m_edges.begin(), m_edges.end(), modules - 1e-6);
        const size_t i = size_t(std::min<std::ptrdiff_t>(it - m_edges.begin(), std::ptrdiff_t(m_edges.size()) - 1));
        return m_places[i] + (modules - m_edges[i]);
    }
    double length() const { return m_places.back(); }

private:
    std::vector<double> m_edges;                        // modules
    std::vector<double> m_places;                       // narrow bars
};

// A rectangle of a code drawn along +x in a frame `length` long and `thickness` thick, turned clockwise by
// `rotation` degrees into `box`.
QRectF turned(const QRectF& r, int rotation, double length, double thickness, const QRectF& box)
{
    switch (rotation) {
    case 90:
        return {box.x() + thickness - r.y() - r.height(), box.y() + r.x(), r.height(), r.width()};
    case 180:
        return {box.x() + length - r.x() - r.width(), box.y() + thickness - r.y() - r.height(), r.width(), r.height()};
    case 270:
        return {box.x() + r.y(), box.y() + length - r.x() - r.width(), r.height(), r.width()};
    default:
        return r.translated(box.topLeft());
    }
}

} // namespace

std::optional<BarcodeKind> barcodeKind(const QString& typeName)
{
    QString name = typeName.toLower();
    name.remove(u'_');
    name.remove(u' ');
    if (name.startsWith(QLatin1String("bc")))
        name.remove(0, 2);
    for (const KindName& k : kKindNames)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

bool isTwoDimensional(BarcodeKind kind)
{
    return kind == BarcodeKind::QrCode || kind == BarcodeKind::DataMatrix || kind == BarcodeKind::Pdf417;
}

DrawnBarcode drawBarcode(const BarcodeOptions& options, const QString& data, const QRectF& box, int fontIndex,
                         double lineHeight, std::vector<PageItem>& out)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw Error(QStringLiteral("The barcode cannot be drawn: out of memory"));
    symbol->symbology = symbology(options.kind);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;                               // the line is drawn below in the template's font
    const bool twoD = isTwoDimensional(options.kind);
    if (!twoD)
        symbol->output_options |= BARCODE_QUIET_ZONES;
    if (options.checkDigit && (options.kind == BarcodeKind::Code39 || options.kind == BarcodeKind::Code39Extended
                               || options.kind == BarcodeKind::Interleaved2of5
                               || options.kind == BarcodeKind::Codabar))
        symbol->option_2 = 1;
    const QByteArray bytes = prepared(options.kind, data, symbol->symbology).toUtf8();
    if (twoD) {
        // Text beyond Latin-1 (Thai) goes as UTF-8 with its ECI, which readers decode back.
        for (QChar c : data)
            if (c.unicode() > 0xff) {
                symbol->eci = 26;
                break;
            }
    }
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    if (status >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0)
        throw Error(QString::fromUtf8(symbol->errtxt));

    // The code is laid out along +x in a frame as long and as thick as the box is in the code's direction, then
    // turned into the box.
    const zint_vector& v = *symbol->vector;
    const int rotation = ((options.rotation % 360) + 360) % 360;
    const bool across = rotation == 90 || rotation == 270;
    const double room = across ? box.height() : box.width();
    const bool text = options.humanReadable && !twoD && rotation == 0 && box.height() > 2 * lineHeight;
    const double thickness = (across ? box.width() : box.height()) - (text ? lineHeight : 0);
    auto ink = [](const zint_vector_rect* r) { return r->colour == -1 || r->colour == 7; };

    DrawnBarcode drawn;
    if (twoD) {
        const double scale = std::min(room / v.width, thickness / v.height);   // modules stay square
        for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
            if (ink(r))
                out.emplace_back(BoxItem{turned(QRectF(r->x * scale, r->y * scale, r->width * scale, r->height * scale),
                                                rotation, room, thickness, box),
                                         BoxShape::Rectangle, 0, 0, options.color, Qt::NoPen});
        return drawn;
    }

    const double unit = 2.0 * double(symbol->scale);    // the library's units in a module
    const Runs runs(v, unit, hasTwoWidths(options.kind) ? options.wideRatio : 0);
    double bar = options.barWidth * 72 / 25.4;
    if (runs.length() * bar > room && !options.autoSize) {
        bar = room / runs.length();
        drawn.narrowed = true;
    }
    drawn.narrowestBar = bar * 25.4 / 72;
    const double length = runs.length() * bar;
    const double start = length >= room                            ? 0
                       : (options.alignment & Qt::AlignHCenter) != 0 ? (room - length) / 2
                       : (options.alignment & Qt::AlignRight) != 0   ? room - length
                                                                     : 0;
    const double sy = thickness / v.height;
    double first = start + length, last = start;
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        if (!ink(r))
            continue;
        const double left = start + runs.at(r->x / unit) * bar;
        const double right = start + runs.at((r->x + r->width) / unit) * bar;
        first = std::min(first, left);
        last = std::max(last, right);
        const QRectF bar(left, r->y * sy, right - left, r->height * sy);
        out.emplace_back(BoxItem{turned(bar, rotation, room, thickness, box), BoxShape::Rectangle, 0, 0, options.color,
                                 Qt::NoPen});
    }
    if (text && last > first) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
        out.emplace_back(TextItem{QRectF(box.x() + first, box.y() + thickness, last - first, lineHeight),
                                  line.isEmpty() ? data : line, fontIndex, options.color, Qt::AlignHCenter});
    }
    return drawn;
}

} // namespace report

#include "report/Barcode.h"

#include "report/Error.h"

#include <zint.h>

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

// The data as the code takes it: EAN-8 and EAN-13 of the check digit's length are told apart by the library,
// and a Codabar without its start and stop letters gets the usual A ... A.
QString prepared(BarcodeKind kind, QString data)
{
    if (kind == BarcodeKind::Codabar) {
        auto isGuard = [](QChar c) { return QStringView(u"ABCDabcd").contains(c); };
        if (data.isEmpty() || !isGuard(data.front()) || !isGuard(data.back()))
            data = u'A' + data + u'A';
    }
    return data;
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

void drawBarcode(const BarcodeOptions& options, const QString& data, const QRectF& box, int fontIndex,
                 double lineHeight, std::vector<PageItem>& out)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw Error(QStringLiteral("The barcode cannot be drawn: out of memory"));
    symbol->symbology = symbology(options.kind);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;                               // the line is drawn below in the template's font
    if (options.checkDigit && (options.kind == BarcodeKind::Code39 || options.kind == BarcodeKind::Code39Extended
                               || options.kind == BarcodeKind::Interleaved2of5
                               || options.kind == BarcodeKind::Codabar))
        symbol->option_2 = 1;
    const QByteArray bytes = prepared(options.kind, data).toUtf8();
    if (options.kind == BarcodeKind::QrCode || options.kind == BarcodeKind::DataMatrix
        || options.kind == BarcodeKind::Pdf417) {
        // Text beyond Latin-1 (Thai) goes as UTF-8 with its ECI, which readers decode back.
        for (QChar c : data)
            if (c.unicode() > 0xff) {
                symbol->eci = 26;
                break;
            }
    }
    const int rotation = ((options.rotation % 360) + 360) % 360;
    const int status = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(
                                                                           bytes.constData()),
                                                         int(bytes.size()), rotation);
    if (status >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0)
        throw Error(QString::fromUtf8(symbol->errtxt));

    const zint_vector& v = *symbol->vector;
    const bool twoD = isTwoDimensional(options.kind);
    const bool text = options.humanReadable && !twoD && rotation == 0 && box.height() > 2 * lineHeight;
    QRectF bars = box;
    if (text)
        bars.setHeight(box.height() - lineHeight);
    double sx = bars.width() / v.width;
    double sy = bars.height() / v.height;
    if (twoD)
        sx = sy = std::min(sx, sy);                     // modules stay square
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7)          // the library's white and coloured fills are not ink
            continue;
        out.emplace_back(BoxItem{QRectF(bars.x() + r->x * sx, bars.y() + r->y * sy, r->width * sx, r->height * sy),
                                 BoxShape::Rectangle, 0, 0, options.color, Qt::NoPen});
    }
    for (const zint_vector_circle* c = v.circles; c; c = c->next) {
        if (c->colour != 0)
            continue;
        const double d = c->diameter;
        out.emplace_back(BoxItem{QRectF(bars.x() + (c->x - d / 2) * sx, bars.y() + (c->y - d / 2) * sy, d * sx,
                                        d * sy),
                                 BoxShape::Ellipse, 0, 0, options.color, Qt::NoPen});
    }
    if (text) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
        out.emplace_back(TextItem{QRectF(box.x(), bars.bottom(), box.width(), lineHeight),
                                  line.isEmpty() ? data : line, fontIndex, options.color, Qt::AlignHCenter});
    }
}

} // namespace report

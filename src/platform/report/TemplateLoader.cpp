/*
 * Builds a Template from a stored report template. loadTemplate parses the bytes into a dfm object
 * tree; templateFromTree finds the first TppReport object in it and hands it to a Loader, which
 * fills one Template. The Loader walks the tree from the top down: the report's page setup, then
 * each section's bands and groups, each band's components, nested regions and child reports, and
 * the code module's programs. Identifiers are mapped to enum values through the name tables, with
 * letter case ignored. Unknown objects that are not on the ignored list become lines in
 * Template::warnings rather than errors. Only empty input, a parse failure, a tree without a
 * report, or paper with no room inside its margins throws report::Error.
 */
#include "report/TemplateLoader.h"

#include "dfm/BinaryReader.h"
#include "dfm/ObjectTree.h"
#include "dfm/ParseError.h"
#include "dfm/Reader.h"
#include "report/Error.h"
#include "report/Properties.h"
#include "report/RichText.h"

#include <QPageSize>

namespace report {

namespace {

// Objects that carry nothing that prints.
bool ignoredClass(const QString& className)
{
    // Objects of these classes are neither loaded nor reported as skipped; any letter case
    // matches.
    static const char* const classes[] = {
        "TppParameterList", "TppParameter", "TppDesignLayers", "TppDesignLayer", "TdaDataModule",
        "TppBackgroundPrintSettings", "TppPDFSettings", "TppXLSSettings", "TppEmailSettings",
    };
    for (const char* c : classes)
        if (className.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every class name, identifier and enum name in this file is compared through this, so "TPPLABEL"
// and "TppLabel" count as the same.
bool is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Reads an object's properties by name, with the defaults of the notation for what is not written.
class Reader {
public:
    // Holds only a reference, so a Reader must not outlive the dfm::Object it was built from.
    Reader(const dfm::Object& o)
        : m_o(o)
    {
    }
    // Names may be dotted paths such as "PrinterSetup.PaperName" or "Font.Size" and are passed on
    // as written. A null pointer is taken to mean the property is not written, and the typed
    // readers below then return their fallback.
    const dfm::Value* value(const char* name) const { return m_o.value(QString::fromLatin1(name)); }
    // The fallback is returned when the property is absent, and is also handed to the value's own
    // conversion.
    int integer(const char* name, int fallback = 0) const
    {
        const dfm::Value* v = value(name);
        return v ? int(v->toInt(fallback)) : fallback;
    }
    double number(const char* name, double fallback = 0) const
    {
        const dfm::Value* v = value(name);
        return v ? v->toDouble(fallback) : fallback;
    }
    QString text(const char* name, const QString& fallback = {}) const
    {
        const dfm::Value* v = value(name);
        return v ? v->toString() : fallback;
    }
    bool flag(const char* name, bool fallback = false) const
    {
        const dfm::Value* v = value(name);
        return v ? v->toBool(fallback) : fallback;
    }
    QRgb color(const char* name, QRgb fallback) const
    {
        const dfm::Value* v = value(name);
        if (!v)
            return fallback;
        // A colour may be written as a number or as a colour identifier. A name that namedColor
        // does not know gives the fallback.
        if (v->isNumber())
            return colorFromNumber(v->toInt());
        return namedColor(v->toString()).value_or(fallback);
    }
    // A pipeline as its name (DataPipelineName) or as the component that is the pipeline (DataPipeline).
    QString pipeline() const
    {
        // DataPipelineName wins when it is written and non-empty. The identifier nil, like an
        // absent DataPipeline, gives an empty name: for a component that means the section's
        // pipeline, and for a section it means the detail band prints once.
        const QString name = text("DataPipelineName");
        if (!name.isEmpty())
            return name;
        const dfm::Value* component = value("DataPipeline");
        if (!component || (component->isIdentifier() && is(component->toString(), "nil")))
            return {};
        return component->toString();
    }

private:
    const dfm::Object& m_o;
};

// Unknown style names, and the empty string of an unwritten property, give a solid line.
int penStyle(const QString& style)
{
    if (is(style, "psDash"))
        return Qt::DashLine;
    if (is(style, "psDot"))
        return Qt::DotLine;
    if (is(style, "psDashDot"))
        return Qt::DashDotLine;
    if (is(style, "psDashDotDot"))
        return Qt::DashDotDotLine;
    if (is(style, "psClear"))
        return Qt::NoPen;
    return Qt::SolidLine;
}

// Pen widths are written in screen pixels (96 to the inch).
Pen readPen(const Reader& r, const char* color, const char* width, const char* style, Pen fallback)
{
    // Each of the three properties overrides the fallback only when it is written. For example, a
    // Pen.Width of 2 becomes 1.5 points (2 × 72 / 96); without it, the fallback's width stays.
    Pen pen = fallback;
    pen.color = r.color(color, pen.color);
    if (r.value(width))
        pen.width = r.number(width) * 0.75;
    if (r.value(style))
        pen.style = penStyle(r.text(style));
    return pen;
}

QImage pictureFromData(const QByteArray& data)
{
    // Empty data gives a null image before data[0] below is read.
    if (data.isEmpty())
        return {};
    // The bytes are first tried as a complete image file.
    QImage image = QImage::fromData(data);
    if (!image.isNull())
        return image;
    // The picture's data starts with its graphic class name (a length byte and the name), then the graphic's
    // own stream, which for bitmaps and JPEG images starts with its size in four bytes.
    const int nameLength = uchar(data[0]);
    // Skips the length byte and the class name; for example, a first byte of 7 drops eight bytes.
    // A length beyond the data leaves rest empty, and the image stays null.
    const QByteArray rest = data.mid(1 + nameLength);
    image = QImage::fromData(rest);
    // If the graphic's stream does not decode, the four size bytes are skipped and decoding is
    // tried once more. A null image comes back when none of the three readings decodes.
    if (image.isNull() && rest.size() > 4)
        image = QImage::fromData(rest.mid(4));
    return image;
}

// Lets a caller tell an unlisted name apart from one that really maps to the same value that
// choose() would give as its fallback.
template <typename E, size_t N>
bool listed(const QString& name, const std::pair<const char*, E> (&table)[N])
{
    for (const auto& entry : table)
        if (is(name, entry.first))
            return true;
    return false;
}

// Returns the value of the first matching entry, otherwise the fallback. Tables may list several
// names for one value (dcMin and dcMinimum). An unwritten property reads as an empty string, which
// matches no entry, so it gives the fallback.
template <typename E, size_t N>
E choose(const QString& name, const std::pair<const char*, E> (&table)[N], E fallback)
{
    for (const auto& [n, e] : table)
        if (is(name, n))
            return e;
    return fallback;
}

// The names of the template's Units property, read by report().
const std::pair<const char*, LengthUnit> kUnits[] = {
    {"utInches", LengthUnit::Inches},           {"utMillimeters", LengthUnit::Millimetres},
    {"utScreenPixels", LengthUnit::ScreenPixels}, {"utPrinterPixels", LengthUnit::PrinterPixels},
    {"utPoints", LengthUnit::Points},           {"utMMThousandths", LengthUnit::Microns},
};

// Appends sections, programs and warnings to the Template it refers to. report() stores the main
// section at index 0, so it expects a Template whose sections are still empty.
class Loader {
public:
    explicit Loader(Template& t)
        : m_t(t)
    {
    }

    void report(const dfm::Object& root);

private:
    void section(const dfm::Object& o, Section& s);
    void band(const dfm::Object& o, BandKind kind, std::optional<Band>& target);
    void group(const dfm::Object& o, Section& s);
    void components(const dfm::Object& parent, std::vector<Component>& out);
    bool component(const dfm::Object& o, Component& c);
    void readBarcode(const dfm::Object& o, const Reader& r, Component& c);
    void readCrossTab(const dfm::Object& o, CrossTabSpec& spec);
    void codeModule(const dfm::Object& o);
    void program(const dfm::Object& o);
    void skip(const dfm::Object& o, const QString& where);

    // Not owned: the Template must outlive the Loader.
    Template& m_t;
};

// Adds a warning of the form "Component <name> (<class>) is not supported and was left out"; a
// nameless object is called "object".
void Loader::skip(const dfm::Object& o, const QString& where)
{
    m_t.warnings << QStringLiteral("%1 %2 (%3) is not supported and was left out")
                        .arg(where, o.name.isEmpty() ? QStringLiteral("object") : o.name, o.className);
}

// Reads the page setup and the report-wide settings, then the report's own section.
void Loader::report(const dfm::Object& o)
{
    const Reader r(o);
    PageSetup& page = m_t.page;
    // Without a PaperName, the A4 default of PageSetup stays.
    page.paperName = r.text("PrinterSetup.PaperName", page.paperName);
    // Any orientation other than poLandscape, including none at all, is portrait.
    page.landscape = is(r.text("PrinterSetup.Orientation"), "poLandscape");
    // Both dimensions must be written; one alone is ignored, and the paper name decides the size.
    if (r.value("PrinterSetup.mmPaperWidth") && r.value("PrinterSetup.mmPaperHeight")) {
        page.paperWidth = r.integer("PrinterSetup.mmPaperWidth");
        page.paperHeight = r.integer("PrinterSetup.mmPaperHeight");
    } else {
        // The paper name is compared with each Qt page size's name and key. The first match sets
        // the size in thousandths of a millimetre; A4, for example, gives 210000 × 297000. An
        // unknown name keeps the previous width and height.
        for (int id = 0; id < QPageSize::LastPageSize; ++id) {
            const QPageSize size{QPageSize::PageSizeId(id)};
            if (size.name().compare(page.paperName, Qt::CaseInsensitive) == 0
                || size.key().compare(page.paperName, Qt::CaseInsensitive) == 0) {
                const QSizeF mm = size.size(QPageSize::Millimeter);
                page.paperWidth = int(mm.width() * 1000);
                page.paperHeight = int(mm.height() * 1000);
                break;
            }
        }
    }
    // A size that is already written turned (width greater than height) is left alone, so
    // landscape A4 ends as 297000 × 210000 either way.
    if (page.landscape && page.paperWidth < page.paperHeight)     // the size as the paper is turned
        std::swap(page.paperWidth, page.paperHeight);
    page.marginLeft = r.integer("PrinterSetup.mmMarginLeft", page.marginLeft);
    page.marginTop = r.integer("PrinterSetup.mmMarginTop", page.marginTop);
    page.marginRight = r.integer("PrinterSetup.mmMarginRight", page.marginRight);
    page.marginBottom = r.integer("PrinterSetup.mmMarginBottom", page.marginBottom);
    // Each dimension must be strictly larger than its two margins together. For example, a width
    // of 210000 with side margins of 105000 each leaves 0 and throws; templateFromTree adds the
    // template's name to the message.
    if (page.paperWidth <= page.marginLeft + page.marginRight || page.paperHeight <= page.marginTop + page.marginBottom)
        throw Error(QStringLiteral("its paper (%1 x %2 mm) leaves no room inside the margins")
                        .arg(page.paperWidth / 1000.0)
                        .arg(page.paperHeight / 1000.0));
    // Units that are unknown or absent mean inches.
    m_t.units = choose(r.text("Units"), kUnits, LengthUnit::Inches);
    m_t.documentName = r.text("PrinterSetup.DocumentName");
    // Only psTwoPass turns on the second pass.
    m_t.twoPass = is(r.text("PassSetting"), "psTwoPass");
    // Child reports add their sections while this one is read: read it into its own value.
    m_t.sections.emplace_back();
    Section main;
    section(o, main);
    // Index 0 is reserved before reading, so that child reports take 1 and up. The section is read
    // into a local because section() appends to m_t.sections through subreports; that may
    // reallocate the vector and would leave a reference to sections[0] dangling.
    m_t.sections[0] = std::move(main);
}

void Loader::section(const dfm::Object& o, Section& s)
{
    const Reader r(o);
    s.name = o.name;
    s.pipeline = r.pipeline();
    // At least one column, even when Columns is 0 or negative. A negative column width becomes 0,
    // which means the body is shared out evenly.
    s.columns = std::max(1, r.integer("Columns", 1));
    s.columnWidth = std::max(0, r.integer("mmColumnWidth"));
    // This report-level setting is read before the loop, so a ColumnTraversal on the detail band,
    // met inside the loop, always overrides it.
    s.columnsAcross = is(r.text("ColumnTraversal"), "ctLeftToRight");
    // A second band of the same kind replaces the first, because band() assigns the optional.
    // Groups are appended in file order. A code module in any section, child reports included,
    // adds to the one Template::programs list.
    for (const dfm::Object& child : o.children) {
        const QString& c = child.className;
        if (is(c, "TppTitleBand"))
            band(child, BandKind::Title, s.title);
        else if (is(c, "TppHeaderBand"))
            band(child, BandKind::Header, s.header);
        else if (is(c, "TppDetailBand")) {
            band(child, BandKind::Detail, s.detail);
            // The designer keeps the order of the columns in the detail band; older files keep it on the report.
            if (const dfm::Value* traversal = child.value(u"ColumnTraversal"))
                s.columnsAcross = is(traversal->toString(), "ctLeftToRight");
        }
        else if (is(c, "TppFooterBand"))
            band(child, BandKind::Footer, s.footer);
        else if (is(c, "TppSummaryBand"))
            band(child, BandKind::Summary, s.summary);
        else if (is(c, "TppColumnHeaderBand"))
            band(child, BandKind::ColumnHeader, s.columnHeader);
        else if (is(c, "TppColumnFooterBand"))
            band(child, BandKind::ColumnFooter, s.columnFooter);
        else if (is(c, "TppPageStyle"))
            band(child, BandKind::PageStyle, s.pageStyle);
        else if (is(c, "TppGroup"))
            group(child, s);
        else if (is(c, "TraCodeModule"))
            codeModule(child);
        else if (!ignoredClass(c))
            skip(child, QStringLiteral("Report part"));
    }
}

void Loader::band(const dfm::Object& o, BandKind kind, std::optional<Band>& target)
{
    // Absent properties give a static band of height 0 that is visible, starts no new page, and
    // prints on both the first and the last page.
    const Reader r(o);
    Band b;
    b.kind = kind;
    b.name = o.name;
    b.userName = r.text("UserName");
    b.height = r.integer("mmHeight");
    // Only phDynamic lets the band grow with its components; any other PrintHeight is a fixed
    // height.
    b.dynamic = is(r.text("PrintHeight"), "phDynamic");
    b.visible = r.flag("Visible", true);
    b.newPage = r.flag("NewPage");
    b.printOnFirstPage = r.flag("PrintOnFirstPage", true);
    b.printOnLastPage = r.flag("PrintOnLastPage", true);
    b.alignToBottom = r.flag("AlignToBottom");
    b.bottomOffset = r.integer("mmBottomOffset");
    // Scripts know a band by its kind (TppDetailBand: Detail, TppPageStyle: PageStyle); group bands get
    // their group's number from group().
    b.defaultName = o.className.mid(o.className.startsWith(u"Tpp", Qt::CaseInsensitive) ? 3 : 0);
    // For example, TppDetailBand becomes Detail and TppGroupHeaderBand becomes GroupHeader, to
    // which group() adds its number. TppPageStyle becomes PageStyle with nothing to chop, and a
    // class without the prefix keeps its whole name.
    if (b.defaultName.endsWith(u"Band", Qt::CaseInsensitive))
        b.defaultName.chop(4);
    components(o, b.components);
    target = std::move(b);
}

void Loader::group(const dfm::Object& o, Section& s)
{
    const Reader r(o);
    Group g;
    g.name = o.name;
    g.userName = r.text("UserName");
    g.breakName = r.text("BreakName");
    // Only btCustomField makes breakName the name of a component; otherwise it is a field of the
    // group's pipeline.
    g.breakOnComponent = is(r.text("BreakType"), "btCustomField");
    g.pipeline = r.pipeline();
    g.newPage = r.flag("NewPage");
    g.newColumn = r.flag("NewColumn");
    g.keepTogether = r.flag("KeepTogether");
    g.reprintOnSubsequentPage = r.flag("ReprintOnSubsequentPage");
    // A group's children are expected to be its header and footer bands. A repeated band replaces
    // the earlier one, and other classes are warned about unless they are ignored.
    for (const dfm::Object& child : o.children) {
        if (is(child.className, "TppGroupHeaderBand"))
            band(child, BandKind::GroupHeader, g.header);
        else if (is(child.className, "TppGroupFooterBand"))
            band(child, BandKind::GroupFooter, g.footer);
        else if (!ignoredClass(child.className))
            skip(child, QStringLiteral("Group part"));
    }
    // The number is the group's 1-based place in its own section, counted before the push_back.
    // The first group gives GroupHeader1 and GroupFooter1, the second gives GroupHeader2, and the
    // groups of each child report count from 1 again.
    for (std::optional<Band>* b : {&g.header, &g.footer})
        if (*b)
            (*b)->defaultName += QString::number(s.groups.size() + 1);
    s.groups.push_back(std::move(g));
}

void Loader::components(const dfm::Object& parent, std::vector<Component>& out)
{
    // Components keep their order in the file. Unknown classes are warned about unless they are on
    // the ignored list, and ignored ones are dropped without a word.
    for (const dfm::Object& child : parent.children) {
        Component c;
        if (component(child, c))
            out.push_back(std::move(c));
        else if (!ignoredClass(child.className))
            skip(child, QStringLiteral("Component"));
    }
}

// The kinds of components by class name.
const std::pair<const char*, ComponentKind> kComponentClasses[] = {
    {"TppPageBreak", ComponentKind::PageBreak},
    {"TppLabel", ComponentKind::Label},       {"TppDBText", ComponentKind::DBText},
    {"TppMemo", ComponentKind::Memo},         {"TppDBMemo", ComponentKind::DBMemo},
    {"TppRichText", ComponentKind::RichText}, {"TppVariable", ComponentKind::Variable},
    {"TppSystemVariable", ComponentKind::SystemVariable},
    {"TppDBCalc", ComponentKind::DBCalc},     {"TppLine", ComponentKind::Line},
    {"TppShape", ComponentKind::Shape},       {"TppImage", ComponentKind::Image},
    {"TppDBImage", ComponentKind::DBImage},   {"TppRegion", ComponentKind::Region},
    {"TppSubReport", ComponentKind::SubReport},
    {"TppDBRichText", ComponentKind::DBRichText},
    {"TppBarCode", ComponentKind::BarCode},   {"TppDBBarCode", ComponentKind::DBBarCode},
    {"Tpp2DBarCode", ComponentKind::BarCode}, {"TppDB2DBarCode", ComponentKind::DBBarCode},
    {"TppQRCode", ComponentKind::BarCode},    {"TppDBQRCode", ComponentKind::DBBarCode},
    {"TppCrossTab", ComponentKind::CrossTab},
};


// A VarType that is written but not in this table is found through listed() in component() and
// reported.
const std::pair<const char*, SystemValue> kSystemValues[] = {
    {"vtPageNo", SystemValue::PageNo},       {"vtPageNoDesc", SystemValue::PageNoDesc},
    {"vtPageSet", SystemValue::PageSet},     {"vtPageSetDesc", SystemValue::PageSetDesc},
    {"vtPageCount", SystemValue::PageCount}, {"vtDate", SystemValue::Date},
    {"vtTime", SystemValue::Time},           {"vtDateTime", SystemValue::DateTime},
    {"vtPrintDateTime", SystemValue::PrintDateTime}, {"vtDocumentName", SystemValue::DocumentName},
};
// Both the short and the long names of minimum and maximum are accepted.
const std::pair<const char*, CalcType> kCalcTypes[] = {
    {"dcSum", CalcType::Sum}, {"dcCount", CalcType::Count}, {"dcMinimum", CalcType::Min},
    {"dcMin", CalcType::Min}, {"dcMaximum", CalcType::Max}, {"dcMax", CalcType::Max},
    {"dcAverage", CalcType::Average},
};
// veDataPipelineTraversal is read as veTraversal. No entry maps to Never, which is reached only as
// choose()'s fallback for the reset timing.
const std::pair<const char*, CalcTiming> kTimings[] = {
    {"veTraversal", CalcTiming::Traversal},   {"veDataPipelineTraversal", CalcTiming::Traversal},
    {"veReportStart", CalcTiming::ReportStart}, {"veReportEnd", CalcTiming::ReportEnd},
    {"veGroupStart", CalcTiming::GroupStart}, {"veGroupEnd", CalcTiming::GroupEnd},
    {"vePageStart", CalcTiming::PageStart},   {"vePageEnd", CalcTiming::PageEnd},
};
// Several stored types share one ValueType; dtSingle, dtDouble and dtExtended, for example, all
// become Double.
const std::pair<const char*, ValueType> kValueTypes[] = {
    {"dtString", ValueType::String},   {"dtChar", ValueType::String},      {"dtInteger", ValueType::Integer},
    {"dtLongint", ValueType::Integer}, {"dtSingle", ValueType::Double},    {"dtDouble", ValueType::Double},
    {"dtExtended", ValueType::Double}, {"dtCurrency", ValueType::Currency}, {"dtDate", ValueType::Date},
    {"dtTime", ValueType::Time},       {"dtDateTime", ValueType::DateTime}, {"dtBoolean", ValueType::Boolean},
};
const std::pair<const char*, ShapeKind> kShapes[] = {
    {"stRectangle", ShapeKind::Rectangle}, {"stRoundRect", ShapeKind::RoundRect},
    {"stEllipse", ShapeKind::Ellipse},     {"stCircle", ShapeKind::Circle},
    {"stSquare", ShapeKind::Square},       {"stRoundSquare", ShapeKind::RoundSquare},
};
const std::pair<const char*, LinePosition> kLinePositions[] = {
    {"lpTop", LinePosition::Top}, {"lpBottom", LinePosition::Bottom},
    {"lpLeft", LinePosition::Left}, {"lpRight", LinePosition::Right},
};
// taFullJustified becomes Left, since Alignment has no justified value.
const std::pair<const char*, Alignment> kAlignments[] = {
    {"taLeftJustified", Alignment::Left}, {"taCentered", Alignment::Center},
    {"taRightJustified", Alignment::Right}, {"taFullJustified", Alignment::Left},
    {"taLeftJustify", Alignment::Left},   {"taCenter", Alignment::Center}, {"taRightJustify", Alignment::Right},
};

// Orientation identifiers mapped to a rotation in degrees.
const std::pair<const char*, int> kBarcodeOrientations[] = {
    {"orLeftToRight", 0}, {"orTopToBottom", 90}, {"orRightToLeft", 180}, {"orBottomToTop", 270},
};

void Loader::readBarcode(const dfm::Object& o, const Reader& r, Component& c)
{
    // A class without BarCode in its name (TppQRCode, TppDBQRCode), or with 2D in it
    // (Tpp2DBarCode), counts as two-dimensional. When BarCodeType is absent, it defaults to QR
    // code for those and to Code 39 for the rest.
    const bool twoD = !o.className.contains(QLatin1String("BarCode"), Qt::CaseInsensitive)
                   || o.className.contains(QLatin1String("2D"), Qt::CaseInsensitive);
    const QString type = r.text("BarCodeType", twoD ? QStringLiteral("bcQRCode") : QStringLiteral("bcCode39"));
    // An unknown type falls back to the same default and adds a warning instead of stopping the
    // load.
    if (const std::optional<BarcodeKind> kind = barcodeKind(type)) {
        c.barcode.kind = *kind;
    } else {
        c.barcode.kind = twoD ? BarcodeKind::QrCode : BarcodeKind::Code39;
        m_t.warnings << QStringLiteral("Barcode %1 is of type %2, which is not supported; it prints as %3")
                            .arg(o.name, type, twoD ? QStringLiteral("QR code") : QStringLiteral("Code 39"));
    }
    c.barcode.humanReadable = r.flag("PrintHumanReadable", true);
    c.barcode.checkDigit = r.flag("CalcCheckDigit");
    c.barcode.color = r.color("BarColor", c.barcode.color);
    // The last matching orientation wins; with no Orientation written, the rotation keeps
    // BarcodeOptions' default.
    for (const auto& [name, degrees] : kBarcodeOrientations)
        if (is(r.text("Orientation"), name))
            c.barcode.rotation = degrees;
    // Thousandths of a millimetre to millimetres, so 254 becomes 0.254. Zero or an absent value
    // keeps the default.
    if (const int width = r.integer("mmBarWidth"); width > 0)
        c.barcode.barWidth = width / 1000.0;
    // For example, 76200 gives a ratio of 3.0. Values up to 25400 keep the default ratio.
    if (const int ratio = r.integer("mmWideBarRatio"); ratio > 25400)   // a ratio written as inches
        c.barcode.wideRatio = ratio / 25400.0;
    // Read for both kinds of barcode; Template uses `text` as the data only for a fixed barcode.
    c.text = r.text("Data");
    c.background = 0;                                   // the paper shows between the bars
}

// The same names as kCalcTypes, mapped to the crosstab's own calculation enum.
const std::pair<const char*, CrossTabCalc> kCrossTabCalcs[] = {
    {"dcSum", CrossTabCalc::Sum},         {"dcCount", CrossTabCalc::Count}, {"dcMinimum", CrossTabCalc::Min},
    {"dcMin", CrossTabCalc::Min},         {"dcMaximum", CrossTabCalc::Max}, {"dcMax", CrossTabCalc::Max},
    {"dcAverage", CrossTabCalc::Average},
};

// The row, column and value definitions of a crosstab, in the order they nest. Real files keep a value's
// calculation in its caption definition (TppValueCaptionDef) and put nameless total objects between them.
void readCrossTabDefinitions(const dfm::Object& o, CrossTabSpec& spec)
{
    for (const dfm::Object& child : o.children) {
        const Reader r(child);
        // The field comes from FieldAlias, otherwise FieldName, otherwise DataField.
        QString field = r.text("FieldAlias");
        if (field.isEmpty())
            field = r.text("FieldName", r.text("DataField"));
        // Kinds are matched by substrings of the class name, in the order RowDef, ColumnDef,
        // ValueDef. Any other child, such as a nameless total, is searched recursively, so
        // definitions at any depth are collected in document order.
        if (child.className.contains(QLatin1String("RowDef"), Qt::CaseInsensitive)) {
            spec.rowFields << field;
        } else if (child.className.contains(QLatin1String("ColumnDef"), Qt::CaseInsensitive)) {
            spec.columnFields << field;
        } else if (child.className.contains(QLatin1String("ValueDef"), Qt::CaseInsensitive)) {
            // The calculation comes from CalcType, then DBCalcType, then the first caption
            // definition child that gives one. If none gives one, or the name is unknown, it is
            // Sum.
            QString calc = r.text("CalcType", r.text("DBCalcType"));
            for (const dfm::Object& caption : child.children)
                if (calc.isEmpty() && caption.className.contains(QLatin1String("CaptionDef"), Qt::CaseInsensitive))
                    calc = Reader(caption).text("CalcType");
            // The caption and the display format are read from the value definition itself, not
            // from its caption child.
            spec.values.push_back({field, r.text("Caption"), choose(calc, kCrossTabCalcs, CrossTabCalc::Sum),
                                   r.text("DisplayFormat")});
        } else {
            readCrossTabDefinitions(child, spec);
        }
    }
}

void Loader::readCrossTab(const dfm::Object& o, CrossTabSpec& spec)
{
    readCrossTabDefinitions(o, spec);
    // The warning is added only when all three lists are empty; a crosstab with any definition
    // loads silently.
    if (spec.rowFields.isEmpty() && spec.columnFields.isEmpty() && spec.values.empty())
        m_t.warnings << QStringLiteral("Crosstab %1 has no row, column or value definitions; it prints its row count")
                            .arg(o.name);
}

// Returns false for an unknown class so that components() can warn. Otherwise it fills the
// geometry, font, colours and border that every kind shares, then the properties of the
// component's own kind.
bool Loader::component(const dfm::Object& o, Component& c)
{
    bool known = false;
    // The whole table is walked. Its class names are distinct, so at most one entry matches.
    for (const auto& [name, kind] : kComponentClasses) {
        if (is(o.className, name)) {
            c.kind = kind;
            known = true;
        }
    }
    if (!known)
        return false;
    const Reader r(o);
    c.name = o.name;
    c.userName = r.text("UserName");
    c.left = r.integer("mmLeft");
    c.top = r.integer("mmTop");
    c.width = r.integer("mmWidth");
    c.height = r.integer("mmHeight");
    c.visible = r.flag("Visible", true);

    c.font.family = r.text("Font.Name", c.font.family);
    // Font.Size in points wins over Font.Height. For example, a Font.Height of -16 gives 12 points
    // (16 × 72 / 96).
    if (r.value("Font.Size"))
        c.font.size = r.number("Font.Size");
    else if (r.value("Font.Height"))                    // pixels of a 96-dpi screen, negative for the em height
        c.font.size = std::abs(r.number("Font.Height")) * 72.0 / 96.0;
    // When Font.Style is written, each style missing from the set is turned off; without it,
    // FontSpec's defaults stay.
    if (const dfm::Value* style = r.value("Font.Style")) {
        const QStringList s = style->toSet();
        c.font.bold = s.contains(QStringLiteral("fsBold"), Qt::CaseInsensitive);
        c.font.italic = s.contains(QStringLiteral("fsItalic"), Qt::CaseInsensitive);
        c.font.underline = s.contains(QStringLiteral("fsUnderline"), Qt::CaseInsensitive);
        c.font.strikeOut = s.contains(QStringLiteral("fsStrikeOut"), Qt::CaseInsensitive);
    }
    c.fontColor = r.color("Font.Color", c.fontColor);
    // Text components paint their background unless they are transparent.
    const bool paintsBackground = c.kind != ComponentKind::Line && c.kind != ComponentKind::Shape
                               && c.kind != ComponentKind::Region && c.kind != ComponentKind::SubReport
                               && c.kind != ComponentKind::Image && c.kind != ComponentKind::DBImage
                               && c.kind != ComponentKind::PageBreak;
    // For example, a Label without a Color gets white, while a transparent Label, or any Line,
    // gets 0, which Template reads as transparent.
    c.background = paintsBackground && !r.flag("Transparent") ? r.color("Color", qRgb(255, 255, 255)) : 0;
    // TextAlignment is preferred over Alignment. A name that is unknown or absent gives Left.
    c.alignment = choose(r.text("TextAlignment", r.text("Alignment")), kAlignments, Alignment::Left);
    c.wordWrap = r.flag("WordWrap");
    c.autoSize = r.flag("AutoSize");
    c.stretch = r.flag("Stretch");
    c.pipeline = r.pipeline();
    c.field = r.text("DataField");
    c.displayFormat = r.text("DisplayFormat");
    c.blankWhenZero = r.flag("BlankWhenZero");
    c.shiftRelativeTo = r.text("ShiftRelativeTo");
    c.stretchWithParent = r.flag("StretchWithParent");
    c.parentWidth = r.flag("ParentWidth");
    c.parentHeight = r.flag("ParentHeight");

    // The border is read only when BorderPositions is written and Border.Visible is not false.
    // Border.Weight is taken as points as it stands, unlike a pen width, which is converted from
    // pixels.
    if (const dfm::Value* positions = r.value("Border.BorderPositions"); positions && r.flag("Border.Visible", true)) {
        const QStringList p = positions->toSet();
        c.border.left = p.contains(QStringLiteral("bpLeft"), Qt::CaseInsensitive);
        c.border.top = p.contains(QStringLiteral("bpTop"), Qt::CaseInsensitive);
        c.border.right = p.contains(QStringLiteral("bpRight"), Qt::CaseInsensitive);
        c.border.bottom = p.contains(QStringLiteral("bpBottom"), Qt::CaseInsensitive);
        c.border.pen.color = r.color("Border.Color", c.border.pen.color);
        c.border.pen.width = r.number("Border.Weight", 0.75);
        // Without a Border.Style the border is solid.
        c.border.pen.style = penStyle(r.text("Border.Style"));
    }

    switch (c.kind) {
    case ComponentKind::Label:
        c.text = r.text("Caption");
        break;
    case ComponentKind::Memo:
        if (const dfm::Value* lines = r.value("Lines.Strings"))
            c.text = lines->toStringList().join(u'\n');
        break;
    case ComponentKind::RichText: {
        const dfm::Value* rich = r.value("RichText");
        // Rich text may be stored as binary or as a string; a string is turned into UTF-8 bytes
        // before parsing. Passing &c.font lets the first character's font replace the Font.*
        // values read above.
        c.text = rich ? richTextToPlain(rich->type() == dfm::ValueType::Binary ? rich->bytes()
                                                                               : rich->toString().toUtf8(),
                                        &c.font)
                      : QString();
        c.mailMerge = r.flag("MailMerge");
        break;
    }
    case ComponentKind::DBRichText:
        // A data-bound rich text keeps only its mail-merge flag here; its text comes from its
        // field.
        c.mailMerge = r.flag("MailMerge");
        break;
    case ComponentKind::BarCode:
    case ComponentKind::DBBarCode:
        readBarcode(o, r, c);
        break;
    case ComponentKind::CrossTab:
        readCrossTab(o, c.crossTab);
        // A crosstab paints no background, whatever its Color says.
        c.background = 0;
        break;
    case ComponentKind::SystemVariable:
        // Without VarType the variable prints the date of printing, the type the notation leaves out.
        c.systemValue = r.value("VarType") ? choose(r.text("VarType"), kSystemValues, SystemValue::PageNo)
                                           : SystemValue::Date;
        // When VarType is written but unknown, choose() gives PageNo, and the warning says so. An
        // absent VarType gives Date without a warning.
        if (r.value("VarType") && !listed(r.text("VarType"), kSystemValues))
            m_t.warnings << QStringLiteral("System variable %1 prints %2, which is not supported; it prints its page "
                                           "number instead")
                                .arg(o.name, r.text("VarType"));
        break;
    case ComponentKind::DBCalc:
        // An unknown or absent DBCalcType sums.
        c.calcType = choose(r.text("DBCalcType"), kCalcTypes, CalcType::Sum);
        c.resetGroup = r.text("ResetGroup");
        break;
    case ComponentKind::Variable:
        c.valueType = choose(r.text("DataType"), kValueTypes, ValueType::String);
        // An absent CalcType means Traversal; an absent ResetType leaves the reset timing at
        // Never.
        c.calcTiming = choose(r.text("CalcType"), kTimings, CalcTiming::Traversal);
        c.calcComponent = r.text("CalcComponent");
        c.resetTiming = choose(r.text("ResetType"), kTimings, CalcTiming::Never);
        if (c.resetTiming == CalcTiming::ReportStart)   // the value starts empty anyway
            c.resetTiming = CalcTiming::Never;
        c.resetComponent = r.text("ResetComponent");
        break;
    case ComponentKind::Line:
        c.linePosition = choose(r.text("Position"), kLinePositions, LinePosition::Top);
        c.doubleLine = is(r.text("Style"), "lsDouble");
        // The pen's colour and style come through readPen, but Weight (in points, 0.75 when
        // absent) then sets the width, replacing any Pen.Width.
        c.pen = readPen(r, "Pen.Color", "Pen.Width", "Pen.Style", c.pen);
        c.pen.width = r.number("Weight", 0.75);
        break;
    case ComponentKind::Shape:
    case ComponentKind::Region: {
        // A region shows a frame or a fill only where the template gives it one.
        const bool region = c.kind == ComponentKind::Region;
        c.shape = choose(r.text("Shape"), kShapes, ShapeKind::Rectangle);
        Pen pen = c.pen;
        // A region with none of the three Pen properties gets no outline. A shape without them
        // keeps Pen's default of a solid black 0.75-point line.
        if (region && !r.value("Pen.Color") && !r.value("Pen.Width") && !r.value("Pen.Style"))
            pen.style = Qt::NoPen;
        c.pen = readPen(r, "Pen.Color", "Pen.Width", "Pen.Style", pen);
        // The fill is cleared by bsClear and, for a region, by a missing Brush.Color. A shape
        // without a Brush.Color is filled white.
        const bool clear = is(r.text("Brush.Style"), "bsClear") || (region && !r.value("Brush.Color"));
        c.brushColor = clear ? 0 : r.color("Brush.Color", qRgb(255, 255, 255));
        // A region's children go through the same component rules, so regions may nest.
        if (region)
            components(o, c.children);
        break;
    }
    case ComponentKind::Image:
        // Only a fixed image decodes picture data; the fallthrough shares the display flags with
        // DBImage.
        if (const dfm::Value* data = r.value("Picture.Data"))
            c.picture = pictureFromData(data->bytes());
        [[fallthrough]];
    case ComponentKind::DBImage:
        c.pictureStretch = r.flag("Stretch");
        // For images, Stretch means scaling the picture inside its box and is kept in
        // pictureStretch, so the component itself never grows.
        c.stretch = false;
        c.pictureCenter = r.flag("Center");
        c.keepAspectRatio = r.flag("MaintainAspectRatio");
        break;
    case ComponentKind::SubReport: {
        const dfm::Object* child = nullptr;
        // If there are several TppChildReport children, the last one wins. A subreport without one
        // keeps section -1.
        for (const dfm::Object& o2 : o.children)
            if (is(o2.className, "TppChildReport"))
                child = &o2;
        if (child) {
            // The section's place is taken before it is read, so that subreports inside it come after it.
            const int index = int(m_t.sections.size());
            m_t.sections.emplace_back();
            Section s;
            section(*child, s);
            // The section is moved in after reading because nested subreports append to sections
            // and may reallocate it. For example, with the report at 0, subreport A takes 1, a
            // subreport inside A takes 2, and A's next sibling subreport takes 3.
            m_t.sections[size_t(index)] = std::move(s);
            c.section = index;
        }
        break;
    }
    default:
        break;
    }
    return true;
}

void Loader::program(const dfm::Object& o)
{
    // Program objects written through their holder carry the holder's prefix on every property.
    const Reader r(o);
    // Each property is looked up as written, and only when that gives an empty text with the
    // "raProgram." prefix; "Source", for example, falls back to "raProgram.Source".
    auto text = [&](const char* name) {
        const QString plain = r.text(name);
        return plain.isEmpty() ? r.text(("raProgram." + QByteArray(name)).constData()) : plain;
    };
    EventProgram p;
    p.component = text("ComponentName");
    p.event = text("EventName");
    p.name = text("ProgramName");
    // Without a ProgramName, the object's own name stands in.
    if (p.name.isEmpty())
        p.name = o.name;
    p.source = text("Source");
    // The source may be a single string or a list of lines under either name; the first non-empty
    // one is used.
    if (p.source.isEmpty())
        for (const char* lines : {"Source.Strings", "raProgram.Source.Strings"})
            if (const dfm::Value* v = r.value(lines); v && p.source.isEmpty())
                p.source = v->toStringList().join(u'\n');
    // A program without text is dropped. The warning is given only when the object also has no
    // children, since an object with children is read as a list of programs below.
    if (!p.source.isEmpty())
        m_t.programs.push_back(std::move(p));
    else if (o.children.empty())                        // not a list of programs either: say what was missed
        m_t.warnings << QStringLiteral("Report template \"%1\": program %2 (%3) of the code module holds no text "
                                       "that can be read; it was left out")
                            .arg(m_t.name, p.name, o.className);
    // Children are read as programs too, at any depth.
    for (const dfm::Object& child : o.children)
        program(child);
}

void Loader::codeModule(const dfm::Object& o)
{
    // Program objects written as children are read first; the programs of the stream are appended
    // after them.
    for (const dfm::Object& child : o.children)
        program(child);
    const dfm::Value* stream = o.value(u"ProgramStream");
    if (!stream)
        return;
    // The stream is a list of program items; some writers keep an object stream without its signature instead.
    const QByteArray bytes = stream->bytes();
    std::vector<dfm::Object> items;
    // The stream is read first as a list of items. If that fails, it is read as a binary object
    // stream, with the four-byte "TPF0" signature put in front when it is missing.
    try {
        items = dfm::readItemList(bytes);
    } catch (const dfm::ParseError& e) {
        try {
            items.push_back(dfm::readBinary(bytes.startsWith("TPF0") ? bytes : "TPF0" + bytes));
        } catch (const dfm::ParseError&) {
            // When both readings fail, the warning gives the position and message of the first
            // error (the item list's). The programs already read from children stay, and nothing
            // from the stream is loaded.
            m_t.warnings << QStringLiteral("Report template \"%1\": the programs of code module %2 cannot be read "
                                           "(byte %3: %4); its events do not run")
                                .arg(m_t.name, o.name)
                                .arg(e.column())
                                .arg(e.message());
            return;
        }
    }
    for (const dfm::Object& item : items)
        program(item);
}

// Depth-first: the root itself first, then each child in document order, so the first TppReport
// found wins.
const dfm::Object* findReport(const dfm::Object& o)
{
    if (is(o.className, "TppReport"))
        return &o;
    for (const dfm::Object& child : o.children)
        if (const dfm::Object* found = findReport(child))
            return found;
    return nullptr;
}

} // namespace

Template templateFromTree(const dfm::Object& root, const QString& name)
{
    const dfm::Object* report = findReport(root);
    if (!report)
        throw Error(QStringLiteral("The report template \"%1\" cannot be read: it holds no report (%2)")
                        .arg(name, root.className));
    Template t;
    t.name = name;
    // An inherited report is still loaded; the warning says that what the inherited template adds
    // is missing.
    if (report->kind == dfm::ObjectKind::Inherited)
        t.warnings << QStringLiteral("The report template \"%1\" holds only its differences from a template it "
                                     "inherits, which is not stored with it; what the inherited template adds is "
                                     "missing")
                          .arg(name);
    // Errors from the loader are thrown again with the template's name in front; other exception
    // types pass through unchanged.
    try {
        Loader(t).report(*report);
    } catch (const Error& e) {
        throw Error(QStringLiteral("The report template \"%1\" cannot be read: %2").arg(name, e.message()));
    }
    return t;
}

Template loadTemplate(QByteArrayView bytes, const QString& name)
{
    // Input that is only whitespace counts as empty.
    if (bytes.trimmed().isEmpty())
        throw Error(QStringLiteral("The report template \"%1\" cannot be read: it is empty").arg(name));
    dfm::Object root;
    try {
        root = dfm::read(bytes, name);
    } catch (const dfm::ParseError& e) {
        // A positive line means a text template, reported by line and column; otherwise the column
        // is a byte offset into binary data.
        const QString where = e.line() > 0 ? QStringLiteral("line %1, column %2").arg(e.line()).arg(e.column())
                                           : QStringLiteral("byte %1").arg(e.column());
        throw Error(QStringLiteral("The report template \"%1\" cannot be read: %2: %3").arg(name, where, e.message()));
    }
    return templateFromTree(root, name);
}

} // namespace report

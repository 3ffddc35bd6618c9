// The typed layout of a report template: page setup, sections (the report and its child reports), bands,
// groups, components and the code module's event programs. TemplateLoader fills it from the object tree of a
// stored template; the band engine reads it (a copy per run, which the event scripts may change).
// Lengths are in thousandths of a millimetre, as templates store them.
#pragma once

#include "report/Barcode.h"
#include "report/CrossTab.h"
#include "report/PageModel.h"
#include "report/ScriptHost.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace report {

enum class ComponentKind {
    Label, DBText, Memo, DBMemo, RichText, DBRichText, Variable, SystemVariable, DBCalc,
    Line, Shape, Image, DBImage, Region, SubReport, BarCode, DBBarCode, CrossTab, PageBreak,
};

enum class Alignment { Left, Center, Right };

// What a system variable prints. The page forms are filled in when the page count is known.
enum class SystemValue {
    PageNo,            // "3"
    PageNoDesc,        // "Page 3"
    PageSet,           // "3 of 12"
    PageSetDesc,       // "Page 3 of 12"
    PageCount,         // "12"
    Date, Time, DateTime, PrintDateTime,
    DocumentName,
};

enum class CalcType { Sum, Count, Min, Max, Average };

// The unit of the lengths that event programs read and write (Label1.Left, Header.Height): the template's Units,
// inches when it names none. Printer pixels are those of a 600-dpi printer.
enum class LengthUnit { Inches, Millimetres, ScreenPixels, PrinterPixels, Points, Microns };

// When a variable's OnCalc runs or its value is reset.
enum class CalcTiming { Traversal, ReportStart, ReportEnd, GroupStart, GroupEnd, PageStart, PageEnd, Never };

enum class ValueType { String, Integer, Double, Currency, Date, Time, DateTime, Boolean };

enum class LinePosition { Top, Bottom, Left, Right };
enum class ShapeKind { Rectangle, RoundRect, Ellipse, Circle, Square, RoundSquare };

struct Pen {
    QRgb color = 0xff000000;
    double width = 0.75;                                // points
    int style = 1;                                      // Qt::PenStyle
};

struct Border {
    bool left = false, top = false, right = false, bottom = false;
    Pen pen;
    bool any() const { return left || top || right || bottom; }
};

struct Component {
    ComponentKind kind = ComponentKind::Label;
    QString name;                                       // the object's name in the template (ppLabel1)
    QString userName;                                   // the name scripts use (Label1); falls back to name
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;

    // Texts
    FontSpec font;
    QRgb fontColor = 0xff000000;
    QRgb background = 0;                                // alpha 0: transparent
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;
    bool autoSize = false;                              // as wide as its text: never cut to its box
    bool stretch = false;                               // grows with its text or its subreport (dynamic bands)
    QString text;                                       // Label caption; Memo and RichText lines
    bool mailMerge = false;                             // rich text: its <dbtext> tags take the current row's fields
    QString pipeline;                                   // data components; empty: the section's pipeline
    QString field;
    QString displayFormat;
    bool blankWhenZero = false;

    SystemValue systemValue = SystemValue::PageNo;

    CalcType calcType = CalcType::Sum;
    QString resetGroup;                                 // DBCalc: the group whose start resets it

    ValueType valueType = ValueType::String;            // Variable
    CalcTiming calcTiming = CalcTiming::Traversal;
    QString calcComponent;                              // the group of GroupStart / GroupEnd timings
    CalcTiming resetTiming = CalcTiming::Never;
    QString resetComponent;
    QVariant value;                                     // a Variable's value while the report runs

    // Lines, shapes, frames
    LinePosition linePosition = LinePosition::Top;
    bool doubleLine = false;
    Pen pen;
    QRgb brushColor = 0xffffffff;                       // alpha 0: no fill
    ShapeKind shape = ShapeKind::Rectangle;
    bool parentWidth = false;
    bool parentHeight = false;
    bool stretchWithParent = false;
    Border border;

    // Barcodes: the code and its options; `text` holds a fixed barcode's data
    BarcodeOptions barcode;

    CrossTabSpec crossTab;                              // its pipeline is `pipeline`

    // Images
    QImage picture;
    bool pictureStretch = false;
    bool pictureCenter = false;
    bool keepAspectRatio = false;

    QString shiftRelativeTo;                            // moves down as far as that component grows
    std::vector<Component> children;                    // a region's components (band coordinates)
    int section = -1;                                   // a subreport's child report in Template::sections

    const QString& scriptName() const { return userName.isEmpty() ? name : userName; }
};

enum class BandKind {
    Title, Header, Detail, Footer, Summary, GroupHeader, GroupFooter, ColumnHeader, ColumnFooter, PageStyle,
};

struct Band {
    BandKind kind = BandKind::Detail;
    QString name;
    QString userName;
    int height = 0;
    bool dynamic = false;                               // grows with stretching components
    bool visible = true;
    bool newPage = false;                               // title and summary: on a page of their own
    bool printOnFirstPage = true;                       // header and footer
    bool printOnLastPage = true;
    int bottomOffset = 0;                               // space kept below stretched components
    bool alignToBottom = false;                         // column footer: at the bottom of the body, not below the rows
    std::vector<Component> components;
    QString defaultName;                                // what scripts call it without a UserName (GroupHeader1)

    const QString& scriptName() const
    {
        return !userName.isEmpty() ? userName : !defaultName.isEmpty() ? defaultName : name;
    }
};

struct Group {
    QString name;
    QString userName;
    QString breakName;                                  // a field of `pipeline`, or a component's name
    bool breakOnComponent = false;
    QString pipeline;
    bool newPage = false;
    bool newColumn = false;
    bool keepTogether = false;
    bool reprintOnSubsequentPage = false;
    std::optional<Band> header;
    std::optional<Band> footer;

    const QString& scriptName() const { return userName.isEmpty() ? name : userName; }
};

// The report itself (section 0) or the child report of a subreport.
struct Section {
    QString name;
    QString pipeline;                                   // empty: the detail band prints once
    std::optional<Band> title, header, detail, footer, summary;
    std::optional<Band> columnHeader, columnFooter;     // above and below the rows on each page
    std::optional<Band> pageStyle;                      // drawn behind everything else on every page
    std::vector<Group> groups;                          // outermost first
    // The rows (detail and group bands) in columns side by side, `columnWidth` apart (0: the body shared out
    // evenly); down each column to the page's end first, or across each line first.
    int columns = 1;
    int columnWidth = 0;
    bool columnsAcross = false;
};

struct PageSetup {
    QString paperName = QStringLiteral("A4");
    int paperWidth = 210000;                            // as the paper is turned
    int paperHeight = 297000;
    bool landscape = false;
    int marginLeft = 6350, marginTop = 6350, marginRight = 6350, marginBottom = 6350;
};

// A value the printing window gives the report; programs read it as Report.Parameters['name'].
struct ReportParameter {
    QString name;
    QVariant value;
};

struct Template {
    QString name;                                       // where the template came from, for messages
    QString documentName;
    PageSetup page;
    LengthUnit units = LengthUnit::Inches;
    std::vector<ReportParameter> parameters;            // names in any letter case
    std::vector<Section> sections;                      // [0] is the report
    std::vector<EventProgram> programs;
    bool twoPass = false;
    QStringList warnings;                               // components and events the loader skipped
};

// Points from thousandths of a millimetre.
constexpr double toPoints(double microns) { return microns * 72.0 / 25400.0; }

} // namespace report

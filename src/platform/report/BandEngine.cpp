/*
 * Turns a report template and its data pipelines into a laid-out Document. An Engine copies the
 * template, indexes its named bands, groups and components, binds their event programs, and then
 * runs the main section into a PageFlow through a FlowSink, twice when the template asks for two
 * passes so that scripts can see the page count. Each section walks its cursor row by row, opening
 * and closing groups, adding up totals and variables and rendering bands into page items. A
 * subreport runs its child section into a CollectSink and stacks what it collected into the
 * enclosing band. PageFlow calls back at each page and column start and end for headers, footers
 * and page-time variables, and page-number texts are printed as placeholders that resolveDeferred
 * fills in once every page exists.
 */
#include "report/BandEngine.h"

#include "base/Clock.h"
#include "report/DataPipeline.h"
#include "report/DisplayFormat.h"
#include "report/Error.h"
#include "report/FunctionRegistry.h"
#include "report/PageFlow.h"
#include "report/Properties.h"
#include "report/RichText.h"
#include "report/ScriptHost.h"
#include "report/Template.h"
#include "report/TextMetrics.h"
#include "text/DateFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace report {

namespace {

// A text that is filled in once the pages are counted starts with this private-use character and its number.
constexpr char16_t kDeferredMark = 0xF8FF;
// The room a CollectSink reports: a quarter of the largest double, so that adding a few such
// values still gives a finite number and a held group never looks too tall for it.
constexpr double kUnlimited = std::numeric_limits<double>::max() / 4;

// Where printed bands go: the pages, a subreport's rows, or a group held together until its end.
class BandSink {
public:
    virtual ~BandSink() = default;
    virtual void add(BandOutput band) = 0;
    virtual void pageBreak() = 0;
    virtual void columnBreak() = 0;                     // a group that starts a new column
    virtual void moveOn() = 0;                          // to where there is more room: next column or page
    // Room left where the next band goes, and the room of an empty column or page;
    // KeepTogetherSink compares a held group's height with both.
    virtual double remaining() const = 0;
    virtual double capacity() const = 0;
};

// Hands every band and break to the main report's PageFlow; run() builds one per pass around the
// flow it made.
class FlowSink : public BandSink {
public:
    explicit FlowSink(PageFlow& flow)
        : m_flow(flow)
    {
    }
    void add(BandOutput band) override { m_flow.place(std::move(band)); }
    void pageBreak() override { m_flow.newPage(); }
    void columnBreak() override { m_flow.newColumn(); }
    void moveOn() override { m_flow.advance(); }
    double remaining() const override { return m_flow.remaining(); }
    double capacity() const override { return m_flow.capacity(); }

private:
    PageFlow& m_flow;
};

// Gathers a child report's bands in print order for renderSubReport to stack; breaks are ignored
// and its room is kUnlimited, so a KeepTogetherSink on top of it never moves on and only passes
// its bands through.
class CollectSink : public BandSink {
public:
    void add(BandOutput band) override { bands.push_back(std::move(band)); }
    void pageBreak() override {}
    void columnBreak() override {}
    void moveOn() override {}
    double remaining() const override { return kUnlimited; }
    double capacity() const override { return kUnlimited; }

    std::vector<BandOutput> bands;
};

// Holds a group's bands until the group ends, then moves on to the next column or page first when the group
// fits in an empty one but not in what is left of this one.
class KeepTogetherSink : public BandSink {
public:
    // Built by startGroups around the section's base sink; what it holds reaches that sink only
    // through flush().
    explicit KeepTogetherSink(BandSink& target)
        : m_target(target)
    {
    }
    void add(BandOutput band) override
    {
        // The held height adds up every band, so remaining() shrinks as the group grows.
        m_height += band.height;
        m_held.push_back(std::move(band));
    }
    void pageBreak() override
    {
        // Held bands go out before the break, so they stay above it in print order.
        flush();
        m_target.pageBreak();
    }
    void columnBreak() override
    {
        flush();
        m_target.columnBreak();
    }
    // A move flushes first too, so the held group is placed before the target moves on.
    void moveOn() override
    {
        flush();
        m_target.moveOn();
    }
    // What the target would have left once the held bands are placed; capacity() is the target's
    // own, since an empty page is as large either way.
    double remaining() const override { return m_target.remaining() - m_height; }
    double capacity() const override { return m_target.capacity(); }
    void flush()
    {
        // Example: 100 points left, 700 on an empty page and 150 held: the group moves on first
        // and prints whole. With 800 held it fits nowhere whole, so it starts where it is. The
        // 1e-6 keeps rounding in summed heights from forcing a move.
        if (m_height > m_target.remaining() + 1e-6 && m_height <= m_target.capacity() + 1e-6)
            m_target.moveOn();
        for (BandOutput& band : m_held)
            m_target.add(std::move(band));
        m_held.clear();
        m_height = 0;
    }

private:
    BandSink& m_target;
    std::vector<BandOutput> m_held;
    double m_height = 0;
};

// The rows of a pipeline from a given row on, while the values of `keys` (field index, value) stay as they
// are there; one row only when `oneRow`. A child report reads its parent's pipeline through it.
class RowSlice : public Cursor {
public:
    // `start` is kept so that first() can rewind to the slice's first row; the constructor rewinds
    // at once so the slice can be read as soon as it is built.
    RowSlice(std::unique_ptr<Cursor> start, std::vector<std::pair<int, QVariant>> keys, bool oneRow)
        : m_start(std::move(start))
        , m_keys(std::move(keys))
        , m_oneRow(oneRow)
    {
        first();
    }

    void first() override
    {
        // A fresh clone each time, so rewinding never moves `m_start` itself.
        m_rows = m_start->clone();
        m_last.reset();
        m_read = 0;
    }
    void next() override
    {
        if (eof())
            return;
        // Kept before the move: once the keys stop matching or the rows run out, value() still
        // answers from the slice's last row.
        m_last = m_rows->clone();                       // what the slice shows once it is read to its end
        m_rows->next();
        ++m_read;
    }
    bool eof() const override
    {
        // The key values come from the start row; e.g. keys {(2, "A")} over rows whose field 2 is
        // A, A, B end the slice at the third row, and with `oneRow` it ends after the first
        // next().
        if (m_rows->eof() || (m_oneRow && m_read > 0))
            return true;
        for (const auto& [index, value] : m_keys)
            if (m_rows->value(index) != value)
                return true;
        return false;
    }
    QStringList fieldNames() const override { return m_rows->fieldNames(); }
    QVariant value(int index) const override
    {
        if (!eof())
            return m_rows->value(index);
        // Invalid when the slice ended before any row was read.
        return m_last ? m_last->value(index) : QVariant();
    }
    int fieldIndex(QStringView name) const override { return m_rows->fieldIndex(name); }
    std::unique_ptr<Cursor> clone() const override { return m_rows->clone(); }

private:
    std::unique_ptr<Cursor> m_start;
    std::unique_ptr<Cursor> m_rows;
    std::unique_ptr<Cursor> m_last;                     // at the slice's last row read
    std::vector<std::pair<int, QVariant>> m_keys;
    bool m_oneRow;
    int m_read = 0;
};

// One section (the report or a child report) while it prints.
struct SectionRun {
    Section* section = nullptr;
    int index = 0;
    // From pipe(): null when the section has no pipeline or its pipeline is bound to nothing, in
    // which case the detail band prints once without rows.
    Cursor* cursor = nullptr;
    int fieldCount = 0;
    // Filled from the cursor after each detail band; resized to fieldCount at the start of
    // traverse().
    QVariantList snapshot;                              // the row before the cursor moved on
    // Set around a group's footers when the cursor has already moved on, and left set once the
    // rows end; field() and fieldValue() then answer from `snapshot` for this section's cursor.
    bool frozen = false;                                // footers read `snapshot` instead of the cursor
    // Per group, true between its header and its footer; columnStarted() reprints the headers of
    // the open groups that ask for it.
    std::vector<bool> groupOpen;
    // Where each group started, for child reports in its footer that read this section's pipeline.
    std::vector<std::unique_ptr<Cursor>> groupStarts;
    // A stack, but startGroups pushes only when it is empty, so at most one group of a section is
    // held at a time.
    std::vector<std::unique_ptr<KeepTogetherSink>> held;
    // The sink the section was started with: the pages for the main report, a collector for a
    // child report.
    BandSink* base = nullptr;

    // Bands of a held group go to its KeepTogetherSink instead of the section's sink.
    BandSink& sink() { return held.empty() ? *base : static_cast<BandSink&>(*held.back()); }
};

struct CalcState {
    Component* component = nullptr;
    double sum = 0;
    // Counts every row of the pipeline, with or without a field, so Count includes rows whose
    // value is NULL; Average divides by valueCount instead.
    qint64 count = 0;                                   // rows
    qint64 valueCount = 0;                              // rows with a value
    // Invalid until the first value arrives, which is what Min and Max give for a pipeline with no
    // values.
    QVariant min, max;
};

// A page-number text left for resolveDeferred(); its index in m_deferred is the number the
// placeholder written into the page carries.
struct DeferredText {
    SystemValue type;
    QString format;
    Component* component;
};

// What a band's components share while they are laid out.
struct BandLayout {
    // renderBand fills these members by position in braces, so reordering them changes what it
    // sets.
    BandOutput& out;
    // The band's dynamic flag: texts may grow only when it is set.
    bool dynamic = false;
    double width = 0;                                   // of the page body
    // Filled as each component is laid out; a component that shifts relative to another takes the
    // amount recorded here.
    std::vector<std::pair<const Component*, double>> moved;   // how far a component's bottom moved down
    // Zero when nothing grew; renderBand then keeps the designed height.
    double grownBottom = 0;                             // lowest bottom of the components that moved down
    struct Stretcher {
        size_t at;
        Component* component;
        double top;
    };
    // Laid out only once the band's height is known; `at` is the index among the band's items
    // where their items go.
    std::vector<Stretcher> stretchers;                  // shapes and lines as tall as the band
    const std::vector<char>* only = nullptr;            // the band's components laid out now (all when null)
    const Component* endBreak = nullptr;                // the page break that ends them
    // Set by renderComponents when it meets endBreak; renderBand makes the part at least this
    // tall.
    double endBreakAt = -1;                             // where it printed; -1: it did not
};

int alignmentFlags(Alignment a)
{
    switch (a) {
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Only numbers count: a string "0" or a NULL is not zero, so blankWhenZero blanks numeric values
// only.
bool isZero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() == 0;
    default:
        return false;
    }
}

bool isMemo(ComponentKind k)
{
    return k == ComponentKind::Memo || k == ComponentKind::DBMemo || k == ComponentKind::RichText
        || k == ComponentKind::DBRichText;
}

// The values that need the page a text lands on or the final page count; componentText() defers
// them.
bool isPageValue(SystemValue v)
{
    return v == SystemValue::PageNo || v == SystemValue::PageNoDesc || v == SystemValue::PageSet
        || v == SystemValue::PageSetDesc || v == SystemValue::PageCount;
}

// QVariant::compare answers Unordered for values it cannot order, which counts as not less, so
// accumulate() keeps the earlier minimum or maximum.
bool lessThan(const QVariant& a, const QVariant& b)
{
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// One per generate() call and also the ReportScope the scripts query and change, so property() and
// setProperty() work on the run's copy of the template, never on the caller's.
class Engine : public ReportScope {
public:
    // The print time is read once here, so every PrintDateTime text and the Report property agree
    // across pages and passes.
    Engine(const Template& tmpl, PipelineSet& pipelines, ScriptHost* host)
        : m_source(tmpl)
        , m_pipes(pipelines)
        , m_host(host)
        , m_printTime(base::now())
    {
    }

    Document run();

    // ReportScope
    bool hasObject(const QString& name) const override;
    QVariant property(const QString& object, const QString& property) const override;
    void setProperty(const QString& object, const QString& property, const QVariant& value) override;
    QVariant parameter(const QString& name) const override;
    bool hasPipeline(const QString& name) const override { return m_pipes.find(name) != nullptr; }
    QVariant fieldValue(const QString& pipeline, const QString& field) const override;
    const FunctionRegistry& functions() const override { return functionRegistry(); }

private:
    struct Target {
        Component* component = nullptr;
        Band* band = nullptr;
        Group* group = nullptr;
        bool report = false;
        // The address of whichever object the target names, used as the event key; the report has
        // no object and is keyed as nullptr, which is also what an empty target gives.
        const void* key() const
        {
            return component ? static_cast<const void*>(component)
                 : band      ? static_cast<const void*>(band)
                 : group     ? static_cast<const void*>(group)
                             : nullptr;
        }
    };

    // setup
    void prepare();
    void resetPass();
    void indexComponents(std::vector<Component>& components, int section);
    void indexBand(std::optional<Band>& band, int section);
    void bindEvents();
    void warn(const QString& text) const;

    // events
    bool fire(const Target& target, const QString& objectName, const QString& event, QVariantList& args);
    bool fire(Component& c, const QString& event, QVariantList& args)
    {
        return fire(Target{&c, nullptr, nullptr, false}, c.scriptName(), event, args);
    }
    void fire(Band& b, const QString& event)
    {
        QVariantList none;
        fire(Target{nullptr, &b, nullptr, false}, b.scriptName(), event, none);
    }
    void fire(Group& g, const QString& event)
    {
        QVariantList none;
        fire(Target{nullptr, nullptr, &g, false}, g.scriptName(), event, none);
    }
    void fireGlobal(QStringView event);
    void fireReport(const QString& event)
    {
        QVariantList none;
        fire(Target{nullptr, nullptr, nullptr, true}, QStringLiteral("Report"), event, none);
    }
    bool hasHandler(const void* key, const QString& event) const
    {
        return !m_events.isEmpty() && m_events.contains({key, event.toLower()});
    }

    // sections and pages
    void runSection(int index, BandSink& sink);
    void traverse(SectionRun& run);
    void startGroups(SectionRun& run, int from, bool first);
    void endGroups(SectionRun& run, int from);
    // The first group, from the outermost, whose break value differs between `a` and `b`; the number of groups
    // when none does.
    static int firstChange(const std::vector<QVariant>& a, const std::vector<QVariant>& b);
    // Where the break fields of the section's groups are in its cursor, when the next row's break values can be
    // read ahead through a second cursor; empty when they cannot.
    std::vector<int> lookAheadFields(const SectionRun& run) const;
    void printBand(SectionRun& run, std::optional<Band>& band);
    void openColumns(SectionRun& run);
    void closeColumns(SectionRun& run);
    void placePageHeader();
    void pageStarted();
    void pageFinishing(bool last);
    void columnStarted();
    void columnFinishing();
    void resolveDeferred();

    // values
    // The cursor a section reads a pipeline through: its own where a child report reads its parent's rows.
    Cursor* pipe(QStringView name) const;
    QVariant field(const QString& pipeline, const QString& field, const void* cacheKey) const;
    QVariant breakValue(Group& g);
    void accumulate(const QString& pipeline);
    bool sameGroup(const QString& reference, const QString& group) const;
    void calcVariables(CalcTiming timing, const QString& group, int section);
    // Sets the variables whose ResetType is `timing` back to their type's zero: those of `group` for the group
    // timings, those of `section` for the traversal of its rows.
    void resetValues(CalcTiming timing, const QString& group, int section = -1);
    QVariant calcValue(const CalcState& state) const;
    // The value of a data component (field, variable, total); invalid for the others.
    QVariant componentValue(const Component& c) const;
    // What a component prints, before its OnGetText.
    QString valueText(const Component& c) const;
    // A rich text's merge tags filled from the current rows (its own pipeline's where a tag names none).
    QString merged(const Component& c, const QString& text) const;
    QString componentText(Component& c);
    QString systemText(SystemValue type, const QString& format, int page, int pageCount) const;

    // bands and components
    BandOutput renderBand(Band& band);
    void renderComponents(std::vector<Component>& components, BandLayout& layout, double offsetY = 0);
    void placeStretchers(BandLayout& layout, double width, double height, double designed);
    void restoreWrittenOrder(const std::vector<size_t>& order, const std::vector<std::pair<size_t, size_t>>& starts,
                             BandLayout& layout);
    double renderText(Component& c, const QString& text, double x, double y, double w, double h,
                      BandLayout& layout);
    void renderLine(const Component& c, double x, double y, double w, double h, std::vector<PageItem>& out);
    void renderBarcode(Component& c, const QString& data, const QRectF& box, std::vector<PageItem>& items);
    double renderCrossTab(Component& c, double x, double y, BandLayout& layout);
    void renderShape(const Component& c, double x, double y, double w, double h, std::vector<PageItem>& out);
    void renderImage(const Component& c, const QImage& image, double x, double y, double w, double h,
                     std::vector<PageItem>& out);
    void renderBorder(const Component& c, double x, double y, double w, double h, std::vector<PageItem>& out);
    double renderSubReport(Component& c, double x, double y, BandLayout& layout);
    std::unique_ptr<Cursor> childRows(const Component& subreport, const Cursor& busy, const SectionRun& run);
    int fontIndex(const FontSpec& font);
    const SectionRun* runOf(const Cursor* cursor) const;

    const Template& m_source;
    PipelineSet& m_pipes;
    ScriptHost* m_host;
    QDateTime m_printTime;

    // Every address in m_names, m_sectionOf, m_calcs and m_variables points into this copy, so it
    // must not be reassigned after prepare().
    Template m_t;                                       // the run's copy, which scripts may change
    Document m_doc;
    TextMetrics m_metrics;
    std::unique_ptr<PageFlow> m_flow;
    double m_bodyWidth = 0;
    // The bottom margin's position from the paper's top; page footers end there.
    double m_pageBottom = 0;
    // Stays 0 during the first pass and in a one-pass report, so scripts read PageCount as 0
    // there.
    int m_knownPageCount = 0;                           // from the first of two passes
    bool m_firstPass = true;

    // QHash::insert replaces, so of two objects with the same lower-case name the one indexed last
    // is the one found.
    QHash<QString, Target> m_names;                     // lower-case name -> object
    // The report's own events are keyed by nullptr; the value indexes m_t.programs.
    QHash<QPair<const void*, QString>, int> m_events;   // (object, lower-case event) -> program
    std::unordered_map<const Component*, int> m_sectionOf;
    std::vector<CalcState> m_calcs;
    std::vector<Component*> m_variables;
    std::vector<DeferredText> m_deferred;
    // A stack of the sections printing now, the main report at the front, which is what
    // columnStarted() reads.
    std::vector<SectionRun*> m_runs;
    std::vector<std::pair<QString, Cursor*>> m_ownCursors;  // pipelines child reports read on their own, innermost last
    Band* m_band = nullptr;                             // the band being laid out
    double m_columnWidth = 0;                           // of the report's columns, when it has more than one
    std::unordered_set<const Band*> m_columnBands;      // the bands that print in the report's columns
    bool m_headerTooTall = false;                       // the page header was cut and prints no more
    mutable QStringList m_warnings;
    mutable QSet<QString> m_warned;

    struct Binding {
        const Cursor* cursor;
        int generation;
        int index;
        QString field;                                  // scripts may give a component another field
    };
    // Keyed by the component's or group's address: the field index found for it, valid while the
    // same cursor is in the same traversal and the field name is unchanged.
    mutable std::unordered_map<const void*, Binding> m_bindings;
    // Raised by traverse() and renderCrossTab() whenever a cursor is rewound or read through, so
    // field() looks its indices up again.
    std::unordered_map<const Cursor*, int> m_generation;   // counts the starts of a cursor's traversals
};

// ---------------------------------------------------------------------------------------------------------
// setup

void Engine::warn(const QString& text) const
{
    // Identical texts are reported once, in the order first raised, however many rows or pages
    // repeat them.
    if (!m_warned.contains(text)) {
        m_warned.insert(text);
        m_warnings << text;
    }
}

// Recurses into children, so components inside regions are named, given their section and counted
// as totals or variables like the band's own.
void Engine::indexComponents(std::vector<Component>& components, int section)
{
    for (Component& c : components) {
        m_names.insert(c.name.toLower(), Target{&c, nullptr, nullptr, false});
        if (!c.userName.isEmpty())
            m_names.insert(c.userName.toLower(), Target{&c, nullptr, nullptr, false});
        m_sectionOf[&c] = section;
        const bool data = c.kind == ComponentKind::DBText || c.kind == ComponentKind::DBMemo
                       || c.kind == ComponentKind::DBImage || c.kind == ComponentKind::DBCalc
                       || c.kind == ComponentKind::DBRichText || c.kind == ComponentKind::DBBarCode;
        // A data component without a pipeline reads its section's; accumulate() and field() rely
        // on `pipeline` being filled.
        if (data && c.pipeline.isEmpty())
            c.pipeline = m_t.sections[size_t(section)].pipeline;
        if (c.kind == ComponentKind::DBCalc)
            m_calcs.push_back(CalcState{&c, 0, 0, 0, {}, {}});
        if (c.kind == ComponentKind::Variable) {
            // The designed value is converted to the variable's type here; the resets use the
            // type's empty value instead.
            c.value = valueOfType(c.value, c.valueType);
            m_variables.push_back(&c);
        }
        indexComponents(c.children, section);
    }
}

void Engine::indexBand(std::optional<Band>& band, int section)
{
    if (!band)
        return;
    m_names.insert(band->name.toLower(), Target{nullptr, &*band, nullptr, false});
    if (!band->userName.isEmpty())
        m_names.insert(band->userName.toLower(), Target{nullptr, &*band, nullptr, false});
    // A name a template gives wins over a kind's name, and the report's own bands over a child report's.
    else if (!band->defaultName.isEmpty() && !m_names.contains(band->defaultName.toLower()))
        m_names.insert(band->defaultName.toLower(), Target{nullptr, &*band, nullptr, false});
    indexComponents(band->components, section);
}

// Only what a pass produces is cleared: names, events, the copied template and the scripts'
// changes to it carry into the second pass.
void Engine::resetPass()
{
    for (Component* c : m_variables)
        c->value = valueOfType(QVariant(), c->valueType);
    for (CalcState& s : m_calcs)
        s = CalcState{s.component, 0, 0, 0, {}, {}};
    m_deferred.clear();
    m_bindings.clear();
    m_headerTooTall = false;
    m_doc = Document();
}

// Copies the template once per run and indexes every section's bands, groups and components by
// name before events are bound, since bindEvents() finds a program's object through m_names.
void Engine::prepare()
{
    m_t = m_source;
    for (int s = 0; s < int(m_t.sections.size()); ++s) {
        Section& section = m_t.sections[size_t(s)];
        for (auto* band : {&section.title, &section.header, &section.detail, &section.footer, &section.summary,
                           &section.columnHeader, &section.columnFooter, &section.pageStyle})
            indexBand(*band, s);
        for (Group& g : section.groups) {
            m_names.insert(g.name.toLower(), Target{nullptr, nullptr, &g, false});
            if (!g.userName.isEmpty())
                m_names.insert(g.userName.toLower(), Target{nullptr, nullptr, &g, false});
            // A group without a pipeline takes its section's, so breakValue(), childRows() and
            // lookAheadFields() can compare it with the section's.
            if (g.pipeline.isEmpty())
                g.pipeline = section.pipeline;
            indexBand(g.header, s);
            indexBand(g.footer, s);
        }
    }
    // In a report of several columns the rows are as wide as a column.
    Section& main = m_t.sections[0];
    // Only the main section prints in columns; renderBand gives these bands m_columnWidth instead
    // of the body width.
    if (main.columns > 1) {
        for (std::optional<Band>* band : {&main.detail, &main.columnHeader, &main.columnFooter})
            if (*band)
                m_columnBands.insert(&**band);
        for (Group& g : main.groups)
            for (std::optional<Band>* band : {&g.header, &g.footer})
                if (*band)
                    m_columnBands.insert(&**band);
    }
    bindEvents();
}

void Engine::bindEvents()
{
    // Without a script host every program is skipped; warn() reports the text once however many
    // programs there are, and m_events stays empty so fire() never reaches m_host.
    if (!m_host) {
        for (const EventProgram& p : m_t.programs)
            if (!p.event.isEmpty())
                warn(QStringLiteral("The event programs of the template were not run: no script language is "
                                    "connected"));
        return;
    }
    for (int i = 0; i < int(m_t.programs.size()); ++i) {
        const EventProgram& p = m_t.programs[size_t(i)];
        // Global programs belong to fireGlobal(), which looks them up in m_t.programs itself.
        if (p.event.isEmpty() || p.component.compare(u"Global", Qt::CaseInsensitive) == 0)
            continue;
        const QString object = p.component.toLower();
        const void* key = nullptr;
        // The report is addressed as "report" or by the main section's name; both share the
        // nullptr key that fireReport() uses.
        if (object == u"report" || object == m_t.sections[0].name.toLower()) {
            key = nullptr;
        } else if (auto it = m_names.constFind(object); it != m_names.constEnd()) {
            key = it->key();
        } else {
            warn(QStringLiteral("Event program %1 is for %2, which the template does not have; it was skipped")
                     .arg(p.name, p.component));
            continue;
        }
        // A second program for the same object and event replaces the first, since QHash::insert
        // overwrites.
        m_events.insert({key, p.event.toLower()}, i);
    }
}

// ---------------------------------------------------------------------------------------------------------
// events

bool Engine::fire(const Target& target, const QString& objectName, const QString& event, QVariantList& args)
{
    // Returns true only when a program ran, which callers use to tell whether OnCalc or OnGetText
    // may have changed their argument.
    if (m_events.isEmpty())
        return false;
    const auto it = m_events.constFind({target.report ? nullptr : target.key(), event.toLower()});
    if (it == m_events.constEnd())
        return false;
    try {
        m_host->run(m_t.programs[size_t(*it)], args);
    } catch (const std::exception& e) {
        // Script failures become Errors that name the report, the object and the event, and end
        // the generation.
        throw Error(QStringLiteral("Report \"%1\", %2.%3: %4")
                        .arg(m_t.name, objectName, event, QString::fromUtf8(e.what())));
    }
    return true;
}

// The code module's own events (OnCreate before the first page, OnDestroy after the last): a program named
// GlobalOnCreate among the declarations, or a handler of the event for "Global".
void Engine::fireGlobal(QStringView event)
{
    // Runs only the first program that matches, whether it is declared as the Global routine or
    // written as a Global handler.
    if (!m_host)
        return;
    const QString routine = QStringLiteral("Global") + event.toString();
    for (const EventProgram& p : m_t.programs) {
        // A declared routine has no event and is named Global followed by the event, compared
        // ignoring case.
        const bool declared = p.event.isEmpty() && p.name.compare(routine, Qt::CaseInsensitive) == 0;
        const bool handler = p.component.compare(u"Global", Qt::CaseInsensitive) == 0
                          && p.event.compare(event, Qt::CaseInsensitive) == 0;
        if (!declared && !handler)
            continue;
        QVariantList none;
        try {
            m_host->run(p, none);
        } catch (const std::exception& e) {
            throw Error(QStringLiteral("Report \"%1\", Global.%2: %3")
                            .arg(m_t.name, event, QString::fromUtf8(e.what())));
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// the scope scripts see

bool Engine::hasObject(const QString& name) const
{
    return name.compare(u"Report", Qt::CaseInsensitive) == 0 || m_names.contains(name.toLower());
}

QVariant Engine::property(const QString& object, const QString& p) const
{
    if (object.compare(u"Report", Qt::CaseInsensitive) == 0) {
        if (p.compare(u"PageNo", Qt::CaseInsensitive) == 0 || p.compare(u"AbsolutePageNo", Qt::CaseInsensitive) == 0)
            return m_flow ? m_flow->pageCount() : 0;
        if (p.compare(u"PageCount", Qt::CaseInsensitive) == 0)
            return m_knownPageCount;
        if (p.compare(u"PrintDateTime", Qt::CaseInsensitive) == 0)
            return m_printTime;
        if (p.compare(u"DocumentName", Qt::CaseInsensitive) == 0)
            return m_t.documentName;
        // A two-pass template's programs run in both passes; what they add up they keep for the second.
        if (p.compare(u"FirstPass", Qt::CaseInsensitive) == 0)
            return m_firstPass;
        // True only in a two-pass template once the first pass is over.
        if (p.compare(u"SecondPass", Qt::CaseInsensitive) == 0)
            return m_source.twoPass && !m_firstPass;
        // An unknown Report property is an error for the script, not a warning.
        throw Error(QStringLiteral("Report has no property %1").arg(p));
    }
    const auto it = m_names.constFind(object.toLower());
    if (it == m_names.constEnd())
        throw Error(QStringLiteral("The report has no component %1").arg(object));
    if (const Component* c = it->component) {
        // What data components show now: their value and their text as printed.
        const bool data = c->kind == ComponentKind::DBText || c->kind == ComponentKind::DBMemo
                       || c->kind == ComponentKind::DBCalc || c->kind == ComponentKind::SystemVariable;
        if (data && p.compare(u"Value", Qt::CaseInsensitive) == 0)
            return componentValue(*c);
        if ((data || c->kind == ComponentKind::Variable)
            && (p.compare(u"Text", Qt::CaseInsensitive) == 0 || p.compare(u"Caption", Qt::CaseInsensitive) == 0))
            return valueText(*c);
        return componentProperty(*c, p, m_t.units);
    }
    if (it->band)
        return bandProperty(*it->band, p, m_t.units);
    // Neither component nor band: the name can only be a group's, since no other kind is indexed.
    return groupProperty(*it->group, p);
}

void Engine::setProperty(const QString& object, const QString& p, const QVariant& value)
{
    const auto it = m_names.constFind(object.toLower());
    if (it == m_names.constEnd())
        throw Error(QStringLiteral("The report has no component %1").arg(object));
    if (it->component)
        setComponentProperty(*it->component, p, value, m_t.units);
    else if (it->band)
        setBandProperty(*it->band, p, value, m_t.units);
    else
        setGroupProperty(*it->group, p, value);
}

QVariant Engine::parameter(const QString& name) const
{
    // First match by case-insensitive name; an unknown parameter gives an invalid QVariant, not an
    // error.
    for (const ReportParameter& p : m_t.parameters)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    return {};
}

QVariant Engine::fieldValue(const QString& pipeline, const QString& name) const
{
    // Unlike field(), a missing pipeline or field throws here, since a script asked for it by
    // name; a frozen section's value comes from its snapshot.
    const Cursor* cursor = pipe(pipeline);
    if (!cursor)
        throw Error(QStringLiteral("The report has no pipeline %1").arg(pipeline));
    const int index = cursor->fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Pipeline %1 has no field %2").arg(pipeline, name));
    if (const SectionRun* run = runOf(cursor); run && run->frozen)
        return run->snapshot.value(index);
    return cursor->value(index);
}

// ---------------------------------------------------------------------------------------------------------
// values

const SectionRun* Engine::runOf(const Cursor* cursor) const
{
    // The match is by cursor address, so a child report's own cursor never matches its parent's
    // run.
    for (const SectionRun* run : m_runs)
        if (run->cursor == cursor)
            return run;
    return nullptr;
}

Cursor* Engine::pipe(QStringView name) const
{
    // A child report's own cursors are searched from the innermost outward, so nested subreports
    // over one pipeline each see their own rows before the shared pipeline is consulted.
    for (auto it = m_ownCursors.rbegin(); it != m_ownCursors.rend(); ++it)
        if (name.compare(it->first, Qt::CaseInsensitive) == 0)
            return it->second;
    return m_pipes.find(name);
}

QVariant Engine::field(const QString& pipeline, const QString& name, const void* cacheKey) const
{
    const Cursor* cursor = pipe(pipeline);
    if (!cursor) {
        warn(pipeline.isEmpty() ? QStringLiteral("Field %1 is printed from no pipeline").arg(name)
                               : QStringLiteral("Pipeline %1 is not bound to any data").arg(pipeline));
        return {};
    }
    const auto gen = m_generation.find(cursor);
    const int generation = gen == m_generation.end() ? 0 : gen->second;
    Binding& b = m_bindings[cacheKey];
    // The cached index is looked up again when the pipeline resolves to another cursor (a child
    // report's own), when that cursor was rewound or read through since, when a script renamed the
    // field, or when the last lookup failed.
    if (b.cursor != cursor || b.generation != generation || b.index < 0 || b.field != name) {
        b = Binding{cursor, generation, cursor->fieldIndex(name), name};
        if (b.index < 0) {
            warn(QStringLiteral("Pipeline %1 has no field %2").arg(pipeline, name));
            return {};
        }
    }
    // While a section's footers print after its cursor moved on, the row before is read from the
    // snapshot instead.
    if (const SectionRun* run = runOf(cursor); run && run->frozen)
        return run->snapshot.value(b.index);
    return cursor->value(b.index);
}

QVariant Engine::breakValue(Group& g)
{
    // A break on a component compares its printed text, found by name each time; a break on a
    // field caches its index under the group's address.
    if (g.breakOnComponent) {
        const auto it = m_names.constFind(g.breakName.toLower());
        if (it == m_names.constEnd() || !it->component) {
            warn(QStringLiteral("Group %1 breaks on %2, which the template does not have")
                     .arg(g.scriptName(), g.breakName));
            return {};
        }
        return valueText(*it->component);
    }
    return field(g.pipeline, g.breakName, &g);
}

// Called once per detail row of `pipeline`, before the detail band prints, so a total in that band
// already includes its row.
void Engine::accumulate(const QString& pipeline)
{
    for (CalcState& state : m_calcs) {
        Component& c = *state.component;
        if (c.pipeline.compare(pipeline, Qt::CaseInsensitive) != 0)
            continue;
        // Counted before the field checks, so Count includes rows without a field or with a NULL
        // value.
        ++state.count;
        if (c.field.isEmpty())
            continue;
        const QVariant v = field(c.pipeline, c.field, &c);
        if (v.isNull() || !v.isValid())
            continue;
        ++state.valueCount;
        bool ok = false;
        // Only values that convert to a number add to the sum; min and max also take non-numeric
        // values, ordered by QVariant.
        const double d = v.toDouble(&ok);
        if (ok)
            state.sum += d;
        if (!state.min.isValid() || lessThan(v, state.min))
            state.min = v;
        if (!state.max.isValid() || lessThan(state.max, v))
            state.max = v;
    }
}

QVariant Engine::calcValue(const CalcState& s) const
{
    switch (s.component->calcType) {
    case CalcType::Sum:
        return s.sum;
    case CalcType::Count:
        return s.count;
    case CalcType::Min:
        return s.min;
    case CalcType::Max:
        return s.max;
    case CalcType::Average:
        // Example: values 10, 20 and a NULL give valueCount 2 and 15.0; no values give 0.0 rather
        // than a division by zero.
        return s.valueCount ? s.sum / double(s.valueCount) : 0.0;
    }
    return {};
}

// Templates refer to a group by its object name (CalcComponent = ppGroup1) though it may have a UserName.
bool Engine::sameGroup(const QString& reference, const QString& group) const
{
    if (reference.isEmpty())
        return false;
    if (reference.compare(group, Qt::CaseInsensitive) == 0)
        return true;
    const auto a = m_names.constFind(reference.toLower());
    const auto b = m_names.constFind(group.toLower());
    return a != m_names.constEnd() && b != m_names.constEnd() && a->group && a->group == b->group;
}

void Engine::calcVariables(CalcTiming timing, const QString& group, int section)
{
    for (Component* c : m_variables) {
        if (c->calcTiming != timing)
            continue;
        // Traversal variables belong to a section; group variables to the group their
        // CalcComponent names.
        if (timing == CalcTiming::Traversal && m_sectionOf[c] != section)
            continue;
        if ((timing == CalcTiming::GroupStart || timing == CalcTiming::GroupEnd) && !sameGroup(c->calcComponent, group))
            continue;
        // The program may set its Value parameter or the variable itself (Variable1.AsInteger := ...); an
        // untouched parameter leaves what the program gave the variable.
        const QVariant before = c->value;
        QVariantList args{before};
        if (fire(*c, QStringLiteral("OnCalc"), args) && args.value(0) != before)
            c->value = valueOfType(args.value(0), c->valueType);
    }
}

void Engine::resetValues(CalcTiming timing, const QString& group, int section)
{
    const bool grouped = timing == CalcTiming::GroupStart || timing == CalcTiming::GroupEnd;
    for (Component* c : m_variables) {
        // The default section of -1 matches no component, but only Traversal compares it.
        if (c->resetTiming != timing || (grouped && !sameGroup(c->resetComponent, group))
            || (timing == CalcTiming::Traversal && m_sectionOf[c] != section))
            continue;
        c->value = valueOfType(QVariant(), c->valueType);
    }
    // DBCalc totals reset only when their reset group starts; the other timings touch variables
    // alone.
    if (timing != CalcTiming::GroupStart)
        return;
    for (CalcState& s : m_calcs)
        if (sameGroup(s.component->resetGroup, group))
            s = CalcState{s.component, 0, 0, 0, {}, {}};
}

// `page` is 1-based from the caller; Date, Time and DateTime read the clock when the text is made,
// PrintDateTime the time the engine was built, so it is the same on every page.
QString Engine::systemText(SystemValue type, const QString& format, int page, int pageCount) const
{
    switch (type) {
    case SystemValue::PageNo:
        return QString::number(page);
    case SystemValue::PageNoDesc:
        return QStringLiteral("Page %1").arg(page);
    case SystemValue::PageSet:
        return QStringLiteral("%1 of %2").arg(page).arg(pageCount);
    case SystemValue::PageSetDesc:
        return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
    case SystemValue::PageCount:
        return QString::number(pageCount);
    case SystemValue::Date:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"ddddd") : QStringView(format), base::now());
    case SystemValue::Time:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"tt") : QStringView(format), base::now());
    case SystemValue::DateTime:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"c") : QStringView(format), base::now());
    case SystemValue::PrintDateTime:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"c") : QStringView(format), m_printTime);
    case SystemValue::DocumentName:
        return m_t.documentName;
    }
    return {};
}

QVariant Engine::componentValue(const Component& c) const
{
    switch (c.kind) {
    case ComponentKind::DBText:
    case ComponentKind::DBMemo:
    case ComponentKind::DBRichText:
    case ComponentKind::DBBarCode:
        return field(c.pipeline, c.field, &c);
    case ComponentKind::Variable:
        return c.value;
    case ComponentKind::DBCalc:
        for (const CalcState& s : m_calcs)
            if (s.component == &c)
                return calcValue(s);
        return {};
    default:
        return {};
    }
}

QString Engine::valueText(const Component& c) const
{
    switch (c.kind) {
    case ComponentKind::Label:
    case ComponentKind::Memo:
        return c.text;
    case ComponentKind::RichText:
        return c.mailMerge ? merged(c, c.text) : c.text;
    case ComponentKind::DBRichText: {
        const QVariant v = componentValue(c);
        // A byte value is taken as it is, any other as the UTF-8 of its string, before the rich
        // text becomes plain text.
        const QString text = richTextToPlain(v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                                : v.toString().toUtf8());
        return c.mailMerge ? merged(c, text) : text;
    }
    case ComponentKind::BarCode:
        return c.text;
    case ComponentKind::DBText:
    case ComponentKind::DBMemo:
    case ComponentKind::DBBarCode:
    case ComponentKind::Variable:
    case ComponentKind::DBCalc: {
        const QVariant v = componentValue(c);
        // Fields, variables and totals share one path: an empty text for a numeric zero when
        // asked, else the value formatted by the display format.
        return c.blankWhenZero && isZero(v) ? QString() : formatValue(v, c.displayFormat);
    }
    case ComponentKind::SystemVariable: {
        // Page values reach here only through property(), since componentText() defers them; the
        // count may still be 0 then.
        const int page = m_flow ? m_flow->pageCount() : 0;
        return systemText(c.systemValue, c.displayFormat, page, m_knownPageCount);
    }
    default:
        return {};
    }
}

QString Engine::merged(const Component& c, const QString& text) const
{
    // Tags without a pipeline read the component's, or its section's when it has none;
    // m_sectionOf.at throws for a component prepare() did not index.
    const QString own = c.pipeline.isEmpty() ? m_t.sections[size_t(m_sectionOf.at(&c))].pipeline : c.pipeline;
    return mergeFields(text, [&](const QString& pipeline, const QString& name, const QString& format) {
        return formatValue(field(pipeline.isEmpty() ? own : pipeline, name, &c), format);
    });
}

QString Engine::componentText(Component& c)
{
    if (c.kind == ComponentKind::SystemVariable && isPageValue(c.systemValue)) {
        // The count is known once every page is made; the text is filled in then (OnGetText too).
        m_deferred.push_back({c.systemValue, c.displayFormat, &c});
        // Example: the third deferred text prints as the mark followed by "2"; resolveDeferred()
        // reads the number back and replaces the whole text.
        return QString(QChar(kDeferredMark)) + QString::number(m_deferred.size() - 1);
    }
    QString text = valueText(c);
    QVariantList args{text};
    // OnGetText gets the text as its first argument and may replace it; for page values it runs
    // later, in resolveDeferred().
    if (fire(c, QStringLiteral("OnGetText"), args))
        text = args.value(0).toString();
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// bands and components

int Engine::fontIndex(const FontSpec& font)
{
    // Fonts are deduplicated by a linear search, so every text item in one font shares an index
    // into m_doc.fonts.
    for (size_t i = 0; i < m_doc.fonts.size(); ++i)
        if (m_doc.fonts[i] == font)
            return int(i);
    m_doc.fonts.push_back(font);
    return int(m_doc.fonts.size() - 1);
}

BandOutput Engine::renderBand(Band& band)
{
    BandOutput out;
    // m_band names the band being laid out, for childRows(); Restore puts the outer one back on
    // every exit, script exceptions included, since a subreport renders bands inside this one.
    Band* const outer = m_band;
    m_band = &band;
    struct Restore {
        Band*& band;
        Band* outer;
        ~Restore() { band = outer; }
    } restore{m_band, outer};
    fire(band, QStringLiteral("BeforeGenerate"));
    fire(band, QStringLiteral("BeforePrint"));
    // Both events fire before the check, so a script can hide the band; a hidden band gives an
    // empty output and no AfterPrint.
    if (!band.visible)
        return out;
    const double width = m_columnBands.contains(&band) ? m_columnWidth : m_bodyWidth;
    std::vector<const Component*> breaks;
    for (const Component& c : band.components)
        if (c.kind == ComponentKind::PageBreak)
            breaks.push_back(&c);
    if (breaks.empty()) {
        BandLayout layout{out, band.dynamic, width, {}, 0, {}};
        renderComponents(band.components, layout);
        out.height = toPoints(band.height);
        // Example: a 50-point band whose memo grew to a bottom of 80 with a 5-point bottomOffset
        // ends up 85 points tall; one where nothing grew stays 50.
        if (layout.grownBottom > 0)
            out.height = std::max(out.height, layout.grownBottom + toPoints(band.bottomOffset));
        // Stretchers are placed last, once the band's final height is known.
        placeStretchers(layout, width, out.height, toPoints(band.height));
        fire(band, QStringLiteral("AfterPrint"));
        return out;
    }
    // Page breaks cut the band into parts by the design: what is designed at or below a break prints after
    // it, on the next page, as far below the page's top as it is designed below the break; what is designed
    // above it prints whole before it. So a part does not depend on how far the one above it grew, and a break
    // that moves down with what grew above it takes nothing along into the next part.
    std::stable_sort(breaks.begin(), breaks.end(),
                     [](const Component* a, const Component* b) { return a->top < b->top; });
    // Each break is in the part it ends; any other component goes in the part after every break at
    // or above its top. Example: breaks at tops 100 and 200 put a component at 150 in part 1 and
    // one at 200 in part 2.
    std::vector<size_t> partOf(band.components.size());
    for (size_t i = 0; i < band.components.size(); ++i) {
        const Component& c = band.components[i];
        const auto at = std::find(breaks.begin(), breaks.end(), &c);
        partOf[i] = at != breaks.end() ? size_t(at - breaks.begin())
                                       : size_t(std::count_if(breaks.begin(), breaks.end(),
                                                              [&c](const Component* b) { return b->top <= c.top; }));
    }
    double offset = 0;
    std::vector<char> only(band.components.size());
    for (size_t part = 0; part <= breaks.size(); ++part) {
        // Components are laid out shifted up by the part's start, so one at 150 in a part starting
        // at 100 prints 50 below that part's top.
        const double start = part == 0 ? 0 : toPoints(breaks[part - 1]->top);
        const Component* end = part < breaks.size() ? breaks[part] : nullptr;
        for (size_t i = 0; i < only.size(); ++i)
            only[i] = partOf[i] == part;
        BandOutput output;
        BandLayout layout{output, band.dynamic, width, {}, 0, {}, &only, end};
        renderComponents(band.components, layout, -start);
        // A part is designed from its start to the break that ends it, or to the band's bottom for
        // the last part.
        const double designed = toPoints(end ? end->top : band.height) - start;
        double height = designed;
        if (layout.grownBottom > 0)
            height = std::max(height, layout.grownBottom + (end ? 0 : toPoints(band.bottomOffset)));
        if (end) {                                      // the break comes after everything above it
            height = std::max(height, layout.endBreakAt);
            // A part is at least as tall as anything drawn in it, so the break falls below every
            // item of the part.
            for (const PageItem& item : output.items)
                height = std::max(height, itemBottom(item));
        }
        placeStretchers(layout, width, height, designed);
        output.height = height;
        // Parts stack: each starts where the one above ended, whatever that one grew to.
        appendBand(out, std::move(output), 0, offset);
        offset += height;
        // The page break is recorded at the bottom of its part only when the break component
        // printed; a hidden one leaves endBreakAt at -1 and adds no break.
        if (end && layout.endBreakAt >= 0)
            out.pageBreaks.push_back(offset);
    }
    out.height = offset;
    fire(band, QStringLiteral("AfterPrint"));
    return out;
}

// Shapes and lines as tall as the band (or the part of it laid out), in their places in the drawing order (last
// first, so that the places of the earlier ones stay right).
void Engine::placeStretchers(BandLayout& layout, double width, double height, double designed)
{
    // Stable by index; inserting from the last stretcher back keeps every earlier `at` pointing at
    // the same place in out.items.
    std::stable_sort(layout.stretchers.begin(), layout.stretchers.end(),
                     [](const BandLayout::Stretcher& a, const BandLayout::Stretcher& b) { return a.at < b.at; });
    std::vector<PageItem>& out = layout.out.items;
    for (auto it = layout.stretchers.rbegin(); it != layout.stretchers.rend(); ++it) {
        const Component& c = *it->component;
        std::vector<PageItem> items;
        const double x = c.parentWidth ? 0 : toPoints(c.left);
        const double w = c.parentWidth ? width : toPoints(c.width);
        const double h = c.parentHeight ? height - it->top
                                        : std::max(toPoints(c.height), height - designed + toPoints(c.height));
        if (c.kind == ComponentKind::Line)
            renderLine(c, x, it->top, w, h, items);
        else
            renderShape(c, x, it->top, w, h, items);
        out.insert(out.begin() + std::ptrdiff_t(it->at), items.begin(), items.end());
    }
}

namespace {

// The order in which to lay out components when one moves with a component written after it (ShiftRelativeTo
// names a later one): the one it moves with first. Empty when the written order will do.
std::vector<size_t> layoutOrder(const std::vector<Component>& components)
{
    const size_t n = components.size();
    std::vector<int> anchor(n, -1);
    bool later = false;
    for (size_t i = 0; i < n; ++i) {
        const QString& name = components[i].shiftRelativeTo;
        if (name.isEmpty())
            continue;
        // The anchor is the first other component whose name or UserName matches; a name that
        // matches none leaves the component unanchored.
        for (size_t j = 0; j < n; ++j) {
            if (j != i && (components[j].name.compare(name, Qt::CaseInsensitive) == 0
                           || (!components[j].userName.isEmpty()
                               && components[j].userName.compare(name, Qt::CaseInsensitive) == 0))) {
                anchor[i] = int(j);
                later = later || j > i;
                break;
            }
        }
    }
    // Anchors that are all earlier need no reordering: they are laid out before the components
    // that follow them anyway.
    if (!later)
        return {};
    std::vector<size_t> order;
    std::vector<char> state(n, 0);                      // 1: being placed, 2: placed
    // Depth first, anchor before the component moving with it. Example: A written first shifts
    // relative to B written second, so the order is B, A. A state of 1 met again is a loop, which
    // is cut there.
    std::function<void(size_t)> visit = [&](size_t i) {
        if (state[i] != 0)
            return;                                     // placed, or a loop of components moving with each other
        state[i] = 1;
        if (anchor[i] >= 0)
            visit(size_t(anchor[i]));
        state[i] = 2;
        order.push_back(i);
    };
    for (size_t i = 0; i < n; ++i)
        visit(i);
    return order;
}

} // namespace

void Engine::renderComponents(std::vector<Component>& components, BandLayout& layout, double offsetY)
{
    // Laid out in another order, the items go back into the written order, which is the drawing order.
    const std::vector<size_t> order = layoutOrder(components);
    std::vector<std::pair<size_t, size_t>> starts;      // items and stretchers before each laid out component
    for (size_t n = 0; n < components.size(); ++n) {
        Component& c = components[order.empty() ? n : order[n]];
        // Starts are recorded for every component, including those `only` skips, so
        // restoreWrittenOrder finds a range for each written position.
        if (!order.empty())
            starts.emplace_back(layout.out.items.size(), layout.stretchers.size());
        if (layout.only && !(*layout.only)[order.empty() ? n : order[n]])
            continue;
        QVariantList none;
        // OnPrint fires before the visibility check, so it can hide or change the component for
        // this row.
        fire(c, QStringLiteral("OnPrint"), none);
        if (!c.visible)
            continue;
        double shift = 0;
        if (!c.shiftRelativeTo.isEmpty()) {
            // When several recorded moves match the name, the last one wins.
            for (const auto& [other, moved] : layout.moved)
                if (other->name.compare(c.shiftRelativeTo, Qt::CaseInsensitive) == 0
                    || other->userName.compare(c.shiftRelativeTo, Qt::CaseInsensitive) == 0)
                    shift = moved;
        }
        const double x = c.parentWidth ? 0 : toPoints(c.left);
        const double y = toPoints(c.top) + offsetY + shift;
        const double w = c.parentWidth ? layout.width : toPoints(c.width);
        const double h = toPoints(c.height);
        double height = h;
        std::vector<PageItem>& items = layout.out.items;
        switch (c.kind) {
        case ComponentKind::Label:
        case ComponentKind::DBText:
        case ComponentKind::Memo:
        case ComponentKind::DBMemo:
        case ComponentKind::RichText:
        case ComponentKind::DBRichText:
        case ComponentKind::Variable:
        case ComponentKind::DBCalc:
        case ComponentKind::SystemVariable:
            // Texts report the height they grew to, which feeds the move and grownBottom below.
            height = renderText(c, componentText(c), x, y, w, h, layout);
            break;
        case ComponentKind::Line:
        case ComponentKind::Shape:
            // Lines and shapes that follow the band's height wait for placeStretchers(); their
            // index among the items so far marks their drawing place.
            if (c.parentHeight || c.stretchWithParent)
                layout.stretchers.push_back({items.size(), &c, y});
            else if (c.kind == ComponentKind::Line)
                renderLine(c, x, y, w, h, items);
            else
                renderShape(c, x, y, w, h, items);
            break;
        case ComponentKind::PageBreak:
            // The break that ends the part only records where it printed; any other break becomes
            // a page break inside the band's output.
            if (&c == layout.endBreak)
                layout.endBreakAt = y;
            else
                layout.out.pageBreaks.push_back(y);
            break;
        case ComponentKind::Image:
            renderImage(c, c.picture, x, y, w, h, items);
            break;
        case ComponentKind::DBImage: {
            // Only byte values are images; anything else draws nothing, and a failed decode gives
            // a null image, which renderImage skips.
            const QVariant v = field(c.pipeline, c.field, &c);
            if (v.typeId() == QMetaType::QByteArray)
                renderImage(c, QImage::fromData(v.toByteArray()), x, y, w, h, items);
            break;
        }
        case ComponentKind::Region: {
            const size_t frame = items.size();
            renderShape(c, x, y, w, h, items);
            // The region's components keep their band positions and move with the region.
            const double grownBefore = layout.grownBottom;
            // Measured from zero so the region sees only its own children's growth; `only` is
            // lifted because the region's own part already decided where its children print.
            layout.grownBottom = 0;
            const std::vector<char>* only = std::exchange(layout.only, nullptr);
            renderComponents(c.children, layout, offsetY + shift);
            layout.only = only;
            // The frame box is made as tall as the children grew; when renderShape added no box,
            // only the reported height changes.
            if (layout.grownBottom > y + h) {
                height = layout.grownBottom - y;
                if (frame < items.size())
                    if (auto* box = std::get_if<BoxItem>(&items[frame]))
                        box->rect.setHeight(height);
            }
            layout.grownBottom = std::max(grownBefore, layout.grownBottom);
            break;
        }
        case ComponentKind::SubReport:
            height = renderSubReport(c, x, y, layout);
            break;
        case ComponentKind::BarCode:
        case ComponentKind::DBBarCode:
            renderBarcode(c, componentText(c), QRectF(x, y, w, h), items);
            break;
        case ComponentKind::CrossTab:
            height = renderCrossTab(c, x, y, layout);
            break;
        }
        // Example: shifted 10 and grown from 20 to 35 tall, the component moved 25, and components
        // shifting relative to it move 25 too.
        const double moved = shift + height - h;
        if (moved != 0)
            layout.moved.emplace_back(&c, moved);
        // Only growth pushes the band's bottom down; a component that shrank leaves grownBottom as
        // it was.
        if (moved > 0)
            layout.grownBottom = std::max(layout.grownBottom, y + height);
    }
    if (!order.empty())
        restoreWrittenOrder(order, starts, layout);
}

void Engine::restoreWrittenOrder(const std::vector<size_t>& order,
                                 const std::vector<std::pair<size_t, size_t>>& starts, BandLayout& layout)
{
    std::vector<PageItem>& items = layout.out.items;
    // Items before the first laid out component belong to no part and stay where they are.
    const size_t base = starts.front().first;
    struct Part {
        size_t from, to, firstStretcher, lastStretcher;
    };
    std::vector<Part> parts(order.size());
    for (size_t n = 0; n < order.size(); ++n) {
        const bool last = n + 1 == order.size();
        // Parts are indexed by written position; each holds the item and stretcher ranges its
        // component added while laid out.
        parts[order[n]] = Part{starts[n].first, last ? items.size() : starts[n + 1].first, starts[n].second,
                               last ? layout.stretchers.size() : starts[n + 1].second};
    }
    std::vector<PageItem> laidOut(std::make_move_iterator(items.begin() + std::ptrdiff_t(base)),
                                  std::make_move_iterator(items.end()));
    items.resize(base);
    for (const Part& part : parts) {
        const size_t at = items.size();
        for (size_t k = part.from; k < part.to; ++k)
            items.push_back(std::move(laidOut[k - base]));
        for (size_t k = part.firstStretcher; k < part.lastStretcher; ++k)
            layout.stretchers[k].at = layout.stretchers[k].at - part.from + at;
    }
}

double Engine::renderText(Component& c, const QString& text, double x, double y, double w, double h,
                          BandLayout& layout)
{
    std::vector<PageItem>& items = layout.out.items;
    const size_t background = items.size();
    const bool filled = qAlpha(c.background) != 0;
    if (filled)
        items.emplace_back(BoxItem{QRectF(x, y, w, h), BoxShape::Rectangle, 0, 0, c.background, Qt::SolidLine});
    const FontSpec& font = c.font;
    const int flags = alignmentFlags(c.alignment);
    double height = h;
    const bool wraps = c.wordWrap || isMemo(c.kind);
    // A line wider than a box that does not grow is narrowed until it fits, and cut at the box only when even
    // the narrowest is too wide: a substitute family may run wider than the one the box was sized for.
    auto place = [&](const QString& line, double top, double lineHeight) {
        Fit fit{font, true};
        // Only a single-line box of fixed size is fitted; wrapped lines are already cut to the
        // width and auto-sized ones keep their font.
        if (!wraps && !c.autoSize)
            fit = m_metrics.fit(line, font, w);
        items.emplace_back(TextItem{QRectF(x, top, w, lineHeight), line, fontIndex(fit.font), c.fontColor, flags,
                                    !fit.fits});
    };
    // A single line without line breaks is placed at the box's full height.
    if (!wraps && !text.contains(u'\n') && !text.contains(u'\r')) {
        place(text, y, h);
    } else {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        // Wrapped texts are broken to the width; others only at their own line breaks.
        const QStringList lines = wraps ? m_metrics.wrap(text, font, w) : text.split(lineBreak);
        const double lineHeight = m_metrics.lineHeight(font);
        // Only a dynamic band lets text grow: stretching components, or word-wrapped texts that
        // are not memos.
        const bool grows = layout.dynamic && (c.stretch || (c.wordWrap && !isMemo(c.kind)));
        const qsizetype shown = grows ? lines.size()
                                      : std::clamp<qsizetype>(qsizetype((h + 0.01) / lineHeight), 1, lines.size());
        for (qsizetype i = 0; i < shown; ++i) {
            const double top = y + double(i) * lineHeight;
            if (i > 0 && grows)
                layout.out.breaks.push_back(top);
            place(lines[i], top, lineHeight);
        }
        if (grows)
            height = std::max(h, double(shown) * lineHeight);
    }
    if (filled)
        std::get<BoxItem>(items[background]).rect.setHeight(height);
    // The border follows the grown height.
    renderBorder(c, x, y, w, height, items);
    return height;
}

void Engine::renderBarcode(Component& c, const QString& data, const QRectF& box, std::vector<PageItem>& items)
{
    if (data.isEmpty())
        return;
    // The component's options are copied so alignment and auto-size are set for this drawing only.
    BarcodeOptions options = c.barcode;
    options.alignment = alignmentFlags(c.alignment);
    options.autoSize = c.autoSize;
    try {
        const DrawnBarcode drawn =
            drawBarcode(options, data, box, fontIndex(c.font), m_metrics.lineHeight(c.font), items);
        // The warning needs both: the bars were narrowed to fit and the narrowest came out below
        // kNarrowestReadableBar.
        if (drawn.narrowed && drawn.narrowestBar < kNarrowestReadableBar)
            warn(QStringLiteral("Barcode %1 is narrowed to fit its box: its narrowest bar is %2 mm, too narrow to be "
                                "read reliably")
                     .arg(c.name)
                     .arg(drawn.narrowestBar, 0, 'f', 2));
    } catch (const Error& e) {
        // Errors from drawing become warnings, so one bad value costs its barcode, not the report;
        // other exceptions pass through.
        warn(QStringLiteral("Barcode %1 cannot show \"%2\": %3").arg(c.name, data, e.message()));
    }
}

double Engine::renderCrossTab(Component& c, double x, double y, BandLayout& layout)
{
    const QString pipeline = c.pipeline.isEmpty() ? m_t.sections[size_t(m_sectionOf[&c])].pipeline : c.pipeline;
    // The pipeline itself, not a child's own cursor: crossTabulate reads through it, so it is
    // refused while any running section is printing its rows.
    Cursor* cursor = m_pipes.find(pipeline);
    if (!cursor) {
        warn(QStringLiteral("Crosstab %1 reads pipeline %2, which is not bound to any data").arg(c.name, pipeline));
        // A crosstab that cannot be read keeps its designed height.
        return toPoints(c.height);
    }
    if (runOf(cursor)) {
        warn(QStringLiteral("Crosstab %1 reads pipeline %2 while its rows are being printed; it was left out")
                 .arg(c.name, pipeline));
        return toPoints(c.height);
    }
    QStringList missing;
    const CrossTabGrid grid = crossTabulate(c.crossTab, *cursor, missing);
    ++m_generation[cursor];                             // the cursor has moved under the cached bindings
    for (const QString& field : missing)
        warn(QStringLiteral("Crosstab %1: pipeline %2 has no field %3").arg(c.name, pipeline, field));
    BandOutput table = layoutCrossTab(grid, c.font, fontIndex(c.font), c.fontColor, m_metrics);
    // The crosstab's own height replaces the designed one, so the band grows or shrinks with it.
    const double height = table.height;
    appendBand(layout.out, std::move(table), x, y);
    return height;
}

void Engine::renderLine(const Component& c, double x, double y, double w, double h, std::vector<PageItem>& out)
{
    const double weight = c.pen.width;
    auto line = [&](QPointF a, QPointF b) {
        out.emplace_back(LineItem{QLineF(a, b), weight, c.pen.color, c.pen.style});
    };
    // Lines are drawn half their weight inside the edge so the stroke stays within the box; a
    // double line's second stroke lies two weights further in. Example: weight 1 at the top gives
    // lines at y + 0.5 and y + 2.5.
    const double half = weight / 2;
    switch (c.linePosition) {
    case LinePosition::Top:
        line({x, y + half}, {x + w, y + half});
        if (c.doubleLine)
            line({x, y + half + 2 * weight}, {x + w, y + half + 2 * weight});
        break;
    case LinePosition::Bottom:
        line({x, y + h - half}, {x + w, y + h - half});
        if (c.doubleLine)
            line({x, y + h - half - 2 * weight}, {x + w, y + h - half - 2 * weight});
        break;
    case LinePosition::Left:
        line({x + half, y}, {x + half, y + h});
        if (c.doubleLine)
            line({x + half + 2 * weight, y}, {x + half + 2 * weight, y + h});
        break;
    case LinePosition::Right:
        line({x + w - half, y}, {x + w - half, y + h});
        if (c.doubleLine)
            line({x + w - half - 2 * weight, y}, {x + w - half - 2 * weight, y + h});
        break;
    }
}

void Engine::renderShape(const Component& c, double x, double y, double w, double h, std::vector<PageItem>& out)
{
    QRectF rect(x, y, w, h);
    BoxShape shape = BoxShape::Rectangle;
    switch (c.shape) {
    case ShapeKind::Circle:
    case ShapeKind::Square:
    case ShapeKind::RoundSquare: {
        // Circles and squares take the shorter side and are centred. Example: 100 by 40 gives a
        // 40-point square starting 30 points in.
        const double side = std::min(w, h);
        rect = QRectF(x + (w - side) / 2, y + (h - side) / 2, side, side);
        shape = c.shape == ShapeKind::Circle ? BoxShape::Ellipse
              : c.shape == ShapeKind::Square ? BoxShape::Rectangle
                                             : BoxShape::RoundedRectangle;
        break;
    }
    case ShapeKind::Ellipse:
        shape = BoxShape::Ellipse;
        break;
    case ShapeKind::RoundRect:
        shape = BoxShape::RoundedRectangle;
        break;
    case ShapeKind::Rectangle:
        break;
    }
    // No fill and no visible pen add no item, which the region code in renderComponents allows
    // for.
    if (qAlpha(c.brushColor) == 0 && (qAlpha(c.pen.color) == 0 || c.pen.style == Qt::NoPen))
        return;
    out.emplace_back(BoxItem{rect, shape, c.pen.width, c.pen.color, c.brushColor, c.pen.style});
}

void Engine::renderImage(const Component& c, const QImage& image, double x, double y, double w, double h,
                         std::vector<PageItem>& out)
{
    if (image.isNull())
        return;
    const QRectF frame(x, y, w, h);
    QSizeF size;
    // Stretched pictures fill the frame, or take the largest size of the picture's proportions
    // that fits in it.
    if (c.pictureStretch) {
        size = QSizeF(w, h);
        if (c.keepAspectRatio)
            size = QSizeF(image.size()).scaled(size, Qt::KeepAspectRatio);
    } else {
        // At its own resolution (96 dots per inch when the image does not say).
        const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
        size = QSizeF(image.width() / dpmX * 72 / 0.0254, image.height() / dpmY * 72 / 0.0254);
    }
    QRectF target(QPointF(x, y), size);
    // A centred image is centred on the frame; the frame goes into the item alongside the target.
    if (c.pictureCenter)
        target.moveCenter(frame.center());
    out.emplace_back(ImageItem{target, frame, image});
    renderBorder(c, x, y, w, h, out);
}

void Engine::renderBorder(const Component& c, double x, double y, double w, double h, std::vector<PageItem>& out)
{
    // Each side is drawn on its own, on the box's edge rather than inside it as renderLine does.
    if (!c.border.any())
        return;
    const Pen& pen = c.border.pen;
    auto line = [&](double x1, double y1, double x2, double y2) {
        out.emplace_back(LineItem{QLineF(x1, y1, x2, y2), pen.width, pen.color, pen.style});
    };
    if (c.border.top)
        line(x, y, x + w, y);
    if (c.border.bottom)
        line(x, y + h, x + w, y + h);
    if (c.border.left)
        line(x, y, x, y + h);
    if (c.border.right)
        line(x + w, y, x + w, y + h);
}

double Engine::renderSubReport(Component& c, double x, double y, BandLayout& layout)
{
    // Section 0 is the main report, so a subreport must name a child section; otherwise it keeps
    // its designed height.
    if (c.section <= 0 || c.section >= int(m_t.sections.size()))
        return toPoints(c.height);
    const Section& child = m_t.sections[size_t(c.section)];
    std::unique_ptr<Cursor> own;
    // A child over a pipeline that a running section is printing gets its own cursor; one that
    // cannot be cloned is skipped with a warning.
    if (const Cursor* cursor = pipe(child.pipeline); cursor && !child.pipeline.isEmpty()) {
        if (const SectionRun* busy = runOf(cursor)) {
            own = childRows(c, *cursor, *busy);
            if (!own) {
                warn(QStringLiteral("Subreport %1 reads pipeline %2, which is already being printed and cannot be "
                                    "read twice at once; it was skipped")
                         .arg(c.scriptName(), child.pipeline));
                return toPoints(c.height);
            }
        }
    }
    if (own)
        m_ownCursors.emplace_back(child.pipeline, own.get());
    // Pops the own cursor on every exit, exceptions included, so pipe() never returns a cursor
    // that went away with `own`.
    struct Pop {
        std::vector<std::pair<QString, Cursor*>>& cursors;
        bool pushed;
        ~Pop()
        {
            if (pushed)
                cursors.pop_back();
        }
    } pop{m_ownCursors, own != nullptr};
    // The child section prints into a collector; its rows are stacked one under another and the
    // stack is placed at the subreport's position, its total height becoming the component's.
    CollectSink rows;
    runSection(c.section, rows);
    BandOutput stack;
    double height = 0;
    for (BandOutput& row : rows.bands) {
        const double rowHeight = row.height;
        appendBand(stack, std::move(row), 0, height);
        height += rowHeight;
    }
    stack.height = height;
    appendBand(layout.out, std::move(stack), x, y);
    return height;
}

namespace {

bool readsPipeline(const std::vector<Component>& components, const std::vector<Section>& sections,
                   const QString& pipeline)
{
    // Nested children are searched too, so a subreport inside a region counts.
    for (const Component& c : components) {
        if (c.kind == ComponentKind::SubReport && c.section > 0 && c.section < int(sections.size())
            && sections[size_t(c.section)].pipeline.compare(pipeline, Qt::CaseInsensitive) == 0)
            return true;
        if (readsPipeline(c.children, sections, pipeline))
            return true;
    }
    return false;
}

} // namespace

// A child report over the pipeline a section is printing reads its own cursor: in that section's detail band
// the row being printed, in a group's header or footer the rows of that group, anywhere else all rows.
std::unique_ptr<Cursor> Engine::childRows(const Component& subreport, const Cursor& busy, const SectionRun& run)
{
    std::unique_ptr<Cursor> start = busy.clone();
    if (!start)
        return nullptr;
    const auto section = m_sectionOf.find(&subreport);
    // Outside a band being laid out, or placed in another section, the child reads the whole clone
    // without limits.
    if (!m_band || section == m_sectionOf.end() || section->second != run.index)
        return start;
    if (m_band->kind == BandKind::Detail && run.section->detail && &*run.section->detail == m_band)
        return std::make_unique<RowSlice>(std::move(start), std::vector<std::pair<int, QVariant>>{}, true);
    const std::vector<Group>& groups = run.section->groups;
    for (size_t g = 0; g < groups.size(); ++g) {
        const bool header = groups[g].header && &*groups[g].header == m_band;
        const bool footer = groups[g].footer && &*groups[g].footer == m_band;
        if (!header && !footer)
            continue;
        if (footer) {                                   // the group's rows are behind the cursor by now
            if (g >= run.groupStarts.size() || !run.groupStarts[g])
                return start;
            // The saved clone is at the group's first row, which startGroups kept because this
            // footer reads the pipeline.
            start = run.groupStarts[g]->clone();
        }
        // The group and the groups around it keep their break values over its rows.
        std::vector<std::pair<int, QVariant>> keys;
        // Example: with groups Country and City, a City header keeps Country = X and City = Y, so
        // the slice ends at the first row where either differs.
        for (size_t outer = 0; outer <= g; ++outer) {
            const Group& group = groups[outer];
            // Only breaks on fields of this section's pipeline can be compared row by row; the
            // others give no key.
            if (group.breakOnComponent || group.pipeline.compare(run.section->pipeline, Qt::CaseInsensitive) != 0)
                continue;
            const int index = start->fieldIndex(group.breakName);
            if (index >= 0)
                keys.emplace_back(index, start->value(index));
        }
        // Without a field to tell the group's rows apart, its first row is all that surely belongs to it.
        const bool oneRow = keys.empty();
        return std::make_unique<RowSlice>(std::move(start), std::move(keys), oneRow);
    }
    return start;
}

// ---------------------------------------------------------------------------------------------------------
// sections and pages

void Engine::printBand(SectionRun& run, std::optional<Band>& band)
{
    if (band)
        run.sink().add(renderBand(*band));
}

// A row that starts groups (from `from` inward): the groups' page or column breaks first, so that the page
// footer they bring still shows the values of the rows before; then the resets at the groups' start, the row's
// traversal (its variables are calculated before any header prints, so a header shows its group's first row),
// and the headers.
void Engine::startGroups(SectionRun& run, int from, bool first)
{
    std::vector<Group>& groups = run.section->groups;
    const int count = int(groups.size());
    for (int g = from; g < count; ++g) {
        Group& group = groups[size_t(g)];
        // The first row of a section starts its groups without breaks, since nothing of theirs
        // printed before.
        if (group.newPage && !first)
            run.sink().pageBreak();
        else if (group.newColumn && !first)
            run.sink().columnBreak();
        // Only the outermost starting group that asks is held; inner ones print inside it, and
        // endGroups() flushes it when that group ends.
        if (group.keepTogether && run.held.empty())
            run.held.push_back(std::make_unique<KeepTogetherSink>(run.sink()));
    }
    // Every starting group is reset before any variable is calculated, so a group-start
    // calculation never sees the previous group's value.
    for (int g = from; g < count; ++g)
        resetValues(CalcTiming::GroupStart, groups[size_t(g)].scriptName());
    resetValues(CalcTiming::Traversal, {}, run.index);
    calcVariables(CalcTiming::Traversal, {}, run.index);
    for (int g = from; g < count; ++g) {
        Group& group = groups[size_t(g)];
        calcVariables(CalcTiming::GroupStart, group.scriptName(), run.index);
        // A clone of the group's first row is kept only when its footer holds a subreport over
        // this pipeline, for childRows().
        if (run.cursor && group.footer && readsPipeline(group.footer->components, m_t.sections, run.section->pipeline))
            run.groupStarts[size_t(g)] = run.cursor->clone();
        printBand(run, group.header);
        run.groupOpen[size_t(g)] = true;
        // AfterGroupBreak marks a break between groups, so the first row's groups get none.
        if (!first)
            fire(group, QStringLiteral("AfterGroupBreak"));
    }
}

// Ends the groups from the innermost to `from`: each one's footer, then the resets at its end.
void Engine::endGroups(SectionRun& run, int from)
{
    std::vector<Group>& groups = run.section->groups;
    for (int g = int(groups.size()) - 1; g >= from; --g) {
        Group& group = groups[size_t(g)];
        // Fires while the footer still reads the group's last row, before its end variables are
        // calculated.
        fire(group, QStringLiteral("BeforeGroupBreak"));
        calcVariables(CalcTiming::GroupEnd, group.scriptName(), run.index);
        // Closed before the footer prints, so a column or page that starts inside the footer does
        // not reprint this group's header.
        run.groupOpen[size_t(g)] = false;
        printBand(run, group.footer);
        resetValues(CalcTiming::GroupEnd, group.scriptName());
        if (group.keepTogether && !run.held.empty()) {
            // The group held together is the outermost one that asked for it; inner groups print inside it.
            bool outer = true;
            for (int i = 0; i < g; ++i)
                if (groups[size_t(i)].keepTogether)
                    outer = false;
            // The flush moves the whole group on to a new column or page first when it fits an
            // empty one but not the room left.
            if (outer) {
                std::unique_ptr<KeepTogetherSink> held = std::move(run.held.back());
                run.held.pop_back();
                held->flush();
            }
        }
    }
}

int Engine::firstChange(const std::vector<QVariant>& a, const std::vector<QVariant>& b)
{
    // Example: a = [X, Y] and b = [X, Z] give 1, so only the inner group breaks; equal vectors
    // give the group count, so none does.
    for (size_t g = 0; g < a.size() && g < b.size(); ++g)
        if (a[g] != b[g])
            return int(g);
    return int(a.size());
}

std::vector<int> Engine::lookAheadFields(const SectionRun& run) const
{
    const Section& s = *run.section;
    // A cursor that cannot be cloned cannot read ahead; nor can a section whose groups include a
    // component break or a break on another pipeline.
    if (s.groups.empty() || !run.cursor->clone())
        return {};
    std::vector<int> fields;
    for (const Group& g : s.groups) {
        const int index = g.breakOnComponent || g.pipeline.compare(s.pipeline, Qt::CaseInsensitive) != 0
                              ? -1
                              : run.cursor->fieldIndex(g.breakName);
        if (index < 0)
            return {};                                  // known only once the cursor has moved there
        fields.push_back(index);
    }
    return fields;
}

void Engine::traverse(SectionRun& run)
{
    Section& s = *run.section;
    Cursor& cursor = *run.cursor;
    // A new traversal makes the field indices cached against this cursor stale.
    ++m_generation[&cursor];
    cursor.first();
    const int groups = int(s.groups.size());
    run.fieldCount = int(cursor.fieldNames().size());
    run.snapshot.resize(run.fieldCount);
    run.groupOpen.assign(size_t(groups), false);
    run.groupStarts.resize(size_t(groups));
    // An empty pipeline prints no detail and no group bands; the groups stay closed.
    if (cursor.eof())
        return;
    // The footers of a group print while the cursor is still on the group's last row (a subreport there reads
    // that row's detail): the next row's break values are read ahead through a second cursor. Where they cannot
    // be, the cursor moves on first and the footers read what the row before held.
    const std::vector<int> ahead = lookAheadFields(run);
    auto breakValues = [&] {
        std::vector<QVariant> values(static_cast<size_t>(groups));
        for (int g = 0; g < groups; ++g)
            values[size_t(g)] = breakValue(s.groups[size_t(g)]);
        return values;
    };
    std::vector<QVariant> current = breakValues();
    int starting = 0;
    bool first = true;
    for (;;) {
        // `starting` is the outermost group that broke at this row, 0 for the first, so only the
        // groups that ended start again.
        startGroups(run, starting, first);
        // Totals are added before the detail prints, so the detail and its groups' footers include
        // this row.
        accumulate(s.pipeline);
        printBand(run, s.detail);
        // Taken after the detail printed, so it holds the row whose group footers may print next.
        for (int i = 0; i < run.fieldCount; ++i)
            run.snapshot[i] = cursor.value(i);
        first = false;

        int ending = groups;
        // With read-ahead the footers print before the cursor moves; on the last row every group
        // ends (ending 0), so nothing is left to end after the loop.
        if (!ahead.empty()) {
            std::unique_ptr<Cursor> next = cursor.clone();
            next->next();
            if (next->eof()) {
                ending = 0;
            } else {
                std::vector<QVariant> values;
                for (int index : ahead)
                    values.push_back(next->value(index));
                ending = firstChange(current, values);
            }
            endGroups(run, ending);
        }
        cursor.next();
        if (cursor.eof())
            break;
        std::vector<QVariant> values = breakValues();
        if (ahead.empty()) {
            // Here the cursor is already on the next row; freezing makes field() and fieldValue()
            // read the snapshot of the row before while the footers print.
            ending = firstChange(current, values);
            run.frozen = true;                          // the footers print the values of the group's last row
            endGroups(run, ending);
            run.frozen = false;
        }
        current = std::move(values);
        starting = ending;
    }
    // What prints after the rows (group footers, the summary, the last page footer) shows the last row.
    run.frozen = true;
    if (ahead.empty())
        endGroups(run, 0);
}

void Engine::runSection(int index, BandSink& sink)
{
    Section& s = m_t.sections[size_t(index)];
    SectionRun run;
    run.section = &s;
    run.index = index;
    run.base = &sink;
    // A pipeline that is named but unbound leaves run.cursor null, and the detail prints once
    // without rows.
    if (!s.pipeline.isEmpty()) {
        run.cursor = pipe(s.pipeline);
        if (!run.cursor)
            warn(QStringLiteral("Pipeline %1 is not bound to any data; its detail band printed once").arg(s.pipeline));
    }
    m_runs.push_back(&run);
    // The run is a local, so it is removed from m_runs on every exit, exceptions included, before
    // its address goes away.
    struct Pop {
        std::vector<SectionRun*>& runs;
        ~Pop() { runs.pop_back(); }
    } pop{m_runs};

    const bool main = index == 0;
    if (main) {
        // ReportStart and ReportEnd calculations belong to the main report alone.
        calcVariables(CalcTiming::ReportStart, {}, index);
    } else {
        // A child report starts afresh each time its subreport prints: its totals and variables too.
        for (CalcState& state : m_calcs)
            if (m_sectionOf[state.component] == index)
                state = CalcState{state.component, 0, 0, 0, {}, {}};
        for (Component* c : m_variables)
            if (m_sectionOf[c] == index)
                c->value = valueOfType(QVariant(), c->valueType);
    }
    if (s.title) {
        printBand(run, s.title);
        // A title asking for a new page starts the rows on the next page.
        if (s.title->newPage)
            run.sink().pageBreak();
    }
    // The main report's header and footer are page bands placed by pageStarted() and
    // pageFinishing(); a child report prints them once around its rows.
    if (!main)
        printBand(run, s.header);
    openColumns(run);
    if (run.cursor) {
        traverse(run);
    } else if (s.detail) {
        // No cursor: the detail prints once, with its traversal variables reset and calculated as
        // for a single row.
        resetValues(CalcTiming::Traversal, {}, index);
        calcVariables(CalcTiming::Traversal, {}, index);
        printBand(run, s.detail);
    }
    closeColumns(run);
    if (main)
        calcVariables(CalcTiming::ReportEnd, {}, index);
    if (!main)
        printBand(run, s.footer);
    if (s.summary) {
        if (s.summary->newPage)
            run.sink().pageBreak();
        printBand(run, s.summary);
    }
    // Only the main report owns the page flow, so only it finishes it, after the summary.
    if (main)
        m_flow->finish();
}

// The report's rows print in its columns (one by default): each column starts with the column header and the
// group headers that are printed again, and ends with the column footer, whose room is kept free below the
// rows. A child report prints its column bands once, above and below its rows.
void Engine::openColumns(SectionRun& run)
{
    Section& s = *run.section;
    if (run.index != 0) {
        if (s.columns > 1)
            warn(QStringLiteral("Child report %1 asks for %2 columns; it prints its rows in one column")
                     .arg(s.name)
                     .arg(s.columns));
        printBand(run, s.columnHeader);
        return;
    }
    // The column footer's height is reserved below the rows so that columnFinishing() has room for
    // it.
    m_flow->beginColumns(s.columns, m_columnWidth, s.columnsAcross);
    if (s.columnFooter && s.columnFooter->visible)
        m_flow->setReserve(toPoints(s.columnFooter->height));
}

void Engine::closeColumns(SectionRun& run)
{
    Section& s = *run.section;
    if (run.index != 0) {
        printBand(run, s.columnFooter);
        return;
    }
    m_flow->setReserve(0);
    m_flow->endColumns();
}

void Engine::columnStarted()
{
    Section& main = m_t.sections[0];
    // The column header is placed at the start of every column, the first one included.
    if (main.columnHeader)
        m_flow->place(renderBand(*main.columnHeader));
    // With no section running there are no open groups to reprint.
    if (m_runs.empty())
        return;
    // Groups that asked for it print their header again in the columns and on the pages they continue in.
    SectionRun& run = *m_runs.front();
    for (size_t g = 0; g < run.groupOpen.size(); ++g) {
        // The front of m_runs is the main report, whose groups these flags belong to.
        Group& group = main.groups[g];
        if (run.groupOpen[g] && group.reprintOnSubsequentPage && group.header)
            m_flow->place(renderBand(*group.header));
    }
}

void Engine::columnFinishing()
{
    Section& main = m_t.sections[0];
    if (!main.columnFooter)
        return;
    BandOutput footer = renderBand(*main.columnFooter);
    // A footer aligned to the bottom sits at the column's bottom; any other sits right below the
    // last row.
    const double y = main.columnFooter->alignToBottom ? m_flow->bottom() - footer.height : m_flow->y();
    m_flow->placeAt(std::move(footer), y, true);
}

void Engine::placePageHeader()
{
    Section& main = m_t.sections[0];
    // No header, one already cut as too tall, or the first page of a header that skips it: nothing
    // is placed.
    if (!main.header || m_headerTooTall || (m_flow->pageCount() == 1 && !main.header->printOnFirstPage))
        return;
    BandOutput header = renderBand(*main.header);
    const double room = m_flow->bottom() - m_flow->y();
    if (header.height > room + 1e-6) {
        // Printed on every page it would leave no room for anything else. What grew in it (a subreport, a
        // memo) can make it taller than it was designed: the warning names the height it printed with.
        auto mm = [](double points) { return std::round(points * 25.4 / 72.0 * 10) / 10; };
        const double designed = main.header->height / 1000.0;
        // When the printed height matches the designed one to within 0.05 mm the warning gives one
        // height, else both.
        const QString height = std::abs(mm(header.height) - designed) < 0.05
                                 ? QStringLiteral("%1 mm").arg(designed)
                                 : QStringLiteral("%1 mm with what grew in it, designed %2 mm")
                                       .arg(mm(header.height))
                                       .arg(designed);
        warn(QStringLiteral("Page header %1 (%2) is taller than the page (%3 mm between the top margin and the "
                            "page footer): it was cut at the paper's edge and printed on the first page only")
                 .arg(main.header->name, height)
                 .arg(mm(room)));
        // The header is split and clipped to the room, placed once, and m_headerTooTall keeps it
        // off every later page.
        splitBand(header, room);
        clipBand(header, room);
        m_headerTooTall = true;
    }
    m_flow->place(std::move(header));
}

void Engine::pageStarted()
{
    // Page-start resets and calculations come before OnStartPage, so its program sees the fresh
    // values.
    resetValues(CalcTiming::PageStart, {});
    calcVariables(CalcTiming::PageStart, {}, 0);
    fireReport(QStringLiteral("OnStartPage"));
    Section& main = m_t.sections[0];
    if (main.pageStyle)                                 // first, so that everything else is drawn over it
        m_flow->placeAt(renderBand(*main.pageStyle), toPoints(m_t.page.marginTop));
    placePageHeader();
}

void Engine::pageFinishing(bool last)
{
    calcVariables(CalcTiming::PageEnd, {}, 0);
    Section& main = m_t.sections[0];
    // The page footer prints on the first page only with printOnFirstPage and on the last only
    // with printOnLastPage; its bottom sits on the bottom margin, in the room run() kept off the
    // flow.
    if (main.footer && (m_flow->pageCount() > 1 || main.footer->printOnFirstPage)
        && (!last || main.footer->printOnLastPage)) {
        BandOutput footer = renderBand(*main.footer);
        const double y = m_pageBottom - footer.height;
        m_flow->placeAt(std::move(footer), y);
    }
    fireReport(QStringLiteral("OnEndPage"));
    // PageEnd variables are reset only after the footer and OnEndPage have read them.
    resetValues(CalcTiming::PageEnd, {});
}

void Engine::resolveDeferred()
{
    if (m_deferred.empty())
        return;
    // The count is the final number of pages; `p + 1` gives each placeholder the page it landed
    // on.
    const int count = int(m_doc.pages.size());
    for (int p = 0; p < count; ++p) {
        for (PageItem& item : m_doc.pages[size_t(p)].items) {
            auto* text = std::get_if<TextItem>(&item);
            if (!text || text->text.isEmpty() || std::as_const(text->text).front() != QChar(kDeferredMark))
                continue;
            // a text of the data may begin with the mark too: only a number of a placeholder made here counts
            bool ok = false;
            // Example: the mark followed by "2" takes m_deferred[2]; a text whose rest is not a
            // number, or is out of range, is left as it is.
            const qsizetype index = QStringView(text->text).mid(1).toLongLong(&ok);
            if (!ok || index < 0 || index >= qsizetype(m_deferred.size()))
                continue;
            const DeferredText& d = m_deferred[size_t(index)];
            QVariantList args{systemText(d.type, d.format, p + 1, count)};
            // OnGetText runs here for page values, once per place the text printed, with the real
            // numbers.
            fire(*d.component, QStringLiteral("OnGetText"), args);
            text->text = args.value(0).toString();
            if (!d.component->autoSize) {                   // fitted now that the text is known
                const Fit fit = m_metrics.fit(text->text, d.component->font, text->rect.width());
                text->font = fontIndex(fit.font);
                text->clip = !fit.fits;
            }
        }
    }
}

Document Engine::run()
{
    prepare();
    if (m_host) {
        try {
            // The host gets every program and this engine as its scope; End calls end() on every
            // exit once begin() succeeded.
            m_host->begin(m_t.programs, *this);
        } catch (const std::exception& e) {
            throw Error(QStringLiteral("Report \"%1\": its event programs cannot be run: %2")
                            .arg(m_t.name, QString::fromUtf8(e.what())));
        }
    }
    struct End {
        ScriptHost* host;
        ~End()
        {
            if (host)
                host->end();
        }
    } end{m_host};
    // OnCreate runs once before all passes and OnDestroy once after the last.
    fireGlobal(u"OnCreate");

    // Report.BeforePrint runs once (it may ask the user and refill pipelines); a template that wants the
    // page count in its scripts runs twice over the same components, and the second run sees the count of
    // the first.
    const int passes = m_source.twoPass ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (pass > 0)
            resetPass();
        // Page geometry is computed again in each pass, since the first pass's scripts may change
        // the template's copy.
        m_firstPass = pass == 0;
        const PageSetup& page = m_t.page;
        m_doc.title = m_t.documentName.isEmpty() ? m_t.name : m_t.documentName;
        m_doc.pageSize = QSizeF(toPoints(page.paperWidth), toPoints(page.paperHeight));
        m_doc.landscape = page.landscape;
        m_bodyWidth = toPoints(page.paperWidth - page.marginLeft - page.marginRight);
        m_pageBottom = toPoints(page.paperHeight - page.marginBottom);
        const Section& main = m_t.sections[0];
        // Without a column width the body is shared: e.g. 540 points over 3 columns give 180 each;
        // one column takes the whole body.
        m_columnWidth = main.columnWidth > 0 ? toPoints(main.columnWidth) : m_bodyWidth / main.columns;
        // The flow ends the page footer's height above the bottom margin, so rows never run into
        // it.
        const double footer = main.footer && main.footer->visible ? toPoints(main.footer->height) : 0;
        m_flow = std::make_unique<PageFlow>(m_doc, toPoints(page.marginLeft), toPoints(page.marginTop),
                                            m_pageBottom - footer,
                                            PageFlow::Hooks{[this] { pageStarted(); },
                                                            [this](bool last) { pageFinishing(last); },
                                                            [this] { columnStarted(); },
                                                            [this] { columnFinishing(); }});
        if (m_firstPass)
            fireReport(QStringLiteral("BeforePrint"));
        // Every pipeline is rewound at the start of each pass, so the second pass reads the same
        // rows.
        for (const QString& name : m_pipes.names())
            if (Cursor* cursor = m_pipes.find(name))
                cursor->first();
        FlowSink sink(*m_flow);
        runSection(0, sink);
        // This pass's page count is what the next pass and the PageCount property see.
        m_knownPageCount = m_flow->pageCount();
    }
    // Placeholders are filled only after the last pass, when the final pages exist.
    resolveDeferred();
    fireReport(QStringLiteral("AfterPrint"));
    fireGlobal(u"OnDestroy");
    m_flow.reset();
    m_doc.warnings = m_t.warnings + m_warnings;
    return std::move(m_doc);
}

} // namespace

Document generate(const Template& tmpl, PipelineSet& pipelines, ScriptHost* scripts)
{
    // The engine reads sections[0] as the main report throughout, so a template without sections
    // is refused here.
    if (tmpl.sections.empty())
        throw Error(QStringLiteral("Report \"%1\" has no report in it").arg(tmpl.name));
    Engine engine(tmpl, pipelines, scripts);
    return engine.run();
}

} // namespace report

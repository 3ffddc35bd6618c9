/*
 * Runs a report's event programs through the script interpreter. begin orders the programs, moves
 * the declarations of the Constants and Variables programs up to module level, and compiles
 * everything as one text named "Report". It records each program's span of lines in m_placed so
 * that rethrowInProgram can turn a line of the joined text back into a line of one program. run
 * calls a compiled routine by name and copies the arguments back. getValue answers names the
 * script does not declare, handing out host objects that read and write through the ReportScope;
 * begin must succeed before run, and end drops the interpreter and the scope.
 */
#include "bridge/ReportScripts.h"

#include "report/FunctionRegistry.h"
#include "script/Interpreter.h"
#include "script/Lexer.h"
#include "script/Operators.h"
#include "script/Parser.h"
#include "script/ScriptError.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace bridge {

namespace {

using script::Arguments;
using script::Value;

// Converts the script values in their order for the registry's calls; an empty list gives an empty
// QVariantList.
QVariantList variants(const script::ValueList& values)
{
    QVariantList list;
    list.reserve(qsizetype(values.size()));
    for (const Value& v : values)
        list << v.toVariant();
    return list;
}

// The position of each name is the set element scripts use: fsBold is 0 and fsStrikeOut is 3.
// getValue answers these names with their index, and PartObject maps sets to and from these names
// by the same index.
const char* const kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// An object of the running report that scripts reach by its name.
class ScopeObject : public script::HostObject {
public:
    // Keeps a reference to the scope, not a copy, so every read and write goes to the running
    // report at the moment of use.
    ScopeObject(report::ReportScope& scope, QString name)
        : m_scope(scope)
        , m_name(std::move(name))
    {
    }

protected:
    report::ReportScope& m_scope;
    QString m_name;                                     // for a font: its component's
};

// A part of a component with properties of its own: Label1.Font.Size, Label1.Font.Style := [fsBold],
// Shape1.Brush.Color, Line1.Pen.Color.
class PartObject : public ScopeObject {
public:
    PartObject(report::ReportScope& scope, QString owner, QString part)
        : ScopeObject(scope, std::move(owner))
        , m_part(std::move(part))
    {
    }
    QString className() const override { return u'T' + m_part; }
    // Reads the owner's property "Part.Name", such as "Font.Size". Only Font.Style is turned into
    // a set of indices, e.g. ["fsBold","fsUnderline"] becomes {0,2}. Names are matched ignoring
    // case, and strings that are not in kFontStyles are dropped.
    std::optional<Value> get(const QString& name) override
    {
        const QVariant v = m_scope.property(m_name, m_part + u'.' + name);
        if (!isStyle(name))
            return Value::fromVariant(v);
        std::vector<qint64> items;
        for (qint64 i = 0; i < qint64(std::size(kFontStyles)); ++i)
            if (v.toStringList().contains(QLatin1String(kFontStyles[i]), Qt::CaseInsensitive))
                items.push_back(i);
        return script::makeSet(std::move(items));
    }
    // Font.Style needs a set, and elements outside 0..3 are skipped, so [fsBold, fsStrikeOut] =
    // {0,3} is stored as ["fsBold","fsStrikeOut"]. Any other name is passed to the scope as a
    // plain value and reported as handled.
    bool set(const QString& name, const Value& value) override
    {
        if (!isStyle(name)) {
            m_scope.setProperty(m_name, m_part + u'.' + name, value.toVariant());
            return true;
        }
        const script::SetData* items = value.setData();
        if (!items)
            throw script::ScriptError(QStringLiteral("Font.Style takes a set such as [fsBold]"),
                                      QStringLiteral("EConvertError"));
        QStringList style;
        for (qint64 i : items->items)
            if (i >= 0 && i < qint64(std::size(kFontStyles)))
                style << QString::fromLatin1(kFontStyles[i]);
        m_scope.setProperty(m_name, QStringLiteral("Font.Style"), style);
        return true;
    }

private:
    // Style is a set only under Font, so Brush.Style and Pen.Style are read and written as plain
    // values.
    bool isStyle(const QString& name) const
    {
        return script::sameName(m_part, QLatin1String("Font")) && script::sameName(name, QLatin1String("Style"));
    }

    QString m_part;
};

// A memo's lines as a list scripts change in place: Memo1.Lines.Clear, Memo1.Lines.Add('...'),
// Memo1.Lines.Text, Memo1.Lines[0], Memo1.Lines.Count.
class LinesObject : public ScopeObject {
public:
    using ScopeObject::ScopeObject;
    QString className() const override { return QStringLiteral("TStrings"); }
    // Each access reads Lines afresh from the scope. Text joins the lines with CRLF and adds one
    // trailing CRLF, so ["a","b"] gives "a\r\nb\r\n", while no lines give an empty string. Clear
    // is also answered here as a property read: it empties the stored lines and yields an empty
    // value.
    std::optional<Value> get(const QString& name) override
    {
        if (script::sameName(name, QLatin1String("Count")))
            return Value(qint64(lines().size()));
        if (script::sameName(name, QLatin1String("Text")))
            return Value(lines().isEmpty() ? QString() : lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        if (script::sameName(name, QLatin1String("Clear"))) {
            store({});
            return Value();
        }
        return std::nullopt;
    }
    // Only Text is writable. CRLF becomes LF, one trailing LF is dropped, and the text is split.
    // For example, "a\r\nb\r\n" gives ["a","b"], and "a\n\n" gives ["a",""]. Empty text stores no
    // lines rather than one empty line.
    bool set(const QString& name, const Value& value) override
    {
        if (!script::sameName(name, QLatin1String("Text")))
            return false;
        QString text = value.toString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.endsWith(u'\n'))
            text.chop(1);
        store(text.isEmpty() ? QStringList() : text.split(u'\n'));
        return true;
    }
    // Each call reads the lines, changes the copy and stores the whole list back. Add returns the
    // new item's index, so adding to 2 lines returns 2. A wrong argument count gives nullopt,
    // leaving the name unanswered.
    std::optional<Value> call(const QString& name, Arguments& args) override
    {
        QStringList list = lines();
        if (script::sameName(name, QLatin1String("Add")) && args.size() == 1) {
            list << args[0].toString();
            store(list);
            return Value(qint64(list.size() - 1));
        }
        if (script::sameName(name, QLatin1String("Clear")) && args.empty()) {
            store({});
            return Value();
        }
        if (script::sameName(name, QLatin1String("Delete")) && args.size() == 1) {
            list.removeAt(index(args[0], list));
            store(list);
            return Value();
        }
        return std::nullopt;
    }
    // Takes both the default index (Lines[0]) and Lines.Strings[0], with exactly one index.
    std::optional<Value> getIndexed(const QString& name, const Arguments& index) override
    {
        if ((!name.isEmpty() && !script::sameName(name, QLatin1String("Strings"))) || index.size() != 1)
            return std::nullopt;
        const QStringList list = lines();
        return Value(list[this->index(index[0], list)]);
    }
    bool setIndexed(const QString& name, const Arguments& index, const Value& value) override
    {
        if ((!name.isEmpty() && !script::sameName(name, QLatin1String("Strings"))) || index.size() != 1)
            return false;
        QStringList list = lines();
        list[this->index(index[0], list)] = value.toString();
        store(list);
        return true;
    }

private:
    QStringList lines() const { return m_scope.property(m_name, QStringLiteral("Lines")).toStringList(); }
    void store(const QStringList& list) { m_scope.setProperty(m_name, QStringLiteral("Lines"), list); }
    // Converts the index to an integer and checks its bounds. On 3 lines, index 3 or -1 throws
    // EStringListError, e.g. "List index out of bounds (3)".
    static qsizetype index(const Value& at, const QStringList& list)
    {
        const qint64 i = at.toInt();
        if (i < 0 || i >= list.size())
            throw script::ScriptError(QStringLiteral("List index out of bounds (%1)").arg(i),
                                      QStringLiteral("EStringListError"));
        return qsizetype(i);
    }
};

// The parameters the printing window gives the report: Report.Parameters['UserID'] is the value of one, empty
// for a name it does not give.
class ParametersObject : public ScopeObject {
public:
    using ScopeObject::ScopeObject;
    QString className() const override { return QStringLiteral("TppParameterList"); }
    // Has no named properties; only indexed access is answered.
    std::optional<Value> get(const QString&) override { return std::nullopt; }
    // Takes the default index or Items. A parameter the window does not give (an invalid QVariant)
    // yields an empty string, not null.
    std::optional<Value> getIndexed(const QString& name, const Arguments& index) override
    {
        if ((!name.isEmpty() && !script::sameName(name, QLatin1String("Items"))) || index.size() != 1)
            return std::nullopt;
        const QVariant v = m_scope.parameter(index[0].toString());
        return v.isValid() ? Value::fromVariant(v) : Value(QString());
    }
};

// A component, band or group of the running report (or the report itself): its properties by name.
class ReportObject : public ScopeObject {
public:
    using ScopeObject::ScopeObject;
    QString className() const override { return QStringLiteral("TppComponent"); }
    // Checks names in order. Name and UserName return the object's own name without asking the
    // scope. Font, Brush and Pen return a new PartObject, and Lines returns a LinesObject.
    // Parameters is answered only on the object named Report. Anything else is read from the
    // scope. Each wrapper is new, and its state lives in the scope.
    std::optional<Value> get(const QString& name) override
    {
        if (script::sameName(name, QLatin1String("Name")) || script::sameName(name, QLatin1String("UserName")))
            return Value(m_name);
        for (const char* part : {"Font", "Brush", "Pen"})
            if (script::sameName(name, QLatin1String(part)))
                return Value(std::shared_ptr<script::HostObject>(
                    std::make_shared<PartObject>(m_scope, m_name, QString::fromLatin1(part))));
        if (script::sameName(name, QLatin1String("Lines")))
            return Value(std::shared_ptr<script::HostObject>(std::make_shared<LinesObject>(m_scope, m_name)));
        if (script::sameName(m_name, QLatin1String("Report")) && script::sameName(name, QLatin1String("Parameters")))
            return Value(std::shared_ptr<script::HostObject>(std::make_shared<ParametersObject>(m_scope, m_name)));
        return Value::fromVariant(m_scope.property(m_name, name));
    }
    // Writes every name straight to the scope and reports it handled; whether the property exists
    // is left to the scope.
    bool set(const QString& name, const Value& value) override
    {
        m_scope.setProperty(m_name, name, value.toVariant());
        return true;
    }
};

// A pipeline: DBPipeline['hn'] (also DBPipeline.FieldValues['hn']) is a field of its current row.
class PipelineObject : public ScopeObject {
public:
    using ScopeObject::ScopeObject;
    QString className() const override { return QStringLiteral("TppDBPipeline"); }
    // Only the name is a property; field values come through indexed access or GetFieldValue.
    std::optional<Value> get(const QString& name) override
    {
        if (script::sameName(name, QLatin1String("Name")) || script::sameName(name, QLatin1String("UserName")))
            return Value(m_name);
        return std::nullopt;
    }
    // A field the current row lacks (an invalid QVariant) yields a null script value, unlike a
    // missing report parameter, which yields an empty string.
    std::optional<Value> getIndexed(const QString& name, const Arguments& index) override
    {
        if ((!name.isEmpty() && !script::sameName(name, QLatin1String("FieldValues"))) || index.size() != 1)
            return std::nullopt;
        const QVariant v = m_scope.fieldValue(m_name, index[0].toString());
        return v.isValid() ? Value::fromVariant(v) : Value::null();
    }
    // GetFieldValue('hn') goes through the default-index path with the same single argument.
    std::optional<Value> call(const QString& name, Arguments& args) override
    {
        if (!script::sameName(name, QLatin1String("GetFieldValue")) || args.size() != 1)
            return std::nullopt;
        return getIndexed({}, args);
    }
};

} // namespace

// Defined here because the header only forward-declares Interpreter, and the destructor of the
// unique_ptr needs the complete type.
ReportScripts::ReportScripts() = default;
ReportScripts::~ReportScripts() = default;

namespace {

// Replaces CRLF first and lone CR after, so "a\r\nb\rc" becomes "a\nb\nc". Doing CR first would
// turn each CRLF into two line breaks, and begin's line counts would no longer match the
// compiler's.
QString withLineFeeds(QString source)
{
    return source.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Blanks [from, to) of `text` but its line breaks, so that what stays keeps its lines and columns.
void blank(QString& text, qsizetype from, qsizetype to)
{
    // Stops at the end of the text even when `to` lies beyond it.
    for (qsizetype i = from; i < to && i < text.size(); ++i)
        if (text[i] != u'\n')
            text[i] = u' ';
}

// The module's Variables and Constants programs are kept as a procedure named after the program (procedure
// Variables; var Total: Double; begin end;) whose declarations belong to the whole module: the header and the
// body are blanked, the declarations stay where they are. Any other text is left to the compiler.
QString moduleDeclarations(const QString& source, const QString& name)
{
    // A lexer error returns the source unchanged, so the real compile reports it in its place.
    std::vector<script::Token> tokens;
    try {
        script::Lexer lexer(source, name);
        for (script::Token t = lexer.next(); t.kind != script::Tok::EndOfFile; t = lexer.next())
            tokens.push_back(std::move(t));
    } catch (const script::ScriptError&) {
        return source;
    }
    using script::Tok;
    // At least three tokens are needed: procedure, the program's own name, and what follows.
    if (tokens.size() < 3 || tokens[0].kind != Tok::Procedure || !script::sameName(tokens[1].text, name))
        return source;
    std::vector<qsizetype> lineStarts{0};
    for (qsizetype i = 0; i < source.size(); ++i)
        if (source[i] == u'\n')
            lineStarts.push_back(i + 1);
    auto offset = [&](const script::Token& t) { return lineStarts[size_t(t.line - 1)] + t.column - 1; };

    // Skips the optional parameter list, then moves to the header's semicolon; headerEnd lies just
    // past it.
    size_t i = 2;
    if (tokens[i].kind == Tok::LParen)
        while (i < tokens.size() && tokens[i].kind != Tok::RParen)
            ++i;
    while (i < tokens.size() && tokens[i].kind != Tok::Semicolon)
        ++i;
    if (i >= tokens.size())
        return source;
    const qsizetype headerEnd = offset(tokens[i]) + 1;
    // The procedure's own begin is the first one at the top that no routine declared inside it claims.
    int nested = 0;
    int depth = 0;
    for (++i; i < tokens.size(); ++i) {
        const Tok k = tokens[i].kind;
        if (depth > 0) {
            if (k == Tok::Begin || k == Tok::Try || k == Tok::Case || k == Tok::Record || k == Tok::Class)
                ++depth;
            else if (k == Tok::End)
                --depth;
        } else if (k == Tok::Procedure || k == Tok::Function) {
            const Tok before = tokens[i - 1].kind;
            // A procedure or function after = or : is a type, not a routine with a body of its
            // own.
            if (before != Tok::Equal && before != Tok::Colon)   // a procedural type, not a routine
                ++nested;
        } else if (k == Tok::Record || k == Tok::Class) {
            depth = 1;
        } else if (k == Tok::Begin) {
            if (nested == 0) {
                QString declarations = source;
                // Blanks the header up to its semicolon and everything from the procedure's own
                // begin to the end. The var and const sections stay at the same lines and columns.
                blank(declarations, 0, headerEnd);
                blank(declarations, offset(tokens[i]), declarations.size());
                return declarations;
            }
            --nested;
            depth = 1;
        }
    }
    // Without a begin at the top level, the source goes to the compiler unchanged.
    return source;
}

} // namespace

void ReportScripts::begin(const std::vector<report::EventProgram>& programs, report::ReportScope& scope)
{
    // Clears the previous run's state before anything can throw.
    m_scope = &scope;
    m_interpreter.reset();
    m_placed.clear();
    // What the others use stands first: the module's constants, its variables, its other declarations and
    // routines, and then the event routines.
    auto rank = [](const report::EventProgram& p) {
        if (!p.event.isEmpty())
            return 3;
        if (script::sameName(p.name, QLatin1String("Constants")))
            return 0;
        return script::sameName(p.name, QLatin1String("Variables")) ? 1 : 2;
    };
    // For example, Constants ranks 0, Variables 1, other module text 2 and event programs 3.
    // stable_sort keeps the template's order within each rank.
    std::vector<const report::EventProgram*> ordered;
    for (const report::EventProgram& p : programs)
        ordered.push_back(&p);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const auto* a, const auto* b) { return rank(*a) < rank(*b); });
    QStringList texts;
    std::vector<std::pair<size_t, QString>> lifted;     // (index in texts, the program as written)
    int line = 1;
    for (const report::EventProgram* p : ordered) {
        QString text = withLineFeeds(p->source);
        if (rank(*p) < 2) {
            // If the declarations were lifted, the blanked text replaces the written one, and the
            // written one is kept with its index for error reporting. Blanking keeps the line
            // count, so m_placed stays right.
            QString declarations = moduleDeclarations(text, p->name);
            if (declarations != text)
                lifted.emplace_back(size_t(texts.size()), std::exchange(text, declarations));
        }
        const int lines = int(text.count(u'\n')) + 1;
        m_placed.push_back({p->name, line, lines});
        line += lines;
        texts << text;
    }
    std::shared_ptr<const script::Program> program;
    try {
        // Passes this as the host, so names the script does not declare go to getValue and
        // overridesLibrary.
        program = script::compile(texts.join(u'\n'), QStringLiteral("Report"), this);
    } catch (const script::ScriptError& e) {
        // Without its procedure's body, a declaration that lacks its end shows its error in the next program;
        // the declarations as written (after those they may use) show it where it is.
        for (const auto& [index, written] : lifted) {
            const QString before = QStringList(texts.mid(0, qsizetype(index))).join(u'\n');
            const int offset = index == 0 ? 0 : int(before.count(u'\n')) + 1;
            try {
                script::compile(index == 0 ? written : before + u'\n' + written, QStringLiteral("Report"), this);
            } catch (const script::ScriptError& own) {
                if (own.hasPosition() && own.line() > offset)
                    rethrowInProgram(own);
            }
        }
        // If no lifted program explains the error, the error of the joined text is reported.
        rethrowInProgram(e);
    }
    // Every event program must name a routine the compiled text declares; a failure leaves
    // m_interpreter null.
    for (const report::EventProgram& p : programs)
        if (!p.event.isEmpty() && !program->findRoutine(p.name))
            throw script::ScriptError(QStringLiteral("the program of %1.%2 declares no routine '%3'")
                                          .arg(p.component, p.event, p.name),
                                      QStringLiteral("EScriptError"));
    m_interpreter = std::make_unique<script::Interpreter>(std::move(program), static_cast<script::Host*>(this));
}

// The interpreter is used without a check, so begin must have succeeded before run.
void ReportScripts::run(const report::EventProgram& program, QVariantList& arguments)
{
    script::ValueList values;
    values.reserve(size_t(arguments.size()));
    for (const QVariant& a : arguments)
        values.push_back(Value::fromVariant(a));
    try {
        m_interpreter->call(program.name, values);
    } catch (const script::ScriptError& e) {
        rethrowInProgram(e);
    }
    // Copies every position back, so var parameters the routine set reach the caller in their
    // places.
    for (qsizetype i = 0; i < arguments.size() && size_t(i) < values.size(); ++i)
        arguments[i] = values[size_t(i)].toVariant();
}

void ReportScripts::rethrowInProgram(const script::ScriptError& e) const
{
    if (e.hasPosition() && e.source() == u"Report")
        for (const Placed& p : m_placed)
            if (e.line() >= p.firstLine && e.line() < p.firstLine + p.lines)
                throw script::ScriptError(QStringLiteral("program %1, line %2, column %3: %4")
                                              .arg(p.program)
                                              .arg(e.line() - p.firstLine + 1)
                                              .arg(e.column())
                                              .arg(e.message()),
                                          e.className());
    throw e;
}

void ReportScripts::end()
{
    m_interpreter.reset();
    m_scope = nullptr;
}

// Registry functions take precedence over library routines of the same name. With no scope, that
// is outside begin..end, the answer is false.
bool ReportScripts::overridesLibrary(const QString& name) const
{
    return m_scope && m_scope->functions().find(name);
}

// Checks registry functions first, with any arguments. Then come argument-less names: pipelines,
// report objects and the font style words. After a registry call, each byReference parameter is
// written back through setOut, so a var second parameter updates args[1].
bool ReportScripts::getValue(const QString& name, Arguments& args, Value& result)
{
    if (!m_scope)
        return false;
    if (const report::RegisteredFunction* f = m_scope->functions().find(name)) {
        QVariantList values = variants(args.values());
        result = Value::fromVariant(m_scope->functions().call(*f, values));
        for (size_t i = 0; i < f->signature.parameters.size() && qsizetype(i) < values.size(); ++i)
            if (f->signature.parameters[i].byReference)
                args.setOut(int(i), Value::fromVariant(values[qsizetype(i)]));
        return true;
    }
    // Only registry functions take arguments, so any other name with arguments is left unanswered.
    if (!args.empty())
        return false;
    if (m_scope->hasPipeline(name)) {
        result = Value(std::shared_ptr<script::HostObject>(std::make_shared<PipelineObject>(*m_scope, name)));
        return true;
    }
    if (m_scope->hasObject(name)) {
        result = Value(std::shared_ptr<script::HostObject>(std::make_shared<ReportObject>(*m_scope, name)));
        return true;
    }
    // fsBold through fsStrikeOut evaluate to their index, the same elements PartObject's sets use.
    for (qint64 i = 0; i < qint64(std::size(kFontStyles)); ++i) {
        if (script::sameName(name, QLatin1String(kFontStyles[i]))) {
            result = Value(i);
            return true;
        }
    }
    return false;
}

} // namespace bridge

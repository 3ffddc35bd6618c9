/*
 * Parses Pascal-style function and procedure declarations into signatures, keeps the registered
 * functions in a list, and calls them by converting each argument to the class of its declared
 * type. A call builds a values list from the converted arguments plus an empty result slot and
 * runs the body on that list. It then copies the slots of by-reference parameters back into the
 * caller's arguments and returns the result slot. Names compare without regard to letter case in
 * registration and lookup alike. The file also converts between QDateTime and the day counts that
 * scripts hold.
 */
#include "report/FunctionRegistry.h"

#include "report/Error.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The scanner of declarations: identifiers and the punctuation ( ) , ; :
class DeclarationReader {
public:
    explicit DeclarationReader(const QString& text)
        : m_text(text)
    {
    }

    // Reads a run of letters, digits and underscores after any blanks; an empty run throws, so a
    // symbol where a name belongs ends the parse.
    QString word()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
            ++m_pos;
        if (m_pos == start)
            fail(QStringLiteral("a name"));
        return m_text.mid(start, m_pos - start);
    }
    // Consumes c only when it is the next non-blank character; otherwise the position stays where
    // it was, which lets callers probe for optional syntax.
    bool accept(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expect(QChar c)
    {
        if (!accept(c))
            fail(QStringLiteral("\"%1\"").arg(c));
    }
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    // The position is 1-based: with "function (" the reader has skipped to the "(" at index 9
    // looking for a name, so the error names character 10.
    [[noreturn]] void fail(const QString& expected) const
    {
        throw Error(QStringLiteral("Function declaration \"%1\": %2 expected at character %3")
                        .arg(m_text, expected)
                        .arg(m_pos + 1));
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // A reference, so the text must outlive the reader; parseDeclaration keeps its argument alive
    // for the whole parse.
    const QString& m_text;
    qsizetype m_pos = 0;
};

enum class TypeClass { String, Integer, Float, DateTime, Boolean, Other };

// Compares the lower-cased type name against fixed lists; any other type falls into Other and
// passes through call() unconverted.
TypeClass typeClass(const QString& type)
{
    const QString t = type.toLower();
    if (t == u"string" || t == u"ansistring" || t == u"widestring" || t == u"unicodestring" || t == u"char"
        || t == u"shortstring")
        return TypeClass::String;
    if (t == u"integer" || t == u"longint" || t == u"int64" || t == u"smallint" || t == u"shortint"
        || t == u"word" || t == u"byte" || t == u"cardinal" || t == u"longword")
        return TypeClass::Integer;
    if (t == u"double" || t == u"extended" || t == u"single" || t == u"real" || t == u"currency")
        return TypeClass::Float;
    if (t == u"tdatetime" || t == u"tdate" || t == u"ttime")
        return TypeClass::DateTime;
    if (t == u"boolean")
        return TypeClass::Boolean;
    return TypeClass::Other;
}

[[noreturn]] void badArgument(const RegisteredFunction& f, int index, const QVariant& value)
{
    const FunctionParameter& p = f.signature.parameters[size_t(index)];
    throw Error(QStringLiteral("%1: argument %2 (%3) cannot be read as %4: \"%5\"")
                    .arg(f.signature.name)
                    .arg(index + 1)
                    .arg(p.name, p.type, value.toString()));
}

// Converts by type class. NULL becomes the class's zero value: an empty text, integer 0, 0.0 or
// day zero. Text is trimmed before it is parsed as a number, so " 42 " reads as 42.
QVariant convert(const RegisteredFunction& f, int index, const QVariant& value)
{
    const QString& type = f.signature.parameters[size_t(index)].type;
    switch (typeClass(type)) {
    case TypeClass::String:
        return value.isNull() ? QString() : value.toString();
    case TypeClass::Integer: {
        if (value.isNull())
            return qint64(0);
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        // Infinite and NaN values are rejected before the cast to qint64.
        if (!ok || !std::isfinite(d))
            badArgument(f, index, value);
        // With the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
        return qint64(std::nearbyint(d));               // rounds half to even, as variant conversion does
    }
    case TypeClass::Float: {
        if (value.isNull())
            return 0.0;
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        if (!ok)
            badArgument(f, index, value);
        return d;
    }
    case TypeClass::DateTime: {
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            return value;
        case QMetaType::QDate:
            return QDateTime(value.toDate(), QTime(0, 0));
        // A text must be an ISO 8601 date-time; any other form throws.
        case QMetaType::QString: {
            const QDateTime dt = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
            if (!dt.isValid())
                badArgument(f, index, value);
            return dt;
        }
        default:
            if (value.isNull())
                return dateTimeFromDays(0);
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok)
                badArgument(f, index, value);
            // Other values are read as day counts, so 1.5 gives noon of the day after day zero.
            return dateTimeFromDays(d);
        }
    }
    case TypeClass::Boolean:
        // Never fails: any variant reads as true or false.
        return value.toBool();
    case TypeClass::Other:
        break;
    }
    return value;
}

} // namespace

// declaration -> (FUNCTION | PROCEDURE) name ['(' group {';' group} ')'] [':' type] [';']
// group -> [VAR | CONST | OUT] name {',' name} ':' type
FunctionSignature parseDeclaration(const QString& declaration)
{
    DeclarationReader in(declaration);
    FunctionSignature s;
    s.declaration = declaration;
    const QString kind = in.word().toLower();
    if (kind != u"function" && kind != u"procedure")
        in.fail(QStringLiteral("\"function\" or \"procedure\""));
    s.name = in.word();
    if (in.accept(u'(')) {
        do {
            QString first = in.word();
            bool byReference = false;
            const QString lower = first.toLower();
            // A leading var or out marks the whole group as by reference; const only drops the
            // keyword, so its parameters stay by value.
            if (lower == u"var" || lower == u"out" || lower == u"const") {
                byReference = lower != u"const";
                first = in.word();
            }
            QStringList names{first};
            while (in.accept(u','))
                names << in.word();
            in.expect(u':');
            const QString type = in.word();
            // Every name in a group takes the group's type, so "a,b:string" yields two string
            // parameters.
            for (const QString& n : names)
                s.parameters.push_back({n, type, byReference});
        } while (in.accept(u';'));
        in.expect(u')');
    }
    // A result type is optional for a procedure but required for a function, which otherwise fails
    // here.
    if (in.accept(u':'))
        s.resultType = in.word();
    else if (kind == u"function")
        in.fail(QStringLiteral("\":\" and the result type"));
    // A trailing semicolon is optional, but any other text after the declaration throws.
    in.accept(u';');
    if (!in.atEnd())
        in.fail(QStringLiteral("the end of the declaration"));
    return s;
}

void FunctionRegistry::add(FunctionCategory category, const QString& declaration, FunctionBody body)
{
    place(RegisteredFunction{parseDeclaration(declaration), category, std::move(body)});
}

void FunctionRegistry::place(RegisteredFunction f)
{
    // Replacing in place keeps the replaced function's original position in all().
    for (RegisteredFunction& existing : m_functions) {
        if (existing.signature.name.compare(f.signature.name, Qt::CaseInsensitive) == 0) {
            existing = std::move(f);
            return;
        }
    }
    m_functions.push_back(std::move(f));
}

void FunctionRegistry::add(FunctionCategory category, const QString& declaration, FunctionBody body,
                           const QStringList& writtenBack)
{
    FunctionSignature signature = parseDeclaration(declaration);
    // Each name must match a declared parameter regardless of case; the declaration text itself is
    // left unchanged.
    for (const QString& name : writtenBack) {
        auto p = std::find_if(signature.parameters.begin(), signature.parameters.end(),
                              [&](const FunctionParameter& q) { return q.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (p == signature.parameters.end())
            throw Error(QStringLiteral("Function declaration \"%1\" has no parameter %2").arg(declaration, name));
        p->byReference = true;
    }
    place(RegisteredFunction{std::move(signature), category, std::move(body)});
}

const RegisteredFunction* FunctionRegistry::find(QStringView name) const
{
    // The first match wins; place() keeps names unique regardless of case, so there is at most
    // one.
    for (const RegisteredFunction& f : m_functions)
        if (name.compare(f.signature.name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QVariant FunctionRegistry::call(const RegisteredFunction& function, QVariantList& arguments) const
{
    const auto& params = function.signature.parameters;
    // The count is checked before any conversion, so a wrong count never reaches the body.
    if (arguments.size() != qsizetype(params.size()))
        throw Error(QStringLiteral("%1 takes %2 argument(s), %3 given")
                        .arg(function.signature.name)
                        .arg(params.size())
                        .arg(arguments.size()));
    QVariantList values;
    values.reserve(arguments.size() + 1);
    for (int i = 0; i < int(params.size()); ++i)
        values << convert(function, i, arguments[i]);
    // The extra invalid slot receives the result; if the body leaves it invalid, call() returns an
    // empty QString instead.
    values << QVariant();
    function.body(values);
    // Copied-back slots hold the converted type, so a var integer passed as the text "7" comes
    // back as qint64 7 unless the body changed it.
    for (int i = 0; i < int(params.size()); ++i)
        if (params[size_t(i)].byReference)
            arguments[i] = values[i];
    const QVariant& result = values.last();
    return result.isValid() ? result : QVariant(QString());
}

FunctionRegistry& functionRegistry()
{
    static FunctionRegistry registry;
    return registry;
}

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
} // namespace

QDateTime dateTimeFromDays(double days)
{
    // Before day zero the whole days count down while the fraction still counts the time of day forwards.
    const double whole = std::trunc(days);
    // Rounding to whole milliseconds can reach a full day (0.9999999999 gives 86400000 ms), which
    // is carried into the day count.
    qint64 ms = qint64(std::llround(std::fabs(days - whole) * double(kMsPerDay)));
    // For -1.25 the whole part is -1 and the fraction 0.25 gives 06:00, so the result is 29
    // December 1899 at 06:00.
    qint64 day = qint64(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += days < 0 ? -1 : 1;
    }
    return QDateTime(kDayZero.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double daysFromDateTime(const QDateTime& dateTime)
{
    const qint64 day = kDayZero.daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before day zero the fraction is subtracted, so 29 December 1899 at 06:00 gives -1 - 0.25 =
    // -1.25, matching dateTimeFromDays.
    return day < 0 ? double(day) - fraction : double(day) + fraction;
}

} // namespace report

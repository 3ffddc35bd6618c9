/*
 * Reads the arguments of library calls and keeps the registry that finds routines, constants and
 * classes by name. Each CallArgs accessor first follows a var-parameter reference to the caller's
 * value. It then takes the raw value when the kind already fits, and otherwise converts it,
 * rewording any conversion ScriptError as one EConvertError that names the argument and the
 * routine. The routine and constant tables are built once, on first lookup, from the family
 * tables, keyed by lower-cased name so that lookups ignore letter case. libraryNames walks the
 * same four families separately, so a new family has to be added in both places.
 */
#include "script/Library.h"

#include "script/Format.h"
#include "script/HostBridge.h"
#include "script/Operators.h"
#include "script/ScriptError.h"

#include <QHash>

namespace script {

// --------------------------------------------------------------------------------------------- argument reader

const Value& CallArgs::operator[](int i) const
{
    // A var parameter arrives as a reference, so the routine reads the value of the caller's
    // variable rather than the reference itself. The index must be below size(); optional
    // arguments are tested with has() first.
    const Value& v = m_args[i];
    return v.isReference() ? *v.referent() : v;
}

Value& CallArgs::out(int i) const
{
    // For an argument whose varMask bit is set, the slot holds a reference and the write reaches
    // the caller's variable. For any other argument, the write only changes the argument slot.
    Value& v = m_args[i];
    return v.isReference() ? *v.referent() : v;
}

// The position is shown counting from 1 (i = 1 gives "Bad argument 2"), and the type named is that
// of the dereferenced value.
void CallArgs::badArgument(int i, const QString& expected) const
{
    throw ScriptError(QStringLiteral("Bad argument %1 to '%2' (%3 expected, got %4)")
                          .arg(i + 1)
                          .arg(QLatin1String(m_entry.name), expected, (*this)[i].typeName()),
                      QStringLiteral("EConvertError"));
}

// A string is returned as stored; any other kind goes through toString. A failure there becomes a
// bad-argument error, and because badArgument never returns, no value is needed after the catch.
QString CallArgs::string(int i) const
{
    const Value& v = (*this)[i];
    if (v.isString())
        return v.rawString();
    try {
        return v.toString();
    } catch (const ScriptError&) {
        badArgument(i, QStringLiteral("String"));
    }
}

// An Integer is returned directly; other kinds are converted by toInt, and a failure is reported
// as "Integer expected".
qint64 CallArgs::integer(int i) const
{
    const Value& v = (*this)[i];
    if (v.kind() == Kind::Integer)
        return v.rawInt();
    try {
        return v.toInt();
    } catch (const ScriptError&) {
        badArgument(i, QStringLiteral("Integer"));
    }
}

// Every kind goes through toReal; a failure is reported as "Double expected".
double CallArgs::real(int i) const
{
    const Value& v = (*this)[i];
    try {
        return v.toReal();
    } catch (const ScriptError&) {
        badArgument(i, QStringLiteral("Double"));
    }
}

bool CallArgs::boolean(int i) const
{
    const Value& v = (*this)[i];
    try {
        return v.toBool();
    } catch (const ScriptError&) {
        badArgument(i, QStringLiteral("Boolean"));
    }
}

// The result is the day-count form of a date-time, so date routines can do plain arithmetic on it.
double CallArgs::dateTime(int i) const
{
    const Value& v = (*this)[i];
    try {
        return v.toDateTime();
    } catch (const ScriptError&) {
        badArgument(i, QStringLiteral("TDateTime"));
    }
}

// An array's items are copied, and a set's members become integer values in the set's stored
// order. Any other value becomes a one-item list, so a lone button such as mbOK is read like
// [mbOK].
ValueList CallArgs::list(int i) const
{
    const Value& v = (*this)[i];
    if (const ArrayData* arr = v.arrayData())
        return arr->items;
    if (const SetData* set = v.setData()) {
        ValueList items;
        for (qint64 item : set->items)
            items.emplace_back(item);
        return items;
    }
    return {v};
}

// ------------------------------------------------------------------------------------------------- registry

namespace {

const QHash<QString, const LibraryEntry*>& routineTable()
{
    // Built on the first call only, since the function-local static is initialised once.
    static const QHash<QString, const LibraryEntry*> table = [] {
        QHash<QString, const LibraryEntry*> t;
        for (auto family : {stringRoutines(), dateRoutines(), mathRoutines(), dialogRoutines()})
            for (const LibraryEntry& entry : family) {
                // Duplicate names across the four families are caught only in debug builds;
                // otherwise the later insert replaces the earlier entry.
                Q_ASSERT(!t.contains(QString::fromLatin1(entry.name).toLower()));
                // Keys are lower-cased here and in findLibraryRoutine, which is what makes routine
                // names case-insensitive.
                t.insert(QString::fromLatin1(entry.name).toLower(), &entry);
            }
        return t;
    }();
    return table;
}

const QHash<QString, const LibraryConstant*>& constantTable()
{
    // Here no duplicate check is made: a later constant with the same lower-cased name replaces
    // the earlier one.
    static const QHash<QString, const LibraryConstant*> table = [] {
        QHash<QString, const LibraryConstant*> t;
        for (const LibraryConstant& c : libraryConstants())
            t.insert(QString::fromLatin1(c.name).toLower(), &c);
        return t;
    }();
    return table;
}

// Builds a set value from button numbers: mbYesNo becomes the set {0, 1}.
Value buttons(std::initializer_list<qint64> items)
{
    return makeSet(std::vector<qint64>(items));
}

// Values of the dialog constants: message types, buttons and the results of MessageDlg.
enum : qint64 { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// The members count up from 0 (mbYes = 0 up to mbClose = 11). LibraryDialogs reads the same
// numbers for mbYes to mbCancel, so the two lists must stay in step.
enum : qint64 { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };

// Each entry makes a fresh Value whenever it is looked up. The mr numbers must match those that
// LibraryDialogs returns from MessageDlg (mrOk 1, mrCancel 2, mrYes 6, mrNo 7).
const LibraryConstant kConstants[] = {
    {"True", [] { return Value(true); }},
    {"False", [] { return Value(false); }},
    {"MaxInt", [] { return Value(2147483647); }},
    {"MaxLongInt", [] { return Value(2147483647); }},
    {"sLineBreak", [] { return Value(QStringLiteral("\r\n")); }},
    {"PathDelim", [] { return Value(QStringLiteral("/")); }},
    {"mrNone", [] { return Value(0); }},
    {"mrOk", [] { return Value(1); }},
    {"mrCancel", [] { return Value(2); }},
    {"mrAbort", [] { return Value(3); }},
    {"mrRetry", [] { return Value(4); }},
    {"mrIgnore", [] { return Value(5); }},
    {"mrYes", [] { return Value(6); }},
    {"mrNo", [] { return Value(7); }},
    {"mrAll", [] { return Value(8); }},
    {"mrNoToAll", [] { return Value(9); }},
    {"mrYesToAll", [] { return Value(10); }},
    {"mrClose", [] { return Value(11); }},
    {"mtWarning", [] { return Value(qint64(mtWarning)); }},
    {"mtError", [] { return Value(qint64(mtError)); }},
    {"mtInformation", [] { return Value(qint64(mtInformation)); }},
    {"mtConfirmation", [] { return Value(qint64(mtConfirmation)); }},
    {"mtCustom", [] { return Value(qint64(mtCustom)); }},
    {"mbYes", [] { return Value(qint64(mbYes)); }},
    {"mbNo", [] { return Value(qint64(mbNo)); }},
    {"mbOK", [] { return Value(qint64(mbOK)); }},
    {"mbCancel", [] { return Value(qint64(mbCancel)); }},
    {"mbAbort", [] { return Value(qint64(mbAbort)); }},
    {"mbRetry", [] { return Value(qint64(mbRetry)); }},
    {"mbIgnore", [] { return Value(qint64(mbIgnore)); }},
    {"mbAll", [] { return Value(qint64(mbAll)); }},
    {"mbNoToAll", [] { return Value(qint64(mbNoToAll)); }},
    {"mbYesToAll", [] { return Value(qint64(mbYesToAll)); }},
    {"mbHelp", [] { return Value(qint64(mbHelp)); }},
    {"mbClose", [] { return Value(qint64(mbClose)); }},
    {"mbYesNo", [] { return buttons({mbYes, mbNo}); }},
    {"mbYesNoCancel", [] { return buttons({mbYes, mbNo, mbCancel}); }},
    {"mbOKCancel", [] { return buttons({mbOK, mbCancel}); }},
    {"mbAbortRetryIgnore", [] { return buttons({mbAbort, mbRetry, mbIgnore}); }},
    {"loCaseInsensitive", [] { return Value(0); }},
    {"loPartialKey", [] { return Value(1); }},
    {"rfReplaceAll", [] { return Value(0); }},
    {"rfIgnoreCase", [] { return Value(1); }},
    {"ffGeneral", [] { return Value(0); }},
    {"ffExponent", [] { return Value(1); }},
    {"ffFixed", [] { return Value(2); }},
    {"ffNumber", [] { return Value(3); }},
    {"ffCurrency", [] { return Value(4); }},
    {"varEmpty", [] { return Value(0); }},
    {"varNull", [] { return Value(1); }},
    {"varSmallint", [] { return Value(2); }},
    {"varInteger", [] { return Value(3); }},
    {"varSingle", [] { return Value(4); }},
    {"varDouble", [] { return Value(5); }},
    {"varCurrency", [] { return Value(6); }},
    {"varDate", [] { return Value(7); }},
    {"varBoolean", [] { return Value(11); }},
    {"varVariant", [] { return Value(12); }},
    {"varInt64", [] { return Value(20); }},
    {"varString", [] { return Value(0x100); }},
    {"varUString", [] { return Value(0x102); }},
    {"varArray", [] { return Value(0x2000); }},
    // colours as $BBGGRR
    {"clBlack", [] { return Value(0x000000); }},
    {"clMaroon", [] { return Value(0x000080); }},
    {"clGreen", [] { return Value(0x008000); }},
    {"clOlive", [] { return Value(0x008080); }},
    {"clNavy", [] { return Value(0x800000); }},
    {"clPurple", [] { return Value(0x800080); }},
    {"clTeal", [] { return Value(0x808000); }},
    {"clGray", [] { return Value(0x808080); }},
    {"clSilver", [] { return Value(0xC0C0C0); }},
    {"clRed", [] { return Value(0x0000FF); }},
    {"clLime", [] { return Value(0x00FF00); }},
    {"clYellow", [] { return Value(0x00FFFF); }},
    {"clBlue", [] { return Value(0xFF0000); }},
    {"clFuchsia", [] { return Value(0xFF00FF); }},
    {"clAqua", [] { return Value(0xFFFF00); }},
    {"clWhite", [] { return Value(0xFFFFFF); }},
};

} // namespace

std::span<const LibraryConstant> libraryConstants()
{
    return kConstants;
}

const LibraryEntry* findLibraryRoutine(const QString& name)
{
    // value() yields nullptr for an unknown name, so callers test the pointer.
    return routineTable().value(name.toLower(), nullptr);
}

std::optional<Value> libraryConstant(const QString& name)
{
    // make() runs on every lookup, so each caller gets its own Value, which matters for set values
    // such as mbYesNo.
    if (const LibraryConstant* c = constantTable().value(name.toLower(), nullptr))
        return c->make();
    return std::nullopt;
}

std::shared_ptr<HostClass> libraryClass(const QString& name)
{
    // Both names give the one string-list class.
    if (sameName(name, QLatin1String("TStringList")) || sameName(name, QLatin1String("TStrings")))
        return stringListClass();
    return nullptr;
}

// Names keep their written letter case. They are listed as routines family by family, then
// constants, then the two class names, with no duplicates removed.
QStringList libraryNames()
{
    QStringList names;
    for (auto family : {stringRoutines(), dateRoutines(), mathRoutines(), dialogRoutines()})
        for (const LibraryEntry& entry : family)
            names << QString::fromLatin1(entry.name);
    for (const LibraryConstant& c : libraryConstants())
        names << QString::fromLatin1(c.name);
    names << QStringLiteral("TStringList") << QStringLiteral("TStrings");
    return names;
}

} // namespace script

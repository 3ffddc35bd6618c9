// The standard library: routines, constants and classes that every script sees, each family in a table of its
// own (LibraryStrings.cpp, LibraryDates.cpp, LibraryMath.cpp, LibraryDialogs.cpp). Routines read their
// arguments through CallArgs, so every complaint about an argument is worded the same way.
#pragma once

#include "script/Value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

namespace script {

class Interpreter;
class HostClass;
struct LibraryEntry;

// The arguments of one library call. Var parameters arrive as references; out() gives the caller's variable.
class CallArgs {
public:
    CallArgs(Interpreter& interpreter, const LibraryEntry& entry, Value* args, int count)
        : m_interpreter(interpreter), m_entry(entry), m_args(args), m_count(count)
    {
    }

    int size() const { return m_count; }
    bool has(int i) const { return i < m_count; }
    const Value& operator[](int i) const;
    Value& out(int i) const;

    QString string(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    bool boolean(int i) const;
    double dateTime(int i) const;
    // An array or set argument as a list of values (`[a, b]`, an open array, a set of buttons).
    ValueList list(int i) const;

    Interpreter& interpreter() const { return m_interpreter; }
    const LibraryEntry& entry() const { return m_entry; }

    // "Bad argument 2 to 'Copy' (Integer expected, got String)".
    [[noreturn]] void badArgument(int i, const QString& expected) const;

private:
    Interpreter& m_interpreter;
    const LibraryEntry& m_entry;
    Value* m_args;
    int m_count;
};

using LibraryFn = Value (*)(CallArgs&);

struct LibraryEntry {
    const char* name;
    int minArgs;
    int maxArgs;        // -1: any number
    unsigned varMask;   // bit i set: argument i is a var parameter
    LibraryFn fn;
};

struct LibraryConstant {
    const char* name;
    Value (*make)();
};

// The routine of that name (letter case ignored), or null.
const LibraryEntry* findLibraryRoutine(const QString& name);
// The constant of that name (True, MaxInt, mrOk, mbYes, fmOpenRead, ...), or nullopt.
std::optional<Value> libraryConstant(const QString& name);
// The class of that name (TStringList), or null.
std::shared_ptr<HostClass> libraryClass(const QString& name);
// Every name the library declares: routines, constants and classes.
QStringList libraryNames();

// The tables, one per family.
std::span<const LibraryEntry> stringRoutines();
std::span<const LibraryEntry> dateRoutines();
std::span<const LibraryEntry> mathRoutines();
std::span<const LibraryEntry> dialogRoutines();
std::span<const LibraryConstant> libraryConstants();
std::shared_ptr<HostClass> stringListClass();

} // namespace script

// What a host gives the script language: answers for the identifiers no script or library declares, unit
// sources and form-definition files, and objects (datasets, queries, forms and their components, string lists)
// that scripts use through properties, indexed properties, methods and events. Names are compared without regard
// to letter case everywhere.
#pragma once

#include "script/Value.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dataset {
class Provider;
}

namespace script {

// The argument values of a host call, by position. setOut() writes a value back into what the caller passed, as a
// var parameter would, when that argument was a variable or a part of one (an array item, a field of a record or
// an object, a character of a string); for any other argument (an expression, a property) it does nothing.
class Arguments {
public:
    Arguments() = default;
    explicit Arguments(ValueList values) : m_values(std::move(values)) {}

    int size() const { return int(m_values.size()); }
    bool empty() const { return m_values.empty(); }
    const Value& operator[](int i) const { return m_values[size_t(i)]; }
    const ValueList& values() const { return m_values; }
    void setOut(int i, Value value);

    // For the interpreter: the variable argument i came from, as a reference (Ref or ItemRef); setOut() writes
    // the new value there.
    void bindTarget(int i, const Value& reference);
    // The reference bindTarget() gave argument i; Unassigned when it has none.
    const Value& target(int i) const;

private:
    ValueList m_values;
    ValueList m_targets;
};

// An object of the host. Adapters answer by name; every call returns "not mine" (nullopt / false) for a name the
// object does not have, and the interpreter then reports the unknown member at the script's position. Errors the
// object throws (std::exception) reach the script as exceptions it may catch.
class HostObject {
public:
    virtual ~HostObject() = default;

    // The class name scripts see (TClientDataSet, TStringList, TButton, ...).
    virtual QString className() const = 0;
    // `obj is TSomeClass`: true for the object's own class name and TObject; adapters add their ancestors.
    virtual bool inheritsFrom(const QString& className) const;
    // What `a = b` compares: two adapters of the same underlying object are the same object.
    virtual const void* identity() const { return this; }

    // A property's value, or the result of a method called without arguments (`ds.Eof`, `ds.Next`).
    virtual std::optional<Value> get(const QString& name) = 0;
    // Sets a property; false when there is no writable property of that name. Event properties (OnClick)
    // receive a Method value, which the adapter calls with Interpreter::invoke().
    virtual bool set(const QString& name, const Value& value);
    // Calls a method with arguments (`ds.FieldByName('hn')`, `list.Add('x')`).
    virtual std::optional<Value> call(const QString& name, Arguments& args);
    // An indexed property (`list.Strings[i]`, `ds.Fields[0]`); an empty name is the default property (`list[i]`).
    virtual std::optional<Value> getIndexed(const QString& name, const Arguments& index);
    virtual bool setIndexed(const QString& name, const Arguments& index, const Value& value);
};

// A class of the host or the library that scripts create objects of (`TStringList.Create`).
class HostClass {
public:
    virtual ~HostClass() = default;
    virtual QString name() const = 0;
    // The constructor `name` (usually Create) with its arguments; nullopt when there is no such constructor.
    virtual std::optional<Value> construct(const QString& name, Arguments& args) = 0;
};

// The host of one run (or of several). Every hook has a default that answers nothing.
class Host {
public:
    virtual ~Host() = default;

    // An identifier that neither the script nor the library declares, used as a value, as a call with or without
    // parentheses, or as a statement. Sets `result` (left Unassigned for a procedure) and returns true when the
    // host knows the name; false makes it an "Unknown identifier" error at the script's position.
    virtual bool getValue(const QString& name, Arguments& args, Value& result);
    // An assignment to such an identifier (`name := value`); false when the host has no such value.
    virtual bool setValue(const QString& name, const Value& value);
    // Names the host answers before the standard library does (a host function that replaces a library one).
    virtual bool overridesLibrary(const QString& name) const;

    // The source text of a unit named in a uses clause; nullopt leaves it to the default look-up (the file
    // UNIT.pas in the current folder, then in the main file's folder, letter case ignored).
    virtual std::optional<QString> unitSource(const QString& unitName);
    // The form-definition file of a unit; nullopt leaves it to the default look-up (formDefinitionFile()).
    virtual std::optional<QString> formDefinition(const QString& unitName);
    // The data provider that a script form's client dataset names in ProviderName; nullptr when the host has
    // none of that name (the dataset then cannot open through a provider). The provider stays the host's.
    virtual dataset::Provider* dataProvider(const QString& providerName);
};

// The form-definition file of the unit in `unitFile`: the host's answer, else UNIT.dfm beside the unit file
// (letter case ignored). Returns an empty string when neither exists.
QString formDefinitionFile(Host* host, const QString& unitFile);

// A file in `folder` whose name equals `fileName` ignoring letter case; empty when there is none.
QString findFileIgnoringCase(const QString& folder, const QString& fileName);

// True when the two names are the same identifier.
inline bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace script

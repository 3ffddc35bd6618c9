// The hook through which a report's event programs run. The engine knows no script language: it hands the
// template's programs to a ScriptHost, says which event happened, and gives the host a ReportScope through which
// the script reaches the report's components, bands, groups and pipelines (DBPipeline['hn']) and the registry of
// custom functions. Scripts run while the pages are made, never while they are painted.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace report {

class FunctionRegistry;

// One program of the template's code module. A program with an empty component and event is a global
// declaration (variables, constants, routines) that the event programs share; the engine runs the one named
// GlobalOnCreate (or the handler of Global.OnCreate) before the first page and GlobalOnDestroy after the last.
struct EventProgram {
    QString component;                                  // the component's, band's or group's name, or "Report"
    QString event;                                      // OnCalc, OnGetText, OnPrint, BeforePrint, ...
    QString name;                                       // the routine's name (Variable1OnCalc)
    QString source;                                     // the routine's text
};

// What a running report offers its scripts. Names are matched in any letter case. Unknown objects, properties
// and fields raise report::Error, which the host turns into a script error.
class ReportScope {
public:
    virtual ~ReportScope() = default;

    // Components, bands and groups by the names the template gives them, and the report itself as "Report".
    virtual bool hasObject(const QString& name) const = 0;
    virtual QVariant property(const QString& object, const QString& property) const = 0;
    virtual void setProperty(const QString& object, const QString& property, const QVariant& value) = 0;

    // The value of a parameter the printing window gives the report (Report.Parameters['name']); an invalid
    // QVariant for a name it does not give.
    virtual QVariant parameter(const QString& name) const = 0;

    // The bound pipelines and the value of a field in their current row (DBPipeline['hn']).
    virtual bool hasPipeline(const QString& name) const = 0;
    virtual QVariant fieldValue(const QString& pipeline, const QString& field) const = 0;

    virtual const FunctionRegistry& functions() const = 0;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Called once per report before any event, with every program of the template. Throws (any std::exception)
    // when a program cannot be compiled; the report then stops with that message.
    virtual void begin(const std::vector<EventProgram>& programs, ReportScope& scope) = 0;
    // Runs the program of one event. `arguments` are the event's var parameters (Value for OnCalc, Text for
    // OnGetText), read back after the call. Throws when the script fails.
    virtual void run(const EventProgram& program, QVariantList& arguments) = 0;
    // Called once after the last event, also when the report stopped with an error.
    virtual void end() {}
};

} // namespace report

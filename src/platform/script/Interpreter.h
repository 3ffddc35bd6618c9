// One run of a compiled script: its global variables, its call stack and its host. Nothing is shared between
// two Interpreters, so a script may start another script (even the same Program) from a host call while it runs.
// Every error leaves as a ScriptError with the unit, line and column where it arose.
#pragma once

#include "script/Ast.h"
#include "script/Value.h"

#include <QString>

#include <memory>
#include <random>

namespace script {

class Host;
class HostObject;
class Machine;

// How deep script routines may call each other before the run stops with an error (not a crash). Deep calls go on
// in stack segments of their own (StackSegments.h), so the thread's stack size does not limit them.
constexpr int kMaxCallDepth = 20000;

class Interpreter {
public:
    // `host` (may be null) must outlive the interpreter.
    explicit Interpreter(std::shared_ptr<const Program> program, Host* host = nullptr);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    const Program& program() const;
    Host* host() const;

    // Runs the program: the initialization of used units, then the main block of a program or script, or the
    // `procedure main` of a unit (a unit without one is an error), then the finalization parts.
    void run();
    // Calls a top-level routine of the main unit by name (an event procedure); the initialization of used units
    // runs first, once. A var parameter's new value is written back into `args`.
    Value call(const QString& routine, ValueList& args);
    Value call(const QString& routine, ValueList&& args = {});
    bool hasRoutine(const QString& routine) const;

    // The value of a global variable of the script; Unassigned when there is none.
    Value global(const QString& name) const;
    // Sets a global variable (converted to its declared type); false when there is none.
    bool setGlobal(const QString& name, const Value& value);

    // Script forms. Makes the object of the script's form class (`className`, or the first class of the main unit
    // that derives from a host form class) on top of the host's `form`: its fields named like the form's
    // components are bound to them (form->get(fieldName)), the global variables of that class (Form1) point to
    // it, and every member the class does not declare is the form's (Caption, Close, ShowModal).
    Value createFormObject(std::shared_ptr<HostObject> form, const QString& className = {});
    // Calls a method of a script object by name (an event handler named in a form definition); a method the
    // script does not declare goes to the object's host form.
    Value callMethod(const Value& object, const QString& method, ValueList args = {});
    // The same for an event whose handler takes var parameters (Key, Action, CanClose): their new values are
    // written back into `args`. A handler with fewer parameters than `args` leaves the rest out.
    Value callEvent(const Value& object, const QString& method, ValueList& args);
    // Calls a Method value (an event handler a script assigned to a host object's OnXxx property). Throws
    // ScriptError when the run that made it has ended.
    static Value invoke(const Value& method, ValueList args = {});

    // For the library: the run's random numbers.
    std::mt19937_64& random();

private:
    std::shared_ptr<Machine> m_machine;
};

} // namespace script

/*
 * Runs a compiled script program. Machine sets up globals and unit initializations once, runs the
 * main procedure or the program body, then the finalizations in reverse unit order. Statements
 * return a Flow value (Normal, Break, Continue, Exit) that loops and try statements pass upward,
 * and errors travel as ScriptError, which gets the position of the innermost statement or
 * expression that has none yet. Integer expressions and conditions take fast paths that build no
 * Value and fall back to general Value arithmetic otherwise. Interpreter is the outward face,
 * passing each run, call and method call to Machine inside outOfMemoryAsError.
 */
#include "script/Interpreter_p.h"

#include "text/NumberFormat.h"

#include <cmath>

namespace script {

// ------------------------------------------------------------------------------------------------- running

void Machine::initializeUnits(bool includeMain)
{
    // run, Interpreter::call and createFormObject all call this, so every call after the first
    // returns at once. The flag is set before any script code runs, so an initializer that reaches
    // this again does not start over.
    if (m_unitsInitialized)
        return;
    m_unitsInitialized = true;
    // Global initializers first, then each unit's initialization in the order the units were compiled.
    Routine initRoutine;
    // One Routine serves every global initializer. Only its unit changes, so each initializer is
    // evaluated as code of the unit that declares the global.
    initRoutine.level = 1;
    for (const GlobalVar& g : m_program->globals) {
        if (!g.init)
            continue;
        initRoutine.unit = g.unit;
        Frame f{nullptr, nullptr, &initRoutine};
        Value v = eval(*g.init, f);
        // The initializer's value is brought to the global's declared type before it is stored, as
        // setGlobal does for values set from outside.
        coerce(v, g.type);
        m_globals[size_t(g.slot)] = std::move(v);
    }
    for (const auto& unit : m_program->units) {
        const bool isMain = unit.get() == &m_program->mainUnit();
        // A main unit that is a program, not a Unit, is skipped: run() calls its initialization
        // itself as the program body, and it must not run twice. With includeMain false, the main
        // unit is skipped whatever its kind.
        if (isMain && (!includeMain || unit->kind != Unit::Kind::Unit))
            continue;
        if (unit->initialization) {
            ValueList none;
            call(*unit->initialization, none, {});
        }
    }
}

void Machine::run()
{
    const Unit& unit = m_program->mainUnit();
    initializeUnits(true);
    ValueList none;
    // A Unit run as the main unit needs a procedure main. A program's body is its initialization
    // block, run after the other units' initializations.
    if (unit.kind == Unit::Kind::Unit) {
        if (!unit.main)
            throw ScriptError(QStringLiteral("unit '%1' has no procedure main").arg(unit.name), unit.fileName, 1, 1,
                              QStringLiteral("EScriptError"));
        call(*unit.main, none, {});
    } else if (unit.initialization) {
        call(*unit.initialization, none, {});
    }
    // Finalizations run from the last compiled unit to the first, the main unit included. They are
    // reached only when nothing thrown escapes the calls above.
    for (auto it = m_program->units.rbegin(); it != m_program->units.rend(); ++it)
        if ((*it)->finalization)
            call(*(*it)->finalization, none, {});
}

Value Machine::newInstance(const ClassDecl* decl)
{
    auto inst = std::make_shared<Instance>();
    inst->decl = decl;
    // Each field starts from the default value of its declared type, as defaultFieldsOf gives it.
    inst->fields = defaultFieldsOf(decl->fields);
    return Value::ofKind(Kind::Object, std::move(inst));
}

Value Machine::global(const QString& name) const
{
    const GlobalVar* g = m_program->findGlobal(name);
    // An unknown name gives an empty Value instead of an error. setGlobal reports the same case by
    // returning false.
    return g ? m_globals[size_t(g->slot)] : Value();
}

bool Machine::setGlobal(const QString& name, const Value& value)
{
    const GlobalVar* g = m_program->findGlobal(name);
    if (!g)
        return false;
    Value v = value;
    coerce(v, g->type);
    m_globals[size_t(g->slot)] = std::move(v);
    return true;
}

Value Machine::createFormObject(std::shared_ptr<HostObject> form, const QString& className)
{
    // An empty className selects the program's form class; otherwise the class is looked up by
    // name.
    const ClassDecl* decl = className.isEmpty() ? m_program->formClass() : m_program->findClass(className);
    if (!decl)
        throw ScriptError(className.isEmpty() ? QStringLiteral("the script declares no form class")
                                              : QStringLiteral("the script declares no class '%1'").arg(className),
                          QStringLiteral("EScriptError"));
    initializeUnits(true);
    Value object = newInstance(decl);
    Instance* inst = object.instance();
    inst->base = form;
    // Fields of an Opaque, Variant or Class type, or of no recorded type, take the form's
    // component of the same name when the form has one that is a host value. A field Button1 of a
    // class type thus gets the form's Button1. Fields of other types keep their defaults.
    for (size_t i = 0; i < decl->fields.size(); ++i) {
        const TypeDesc* t = decl->fields[i].type;
        if (t && t->kind != TypeKind::Opaque && t->kind != TypeKind::Variant && t->kind != TypeKind::Class)
            continue;
        if (std::optional<Value> component = form->get(decl->fields[i].name);
            component && component->kind() == Kind::Host)
            inst->fields[i] = *component;
    }
    // Every global whose class the new object's class inherits from is pointed at the object, so
    // script code that names the form through such a global reaches this instance. When several
    // globals qualify, all of them get it.
    for (const GlobalVar& g : m_program->globals)
        if (g.type && g.type->kind == TypeKind::Class && decl->inheritsFrom(g.type->classDecl))
            m_globals[size_t(g.slot)] = object;
    return object;
}

Value Machine::callMethod(const Value& object, const QString& method, ValueList& args)
{
    Instance* inst = object.instance();
    if (!inst)
        throw ScriptError(QStringLiteral("callMethod needs an object of the script"), QStringLiteral("EScriptError"));
    // A script method of the class comes first, then the host object the instance is based on.
    // Only when neither has the method is it an error.
    if (const Routine* r = inst->decl->findMethod(method)) {
        if (args.size() > r->params.size()) // an event's Sender for a handler that takes none
            args.resize(r->params.size());
        return call(*r, args, object);
    }
    if (inst->base) {
        Arguments a(args);
        if (auto v = inst->base->call(method, a)) {
            // The host may change arguments passed by reference. Copying them back lets the caller
            // see those changes.
            args = a.values();
            return *v;
        }
    }
    throw ScriptError(QStringLiteral("'%1' has no method '%2'").arg(inst->decl->name, method),
                      QStringLiteral("EScriptError"));
}

// ---------------------------------------------------------------------------------------------- statements

Flow Machine::execList(const std::vector<StmtPtr>& list, Frame& f)
{
    // The first statement that ends with Break, Continue or Exit stops the list, and its flow goes
    // to the caller.
    for (const StmtPtr& s : list) {
        const Flow flow = execOne(*s, f);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Flow Machine::exec(const Stmt& s, Frame& f)
{
    // Every exception from a statement goes to the one catch below, so each error gets the
    // position of the innermost statement that ran it.
    try {
        switch (s.kind) {
        case StmtKind::Empty:
            return Flow::Normal;
        case StmtKind::Compound:
            return execList(s.body, f);
        case StmtKind::Call:
            eval(*s.target, f);
            return Flow::Normal;
        case StmtKind::AssignInt:
            f.vars[s.slot] = evalInt(*s.value, f); // converting to an integer is what evalInt does
            return Flow::Normal;
        case StmtKind::AssignLocal: {
            Value& slot = f.vars[s.slot];
            slot = eval(*s.value, f);
            // The value is stored first and converted in place to the variable's declared type.
            coerce(slot, s.type);
            return Flow::Normal;
        }
        case StmtKind::AppendLocal:
            return execAppend(s, f);
        case StmtKind::Assign:
            return execAssign(s, f);
        case StmtKind::If:
            if (condition(*s.value, f))
                return execBody(*s.first, f);
            return s.second ? execBody(*s.second, f) : Flow::Normal;
        case StmtKind::Case:
            return execCase(s, f);
        case StmtKind::For:
            return execFor(s, f);
        case StmtKind::While:
            // Continue just leads to the next test of the condition. Break ends the loop as a
            // normal statement, and Exit leaves it and passes on.
            while (condition(*s.value, f)) {
                const Flow flow = execBody(*s.first, f);
                if (flow == Flow::Break)
                    break;
                if (flow == Flow::Exit)
                    return flow;
            }
            return Flow::Normal;
        case StmtKind::Repeat:
            // The body runs before the first test, and the loop ends when the condition becomes
            // true. Continue skips to that test.
            for (;;) {
                const Flow flow = execList(s.body, f);
                if (flow == Flow::Break)
                    break;
                if (flow == Flow::Exit)
                    return flow;
                if (condition(*s.value, f))
                    break;
            }
            return Flow::Normal;
        case StmtKind::With:
            return execWith(s, f);
        case StmtKind::TryExcept:
            return execTryExcept(s, f);
        case StmtKind::TryFinally:
            return execTryFinally(s, f);
        case StmtKind::Raise:
            execRaise(s, f);
        case StmtKind::Break:
            return Flow::Break;
        case StmtKind::Continue:
            return Flow::Continue;
        case StmtKind::Exit:
            return execExit(s, f);
        }
    } catch (...) { // one handler, which sorts the exception out of line: exec() stays lean
        // placeCurrentError throws on every path it handles. Exceptions of other types leave
        // through its rethrow unchanged.
        placeCurrentError(s, f);
    }
    // Reached only when s.kind matches no case of the switch.
    return Flow::Normal;
}

void Machine::placeCurrentError(const Stmt& s, const Frame& f)
{
    try {
        // Rethrows the exception now being handled, so this must be called only from within a
        // catch block, as exec() does.
        throw;
    } catch (const ScriptError& e) {
        // bad_alloc and length_error become the script's out-of-memory error, so handlers in the
        // script can catch them like any other error.
        positionAt(e, s, f);
    } catch (const std::bad_alloc&) {
        positionAt(outOfMemoryError(), s, f);
    } catch (const std::length_error&) {
        positionAt(outOfMemoryError(), s, f);
    }
}

void Machine::positionAt(const ScriptError& e, const Stmt& s, const Frame& f)
{
    // An error that already has a position came from a deeper statement and is passed on as it is.
    if (e.hasPosition())
        throw e;
    throw e.at(sourceOf(f), s.line, s.column);
}

Flow Machine::execAppend(const Stmt& s, Frame& f)
{
    // Every part is read before the variable changes, as s + a + b would read them.
    Value small[4];
    std::vector<Value> many;
    // Up to four parts fit in the array on the stack; more parts get a vector.
    Value* values = small;
    if (s.parts.size() > 4) {
        many.resize(s.parts.size());
        values = many.data();
    }
    for (size_t k = 0; k < s.parts.size(); ++k)
        values[k] = eval(*s.parts[k], f);
    Value& slot = f.vars[s.slot];
    size_t k = 0;
    // While the variable and the parts are strings, they are appended in place. With s = 'x' and
    // parts 'a', 1, 'b', 'a' is appended, then the sum 'xa' + 1 + 'b' is computed by binaryOp from
    // the first non-string part on.
    if (slot.isString()) {
        for (; k < s.parts.size() && values[k].isString(); ++k) {
            QString& text = slot.rawString();
            const qsizetype length = text.size() + values[k].rawString().size();
            // ensureRoomForItems is consulted only when the append would grow the string past its
            // current capacity.
            if (length > text.capacity())
                ensureRoomForItems(length, sizeof(QChar));
            text.append(values[k].rawString());
        }
    }
    if (k < s.parts.size()) {
        Value sum = slot;
        for (; k < s.parts.size(); ++k)
            sum = binaryOp(Op::Add, sum, values[k]);
        // The sum is converted to the variable's declared type before it replaces the variable.
        coerce(sum, s.type);
        slot = std::move(sum);
    }
    return Flow::Normal;
}

Flow Machine::execAssign(const Stmt& s, Frame& f)
{
    // The right side is computed and converted before the target is located, so index expressions
    // of the target run after it.
    Value v = eval(*s.value, f);
    coerce(v, s.type);
    // An in-place indexed target is written through the item pointer. When itemAt finds no item,
    // store() handles the target in the general way.
    if (s.target->kind == ExprKind::Index && s.target->inPlace) {
        ArrayData* arr;
        if (Value* item = itemAt<false>(*s.target, f, arr)) {
            // A typed array converts the value to its element type as well.
            if (arr->element)
                coerce(v, arr->element);
            *item = std::move(v);
            return Flow::Normal;
        }
    }
    store(*s.target, std::move(v), f);
    return Flow::Normal;
}

Flow Machine::execCase(const Stmt& s, Frame& f)
{
    // The selector is computed once. The labels are computed anew at each test, in order, and the
    // first match wins.
    const Value selector = eval(*s.value, f);
    for (const CaseBranch& branch : s.branches) {
        for (const ExprPtr& label : branch.labels) {
            bool match;
            // A range label matches inclusively at both ends. With selector 5, the label 3..7
            // matches because 5 compares >= 3 and <= 7.
            if (label->kind == ExprKind::Range)
                match = compareValues(selector, eval(*label->a, f)) >= 0
                    && compareValues(selector, eval(*label->b, f)) <= 0;
            else
                match = valuesEqual(selector, eval(*label, f));
            if (match)
                return exec(*branch.body, f);
        }
    }
    // s.second is the else part, run when no label matches.
    return s.second ? exec(*s.second, f) : Flow::Normal;
}

Flow Machine::execWith(const Stmt& s, Frame& f)
{
    // The with-object is held in a local slot for the body, and the slot is cleared afterwards so
    // the object is no longer referenced from the frame.
    f.vars[s.slot] = eval(*s.value, f);
    const Flow flow = exec(*s.first, f);
    f.vars[s.slot] = Value();
    return flow;
}

Flow Machine::execTryFinally(const Stmt& s, Frame& f)
{
    Flow flow;
    try {
        flow = execList(s.body, f);
    } catch (...) {
        exec(*s.second, f); // an exception raised here replaces the one in flight
        throw;
    }
    // A Break, Continue or Exit from the finally block overrides the body's flow. A body that
    // ended with Break and a finally block that ended normally give Break.
    const Flow after = exec(*s.second, f);
    return after != Flow::Normal ? after : flow;
}

Flow Machine::execExit(const Stmt& s, Frame& f)
{
    if (s.value) {
        Value v = eval(*s.value, f);
        coerce(v, s.type);
        // The result goes into the frame slot named by the statement, converted to its type,
        // before Exit leaves the routine.
        f.vars[s.slot] = std::move(v);
    }
    return Flow::Exit;
}

// for v := a to b do ...: the limit is read once; characters count through their codes.
Flow Machine::execFor(const Stmt& s, Frame& f)
{
    const Value start = eval(*s.value, f);
    const Value limit = eval(*s.limit, f);
    const bool chars = start.isString();
    // A string start makes the loop count through character codes, and other non-integer bounds
    // count through their ordinal values.
    qint64 i = start.kind() == Kind::Integer ? start.rawInt() : ordinalOf(start);
    const qint64 end = limit.kind() == Kind::Integer ? limit.rawInt() : ordinalOf(limit);
    Value* var = locate(*s.target, f);
    // Read once: the stores into the variable below could otherwise be taken to change the statement.
    const bool downto = s.downto;
    // Locals and globals stay where they are. Any other target, such as an array item or a field,
    // is located again after each pass of the body.
    const bool relocate = s.target->kind != ExprKind::Local && s.target->kind != ExprKind::Global;
    // For a var parameter, the item path leads back into the string whose character the loop
    // variable stands for, and commit() writes each new character there.
    const ItemPath* path = s.target->kind == ExprKind::VarParam // a var Char that may be a character of a string
        ? frameAt(f, s.target->depth).vars[s.target->slot].itemPath()
        : nullptr;
    const Stmt& body = *s.first;
    const qint64 step = downto ? -1 : 1;
    // When start is past the limit (5 to 3, or 3 downto 5), the body never runs. For 1 to 3 the
    // variable takes 1, 2 and 3, and the loop stops at i == end, so the variable keeps the limit.
    for (; downto ? i >= end : i <= end; i += step) {
        if (chars) {
            *var = QString(QChar(char16_t(i)));
            if (path)
                path->commit();
        } else {
            *var = i;
        }
        const Flow flow = execBody(body, f);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
        if (relocate) {
            var = locate(*s.target, f); // the body may have moved the variable (an array item, a field of Self)
        }
        if (i == end)
            break;                      // a limit at the end of the integers has no value past it to step to
    }
    return Flow::Normal;
}

Value Machine::exceptionObject(const ScriptError& e)
{
    // An error raised from a script object carries that object, and a handler gets that same
    // object back.
    if (e.object())
        return *e.object();
    // Otherwise a new object is made of the class named by the error, or of Exception when the
    // script has no such class, and its first field holds the message.
    const ClassDecl* decl = m_program->findClass(e.className());
    if (!decl)
        decl = m_program->findClass(QStringLiteral("Exception"));
    Value object = newInstance(decl);
    object.instance()->fields[0] = e.message();
    return object;
}

Flow Machine::execTryExcept(const Stmt& s, Frame& f)
{
    std::optional<ScriptError> caught;
    try {
        // The flow of a body that completes is returned directly and no handler runs.
        return execList(s.body, f);
    } catch (const ScriptError& e) {
        // An error with no position yet gets the position of the try statement.
        caught = e.hasPosition() ? e : e.at(sourceOf(f), s.line, s.column);
    } catch (const std::runtime_error& e) {
        // Other runtime errors become script errors that carry their message text.
        caught = ScriptError(QString::fromUtf8(e.what())).at(sourceOf(f), s.line, s.column);
    } catch (const std::bad_alloc&) { // from a statement run without exec() (an integer assignment)
        caught = outOfMemoryError().at(sourceOf(f), s.line, s.column);
    } catch (const std::length_error&) {
        caught = outOfMemoryError().at(sourceOf(f), s.line, s.column);
    }
    const ScriptError& error = *caught;
    // The error's class is the class of its object when it carries one; otherwise it is looked up
    // by the error's class name.
    const ClassDecl* errorClass = error.object() && error.object()->instance()
        ? error.object()->instance()->decl
        : m_program->findClass(error.className());
    const ExceptHandler* chosen = nullptr;
    for (const ExceptHandler& h : s.handlers) {
        bool match;
        // A handler without a class name matches any error. A handler with a class matches that
        // class and its descendants, and an error whose class is not found matches only a handler
        // for Exception. A handler whose class name was not resolved compares names.
        if (h.className.isEmpty())
            match = true;
        else if (h.classDecl)
            match = errorClass ? errorClass->inheritsFrom(h.classDecl)
                               : sameName(h.classDecl->name, QLatin1String("Exception"));
        else
            match = sameName(h.className, error.className());
        if (match) {
            chosen = &h;
            break;
        }
    }
    // The first matching handler runs. Without one, s.second runs, and when that is missing too
    // the error goes on up.
    const Stmt* body = chosen ? chosen->body.get() : s.second.get();
    if (!body)
        throw error;
    // A handler that names a variable gets the exception object in that slot.
    if (chosen && chosen->slot >= 0)
        f.vars[chosen->slot] = exceptionObject(error);
    // The error stays on m_handling while its handler runs, so a bare raise inside the handler can
    // raise it again. Pop removes it even when the handler throws.
    m_handling.push_back(error);
    struct Pop {
        std::vector<ScriptError>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{m_handling};
    return exec(*body, f);
}

void Machine::execRaise(const Stmt& s, Frame& f)
{
    if (!s.value) {
        // A bare raise takes the innermost error being handled, and outside any handler it is an
        // error itself.
        if (m_handling.empty())
            fail(QStringLiteral("raise without an exception to raise again"), "EScriptError");
        throw m_handling.back();
    }
    Value object = eval(*s.value, f);
    Instance* inst = object.instance();
    // Only instances of an exception class can be raised. The message is the display text of the
    // object's first field.
    if (!inst || !inst->decl->isException)
        fail(QStringLiteral("raise needs an exception object, not %1").arg(object.typeName()), "EScriptError");
    ScriptError error(inst->fields[0].displayText(), sourceOf(f), s.line, s.column, inst->decl->name);
    // The raised object travels with the error, so exceptionObject() hands handlers this object
    // rather than a new one.
    error.setObject(std::make_shared<Value>(object));
    throw error;
}

// ---------------------------------------------------------------------------------------------- expressions

Value Machine::evalOther(const Expr& e, Frame& f)
{
    try {
        switch (e.kind) {
        case ExprKind::Literal:
            return e.value;
        case ExprKind::Local:
            return f.vars[e.slot];
        case ExprKind::Outer:
            return frameAt(f, e.depth).vars[e.slot];
        case ExprKind::Global:
            return m_globals[size_t(e.slot)];
        case ExprKind::VarParam:
            // A var parameter's slot holds a reference, and reading it gives the value it refers
            // to.
            return *frameAt(f, e.depth).vars[e.slot].referent();
        case ExprKind::SelfField: {
            const Value& self = frameAt(f, e.depth).vars[e.slot];
            return self.instance()->fields[size_t(e.index)];
        }
        case ExprKind::Field: {
            const Value base = eval(*e.a, f);
            const std::vector<Value>* fields = base.fields();
            if (fields && size_t(e.index) < fields->size()) // a record of another type may come through a Variant
                return (*fields)[size_t(e.index)];
            fail(QStringLiteral("Access violation: reading a field of %1").arg(base.typeName()), "EAccessViolation");
        }
        case ExprKind::Index:
            if (e.inPlace) {
                ArrayData* arr;
                // An in-place indexed read takes the item pointer directly. When itemAt finds no
                // item, evalIndex computes the result in the general way.
                if (const Value* item = itemAt<true>(e, f, arr))
                    return *item;
            }
            return evalIndex<false>(e, f, nullptr);
        case ExprKind::Member:
            return evalMember(e, f);
        case ExprKind::Unary: {
            Value a = eval(*e.a, f);
            if (e.op == Op::Not && a.kind() == Kind::Boolean)
                return !a.rawBool();
            // Negation in unsigned arithmetic wraps, so negating the smallest qint64 gives the
            // same value rather than overflowing.
            if (e.op == Op::Neg && a.kind() == Kind::Integer)
                return qint64(0 - quint64(a.rawInt()));
            return unaryOp(e.op, a);
        }
        case ExprKind::Binary:
            return evalBinary(e, f);
        case ExprKind::Chain:
            return evalChain(e, f);
        case ExprKind::SetCtor:
            return evalSet(e, f);
        case ExprKind::Range:
            fail(QStringLiteral("a range is not a value"), "EScriptError");
        case ExprKind::CallRoutine:
            return callRoutine(e, f);
        case ExprKind::CallLibrary:
            return callLibrary(*e.library, e.args, f);
        case ExprKind::CallHost: {
            PathsOfCall paths{*this, m_paths.size()};
            Arguments args = hostArguments(e.args, f);
            return callHostName(e.name, args);
        }
        case ExprKind::Dynamic:
            return evalDynamic(e, f);
        case ExprKind::Typecast:
            return evalCast(e, f);
        case ExprKind::Is:
            return isInstanceOf(eval(*e.a, f), e);
        case ExprKind::As: {
            Value v = eval(*e.a, f);
            // nil and unassigned values pass any as-cast unchanged; other values must be instances
            // of the named class.
            if (v.isNil() || v.isUnassigned() || isInstanceOf(v, e))
                return v;
            fail(QStringLiteral("Invalid class typecast: %1 as %2").arg(v.typeName(), e.name), "EInvalidCast");
        }
        case ExprKind::ClassRef:
            return Value::classRef(e.classDecl);
        case ExprKind::MethodPointer: {
            // Only routines of level 1 can become values. A nested routine would need the frames
            // of its enclosing routines, which the value does not keep.
            if (e.routine->level > 1)
                fail(QStringLiteral("the nested routine '%1' cannot be used as a value").arg(e.routine->name),
                      "EScriptError");
            auto m = std::make_shared<MethodData>();
            // The method value holds the Machine weakly, so it does not keep the run alive, and
            // Interpreter::invoke reports when the run has ended.
            m->owner = weak_from_this();
            m->program = m_program;
            m->routine = e.routine;
            // A method captures its object: the value of e.a when given, otherwise the frame slot
            // that holds Self.
            if (e.routine->owner)
                m->self = e.a ? eval(*e.a, f) : frameAt(f, e.depth).vars[e.slot];
            return Value::ofKind(Kind::Method, std::move(m));
        }
        case ExprKind::Inherited:
            return evalInherited(e, f);
        }
    } catch (const ScriptError& error) {
        // An error already placed by a deeper expression keeps its position; otherwise it takes
        // this expression's position.
        if (error.hasPosition())
            throw;
        throw error.at(sourceOf(f), e.line, e.column);
    }
    // Reached only when e.kind matches no case of the switch.
    return {};
}

// An expression of an integer type, computed without making Values on the way. Everything but the frequent cases
// is left to evalIntOther(), which keeps this function small enough to need few registers.
qint64 Machine::evalInt(const Expr& e, Frame& f)
{
    if (e.kind == ExprKind::Binary && e.intOperands) { // first: operandInt() has read the leaves already
        const qint64 x = operandInt(*e.a, f);
        const qint64 y = operandInt(*e.b, f);
        switch (e.op) {
        case Op::Add:
            // Addition, subtraction and multiplication wrap modulo 2^64 instead of overflowing.
            return wrapAdd(x, y);
        case Op::Sub:
            return qint64(quint64(x) - quint64(y));
        case Op::Mul:
            return qint64(quint64(x) * quint64(y));
        case Op::IntDiv:
        case Op::Mod:
            // Division by zero and by -1 go to the slow path. Dividing the smallest qint64 by -1
            // has no qint64 result.
            if (y == 0 || y == -1)
                break;
            // With x = 7 and y = 2, both fit in 32 bits, so div gives 3 and mod gives 1 through
            // the cheaper 32-bit division.
            if (x == qint32(x) && y == qint32(y)) // 32-bit division is much cheaper where the numbers fit
                return e.op == Op::IntDiv ? qint64(qint32(x) / qint32(y)) : qint64(qint32(x) % qint32(y));
            return e.op == Op::IntDiv ? x / y : x % y;
        default:
            break;
        }
        // Comparisons and the other operators are computed by binaryIntSlow, and its result is
        // converted to an integer.
        return binaryIntSlow(e, f, x, y);
    } else if (e.kind == ExprKind::Local) {
        // A local that holds no integer is converted by evalIntOther instead.
        if (const Value& v = f.vars[e.slot]; v.kind() == Kind::Integer)
            return v.rawInt();
    } else if (e.kind == ExprKind::Literal) {
        if (e.value.kind() == Kind::Integer)
            return e.value.rawInt();
    } else if (e.kind == ExprKind::Index && e.inPlace) {
        return itemInt(e, f);
    }
    return evalIntOther(e, f);
}

qint64 Machine::itemInt(const Expr& e, Frame& f)
{
    ArrayData* arr;
    // An item that is no integer, or no item at all, falls back to the general evaluation and
    // conversion.
    if (const Value* item = itemAt<true>(e, f, arr); item && item->kind() == Kind::Integer)
        return item->rawInt();
    return evalIntOther(e, f);
}

Value* Machine::variableSlot(const Expr& e, Frame& f)
{
    switch (e.kind) {
    case ExprKind::Local: return &f.vars[e.slot];
    case ExprKind::Outer: return &frameAt(f, e.depth).vars[e.slot];
    case ExprKind::Global: return &m_globals[size_t(e.slot)];
    // For a var parameter this is the frame slot that holds the reference, not the value it refers
    // to.
    default: return &frameAt(f, e.depth).vars[e.slot]; // VarParam
    }
}

qint64 Machine::ordinalOther(const Expr& e, Frame& f, const Expr* at)
{
    try {
        // these always give an integer, as ordinalOf would take it
        if (e.kind == ExprKind::Binary && e.intOperands
            && (e.op == Op::Add || e.op == Op::Sub || e.op == Op::Mul || e.op == Op::IntDiv || e.op == Op::Mod))
            return evalInt(e, f);
        // Other expressions are computed as values and turned into an index by indexOf.
        return indexOf(eval(e, f), e);
    } catch (const ScriptError& error) {
        // An error gets the position of `at` only when `at` is given and the error has no position
        // yet.
        if (!at || error.hasPosition())
            throw;
        throw error.at(sourceOf(f), at->line, at->column);
    }
}

void Machine::rangeError(qint64 index, Frame& f, const Expr* at)
{
    ScriptError error(QStringLiteral("Range check error: index %1").arg(index), QStringLiteral("ERangeError"));
    // Without an expression to point at, the error is thrown without a position, and an enclosing
    // handler places it.
    if (!at)
        throw error;
    throw error.at(sourceOf(f), at->line, at->column);
}

qint64 Machine::evalIntOther(const Expr& e, Frame& f)
{
    const Value v = eval(e, f);
    if (v.kind() == Kind::Integer)
        return v.rawInt();
    try {
        // The conversion's error gets the position of this expression.
        return v.toInt();
    } catch (const ScriptError& error) {
        throw error.at(sourceOf(f), e.line, e.column);
    }
}

Value Machine::evalBinary(const Expr& e, Frame& f)
{
    if (!e.intOperands)
        return evalBinaryValues(e, f);
    const qint64 x = operandInt(*e.a, f), y = operandInt(*e.b, f);
    Value v;
    // When integerOp does not compute the operator, binarySlow computes it from the same two
    // integers.
    if (integerOp(e.op, x, y, v))
        return v;
    return binarySlow(e, f, x, y);
}

// The condition of if, while and repeat; comparisons of integers need no Value.
bool Machine::condition(const Expr& e, Frame& f)
{
    if (e.kind == ExprKind::Binary && e.intOperands) {
        const qint64 x = operandInt(*e.a, f), y = operandInt(*e.b, f);
        switch (e.op) {
        case Op::Eq: return x == y;
        case Op::Ne: return x != y;
        case Op::Lt: return x < y;
        case Op::Le: return x <= y;
        case Op::Gt: return x > y;
        case Op::Ge: return x >= y;
        // Operators other than comparisons, such as and, or and arithmetic, go through the general
        // computation and its truth value.
        default: return binaryTruthSlow(e, f, x, y);
        }
    }
    return conditionOther(e, f);
}

bool Machine::conditionOther(const Expr& e, Frame& f)
{
    return truth(eval(e, f));
}

Value Machine::evalBinaryValues(const Expr& e, Frame& f)
{
    // Locals and literals are read where they are; anything else is computed into a temporary. The left value
    // is copied when the right side may run code that changes it.
    Value left, right;
    const Value* a;
    if (e.a->kind == ExprKind::Literal)
        a = &e.a->value;
    else if (e.a->kind == ExprKind::Local && (e.b->kind == ExprKind::Literal || e.b->kind == ExprKind::Local))
        a = &f.vars[e.a->slot];
    else {
        left = eval(*e.a, f);
        a = &left;
    }
    // With false and x or true or x, the right side is never computed. With true and x, it is.
    if (a->kind() == Kind::Boolean) { // and/or on Booleans stop as soon as the result is known
        if (e.op == Op::And && !a->rawBool())
            return false;
        if (e.op == Op::Or && a->rawBool())
            return true;
    }
    const Value* b;
    if (e.b->kind == ExprKind::Literal)
        b = &e.b->value;
    else if (e.b->kind == ExprKind::Local)
        b = &f.vars[e.b->slot];
    else {
        right = eval(*e.b, f);
        b = &right;
    }
    if (a->kind() == Kind::Integer && b->kind() == Kind::Integer)
        if (Value v; integerOp(e.op, a->rawInt(), b->rawInt(), v))
            return v;
    return binarySlow(e, f, *a, *b);
}

// A row of binary operators, left to right, as the nested Binary nodes it stands for would compute it.
Value Machine::evalChain(const Expr& e, Frame& f)
{
    Value v = eval(*e.args[0], f);
    for (size_t k = 1; k < e.args.size(); ++k) {
        const Expr& link = *e.args[k];
        // A skipped link leaves v as it is, and the links after it still apply. In false and x or
        // y, and is skipped and or then computes y, as the nested Binary nodes would.
        if (v.kind() == Kind::Boolean // and/or on Booleans stop as soon as the result is known
            && ((link.op == Op::And && !v.rawBool()) || (link.op == Op::Or && v.rawBool())))
            continue;
        const Value b = eval(*link.b, f);
        if (link.op == Op::Add && v.isString() && b.isString()) { // appended in place: linear in the row's length
            QString& text = v.rawString();
            const qsizetype length = text.size() + b.rawString().size();
            if (length > text.capacity())
                ensureRoomForItems(length, sizeof(QChar));
            text.append(b.rawString());
        } else if (Value r; v.kind() == Kind::Integer && b.kind() == Kind::Integer
                            && integerOp(link.op, v.rawInt(), b.rawInt(), r)) {
            v = r;
        } else {
            v = binarySlow(link, f, v, b);
        }
    }
    return v;
}

qint64 Machine::binaryIntSlow(const Expr& e, Frame& f, qint64 x, qint64 y)
{
    return binarySlow(e, f, x, y).toInt();
}

bool Machine::binaryTruthSlow(const Expr& e, Frame& f, qint64 x, qint64 y)
{
    return truth(binarySlow(e, f, x, y));
}

Value Machine::binarySlow(const Expr& e, Frame& f, const Value& a, const Value& b)
{
    try {
        // An expression of Currency type is rounded to currency after every operation.
        if (e.type && e.type->kind == TypeKind::Currency)
            return currencyOf(binaryOp(e.op, a, b));
        return binaryOp(e.op, a, b);
    } catch (const ScriptError& error) {
        throw error.at(sourceOf(f), e.line, e.column);
    }
}

Value Machine::evalSet(const Expr& e, Frame& f)
{
    // An argument in parentheses becomes an array of values. A range inside it gives at most 65537
    // items, so [1..3] gives 1, 2 and 3.
    if (e.hasParens) { // an argument: an open array of the values, in order
        std::vector<Value> items;
        for (const ExprPtr& item : e.args) {
            if (item->kind == ExprKind::Range) {
                const qint64 lo = ordinalOf(eval(*item->a, f)), hi = ordinalOf(eval(*item->b, f));
                for (qint64 i = lo; i <= hi && i - lo <= 65536; ++i)
                    items.emplace_back(i);
            } else {
                items.push_back(eval(*item, f));
            }
        }
        return Value::array(std::move(items));
    }
    // index 1 marks a set the parser has already built as a constant.
    if (e.index == 1)
        return e.value; // built by the parser
    std::vector<qint64> items;
    for (const ExprPtr& item : e.args) {
        if (item->kind == ExprKind::Range) {
            const qint64 lo = ordinalOf(eval(*item->a, f)), hi = ordinalOf(eval(*item->b, f));
            // A range spanning more than 65536 fails. A range whose low end is above its high end
            // adds nothing.
            if (hi - lo > 65536)
                fail(QStringLiteral("set range too large"), "ERangeError");
            for (qint64 i = lo; i <= hi; ++i)
                items.push_back(i);
        } else {
            items.push_back(ordinalOf(eval(*item, f)));
        }
    }
    return makeSet(std::move(items));
}

Value detail::currencyOf(const Value& v)
{
    // A value that toCurrency cannot take fails as an invalid floating point operation.
    if (std::optional<double> money = text::toCurrency(v.toReal()))
        return *money;
    fail(QStringLiteral("Invalid floating point operation"), "EInvalidOp");
}

qint64 detail::indexOf(const Value& index, const Expr& indexExpr)
{
    if (index.kind() == Kind::Integer)
        return index.rawInt();
    // An untyped or Variant index also accepts reals, date-times and numeric text. '3' gives 3;
    // '2.5' is parsed as a real and then converted by toInt.
    if (!indexExpr.type || indexExpr.type->kind == TypeKind::Variant) {
        if (index.kind() == Kind::Real || index.kind() == Kind::DateTime)
            return index.toInt();
        if (index.isString()) {
            if (std::optional<qint64> number = parseInteger(index.rawString()))
                return *number;
            if (std::optional<double> real = parseFloat(index.rawString()))
                return Value(*real).toInt();
        }
    }
    return ordinalOf(index);
}

// a[i]: an array item, a character of a string, a host object's (indexed) property. The indexes are computed before
// the variable is looked at, so that an index whose code resizes or replaces the array reads the array the
// variable holds after it. Only the Place instance adds the steps to the item to `place` as it looks the item
// up, so that a plain read pays nothing for them.
template <bool Place>
Value Machine::evalIndex(const Expr& e, Frame& f, ItemPath* place)
{
    // Prop[i] inside with-statements and form methods: an indexed property of a with-object or of the form
    if (e.a->kind == ExprKind::Dynamic && !e.a->hasParens) {
        // Each host from dynamicHosts is asked in turn, and the first one with an indexed property
        // of that name supplies the value.
        Arguments index = argumentValues(e.args, f);
        for (HostObject* host : dynamicHosts(*e.a, f))
            if (std::optional<Value> v = guarded([&] { return host->getIndexed(e.a->name, index); }))
                return *v;
    }
    // host.Prop[i] is an indexed property when the host has one of that name
    if (e.a->kind == ExprKind::Member && !e.a->hasParens) {
        const Value object = eval(*e.a->a, f);
        HostObject* host = object.hostObject();
        // A script object based on a host object asks that host. When no host has the property,
        // indexing goes on with the value of host.Prop.
        if (!host && object.instance())
            host = object.instance()->base.get();
        if (host) {
            Arguments index = argumentValues(e.args, f);
            std::optional<Value> v;
            v = guarded([&] { return host->getIndexed(e.a->name, index); });
            if (v)
                return *v;
        }
    }
    Value result; // the value indexed when it is no variable (a function's result), then a string's character
    ItemPath own;
    ItemPath& path = Place ? *place : own;
    // A variable is reached through an item path, so the item can later be written. Any other
    // value is computed into result, and the path starts there.
    if (isVariable(*e.a)) {
        placeOf(*e.a, f, path);
    } else {
        result = eval(*e.a, f);
        path.root = &result;
    }
    QVarLengthArray<Value, 4> indexes;
    for (const ExprPtr& arg : e.args)
        indexes.push_back(eval(*arg, f));
    // The path is followed only after all indexes are computed, so the array reached is the one
    // the variable holds after their code has run.
    const Value* base = path.follow();
    for (size_t k = 0; k < e.args.size(); ++k) {
        const Value& index = indexes[qsizetype(k)];
        if (ArrayData* arr = base->arrayData()) {
            const qint64 at = indexOf(index, *e.args[k]);
            // The index becomes an offset from the array's low bound, computed in unsigned
            // arithmetic so that it wraps instead of overflowing. With low 1 and index 3, the
            // offset is 2. The first index of an open array starts at 0.
            const qint64 i = qint64(quint64(at) - quint64(k == 0 && e.openArray ? 0 : arr->low));
            if (i < 0 || i >= qint64(arr->items.size()))
                fail(QStringLiteral("Range check error: index %1").arg(at), "ERangeError");
            base = &arr->items[size_t(i)];
            if (Place && place)
                place->steps.push_back({k == 0 && e.openArray ? StepKind::OpenItem : StepKind::Item, at});
            continue;
        }
        if (base->isString()) {
            // Strings are indexed from 1. 'abc'[2] gives 'b', and indexes 0 and 4 fail the range
            // check.
            const qint64 i = index.toInt();
            const QString& text = base->rawString();
            if (i < 1 || i > text.size())
                fail(QStringLiteral("Range check error: index %1 of a string of %2 characters").arg(i).arg(text.size()),
                      "ERangeError");
            result = QString(text[i - 1]);
            base = &result;
            // A character can be written back only when it is the last index; a character indexed
            // again leaves the path without a place.
            if (Place && place && k + 1 == e.args.size()) {
                place->steps.push_back({StepKind::Item, i});
            } else if (Place && place) { // a character indexed again: no path leads there
                place->root = nullptr;
                place = nullptr;
            }
            continue;
        }
        if (Place && place) { // a host object's property: no path leads there
            place->root = nullptr;
            place = nullptr;
        }
        const Value object = *base; // the host's code may replace the variable that holds it
        HostObject* host = object.hostObject();
        if (!host && object.instance())
            host = object.instance()->base.get();
        if (host) {
            // The host's default indexed property gets this index and every index after it. For
            // h[1, 2], with h a host object, it gets 1 and 2.
            Arguments args(ValueList(indexes.begin() + qsizetype(k), indexes.end()));
            std::optional<Value> v;
            v = guarded([&] { return host->getIndexed(QString(), args); });
            if (!v)
                fail(QStringLiteral("%1 has no default indexed property").arg(host->className()), "EScriptError");
            return *v;
        }
        fail(QStringLiteral("%1 cannot be indexed").arg(base->typeName()), "EScriptError");
    }
    return *base;
}

Value Machine::evalIndexPlace(const Expr& e, Frame& f, ItemPath& place)
{
    return evalIndex<true>(e, f, &place);
}

// ---------------------------------------------------------------------------------------------------- values

void Machine::coerceSlow(Value& v, const TypeDesc* t)
{
    // A reference is replaced by a copy of the value it refers to. With no target type, that is
    // the only change.
    if (v.isReference())
        v = Value(*v.referent());
    if (!t)
        return;
    switch (t->kind) {
    case TypeKind::Integer:
    case TypeKind::Enum:
        if (v.kind() != Kind::Integer)
            v = v.toInt();
        return;
    case TypeKind::Real:
        if (v.kind() != Kind::Real)
            v = v.toReal();
        return;
    case TypeKind::Currency:
        v = currencyOf(v);
        return;
    case TypeKind::String:
        if (!v.isString())
            v = v.toString();
        return;
    case TypeKind::Char:
        // An integer becomes the character with that code, and any other value becomes its text.
        if (!v.isString())
            v = v.kind() == Kind::Integer ? Value(QString(QChar(char16_t(v.rawInt())))) : Value(v.toString());
        return;
    case TypeKind::Boolean:
        if (v.kind() != Kind::Boolean)
            v = v.toBool();
        return;
    case TypeKind::DateTime:
        if (v.kind() != Kind::DateTime)
            v = Value::dateTime(v.toDateTime());
        return;
    case TypeKind::Record:
    case TypeKind::StaticArray:
        // Records and static arrays get their own copy, so the variable shares no data with the
        // source of the value.
        v = ownCopy(v);
        return;
    case TypeKind::DynArray:
        // A nil dynamic array becomes the type's default value. Otherwise, arrays of a type marked
        // copiedIn get their own data.
        if (v.kind() == Kind::Nil) // `a := nil` empties the array
            v = defaultValueOf(t);
        else if (t->copiedIn)
            v.ownArray();
        return;
    // Values of the remaining type kinds are stored unchanged.
    default:
        return;
    }
}

// ------------------------------------------------------------------------------------------------ interpreter

Interpreter::Interpreter(std::shared_ptr<const Program> program, Host* host)
    : m_machine(std::make_shared<Machine>(std::move(program), host, *this))
{
}

Interpreter::~Interpreter() = default;

const Program& Interpreter::program() const
{
    return m_machine->program();
}

Host* Interpreter::host() const
{
    return m_machine->host();
}

void Interpreter::run()
{
    // Every entry from the host goes through outOfMemoryAsError, which wraps the whole run.
    outOfMemoryAsError([&] { m_machine->run(); });
}

Value Interpreter::call(const QString& routine, ValueList& args)
{
    // An unknown routine is reported before any unit is initialized.
    const Routine* r = program().findRoutine(routine);
    if (!r)
        throw ScriptError(QStringLiteral("the script has no routine '%1'").arg(routine),
                          QStringLiteral("EScriptError"));
    return outOfMemoryAsError([&] {
        // Globals and unit initializations are set up on the first call, so a routine may be
        // called without run().
        m_machine->initializeUnits(true);
        return m_machine->call(*r, args, {});
    });
}

Value Interpreter::call(const QString& routine, ValueList&& args)
{
    // The arguments are moved into a local so the overload that takes a reference can write var
    // arguments back into them.
    ValueList local = std::move(args);
    return call(routine, local);
}

bool Interpreter::hasRoutine(const QString& routine) const
{
    return program().findRoutine(routine) != nullptr;
}

Value Interpreter::global(const QString& name) const
{
    return m_machine->global(name);
}

bool Interpreter::setGlobal(const QString& name, const Value& value)
{
    return m_machine->setGlobal(name, value);
}

Value Interpreter::createFormObject(std::shared_ptr<HostObject> form, const QString& className)
{
    return outOfMemoryAsError([&] { return m_machine->createFormObject(std::move(form), className); });
}

Value Interpreter::callMethod(const Value& object, const QString& method, ValueList args)
{
    // The arguments are taken by value, so changes the method makes to them are dropped. callEvent
    // takes them by reference, so such changes reach the caller.
    return outOfMemoryAsError([&] { return m_machine->callMethod(object, method, args); });
}

Value Interpreter::callEvent(const Value& object, const QString& method, ValueList& args)
{
    return outOfMemoryAsError([&] { return m_machine->callMethod(object, method, args); });
}

Value Interpreter::invoke(const Value& method, ValueList args)
{
    MethodData* m = method.methodData();
    if (!m)
        throw ScriptError(QStringLiteral("%1 is not a routine to call").arg(method.typeName()),
                          QStringLiteral("EScriptError"));
    // A method value holds its Machine only weakly. Once every owner has released the Machine, the
    // call fails with an error instead of running.
    std::shared_ptr<Machine> machine = m->owner.lock();
    if (!machine)
        throw ScriptError(QStringLiteral("the script run of '%1' has ended").arg(m->routine->name),
                          QStringLiteral("EScriptError"));
    // Extra arguments are dropped, as in Machine::callMethod, so a handler declared with fewer
    // parameters can still be called.
    if (args.size() > m->routine->params.size())
        args.resize(m->routine->params.size());
    return outOfMemoryAsError([&] { return machine->call(*m->routine, args, m->self); });
}

std::mt19937_64& Interpreter::random()
{
    // Returns a reference to the Machine's own generator, so draws made through it change the
    // state that script code draws from as well.
    return m_machine->random();
}

} // namespace script

// Calls of script routines, library routines and host identifiers, and the members of objects.
#include "script/Interpreter_p.h"

namespace script {

// Evaluates the object before the arguments, then resolves in this order: a host class's named
// constructor, a script class's declared constructor or its built-in Create and ClassName, then
// any member through tryMember; only when all of these fail does it report an error.
Value Machine::evalMember(const Expr& e, Frame& f)
{
    const Value object = eval(*e.a, f);
    // Takes the size of m_paths before hostArguments pushes item paths for field or item arguments
    // (see partArgument), so the paths of this member's arguments can be told from those of outer
    // calls.
    PathsOfCall paths{*this, m_paths.size()};
    Arguments args = hostArguments(e.args, f);
    if (object.kind() == Kind::HostClass) {
        std::optional<Value> v;
        v = guarded([&] { return object.sharedHostClass()->construct(e.name, args); });
        // An empty result means the host class has no constructor of that name.
        if (!v)
            fail(QStringLiteral("%1 has no constructor '%2'").arg(object.sharedHostClass()->name(), e.name),
                  "EScriptError");
        return *v;
    }
    if (const ClassDecl* decl = object.classDecl()) { // a class reference: its constructor makes the object
        // A method named like the member counts only if it is declared as a constructor; otherwise
        // Create falls back to a bare instance from newInstance.
        if (const Routine* constructor = decl->findMethod(e.name);
            constructor && constructor->methodKind == MethodKind::Constructor)
            return methodCall(object, *constructor, args);
        if (isBuiltinMember(e.name, "Create"))
            return newInstance(decl);
        if (isBuiltinMember(e.name, "ClassName"))
            return decl->name;
        fail(QStringLiteral("class %1 has no member '%2'").arg(decl->name, e.name), "EScriptError");
    }
    if (std::optional<Value> v = tryMember(object, e.name, args, e.hasParens))
        return *v;
    // Reached only when no member matched, so a member call on a missing object becomes an access
    // violation and not a "no member" error; Null gets its own wording.
    if (object.isNil() || object.isUnassigned() || object.isNull())
        fail(QStringLiteral("Access violation: '%1' of %2").arg(e.name, object.isNull() ? QStringLiteral("Null")
                                                                                          : QStringLiteral("nil")),
              "EAccessViolation");
    fail(QStringLiteral("%1 has no member '%2'").arg(object.typeName(), e.name), "EScriptError");
}

// Parentheses or arguments make it a host call, otherwise a property read. A call with empty
// parentheses that the host rejects is retried as a read, so Obj.Caption() still reads Caption.
// ClassName, Free and Destroy are answered here only when the host itself gave nothing; Free and
// Destroy then do nothing and yield an empty Value.
std::optional<Value> Machine::tryHostMember(HostObject& host, const QString& name, Arguments& args, bool call)
{
    std::optional<Value> v = guarded([&] { return call || !args.empty() ? host.call(name, args) : host.get(name); });
    if (!v && call && args.empty())
        v = guarded([&] { return host.get(name); });
    if (v)
        return v;
    if (isBuiltinMember(name, "ClassName"))
        return host.className();
    if (isBuiltinMember(name, "Free") || isBuiltinMember(name, "Destroy"))
        return Value();
    return std::nullopt;
}

// The member `name` of any object: a field or method of a script object, or a host object's property or method
// (also through a script object's host form). nullopt when the object has no such member.
std::optional<Value> Machine::tryMember(const Value& object, const QString& name, Arguments& args, bool call)
{
    if (HostObject* host = object.hostObject())
        return tryHostMember(*host, name, args, call);
    if (Instance* inst = object.instance()) {
        // A field is read only without parentheses; F() with a field F falls through to the method
        // lookup below.
        const int field = inst->decl->fieldIndex(name);
        if (field >= 0 && !call)
            return inst->fields[size_t(field)];
        // methodCall does the virtual dispatch, so the method of the object's own class runs, not
        // necessarily the one findMethod found here.
        if (const Routine* method = inst->decl->findMethod(name))
            return methodCall(object, *method, args);
        // Members the script class does not declare go to its host object (the form it was made on
        // top of).
        if (inst->base)
            if (auto v = tryHostMember(*inst->base, name, args, call))
                return v;
        if (isBuiltinMember(name, "ClassName"))
            return inst->decl->name;
        // Free on a script object runs its declared Destroy when there is one; otherwise it is a
        // no-op returning an empty Value.
        if (isBuiltinMember(name, "Free") || isBuiltinMember(name, "Destroy")) {
            if (const Routine* destructor = inst->decl->findMethod(QStringLiteral("Destroy")))
                return methodCall(object, *destructor, args);
            return Value();
        }
        return std::nullopt;
    }
    if (RecordData* record = object.recordData()) {
        // A record without a type has no fields, so every name misses it.
        const int field = record->type ? record->type->fieldIndex(name) : -1;
        if (field >= 0)
            return record->fields[size_t(field)];
    }
    return std::nullopt;
}

// Returns false when no one takes the member, leaving the error message to the caller. Script
// fields and record fields are coerced to their declared type before the store; a script object
// without such a field passes the assignment to its host object.
bool Machine::trySetMember(const Value& object, const QString& name, const Value& value)
{
    auto setHost = [&](HostObject& host) {
        return guarded([&] { return host.set(name, value); });
    };
    if (HostObject* host = object.hostObject())
        return setHost(*host);
    if (Instance* inst = object.instance()) {
        const int field = inst->decl->fieldIndex(name);
        if (field >= 0) {
            Value v = value;
            coerce(v, inst->decl->fields[size_t(field)].type);
            inst->fields[size_t(field)] = std::move(v);
            return true;
        }
        return inst->base && setHost(*inst->base);
    }
    if (RecordData* record = object.recordData()) {
        const int field = record->type ? record->type->fieldIndex(name) : -1;
        if (field >= 0) {
            Value v = value;
            coerce(v, record->type->fields[size_t(field)].type);
            record->fields[size_t(field)] = std::move(v);
            return true;
        }
    }
    return false;
}

// The host objects a Dynamic name is looked up on: the with-objects, innermost first, then the form under Self.
std::vector<HostObject*> Machine::dynamicHosts(const Expr& e, Frame& f)
{
    std::vector<HostObject*> hosts;
    // A script object adds its host object, not itself; a script object without one adds nothing.
    auto add = [&](const Value& v) {
        if (HostObject* host = v.hostObject())
            hosts.push_back(host);
        else if (Instance* inst = v.instance(); inst && inst->base)
            hosts.push_back(inst->base.get());
    };
    for (const WithRef& w : e.withRefs)
        add(f.vars[w.slot]);
    if (e.checkSelfBase)
        add(frameAt(f, e.depth).vars[e.slot]);
    return hosts;
}

Value Machine::evalDynamic(const Expr& e, Frame& f)
{
    PathsOfCall paths{*this, m_paths.size()};
    Arguments args = hostArguments(e.args, f);
    // The with-objects go through tryMember, so script objects among them are searched for fields
    // and methods too, not just host members.
    for (const WithRef& w : e.withRefs)
        if (std::optional<Value> v = tryMember(f.vars[w.slot], e.name, args, e.hasParens))
            return *v;
    if (e.checkSelfBase) {
        // For Self only the host object is tried here, after all with-objects.
        const Value& self = frameAt(f, e.depth).vars[e.slot];
        if (Instance* inst = self.instance(); inst && inst->base)
            if (std::optional<Value> v = tryHostMember(*inst->base, e.name, args, e.hasParens))
                return *v;
    }
    if (e.b) {
        // A library routine found for the name is called with no arguments at all: a null argument
        // array and a count of 0.
        CallArgs none(m_facade, *e.b->library, nullptr, 0);
        return e.b->library->fn(none);
    }
    return callHostName(e.name, args);
}

Value Machine::evalCast(const Expr& e, Frame& f)
{
    Value v = eval(*e.a, f);
    switch (e.type->kind) {
    case TypeKind::Integer:
    case TypeKind::Enum:
        // Ordinal casts of a Boolean give 0 or 1, and of a one-character string its UTF-16 code
        // unit, e.g. Integer('A') gives 65; anything else goes through toInt.
        if (v.kind() == Kind::Boolean)
            return v.rawBool() ? 1 : 0;
        if (v.isString() && v.rawString().size() == 1)
            return qint64(v.rawString()[0].unicode());
        return v.toInt();
    case TypeKind::Char:
        if (v.kind() == Kind::Integer)
            return QString(QChar(char16_t(v.rawInt())));
        return v.toString().left(1);
    case TypeKind::String:
        return v.toString();
    case TypeKind::Real:
        return v.toReal();
    case TypeKind::Currency:
        return currencyOf(v);
    case TypeKind::Boolean:
        // An integer is true exactly when it is non-zero.
        return v.kind() == Kind::Integer ? v.rawInt() != 0 : v.toBool();
    case TypeKind::DateTime:
        return Value::dateTime(v.toDateTime());
    // Other target types return the value unchanged.
    default:
        return v;
    }
}

bool Machine::isInstanceOf(const Value& v, const Expr& e)
{
    // A class resolved at compile time is compared by declaration, otherwise by name; values that
    // are neither script nor host objects (nil included) are never instances.
    if (Instance* inst = v.instance())
        return e.classDecl ? inst->decl->inheritsFrom(e.classDecl) : inst->decl->inheritsFrom(e.name);
    if (HostObject* host = v.hostObject())
        return host->inheritsFrom(e.name);
    return false;
}

// Only a host method can be inherited here: script base methods do not go through this function.
// Everything else, and a host method that fails, yields an empty Value; the arguments are still
// evaluated first.
Value Machine::evalInherited(const Expr& e, Frame& f)
{
    const Value self = frameAt(f, e.depth).vars[e.slot];
    PathsOfCall paths{*this, m_paths.size()};
    Arguments args = hostArguments(e.args, f);
    // The base is a class of the host: its method of that name, when it has one (inherited Create does nothing).
    if (Instance* inst = self.instance(); inst && inst->base && e.hasParens && !isBuiltinMember(e.name, "Create")
        && !isBuiltinMember(e.name, "Destroy")) {
        if (auto v = guarded([&] { return inst->base->call(e.name, args); }))
            return *v;
    }
    return Value();
}

// Plain variable kinds give their slot directly; a var parameter gives what its reference points
// to; anything else builds a path and follows it to the current item.
Value* Machine::locate(const Expr& e, Frame& f)
{
    switch (e.kind) {
    case ExprKind::Local:
        return &f.vars[e.slot];
    case ExprKind::Outer:
        return &frameAt(f, e.depth).vars[e.slot];
    case ExprKind::Global:
        return &m_globals[size_t(e.slot)];
    case ExprKind::VarParam:
        return frameAt(f, e.depth).vars[e.slot].referent();
    default: {
        ItemPath path;
        placeOf(e, f, path);
        return path.follow();
    }
    }
}

// Builds the path without following it, so indexes and fields are resolved only when the path is
// followed later.
void Machine::placeOf(const Expr& e, Frame& f, ItemPath& path)
{
    switch (e.kind) {
    case ExprKind::Local:
    case ExprKind::Outer:
    case ExprKind::Global:
        path.root = locate(e, f);
        return;
    case ExprKind::VarParam: {
        const Value& reference = frameAt(f, e.depth).vars[e.slot];
        // A var parameter bound to an item continues that item's path: its root and steps are
        // copied, and further steps are appended after them.
        if (reference.kind() == Kind::ItemRef) {
            path.root = reference.itemPath()->root;
            path.steps = reference.itemPath()->steps;
        } else {
            path.root = reference.ref();
        }
        return;
    }
    case ExprKind::SelfField: // from the slot of Self, which a nested routine may assign
        path.root = &frameAt(f, e.depth).vars[e.slot];
        path.steps.push_back({StepKind::Field, e.index});
        return;
    case ExprKind::Field:
        placeOf(*e.a, f, path);
        path.steps.push_back({StepKind::Field, e.index});
        return;
    case ExprKind::Index:
        placeOf(*e.a, f, path);
        addIndexes(e, f, path);
        return;
    case ExprKind::Typecast:
        placeOf(*e.a, f, path);
        return;
    default:
        // Only variables and fields, items or typecasts of them have a place; anything else cannot
        // be written to.
        fail(QStringLiteral("variable required"), "EScriptError");
    }
}

void Machine::addIndexes(const Expr& e, Frame& f, ItemPath& path)
{
    for (size_t k = 0; k < e.args.size(); ++k)
        path.steps.push_back({k == 0 && e.openArray ? StepKind::OpenItem : StepKind::Item,
                              ordinalOther(*e.args[k], f, nullptr)});
}

// The path is pushed on m_paths so the reference to it stays valid while the call that receives it
// runs.
Value Machine::itemReference(const Expr& e, Frame& f)
{
    ItemPath& path = m_paths.push();
    placeOf(e, f, path);
    // With no steps the path is just its root, so a plain reference is enough and the path is
    // popped again.
    if (path.steps.empty()) { // a typecast of a variable
        Value* root = path.root;
        m_paths.pop();
        return Value::reference(root);
    }
    path.bind(); // an item that is not there is an error of the call, not of the routine called
    return Value::itemReference(&path);
}

bool Machine::setIndexed(HostObject& host, const QString& name, const Arguments& index, const Value& value)
{
    return guarded([&] { return host.setIndexed(name, index, value); });
}

void Machine::store(const Expr& target, Value value, Frame& f)
{
    switch (target.kind) {
    case ExprKind::Local:
    case ExprKind::Outer:
    case ExprKind::Global:
    case ExprKind::SelfField:
    case ExprKind::Field:
        *locate(target, f) = std::move(value);
        return;
    case ExprKind::VarParam: {
        const Value& reference = frameAt(f, target.depth).vars[target.slot];
        *reference.referent() = std::move(value);
        // For a reference to an item, commit then writes the value back along the path to that
        // item.
        if (const ItemPath* path = reference.itemPath())
            path->commit();
        return;
    }
    case ExprKind::Index: {
        const Expr& base = *target.a;
        // The indexed property is offered to each with-object's host in turn; when none takes it,
        // the general case below runs.
        if (base.kind == ExprKind::Dynamic && !base.hasParens) { // Prop[i] := v inside a with-statement
            Arguments index = argumentValues(target.args, f);
            for (HostObject* host : dynamicHosts(base, f))
                if (setIndexed(*host, base.name, index, value))
                    return;
        }
        // Same for Obj.Prop[i] := v, where Obj may be a host object or a script object with a host
        // object.
        if (base.kind == ExprKind::Member && !base.hasParens) { // host.Prop[i] := v
            const Value object = eval(*base.a, f);
            HostObject* host = object.hostObject();
            if (!host && object.instance())
                host = object.instance()->base.get();
            if (host) {
                Arguments index = argumentValues(target.args, f);
                if (setIndexed(*host, base.name, index, value))
                    return;
            }
        }
        // the variable's path first, then the indexes, then the item: an index may resize or replace the arrays
        // on the way, so nothing is looked up before the last index is known
        Value container; // the value indexed when it is no variable (a function's result)
        ItemPath path;
        if (isVariable(base)) {
            placeOf(base, f, path);
        } else {
            container = eval(base, f);
            path.root = &container;
        }
        QVarLengthArray<Value, 4> indexes;
        for (const ExprPtr& arg : target.args)
            indexes.push_back(eval(*arg, f));
        // No steps have been added yet, so this is the variable or value being indexed itself.
        Value* slot = path.follow();
        if (slot->hostObject() || (slot->instance() && slot->instance()->base)) {
            const Value object = *slot; // the host's code may replace the variable that holds it
            HostObject* host = object.hostObject() ? object.hostObject() : object.instance()->base.get();
            // The empty name selects the host's default indexed property, e.g. List[i] := v.
            const Arguments index(ValueList(indexes.begin(), indexes.end()));
            if (!setIndexed(*host, QString(), index, value))
                fail(QStringLiteral("%1 has no default indexed property").arg(host->className()), "EScriptError");
            return;
        }
        // Strings are 1-based: for s = 'abc', s[2] := 'x' writes chars[1] and gives 'axc'; the
        // value must be exactly one character.
        if (slot->isString() && target.args.size() == 1) { // s[i] := c
            if (!isVariable(base))
                fail(QStringLiteral("variable required"), "EScriptError");
            const qint64 i = indexes[0].toInt();
            QString& chars = slot->rawString();
            if (i < 1 || i > chars.size())
                fail(QStringLiteral("Range check error: index %1 of a string of %2 characters").arg(i).arg(chars.size()),
                     "ERangeError");
            const QString c = value.toString();
            if (c.size() != 1)
                fail(QStringLiteral("a character expected"), "EConvertError");
            chars[i - 1] = c[0];
            return;
        }
        for (size_t k = 0; k < target.args.size(); ++k)
            path.steps.push_back({k == 0 && target.openArray ? StepKind::OpenItem : StepKind::Item,
                                  indexOf(indexes[qsizetype(k)], *target.args[k])});
        ArrayData* arr = nullptr;
        // follow reports the innermost array it passed through, whose element type the value is
        // coerced to.
        Value* item = path.follow(&arr);
        if (arr && arr->element)
            coerce(value, arr->element);
        *item = std::move(value);
        return;
    }
    case ExprKind::Member: {
        const Value object = eval(*target.a, f);
        // Member(args) := v only works as a host's indexed property; the object must itself be a
        // host object here.
        if (!target.args.empty()) {
            HostObject* host = object.hostObject();
            Arguments index = argumentValues(target.args, f);
            if (host && host->setIndexed(target.name, index, value))
                return;
            fail(QStringLiteral("cannot assign to %1.%2(...)").arg(object.typeName(), target.name), "EScriptError");
        }
        if (trySetMember(object, target.name, value))
            return;
        // Again the nil check comes only after the assignment failed, so it just picks the error
        // to report.
        if (object.isNil() || object.isUnassigned() || object.isNull())
            fail(QStringLiteral("Access violation: setting '%1' of nil").arg(target.name), "EAccessViolation");
        fail(QStringLiteral("%1 has no property '%2' to set").arg(object.typeName(), target.name), "EScriptError");
    }
    case ExprKind::Dynamic: {
        // The with-objects are tried innermost first, then Self's host object; when none takes the
        // name, the host's own named values get the assignment.
        for (const WithRef& w : target.withRefs)
            if (trySetMember(f.vars[w.slot], target.name, value))
                return;
        if (target.checkSelfBase) {
            const Value& self = frameAt(f, target.depth).vars[target.slot];
            if (Instance* inst = self.instance(); inst && inst->base && trySetMember(Value(inst->base), target.name, value))
                return;
        }
        [[fallthrough]];
    }
    case ExprKind::CallHost: {
        bool known = false;
        // Without a host every such name is unknown.
        if (m_host) {
            known = guarded([&] { return m_host->setValue(target.name, value); });
        }
        if (!known)
            fail(QStringLiteral("Unknown identifier '%1'").arg(target.name), "EScriptError");
        return;
    }
    default:
        fail(QStringLiteral("left side cannot be assigned to"), "EScriptError");
    }
}

// ---------------------------------------------------------------------------------------------------- calls

// Runs `r` in a frame whose first `argCount` slots hold the arguments.
// `self` is null for routines that are not methods. Inlined into its two callers: a call of a small routine is
// mostly this function's own cost.
inline Value Machine::runRoutine(const Routine& r, Value* base, int argCount, Frame* link, Value* self)
{
    // Parameters with no argument take their declared default, e.g. 3 parameters and argCount 1
    // fill slots 1 and 2; the locals after the parameters get their types' default values.
    const int params = int(r.params.size());
    for (int i = argCount; i < params; ++i)
        base[i] = r.params[size_t(i)].defaultValue->value;
    for (int i = params; i < r.slotCount; ++i)
        base[i] = defaultValueOf(r.slotTypes[size_t(i)]);
    if (self) {
        // A constructor called on the class first makes the instance, which becomes Self and is
        // what the call returns.
        if (r.methodKind == MethodKind::Constructor && self->kind() == Kind::Class)
            *self = newInstance(self->classDecl());
        if (r.selfSlot >= 0)
            base[r.selfSlot] = *self;
    }
    Frame f{base, link, &r};
    execBody(*r.body, f);
    if (self && r.methodKind == MethodKind::Constructor)
        return *self;
    return r.resultSlot >= 0 ? std::move(base[r.resultSlot]) : Value();
}

Value Machine::call(const Routine& r, ValueList& args, Value self)
{
    // When the stack runs low, the same call is repeated in a new stack segment (StackSegments.h),
    // so deep recursion is bounded only by kMaxCallDepth.
    if (detail::stackIsLow() && detail::stackIsReallyLow())
        return callInNewSegment(r, args, self);
    if (int(args.size()) < r.minArgs() || args.size() > r.params.size())
        throw ScriptError(QStringLiteral("wrong number of arguments for '%1'").arg(r.name),
                          QStringLiteral("EScriptError"));
    if (r.builtin != Builtin::None) {
        Arguments a(args);
        return builtinConstructor(r, std::move(self), a);
    }
    FrameScope scope(*this, r.slotCount);
    for (size_t i = 0; i < args.size(); ++i) {
        const Param& p = r.params[i];
        // A var parameter gets a reference to the argument list's own element when the argument is
        // not already a reference, which is how the new value reaches the caller's args.
        if (p.byReference()) { // a reference passed on (a method called through a Variant) or the list's own item
            scope.base[i] = args[i].isReference() ? args[i] : Value::reference(&args[i]);
        } else {
            scope.base[i] = args[i];
            coerce(scope.base[i], p.type);
        }
    }
    // Self is passed only to routines that belong to a class.
    return runRoutine(r, scope.base, int(args.size()), nullptr, r.owner ? &self : nullptr);
}

Value Machine::callInNewSegment(const Routine& r, ValueList& args, Value& self)
{
    return detail::inNewSegment([&] { return call(r, args, std::move(self)); });
}

Value Machine::callRoutineInNewSegment(const Expr& call, Frame& f)
{
    return detail::inNewSegment([&] { return callRoutine(call, f); });
}

Value Machine::callRoutine(const Expr& call, Frame& f)
{
    if (detail::stackIsLow() && detail::stackIsReallyLow())
        return callRoutineInNewSegment(call, f);
    const Routine* r = call.routine;
    Value self;
    if (r->owner) {
        // Self is the object expression of the call, or for an unqualified method call the Self
        // slot of the enclosing frame.
        self = call.a ? eval(*call.a, f) : frameAt(f, call.depth).vars[call.slot];
        if (self.kind() == Kind::Class) {
            if (r->methodKind != MethodKind::Constructor)
                fail(QStringLiteral("'%1' needs an object, not the class").arg(r->name), "EScriptError");
        } else if (!self.instance()) {
            fail(QStringLiteral("Access violation: method '%1' called on %2").arg(r->name, self.typeName()),
                  "EAccessViolation");
        } else if (r->isVirtual && !call.noDispatch) {
            // A virtual method is looked up again in the object's own class, unless the call asked
            // for no dispatch.
            r = self.instance()->decl->findMethod(r->name);
        }
        if (r->builtin != Builtin::None) {
            Arguments args = argumentValues(call.args, f);
            return builtinConstructor(*r, std::move(self), args);
        }
    }
    FrameScope scope(*this, r->slotCount);
    Value* base = scope.base;
    const size_t n = call.args.size();
    for (size_t i = 0; i < n; ++i) {
        const Param& p = r->params[i];
        if (p.byReference()) {
            base[i] = referenceTo(*call.args[i], f);
        } else if (p.type && p.type->kind == TypeKind::Integer) {
            base[i] = evalInt(*call.args[i], f);
        } else {
            base[i] = eval(*call.args[i], f);
            coerce(base[i], p.type);
        }
    }
    Frame* link = nullptr;
    // Routines nested deeper than the top level need the frame of the routine that encloses them.
    // From a caller at level C to a callee at level L that takes C - L + 1 steps along the link
    // chain, e.g. a level-3 routine calling a level-3 sibling steps once to the frame both are
    // nested in.
    if (r->level > 1) {
        link = &f;
        for (int hops = f.routine->level - r->level + 1; hops > 0; --hops)
            link = link->link;
    }
    return runRoutine(*r, base, int(n), link, r->owner ? &self : nullptr);
}

// A method called through an object when it runs: with argument values, not expressions.
Value Machine::methodCall(const Value& self, const Routine& method, Arguments& args)
{
    const Routine* r = &method;
    // Virtual dispatch needs a script object; on anything else the method given is used as it is.
    if (r->isVirtual && self.instance())
        r = self.instance()->decl->findMethod(r->name);
    if (r->builtin != Builtin::None)
        return builtinConstructor(*r, self, args);
    ValueList values = args.values();
    // For var parameters, an argument bound to a variable passes the reference itself, so the
    // method writes into that variable and not into the copied list.
    for (size_t i = 0; i < values.size() && i < r->params.size(); ++i)
        if (const Value& target = args.target(int(i)); target.isReference() && r->params[i].byReference())
            values[i] = target; // the variable the argument names, which the method writes into
    return call(*r, values, self);
}

Value Machine::builtinConstructor(const Routine& r, Value self, Arguments& args)
{
    // Called on the class rather than an object, the built-in constructor first makes the
    // instance.
    if (self.kind() == Kind::Class)
        self = newInstance(self.classDecl());
    Instance* inst = self.instance();
    switch (r.builtin) {
    case Builtin::ExceptionCreate:
        inst->fields[0] = args.empty() ? QString() : args[0].toString();
        break;
    case Builtin::ExceptionCreateFmt: {
        ValueList list;
        if (args.size() > 1) {
            // The format arguments are the items of an array, or else the second argument on its
            // own.
            if (ArrayData* arr = args[1].arrayData())
                list = arr->items;
            else
                list.push_back(args[1]);
        }
        inst->fields[0] = formatText(args.empty() ? QString() : args[0].toString(), list);
        break;
    }
    case Builtin::None:
        break;
    }
    return self;
}

Value Machine::callLibrary(const LibraryEntry& entry, const std::vector<ExprPtr>& argExprs, Frame& f)
{
    const int n = int(argExprs.size());
    // Up to 6 arguments live in this local array; more use the vector instead.
    Value small[6];
    std::vector<Value> large;
    Value* args = small;
    if (n > 6) {
        large.resize(size_t(n));
        args = large.data();
    }
    PathsOfCall paths{*this, m_paths.size()};
    for (int i = 0; i < n; ++i) {
        // Bit i of varMask makes argument i a reference, e.g. a varMask of 2 passes only the
        // second argument by reference; arguments beyond the 32nd are always values.
        if (i < 32 && ((entry.varMask >> i) & 1)) {
            args[i] = referenceTo(*argExprs[size_t(i)], f);
        } else {
            args[i] = eval(*argExprs[size_t(i)], f);
        }
    }
    CallArgs callArgs(m_facade, entry, args, n);
    Value result = guarded([&] { return entry.fn(callArgs); });
    // Runs only when some argument could be by reference; each one bound to an item path has its
    // value committed back.
    for (int i = 0; entry.varMask && i < n && i < 32; ++i) // what it wrote into a character of a string
        if (const ItemPath* path = args[i].itemPath())
            path->commit();
    return result;
}

namespace {

// A variable, or a field or item reached from one through fields, items and typecasts: a path leads to it.
bool isPartOfVariable(const Expr& e)
{
    // Strips fields, indexes and typecasts down to the base, e.g. a.b[i].c down to a, and asks
    // whether that is a variable.
    const Expr* p = &e;
    while (p->kind == ExprKind::Field || p->kind == ExprKind::Index || p->kind == ExprKind::Typecast)
        p = p->a.get();
    return isVariable(*p);
}

} // namespace

// Unlike argumentValues, each argument that names a variable or part of one carries a reference
// target, so the host can write back into it.
Arguments Machine::hostArguments(const std::vector<ExprPtr>& argExprs, Frame& f)
{
    ValueList values;
    values.reserve(argExprs.size());
    ValueList targets(argExprs.size());
    for (size_t i = 0; i < argExprs.size(); ++i)
        values.push_back(argumentOf(*argExprs[i], f, targets[i]));
    Arguments args(std::move(values));
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].isReference())
            args.bindTarget(int(i), targets[i]);
    return args;
}

Value Machine::argumentOf(const Expr& arg, Frame& f, Value& target)
{
    switch (arg.kind) {
    case ExprKind::Local:
    case ExprKind::Outer:
    case ExprKind::Global:
    case ExprKind::VarParam:
        target = referenceTo(arg, f);
        // The value passed is the variable's current content; the target lets the host write a new
        // one.
        return *target.referent();
    case ExprKind::SelfField:
        // Self, and so its fields, stays while the call runs: no code but this routine's may assign it
        target = Value::reference(locate(arg, f));
        return *target.referent();
    case ExprKind::Field:
    case ExprKind::Index:
        // Parts of a variable are bound through an item path; fields and items of anything else
        // are plain values.
        if (isPartOfVariable(*arg.a))
            return partArgument(arg, f, target);
        return eval(arg, f);
    default:
        return eval(arg, f);
    }
}

// A field or an item as an argument, bound for the call as a var argument of a script routine is: a write back
// reaches it however the routine or the host resizes or replaces what holds it meanwhile.
Value Machine::partArgument(const Expr& arg, Frame& f, Value& target)
{
    try {
        ItemPath& path = m_paths.push();
        Value value;
        if (arg.kind == ExprKind::Index) {
            value = evalIndexPlace(arg, f, path);
            // evalIndexPlace leaves the root null when the item is a host object's indexed
            // property, which cannot be written back.
            if (!path.root) { // a host object's property: a value only
                m_paths.pop();
                return value;
            }
            path.bind();
        } else {
            placeOf(arg, f, path);
            path.bind();
            value = *path.follow();
        }
        target = Value::itemReference(&path);
        return value;
    } catch (const ScriptError& error) {
        if (error.hasPosition())
            throw;
        // An error without a position is given the argument's unit, line and column before it
        // leaves.
        throw error.at(sourceOf(f), arg.line, arg.column);
    }
}

// Plain values with no write-back targets.
Arguments Machine::argumentValues(const std::vector<ExprPtr>& argExprs, Frame& f)
{
    ValueList values;
    values.reserve(argExprs.size());
    for (const ExprPtr& arg : argExprs)
        values.push_back(eval(*arg, f));
    return Arguments(std::move(values));
}

Value Machine::callHostName(const QString& name, Arguments& args)
{
    Value result;
    bool known = false;
    if (m_host) {
        // The host reports whether it knows the name; a missing host or an unknown name fails with
        // the same error.
        known = guarded([&] { return m_host->getValue(name, args, result); });
    }
    if (!known)
        fail(QStringLiteral("Unknown identifier '%1'").arg(name), "EScriptError");
    return result;
}

} // namespace script

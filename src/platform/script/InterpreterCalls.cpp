// Calls of script routines, library routines and host identifiers, and the members of objects.
#include "script/Interpreter_p.h"

namespace script {

Value Machine::evalMember(const Expr& e, Frame& f)
{
    const Value object = eval(*e.a, f);
    Arguments args = hostArguments(e.args, f);
    if (object.kind() == Kind::HostClass) {
        std::optional<Value> v;
        v = guarded([&] { return object.sharedHostClass()->construct(e.name, args); });
        if (!v)
            fail(QStringLiteral("%1 has no constructor '%2'").arg(object.sharedHostClass()->name(), e.name),
                  "EScriptError");
        return *v;
    }
    if (const ClassDecl* decl = object.classDecl()) {
        if (isBuiltinMember(e.name, "Create"))
            return newInstance(decl);
        if (isBuiltinMember(e.name, "ClassName"))
            return decl->name;
        fail(QStringLiteral("class %1 has no member '%2'").arg(decl->name, e.name), "EScriptError");
    }
    if (std::optional<Value> v = tryMember(object, e.name, args, e.hasParens))
        return *v;
    if (object.isNil() || object.isUnassigned() || object.isNull())
        fail(QStringLiteral("Access violation: '%1' of %2").arg(e.name, object.isNull() ? QStringLiteral("Null")
                                                                                          : QStringLiteral("nil")),
              "EAccessViolation");
    fail(QStringLiteral("%1 has no member '%2'").arg(object.typeName(), e.name), "EScriptError");
}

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
        const int field = inst->decl->fieldIndex(name);
        if (field >= 0 && !call)
            return inst->fields[size_t(field)];
        if (const Routine* method = inst->decl->findMethod(name))
            return methodCall(object, *method, args);
        if (inst->base)
            if (auto v = tryHostMember(*inst->base, name, args, call))
                return v;
        if (isBuiltinMember(name, "ClassName"))
            return inst->decl->name;
        if (isBuiltinMember(name, "Free") || isBuiltinMember(name, "Destroy")) {
            if (const Routine* destructor = inst->decl->findMethod(QStringLiteral("Destroy")))
                return methodCall(object, *destructor, args);
            return Value();
        }
        return std::nullopt;
    }
    if (RecordData* record = object.recordData()) {
        const int field = record->type ? record->type->fieldIndex(name) : -1;
        if (field >= 0)
            return record->fields[size_t(field)];
    }
    return std::nullopt;
}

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
    Arguments args = hostArguments(e.args, f);
    for (const WithRef& w : e.withRefs)
        if (std::optional<Value> v = tryMember(f.vars[w.slot], e.name, args, e.hasParens))
            return *v;
    if (e.checkSelfBase) {
        const Value& self = frameAt(f, e.depth).vars[e.slot];
        if (Instance* inst = self.instance(); inst && inst->base)
            if (std::optional<Value> v = tryHostMember(*inst->base, e.name, args, e.hasParens))
                return *v;
    }
    if (e.b) {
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
    case TypeKind::Boolean:
        return v.kind() == Kind::Integer ? v.rawInt() != 0 : v.toBool();
    case TypeKind::DateTime:
        return Value::dateTime(v.toDateTime());
    default:
        return v;
    }
}

bool Machine::isInstanceOf(const Value& v, const Expr& e)
{
    if (Instance* inst = v.instance())
        return e.classDecl ? inst->decl->inheritsFrom(e.classDecl) : inst->decl->inheritsFrom(e.name);
    if (HostObject* host = v.hostObject())
        return host->inheritsFrom(e.name);
    return false;
}

Value Machine::evalInherited(const Expr& e, Frame& f)
{
    const Value self = frameAt(f, e.depth).vars[e.slot];
    Arguments args = hostArguments(e.args, f);
    if (e.routine)
        return methodCall(self, *e.routine, args);
    // The base is a class of the host: its method of that name, when it has one (inherited Create does nothing).
    if (Instance* inst = self.instance(); inst && inst->base && e.hasParens && !isBuiltinMember(e.name, "Create")
        && !isBuiltinMember(e.name, "Destroy")) {
        if (auto v = guarded([&] { return inst->base->call(e.name, args); }))
            return *v;
    }
    return Value();
}

// The variable an expression stands for; raises for expressions that are not variables.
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
        return frameAt(f, e.depth).vars[e.slot].ref();
    case ExprKind::SelfField:
        return &frameAt(f, e.depth).vars[e.slot].instance()->fields[size_t(e.index)];
    case ExprKind::Typecast:
        return locate(*e.a, f);
    case ExprKind::Field: {
        Value* base = locate(*e.a, f);
        if (base->kind() == Kind::Ref)
            base = base->ref();
        if (RecordData* r = base->recordData())
            return &r->fields[size_t(e.index)];
        if (Instance* inst = base->instance())
            return &inst->fields[size_t(e.index)];
        fail(QStringLiteral("Access violation: a field of %1").arg(base->typeName()), "EAccessViolation");
    }
    case ExprKind::Index: {
        Value* base = locate(*e.a, f);
        if (base->kind() == Kind::Ref)
            base = base->ref();
        return arrayItem(base, e.args, f);
    }
    default:
        fail(QStringLiteral("variable required"), "EScriptError");
    }
}

// The item of an array (of arrays) that `indexes` name. The indexes are computed before any array is looked at:
// computing one may replace the array the variable holds (a function that assigns it), and the item is then taken
// from the array the variable holds by then, never from one that is gone.
Value* Machine::arrayItem(Value* base, const std::vector<ExprPtr>& indexes, Frame& f)
{
    qint64 fewIndexes[4];
    std::vector<qint64> manyIndexes;
    qint64* values = fewIndexes;
    if (indexes.size() > std::size(fewIndexes)) {
        manyIndexes.resize(indexes.size());
        values = manyIndexes.data();
    }
    for (size_t k = 0; k < indexes.size(); ++k)
        values[k] = ordinalOf(eval(*indexes[k], f));
    for (size_t k = 0; k < indexes.size(); ++k) {
        if (base->kind() == Kind::Ref)
            base = base->ref();
        ArrayData* arr = base->arrayData();
        if (!arr)
            fail(QStringLiteral("%1 cannot be indexed here").arg(base->typeName()), "EScriptError");
        const qint64 i = qint64(quint64(values[k]) - quint64(arr->low));
        if (i < 0 || i >= qint64(arr->items.size()))
            fail(QStringLiteral("Range check error: index %1").arg(values[k]), "ERangeError");
        base = &arr->items[size_t(i)];
    }
    return base;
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
    case ExprKind::VarParam:
    case ExprKind::SelfField:
    case ExprKind::Field:
        *locate(target, f) = std::move(value);
        return;
    case ExprKind::Index: {
        const Expr& base = *target.a;
        if (base.kind == ExprKind::Dynamic && !base.hasParens) { // Prop[i] := v inside a with-statement
            Arguments index = hostArguments(target.args, f);
            for (HostObject* host : dynamicHosts(base, f))
                if (setIndexed(*host, base.name, index, value))
                    return;
        }
        if (base.kind == ExprKind::Member && !base.hasParens) { // host.Prop[i] := v
            const Value object = eval(*base.a, f);
            HostObject* host = object.hostObject();
            if (!host && object.instance())
                host = object.instance()->base.get();
            if (host) {
                Arguments index = hostArguments(target.args, f);
                if (setIndexed(*host, base.name, index, value))
                    return;
            }
        }
        Value container;
        Value* slot = nullptr;
        if (isVariable(base)) {
            slot = locate(base, f);
            if (slot->kind() == Kind::Ref)
                slot = slot->ref();
        } else {
            container = eval(base, f);
            slot = &container;
        }
        HostObject* host = slot->hostObject() ? slot->hostObject()
                         : slot->instance()   ? slot->instance()->base.get()
                                              : nullptr;
        if (host) {
            Arguments index = hostArguments(target.args, f);
            if (!setIndexed(*host, QString(), index, value))
                fail(QStringLiteral("%1 has no default indexed property").arg(host->className()), "EScriptError");
            return;
        }
        if (slot->isString() && target.args.size() == 1) { // s[i] := c
            if (!slot || slot == &container)
                fail(QStringLiteral("variable required"), "EScriptError");
            const qint64 i = eval(*target.args[0], f).toInt();
            QString& text = slot->rawString();
            if (i < 1 || i > text.size())
                fail(QStringLiteral("Range check error: index %1 of a string of %2 characters").arg(i).arg(text.size()),
                     "ERangeError");
            const QString c = value.toString();
            if (c.size() != 1)
                fail(QStringLiteral("a character expected"), "EConvertError");
            text[i - 1] = c[0];
            return;
        }
        Value* item = arrayItem(slot, target.args, f);
        if (ArrayData* arr = slot->arrayData(); arr && arr->element)
            coerce(value, arr->element);
        *item = std::move(value);
        return;
    }
    case ExprKind::Member: {
        const Value object = eval(*target.a, f);
        if (!target.args.empty()) {
            HostObject* host = object.hostObject();
            Arguments index = hostArguments(target.args, f);
            if (host && host->setIndexed(target.name, index, value))
                return;
            fail(QStringLiteral("cannot assign to %1.%2(...)").arg(object.typeName(), target.name), "EScriptError");
        }
        if (trySetMember(object, target.name, value))
            return;
        if (object.isNil() || object.isUnassigned() || object.isNull())
            fail(QStringLiteral("Access violation: setting '%1' of nil").arg(target.name), "EAccessViolation");
        fail(QStringLiteral("%1 has no property '%2' to set").arg(object.typeName(), target.name), "EScriptError");
    }
    case ExprKind::Dynamic: {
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
    const int params = int(r.params.size());
    for (int i = argCount; i < params; ++i)
        base[i] = r.params[size_t(i)].defaultValue->value;
    for (int i = params; i < r.slotCount; ++i)
        base[i] = defaultValueOf(r.slotTypes[size_t(i)]);
    if (self) {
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
        if (p.mode == ParamMode::Var || p.mode == ParamMode::Out) {
            scope.base[i] = Value::reference(&args[i]);
        } else {
            scope.base[i] = args[i];
            coerce(scope.base[i], p.type);
        }
    }
    return runRoutine(r, scope.base, int(args.size()), nullptr, r.owner ? &self : nullptr);
}

Value Machine::callRoutine(const Expr& call, Frame& f)
{
    const Routine* r = call.routine;
    Value self;
    if (r->owner) {
        self = call.a ? eval(*call.a, f) : frameAt(f, call.depth).vars[call.slot];
        if (self.kind() == Kind::Class) {
            if (r->methodKind != MethodKind::Constructor)
                fail(QStringLiteral("'%1' needs an object, not the class").arg(r->name), "EScriptError");
        } else if (!self.instance()) {
            fail(QStringLiteral("Access violation: method '%1' called on %2").arg(r->name, self.typeName()),
                  "EAccessViolation");
        } else if (r->isVirtual) {
            r = self.instance()->decl->findMethod(r->name);
        }
        if (r->builtin != Builtin::None) {
            Arguments args = hostArguments(call.args, f);
            return builtinConstructor(*r, std::move(self), args);
        }
    }
    FrameScope scope(*this, r->slotCount);
    Value* base = scope.base;
    const size_t n = call.args.size();
    for (size_t i = 0; i < n; ++i) {
        const Param& p = r->params[i];
        if (p.mode == ParamMode::Var || p.mode == ParamMode::Out) {
            Value* target = locate(*call.args[i], f);
            base[i] = Value::reference(target->kind() == Kind::Ref ? target->ref() : target);
        } else if (p.type && p.type->kind == TypeKind::Integer) {
            base[i] = evalInt(*call.args[i], f);
        } else {
            base[i] = eval(*call.args[i], f);
            coerce(base[i], p.type);
        }
    }
    Frame* link = nullptr;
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
    if (r->isVirtual && self.instance())
        r = self.instance()->decl->findMethod(r->name);
    if (r->builtin != Builtin::None)
        return builtinConstructor(*r, self, args);
    ValueList values = args.values();
    return call(*r, values, self);
}

Value Machine::builtinConstructor(const Routine& r, Value self, Arguments& args)
{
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
    Value small[6];
    std::vector<Value> large;
    Value* args = small;
    if (n > 6) {
        large.resize(size_t(n));
        args = large.data();
    }
    for (int i = 0; i < n; ++i) {
        if (i < 32 && ((entry.varMask >> i) & 1)) {
            Value* target = locate(*argExprs[size_t(i)], f);
            args[i] = Value::reference(target->kind() == Kind::Ref ? target->ref() : target);
        } else {
            args[i] = eval(*argExprs[size_t(i)], f);
        }
    }
    CallArgs callArgs(m_facade, entry, args, n);
    return guarded([&] { return entry.fn(callArgs); });
}

Arguments Machine::hostArguments(const std::vector<ExprPtr>& argExprs, Frame& f)
{
    ValueList values;
    values.reserve(argExprs.size());
    std::vector<Value*> targets(argExprs.size(), nullptr);
    for (size_t i = 0; i < argExprs.size(); ++i) {
        const Expr& arg = *argExprs[i];
        if (arg.kind == ExprKind::Local || arg.kind == ExprKind::Outer || arg.kind == ExprKind::Global
            || arg.kind == ExprKind::VarParam || arg.kind == ExprKind::SelfField) {
            Value* target = locate(arg, f);
            if (target->kind() == Kind::Ref)
                target = target->ref();
            targets[i] = target;
            values.push_back(*target);
        } else {
            values.push_back(eval(arg, f));
        }
    }
    Arguments args(std::move(values));
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i])
            args.bindTarget(int(i), targets[i]);
    return args;
}

Value Machine::callHostName(const QString& name, Arguments& args)
{
    Value result;
    bool known = false;
    if (m_host) {
        known = guarded([&] { return m_host->getValue(name, args, result); });
    }
    if (!known)
        fail(QStringLiteral("Unknown identifier '%1'").arg(name), "EScriptError");
    return result;
}

} // namespace script

// The interpreter's own declarations, shared by its two halves: Interpreter.cpp (running, statements,
// expressions, values) and InterpreterCalls.cpp (calls of routines, the library and the host, and members of
// objects). Nothing outside the interpreter includes this.
#pragma once

#include "script/Interpreter.h"

#include "script/Format.h"
#include "script/HostBridge.h"
#include "script/Library.h"
#include "script/MemoryRoom.h"
#include "script/Operators.h"
#include "script/ScriptError.h"
#include "script/StackSegments.h"

#include <deque>
#include <optional>

namespace script {

// A routine bound to its object: what `Button1.OnClick := Button1Click` stores.
struct MethodData {
    std::weak_ptr<Machine> owner;
    std::shared_ptr<const Program> program; // keeps `routine` alive after the run has ended
    const Routine* routine = nullptr;
    Value self;
};

namespace detail {


enum class Flow { Normal, Break, Continue, Exit };

struct Frame {
    Value* vars = nullptr;
    Frame* link = nullptr;    // the frame of the routine this one is nested in
    const Routine* routine = nullptr;
};

// The slots of all frames of a run, in chunks that never move, so var parameters may point into them.
class SlotStack {
public:
    struct Mark {
        int chunk;
        int top;
    };

    Value* push(int n, Mark& mark)
    {
        mark = {m_chunk, m_top};
        if (m_chunks.empty() || m_top + n > m_chunks[size_t(m_chunk)].size)
            nextChunk(n);
        Value* base = m_chunks[size_t(m_chunk)].data.get() + m_top;
        m_top += n;
        return base;
    }

    void pop(Value* base, int n, const Mark& mark)
    {
        for (int i = 0; i < n; ++i)
            base[i] = Value();
        m_chunk = mark.chunk;
        m_top = mark.top;
    }

private:
    // Moves to the next chunk that holds n slots, making one when there is none; a chunk too small for n is
    // dropped. When memory runs out, the stack stays as it was.
    [[gnu::noinline]] void nextChunk(int n)
    {
        size_t next = m_chunks.empty() ? 0 : size_t(m_chunk) + 1;
        while (next < m_chunks.size() && m_chunks[next].size < n)
            m_chunks.erase(m_chunks.begin() + qsizetype(next));
        if (next == m_chunks.size()) {
            const int size = std::max(n, kChunk);
            Chunk chunk{std::make_unique<Value[]>(size_t(size)), size};
            m_chunks.push_back(std::move(chunk));
        }
        m_chunk = int(next);
        m_top = 0;
    }

    static constexpr int kChunk = 8192;
    struct Chunk {
        std::unique_ptr<Value[]> data;
        int size;
    };
    std::vector<Chunk> m_chunks;
    int m_chunk = 0;
    int m_top = 0;
};

// The paths that ItemRef arguments point at, each kept until the call it was made for ends. They never move, and
// the ones dropped are kept for reuse.
class PathStack {
public:
    size_t size() const { return m_size; }
    ItemPath& push()
    {
        if (m_size == m_paths.size())
            m_paths.emplace_back();
        ItemPath& path = m_paths[m_size++];
        path.steps.clear();
        return path;
    }
    void pop() { m_paths[--m_size].unbind(); }
    void dropTo(size_t keep)
    {
        if (m_size > keep)
            dropPaths(keep);
    }

private:
    [[gnu::noinline]] void dropPaths(size_t keep)
    {
        while (m_size > keep)
            pop();
    }

    std::deque<ItemPath> m_paths;
    size_t m_size = 0;
};

inline qint64 wrapAdd(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}

[[noreturn]] inline void fail(const QString& message, const char* className = "Exception")
{
    throw ScriptError(message, QString::fromLatin1(className));
}

// Runs f, turning memory that ran out on the way (an allocation that failed, a size no container can hold) into
// the script's EOutOfMemory.
template <typename F>
auto outOfMemoryAsError(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throwOutOfMemory();
    } catch (const std::length_error&) {
        throwOutOfMemory();
    }
}

// x op y on two integers into `out`, for the operators whose result needs no conversion; false for the others,
// and for division by 0 or -1, which binaryOp answers (an exception, and the one quotient that overflows).
[[gnu::always_inline]] inline bool integerOp(Op op, qint64 x, qint64 y, Value& out)
{
    switch (op) {
    case Op::Add: out = wrapAdd(x, y); return true;
    case Op::Sub: out = qint64(quint64(x) - quint64(y)); return true;
    case Op::Mul: out = qint64(quint64(x) * quint64(y)); return true;
    case Op::Eq: out = x == y; return true;
    case Op::Ne: out = x != y; return true;
    case Op::Lt: out = x < y; return true;
    case Op::Le: out = x <= y; return true;
    case Op::Gt: out = x > y; return true;
    case Op::Ge: out = x >= y; return true;
    case Op::IntDiv:
    case Op::Mod:
        if (y == 0 || y == -1)
            return false;
        if (x == qint32(x) && y == qint32(y)) // 32-bit division is much cheaper where the numbers fit
            out = op == Op::IntDiv ? qint64(qint32(x) / qint32(y)) : qint64(qint32(x) % qint32(y));
        else
            out = op == Op::IntDiv ? x / y : x % y;
        return true;
    default:
        return false;
    }
}

// Runs a call into the host or the library: a std::runtime_error it throws becomes a ScriptError with the same
// message, which scripts can catch and which gets the script's position.
template <typename F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const ScriptError&) {
        throw;
    } catch (const std::runtime_error& ex) {
        fail(QString::fromUtf8(ex.what()));
    }
}

// `v` as a Currency: rounded to four decimals; EInvalidOp past Currency's range.
Value currencyOf(const Value& v);

// The ordinal an index stands for. An index of Variant or unknown type converts as a variant converts to an
// integer: '2' is 2 and 2.0 is 2 (a text that is no number keeps its character code); an index of a known type
// gives its ordinal, a character its code.
qint64 indexOf(const Value& index, const Expr& indexExpr);

inline bool isBuiltinMember(const QString& name, const char* word)
{
    return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace detail

using detail::Flow;
using detail::Frame;
using detail::PathStack;
using detail::SlotStack;
using detail::fail;
using detail::guarded;
using detail::currencyOf;
using detail::indexOf;
using detail::integerOp;
using detail::isBuiltinMember;
using detail::outOfMemoryAsError;
using detail::wrapAdd;

// -------------------------------------------------------------------------------------------------- machine

class Machine : public std::enable_shared_from_this<Machine> {
public:
    Machine(std::shared_ptr<const Program> program, Host* host, Interpreter& facade)
        : m_program(std::move(program)), m_host(host), m_facade(facade), m_random(std::random_device{}())
    {
        m_globals.resize(m_program->globals.size());
        for (const GlobalVar& g : m_program->globals)
            m_globals[size_t(g.slot)] = defaultValueOf(g.type);
    }

    const Program& program() const { return *m_program; }
    Host* host() const { return m_host; }
    std::mt19937_64& random() { return m_random; }

    void run();
    Value call(const Routine& routine, ValueList& args, Value self);
    void initializeUnits(bool includeMain);
    Value global(const QString& name) const;
    bool setGlobal(const QString& name, const Value& value);
    Value createFormObject(std::shared_ptr<HostObject> form, const QString& className);
    Value callMethod(const Value& object, const QString& method, ValueList& args);
    Value newInstance(const ClassDecl* decl);

private:
    // statements
    Flow exec(const Stmt& s, Frame& f);
    Flow execList(const std::vector<StmtPtr>& list, Frame& f);
    // The body of a routine, a loop or a branch: a compound's statements are run from here, one call fewer. Its
    // statements carry their own positions, so errors come out the same.
    [[gnu::always_inline]] Flow execBody(const Stmt& s, Frame& f)
    {
        return s.kind == StmtKind::Compound ? execList(s.body, f) : execOne(s, f);
    }
    // One statement; the most frequent kind, an integer assignment to a local, is run here without a call.
    [[gnu::always_inline]] Flow execOne(const Stmt& s, Frame& f)
    {
        if (s.kind != StmtKind::AssignInt)
            return exec(s, f);
        try {
            f.vars[s.slot] = evalInt(*s.value, f);
        } catch (const ScriptError& e) {
            positionAt(e, s, f);
        }
        return Flow::Normal;
    }
    [[noreturn, gnu::noinline]] void positionAt(const ScriptError& e, const Stmt& s, const Frame& f);
    // The exception being handled with the statement's position; memory that ran out becomes EOutOfMemory, and
    // any other exception goes on as it is.
    [[noreturn, gnu::noinline]] void placeCurrentError(const Stmt& s, const Frame& f);
    Flow execFor(const Stmt& s, Frame& f);
    Flow execTryExcept(const Stmt& s, Frame& f);
    [[noreturn]] void execRaise(const Stmt& s, Frame& f);

    Flow execAppend(const Stmt& s, Frame& f);
    Flow execAssign(const Stmt& s, Frame& f);
    Flow execCase(const Stmt& s, Frame& f);
    Flow execTryFinally(const Stmt& s, Frame& f);
    Flow execWith(const Stmt& s, Frame& f);
    Flow execExit(const Stmt& s, Frame& f);

    // expressions: eval() answers the frequent kinds itself and hands the rest to evalOther()
    [[gnu::always_inline]] Value eval(const Expr& e, Frame& f)
    {
        switch (e.kind) {
        case ExprKind::Literal:
            return e.value;
        case ExprKind::Local:
            return f.vars[e.slot];
        case ExprKind::Binary:
            return evalBinary(e, f);
        case ExprKind::CallRoutine:
            return callRoutine(e, f);
        default:
            return evalOther(e, f);
        }
    }
    Value evalOther(const Expr& e, Frame& f);
    Value evalBinary(const Expr& e, Frame& f);
    Value evalChain(const Expr& e, Frame& f);
    [[gnu::noinline]] Value evalBinaryValues(const Expr& e, Frame& f);
    bool condition(const Expr& e, Frame& f);
    [[gnu::noinline]] bool conditionOther(const Expr& e, Frame& f);
    qint64 evalInt(const Expr& e, Frame& f);
    // An integer operand: integer locals, literals and array items are read here, which spares a call for most
    // leaves.
    [[gnu::always_inline]] qint64 operandInt(const Expr& e, Frame& f)
    {
        if (e.kind == ExprKind::Local) {
            if (const Value& v = f.vars[e.slot]; v.kind() == Kind::Integer)
                return v.rawInt();
        } else if (e.kind == ExprKind::Literal && e.value.kind() == Kind::Integer) {
            return e.value.rawInt();
        } else if (e.kind == ExprKind::Index && e.inPlace) {
            return itemInt(e, f);
        }
        return evalInt(e, f);
    }
    [[gnu::noinline]] qint64 evalIntOther(const Expr& e, Frame& f);
    [[gnu::noinline]] Value binarySlow(const Expr& e, Frame& f, const Value& a, const Value& b);
    [[gnu::noinline]] qint64 binaryIntSlow(const Expr& e, Frame& f, qint64 x, qint64 y);
    [[gnu::noinline]] bool binaryTruthSlow(const Expr& e, Frame& f, qint64 x, qint64 y);
    // a[i] as it is read; with Place, an Index node over a variable, it also leaves in `place` (empty) the path
    // to the item read, for a var argument to bind, or a null root when what was read is no item of an array nor
    // a character of a string (a host object's property).
    template <bool Place>
    Value evalIndex(const Expr& e, Frame& f, ItemPath* place);
    Value evalIndexPlace(const Expr& e, Frame& f, ItemPath& place);
    // Array items read and written in place (Index nodes marked inPlace): the item, or null when the variable
    // holds no array (a string, a host object), before anything is computed. The errors of a read name the index
    // expression; those of a write carry no position, so that they name the statement.
    template <bool Read>
    [[gnu::always_inline]] Value* itemAt(const Expr& e, Frame& f, ArrayData*& arr)
    {
        const Expr& base = *e.a;
        Value* v = base.kind == ExprKind::Local || (base.kind == ExprKind::VarParam && base.depth == 0)
            ? &f.vars[base.slot]
            : variableSlot(base, f);
        if (v->isReference())
            v = v->referent();
        arr = v->arrayData();
        if (!arr)
            return nullptr;
        // the index reads variables only, so the array stays where it is
        const Expr& indexExpr = *e.args[0];
        qint64 index;
        if (indexExpr.kind == ExprKind::Local && f.vars[indexExpr.slot].kind() == Kind::Integer)
            index = f.vars[indexExpr.slot].rawInt();
        else
            index = ordinalOther(indexExpr, f, Read ? &e : nullptr);
        const qint64 i = qint64(quint64(index) - quint64(e.openArray ? 0 : arr->low));
        if (i < 0 || i >= qint64(arr->items.size()))
            rangeError(index, f, Read ? &e : nullptr);
        return &arr->items[size_t(i)];
    }
    // An integer array item read in place; other items and other indexing go through evalIntOther().
    [[gnu::noinline]] qint64 itemInt(const Expr& e, Frame& f);
    // The slot an Outer, Global or VarParam node names (for a var parameter, the slot holding its reference).
    Value* variableSlot(const Expr& e, Frame& f);
    // The ordinal value of an index expression, as ordinalOf(eval(e)) gives it; its errors name `at` when given.
    [[gnu::noinline]] qint64 ordinalOther(const Expr& e, Frame& f, const Expr* at);
    [[noreturn, gnu::noinline]] void rangeError(qint64 index, Frame& f, const Expr* at);
    Value evalMember(const Expr& e, Frame& f);
    Value evalDynamic(const Expr& e, Frame& f);
    std::vector<HostObject*> dynamicHosts(const Expr& e, Frame& f);
    Value evalSet(const Expr& e, Frame& f);
    Value evalCast(const Expr& e, Frame& f);
    Value evalInherited(const Expr& e, Frame& f);
    bool isInstanceOf(const Value& v, const Expr& e);
    // The variable an expression names (a variable, a field, an array item, a typecast of one), found now.
    Value* locate(const Expr& e, Frame& f);
    // The same as a path, the indexes on the way computed (left to right) and nothing looked up yet: code an
    // index runs may resize or replace the arrays on the way, so the path is followed only after the last one.
    void placeOf(const Expr& e, Frame& f, ItemPath& path);
    // Appends the item steps of e's indexes (e being an Index node) to `path`.
    void addIndexes(const Expr& e, Frame& f, ItemPath& path);
    // What a var parameter gets for the variable `e`: a Ref to a variable, the caller's own reference passed on,
    // or an ItemRef to a path kept in m_paths until the call ends (see FrameScope).
    [[gnu::always_inline]] Value referenceTo(const Expr& e, Frame& f)
    {
        switch (e.kind) {
        case ExprKind::Local:
            return Value::reference(&f.vars[e.slot]);
        case ExprKind::Outer:
            return Value::reference(&frameAt(f, e.depth).vars[e.slot]);
        case ExprKind::Global:
            return Value::reference(&m_globals[size_t(e.slot)]);
        case ExprKind::VarParam:
            return frameAt(f, e.depth).vars[e.slot];
        default:
            return itemReference(e, f);
        }
    }
    [[gnu::noinline]] Value itemReference(const Expr& e, Frame& f);
    bool setIndexed(HostObject& host, const QString& name, const Arguments& index, const Value& value);
    void store(const Expr& target, Value value, Frame& f);
    bool truth(const Value& v) { return v.kind() == Kind::Boolean ? v.rawBool() : v.toBool(); }
    Frame& frameAt(Frame& f, int depth)
    {
        Frame* p = &f;
        for (int i = 0; i < depth; ++i)
            p = p->link;
        return *p;
    }

    // calls; both go on in a new stack segment when the native stack runs low
    Value callRoutine(const Expr& call, Frame& f);
    [[gnu::noinline]] Value callRoutineInNewSegment(const Expr& call, Frame& f);
    [[gnu::noinline]] Value callInNewSegment(const Routine& routine, ValueList& args, Value& self);
    [[gnu::always_inline]] Value runRoutine(const Routine& r, Value* base, int argCount, Frame* link, Value* self);
    Value callLibrary(const LibraryEntry& entry, const std::vector<ExprPtr>& args, Frame& f);
    Value callHostName(const QString& name, Arguments& args);
    // The arguments of a call whose routine is found only when it runs: a host's routine or method, a script method
    // called through a Variant or a TObject. An argument that names a variable or a part of one is bound to it
    // (Arguments::target), so that a var parameter writes back; the paths of parts stay in m_paths until the
    // caller's PathsOfCall ends.
    Arguments hostArguments(const std::vector<ExprPtr>& args, Frame& f);
    Value argumentOf(const Expr& arg, Frame& f, Value& target);
    [[gnu::noinline]] Value partArgument(const Expr& arg, Frame& f, Value& target);
    // Arguments as values only, bound to nothing: the indexes of a host's indexed property, a built-in
    // constructor's arguments.
    Arguments argumentValues(const std::vector<ExprPtr>& args, Frame& f);
    std::optional<Value> tryMember(const Value& object, const QString& name, Arguments& args, bool call);
    std::optional<Value> tryHostMember(HostObject& host, const QString& name, Arguments& args, bool call);
    bool trySetMember(const Value& object, const QString& name, const Value& value);
    Value methodCall(const Value& self, const Routine& method, Arguments& args);
    Value builtinConstructor(const Routine& r, Value self, Arguments& args);

    // values
    // Converts a value for a variable of type `t`, as an assignment does.
    [[gnu::always_inline]] void coerce(Value& v, const TypeDesc* t)
    {
        if (!t)
            return;
        switch (t->kind) {
        case TypeKind::Integer:
            if (v.kind() == Kind::Integer)
                return;
            break;
        case TypeKind::String:
            if (v.kind() == Kind::String)
                return;
            break;
        case TypeKind::Real:
            if (v.kind() == Kind::Real)
                return;
            break;
        case TypeKind::Boolean:
            if (v.kind() == Kind::Boolean)
                return;
            break;
        default:
            break;
        }
        coerceSlow(v, t);
    }
    void coerceSlow(Value& v, const TypeDesc* t);
    Value exceptionObject(const ScriptError& e);
    const QString& sourceOf(const Frame& f) const
    {
        static const QString none;
        return f.routine && f.routine->unit ? f.routine->unit->fileName : none;
    }

    // Keeps the paths that the var arguments of one call push until the call ends: {*this, m_paths.size()}.
    struct PathsOfCall {
        Machine& machine;
        size_t keep;
        [[gnu::always_inline]] ~PathsOfCall() { machine.m_paths.dropTo(keep); }
    };

    struct FrameScope {
        FrameScope(Machine& m, int slotCount) : machine(m), count(slotCount)
        {
            if (machine.m_depth >= kMaxCallDepth)
                fail(QStringLiteral("Stack overflow: more than %1 nested calls").arg(kMaxCallDepth),
                      "EStackOverflow");
            base = machine.m_stack.push(slotCount, mark);
            ++machine.m_depth;
        }
        ~FrameScope()
        {
            machine.m_stack.pop(base, count, mark);
            machine.m_paths.dropTo(paths);
            --machine.m_depth;
        }
        Machine& machine;
        int count;
        Value* base;
        SlotStack::Mark mark;
        size_t paths = machine.m_paths.size(); // the paths of this call's var arguments are dropped with it
    };

    std::shared_ptr<const Program> m_program;
    Host* m_host;
    Interpreter& m_facade;
    std::vector<Value> m_globals;
    SlotStack m_stack;
    PathStack m_paths;
    int m_depth = 0;
    bool m_unitsInitialized = false;
    std::vector<ScriptError> m_handling; // exceptions whose handlers run, for `raise;`
    std::mt19937_64 m_random;
};

} // namespace script

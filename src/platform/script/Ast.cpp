/*
 * Frees expression and statement trees without recursion, answers two questions about an
 * expression (whether it names storage, whether evaluating it only reads), builds the default
 * values and estimated heap sizes of composite types, and looks up fields, methods, classes,
 * routines and globals. The freeing helpers only move unique_ptrs between nodes. Defaults recurse
 * through element and field types, with the inline defaultValueOf() handling scalars. The lookups
 * walk class chains from the derived class toward its base, so a derived declaration is always met
 * first.
 */
#include "script/Ast.h"

#include "script/HostBridge.h"
#include "script/Operators.h"

namespace script {

// A tree is freed one node at a time: the nodes still to free wait in a list threaded through one of their own
// child pointers (`a` of an expression, `first` of a statement), and each node hands its other children to the
// list before it goes. No destructor runs inside another, so any depth takes constant stack, and nothing is
// allocated.
namespace {

// Pushes `node` and then the chain hanging off its `link` child onto `list`, one node per pass,
// reusing each node's link to point at the old list head. With X.a = Y and Y.a = null: X is pushed
// with X.a = old list, then Y with Y.a = X, leaving the list as Y, X, old list.
template <typename Node>
void addToFree(std::unique_ptr<Node>& list, std::unique_ptr<Node> node, std::unique_ptr<Node> Node::*link)
{
    while (node) {
        std::unique_ptr<Node> inner = std::move((*node).*link);
        (*node).*link = std::move(list);
        list = std::move(node);
        node = std::move(inner);
    }
}

// An expression's `b` and argument subtrees are queued through their `a` pointers, the same link
// the list itself uses.
void handOver(ExprPtr& list, Expr& e)
{
    addToFree(list, std::move(e.a), &Expr::a);
    addToFree(list, std::move(e.b), &Expr::a);
    for (ExprPtr& arg : e.args)
        addToFree(list, std::move(arg), &Expr::a);
}

void handOver(StmtPtr& list, Stmt& s)
{
    addToFree(list, std::move(s.first), &Stmt::first);
    addToFree(list, std::move(s.second), &Stmt::first);
    for (StmtPtr& statement : s.body)
        addToFree(list, std::move(statement), &Stmt::first);
    for (CaseBranch& branch : s.branches)
        addToFree(list, std::move(branch.body), &Stmt::first);
    for (ExceptHandler& handler : s.handlers)
        addToFree(list, std::move(handler.body), &Stmt::first);
}

// Empties the list front to front; each popped node queues its own children before being
// destroyed. The loop ends because every queued node has lost all its children by the time it is
// freed.
template <typename Node>
void freeChildren(Node& root, std::unique_ptr<Node> Node::*link)
{
    std::unique_ptr<Node> list;
    handOver(list, root);
    while (list) {
        std::unique_ptr<Node> node = std::move(list);
        // The popped node's link holds the rest of the list, not a child, so it is taken back
        // before handOver reads that link as a child.
        list = std::move((*node).*link);
        handOver(list, *node);
        node.reset(); // childless now: its own destructor finds nothing to free
    }
}

} // namespace

Expr::~Expr()
{
    freeChildren(*this, &Expr::a);
}

Stmt::~Stmt()
{
    freeChildren(*this, &Stmt::first);
}

// True for expressions that denote storage that can be assigned or passed by reference; a typecast
// is one only when its operand is.
bool isVariable(const Expr& e)
{
    switch (e.kind) {
    case ExprKind::Local:
    case ExprKind::Outer:
    case ExprKind::Global:
    case ExprKind::VarParam:
    case ExprKind::SelfField:
    case ExprKind::Field:
    case ExprKind::Index:
        return true;
    case ExprKind::Typecast:
        return isVariable(*e.a);
    default:
        return false;
    }
}

// True only when evaluating `e` runs no script or host code, so it can be evaluated again or out
// of order without effects. Any kind not listed, such as a call, answers false.
bool readsOnly(const Expr& e)
{
    switch (e.kind) {
    case ExprKind::Literal:
    case ExprKind::Local:
    case ExprKind::Outer:
    case ExprKind::Global:
    case ExprKind::VarParam:
    case ExprKind::SelfField:
        return true;
    case ExprKind::Unary:
        return readsOnly(*e.a);
    case ExprKind::Binary:
    case ExprKind::Range:
        return readsOnly(*e.a) && readsOnly(*e.b);
    case ExprKind::Field:
        return readsOnly(*e.a);
    case ExprKind::Index:
        if (!e.a->type
            || (e.a->type->kind != TypeKind::StaticArray && e.a->type->kind != TypeKind::DynArray
                && e.a->type->kind != TypeKind::String))
            return false; // may be a host object's indexed property, which runs the host's code
        for (const ExprPtr& arg : e.args)
            if (!readsOnly(*arg))
                return false;
        return readsOnly(*e.a);
    default:
        return false;
    }
}

// The defaults of the types the inline defaultValueOf() leaves: strings, dates, arrays, records, sets, objects.
Value defaultComposite(const TypeDesc* t)
{
    switch (t->kind) {
    case TypeKind::String:
        return QString();
    case TypeKind::Char:
        return QString(QChar(0)); // #0, whose Ord is 0
    case TypeKind::DateTime:
        return Value::dateTime(0);
    case TypeKind::StaticArray: {
        auto arr = std::make_shared<ArrayData>();
        arr->low = t->low;
        arr->element = t->element;
        arr->isStatic = true;
        // The cell count is high - low + 1, so `array[1..3]` gets three default cells, and `low`
        // is kept so indexing can subtract it.
        arr->items.reserve(size_t(t->high - t->low + 1));
        for (qint64 i = t->low; i <= t->high; ++i)
            arr->items.push_back(defaultValueOf(t->element));
        return Value::ofKind(Kind::Array, std::move(arr));
    }
    case TypeKind::DynArray: {
        auto arr = std::make_shared<ArrayData>();
        arr->element = t->element;
        return Value::ofKind(Kind::Array, std::move(arr));
    }
    case TypeKind::Record: {
        auto rec = std::make_shared<RecordData>();
        rec->type = t;
        rec->fields = defaultFieldsOf(t->fields);
        return Value::ofKind(Kind::Record, std::move(rec));
    }
    case TypeKind::Set:
        return makeSet({});
    case TypeKind::Class:
    case TypeKind::Opaque:
        return Value::nil();
    default: // the scalar types: defaultValueOf() answers them
        break;
    }
    return {};
}

// Estimates the bytes a type's default value allocates, recursing into cells and fields. For
// `array[1..3]` of a record with two scalar fields, the record counts 64 + sizeof(RecordData) +
// 2·sizeof(Value), and the array counts 64 + sizeof(ArrayData) + 3·(sizeof(Value) + that record).
// A null type counts 0.
qint64 defaultHeapBytes(const TypeDesc* t)
{
    constexpr qint64 kPart = 64; // a shared part's bookkeeping and the allocator's
    if (!t)
        return 0;
    switch (t->kind) {
    case TypeKind::StaticArray:
        // the parser keeps a static array's cells below 2^24, nested arrays and records counted in: no overflow
        return kPart + qint64(sizeof(ArrayData))
            + (t->high - t->low + 1) * (qint64(sizeof(Value)) + defaultHeapBytes(t->element));
    case TypeKind::Record: {
        qint64 bytes = kPart + qint64(sizeof(RecordData));
        for (const FieldDecl& field : t->fields)
            bytes += qint64(sizeof(Value)) + defaultHeapBytes(field.type);
        return bytes;
    }
    // The default dynamic array is empty, so only its shared part is counted.
    case TypeKind::DynArray:
        return kPart + qint64(sizeof(ArrayData));
    case TypeKind::Set:
        return kPart + qint64(sizeof(SetData));
    default:
        return 0;
    }
}

std::vector<Value> defaultFieldsOf(const std::vector<FieldDecl>& fields)
{
    std::vector<Value> values;
    values.reserve(fields.size());
    for (const FieldDecl& field : fields)
        values.push_back(defaultValueOf(field.type));
    return values;
}

// Returns the first matching field's index, or -1 when none matches.
int TypeDesc::fieldIndex(const QString& fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, fieldName))
            return int(i);
    return -1;
}

bool TypeDesc::isOrdinalScalar() const
{
    return kind == TypeKind::Integer || kind == TypeKind::Char || kind == TypeKind::Boolean
        || kind == TypeKind::Enum;
}

// Booleans span 0..1 and an enum with three names spans 0..2. Any other type gives its declared
// bounds only when `bounded` is set; otherwise there is no range.
std::optional<std::pair<qint64, qint64>> TypeDesc::indexRange() const
{
    if (kind == TypeKind::Boolean)
        return std::pair<qint64, qint64>{0, 1};
    if (kind == TypeKind::Enum && !enumNames.isEmpty())
        return std::pair<qint64, qint64>{0, enumNames.size() - 1};
    if (bounded)
        return std::pair{low, high};
    return std::nullopt;
}

// Counts the parameters without a default, wherever they stand in the list.
int Routine::minArgs() const
{
    int n = 0;
    for (const Param& p : params)
        if (!p.defaultValue)
            ++n;
    return n;
}

// The key is lowercased, so `methods` must be keyed by lowercase names. The search starts at this
// class, so an override is found before the base method it replaces.
const Routine* ClassDecl::findMethod(const QString& methodName) const
{
    const QString key = methodName.toLower();
    for (const ClassDecl* c = this; c; c = c->base)
        if (auto it = c->methods.constFind(key); it != c->methods.constEnd())
            return it.value();
    return nullptr;
}

int ClassDecl::fieldIndex(const QString& fieldName) const
{
    for (size_t i = fields.size(); i-- > 0;) // a field of a derived class hides one of its base
        if (sameName(fields[i].name, fieldName))
            return int(i);
    return -1;
}

bool ClassDecl::inheritsFrom(const ClassDecl* other) const
{
    for (const ClassDecl* c = this; c; c = c->base)
        if (c == other)
            return true;
    return false;
}

// Every class answers true for TObject. Otherwise the name is matched against each class in the
// chain and against any host base it declares.
bool ClassDecl::inheritsFrom(const QString& className) const
{
    if (sameName(className, QLatin1String("TObject")))
        return true;
    for (const ClassDecl* c = this; c; c = c->base) {
        if (sameName(c->name, className) || (!c->hostBase.isEmpty() && sameName(c->hostBase, className)))
            return true;
    }
    return false;
}

// Gives the host base declared nearest this class in its chain, or an empty string when no class
// in the chain declares one.
QString ClassDecl::rootHostBase() const
{
    for (const ClassDecl* c = this; c; c = c->base)
        if (!c->hostBase.isEmpty())
            return c->hostBase;
    return {};
}

// A main unit of kind Unit needs its `main` block, and any other kind needs its initialization
// block.
bool Program::hasMain() const
{
    const Unit& unit = mainUnit();
    return unit.kind == Kind::Unit ? unit.main != nullptr : unit.initialization != nullptr;
}

// Only free routines of the main unit are found; a routine with an owner is skipped.
const Routine* Program::findRoutine(const QString& routineName) const
{
    for (const Routine* r : mainUnit().routines)
        if (!r->owner && sameName(r->name, routineName))
            return r;
    return nullptr;
}

const ClassDecl* Program::findClass(const QString& className) const
{
    for (const auto& c : classes)
        if (sameName(c->name, className))
            return c.get();
    return nullptr;
}

// Gives the first class of the main unit whose chain reaches a host base, or null when none does.
const ClassDecl* Program::formClass() const
{
    for (const ClassDecl* c : mainUnit().classes)
        if (!c->rootHostBase().isEmpty())
            return c;
    return nullptr;
}

const GlobalVar* Program::findGlobal(const QString& globalName) const
{
    for (size_t i = globals.size(); i-- > 0;) // the main unit's names win over those of used units
        if (sameName(globals[i].name, globalName))
            return &globals[i];
    return nullptr;
}

} // namespace script

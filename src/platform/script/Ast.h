// The syntax tree of a compiled script: types, routines, classes, units and the nodes of statements and
// expressions. The parser builds it with every name already resolved (variables to slots, calls to routines or
// library entries, the rest to the host), and nobody changes it afterwards, so one Program may serve several
// runs at once (a script that starts another run of the same script).
#pragma once

#include "script/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace script {

struct Expr;
struct Stmt;
struct Unit;
struct LibraryEntry;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

// ---------------------------------------------------------------------------------------------------- types

enum class TypeKind : std::uint8_t {
    Variant,
    Integer,
    Real,
    Currency, // a Real of four decimals at most
    String,
    Char,
    Boolean,
    DateTime,
    Enum,
    StaticArray,
    DynArray,
    Record,
    Set,
    Class,   // a class declared in the script
    Opaque,  // a class of the host or the library, or a type name the script does not declare
};

struct FieldDecl {
    QString name;
    const TypeDesc* type = nullptr;
};

struct TypeDesc {
    TypeKind kind = TypeKind::Variant;
    QString name;
    const TypeDesc* element = nullptr; // arrays and sets
    qint64 low = 0;                    // static arrays, and ordinal types when `bounded`
    qint64 high = -1;
    bool bounded = false;              // an ordinal type with a range of its own (a subrange, Byte, Char): one
                                       // that may index a static array
    std::vector<FieldDecl> fields;     // records
    bool openArray = false;            // DynArray: a parameter `array of T`, which takes any array of T and
                                       // counts its items from 0
    bool copiedIn = false;             // openArray: a value parameter its routine writes, which so gets an
                                       // array of its own (one only read shares the caller's)
    const ClassDecl* classDecl = nullptr;
    QStringList enumNames;

    int fieldIndex(const QString& name) const;
    bool isOrdinalScalar() const;
    // The values of an ordinal type that indexes a static array (array[Boolean], array[TColor], array[Byte]);
    // nullopt for a type without such a range (Integer, String).
    std::optional<std::pair<qint64, qint64>> indexRange() const;
};

// The value a variable of type `t` starts with: 0, '', #0, False, an empty set, nil, a record of such fields, a static
// array of such items, an empty dynamic array; Unassigned for a Variant or an unknown type (null). The numbers are
// answered inline, as every call fills its locals with them.
Value defaultComposite(const TypeDesc* t);
// The heap memory a new variable of type `t` takes besides its Value (a record's fields, a static array's items):
// what SetLength measures before it makes items.
qint64 defaultHeapBytes(const TypeDesc* t);
// The fields of a new record or object: each the value a variable of its type starts with.
std::vector<Value> defaultFieldsOf(const std::vector<FieldDecl>& fields);
inline Value defaultValueOf(const TypeDesc* t)
{
    if (!t)
        return {};
    switch (t->kind) {
    case TypeKind::Integer:
    case TypeKind::Enum:
        return 0;
    case TypeKind::Real:
    case TypeKind::Currency:
        return 0.0;
    case TypeKind::Boolean:
        return false;
    case TypeKind::Variant:
        return {};
    default:
        return defaultComposite(t);
    }
}

// ------------------------------------------------------------------------------------------------- routines

enum class ParamMode : std::uint8_t { Value, Const, Var, Out };

struct Param {
    QString name;
    ParamMode mode = ParamMode::Value;
    const TypeDesc* type = nullptr;
    ExprPtr defaultValue;

    // var and out parameters: the routine writes into what the caller passed
    bool byReference() const { return mode == ParamMode::Var || mode == ParamMode::Out; }
};

enum class MethodKind : std::uint8_t { Plain, Constructor, Destructor, ClassMethod };

// Routines the interpreter implements itself rather than from a body.
enum class Builtin : std::uint8_t { None, ExceptionCreate, ExceptionCreateFmt };

struct Routine {
    QString name;            // as declared: "Fib", "TForm1.Button1Click"
    const Unit* unit = nullptr;
    const ClassDecl* owner = nullptr;
    MethodKind methodKind = MethodKind::Plain;
    bool isFunction = false;
    bool isVirtual = false;
    bool defined = false;    // the body has been seen
    std::vector<Param> params;
    const TypeDesc* result = nullptr;
    int level = 1;           // 1 for routines of a unit; nested routines one more than their parent
    int slotCount = 0;       // parameters first, then Self, Result, locals and hidden temporaries
    int selfSlot = -1;
    int resultSlot = -1;
    std::vector<const TypeDesc*> slotTypes;
    StmtPtr body;
    int line = 0;
    int column = 0;
    Builtin builtin = Builtin::None;

    int minArgs() const;
};

struct ClassDecl {
    QString name;
    const ClassDecl* base = nullptr;
    QString hostBase;        // the host class a script class derives from (TForm), empty when none
    bool isException = false;
    std::vector<FieldDecl> fields;          // inherited fields first
    QHash<QString, Routine*> methods;       // own methods by lower-case name
    const TypeDesc* type = nullptr;

    const Routine* findMethod(const QString& name) const;
    int fieldIndex(const QString& name) const;
    bool inheritsFrom(const ClassDecl* other) const;
    bool inheritsFrom(const QString& className) const;
    // The host class at the root of the chain, if any.
    QString rootHostBase() const;
};

// ----------------------------------------------------------------------------------------------- expressions

enum class Op : std::uint8_t {
    Add, Sub, Mul, Div, IntDiv, Mod, And, Or, Xor, Shl, Shr,
    Eq, Ne, Lt, Le, Gt, Ge, In,
    Neg, Pos, Not,
};

enum class ExprKind : std::uint8_t {
    Literal,       // value
    Local,         // slot of the current frame
    Outer,         // slot of an enclosing routine's frame, `depth` static links up
    Global,        // slot of the globals
    VarParam,      // a var parameter: the slot (depth, slot) holds a reference
    SelfField,     // field `index` of Self, Self being in slot (depth, slot)
    Field,         // field `index` of the record or object `a`
    Index,         // a[args]: array item, string character, or a host object's default property
    Member,        // a.name or a.name(args), looked up when it runs (host objects, objects of unknown type)
    Unary,         // op a
    Binary,        // a op b
    Chain,         // a long row of binary operators, computed left to right without nesting: args[0] is the first
                   // operand, each further arg a Binary node with its operator and right operand (`a` null)
    SetCtor,       // [args]; a Range arg stands for a..b
    Range,         // a..b
    CallRoutine,   // routine(args); for a method, `a` is the object (null: Self of the current frame)
    CallLibrary,   // library entry(args)
    CallHost,      // the host's identifier `name`, with or without (args)
    Dynamic,       // `name` inside with-statements or methods of a form class: tried on the with-objects and
                   // Self's host object, then `b` (a library call) or the host
    Typecast,      // type(a)
    Is,            // a is class
    As,            // a as class
    ClassRef,      // a script class used as a value
    MethodPointer, // routine bound to Self (or to `a`): an event handler
    Inherited,     // inherited call of `name` on a host class (a script class's method is a CallRoutine)
};

// A with-object the Dynamic node tries, and where it sits.
struct WithRef {
    bool global = false;
    int slot = 0;
};

struct Expr {
    ExprKind kind;
    Op op = Op::Add;
    bool hasParens = false;  // CallHost, Member, Dynamic: written with ( )
    bool checkSelfBase = false;
    bool intOperands = false; // Binary: both operands are of an integer type, so they are added as raw integers
    bool inPlace = false;     // Index: one index, over a variable, that reads variables only: the item is read
                              // where it lies, without holding the array
    bool openArray = false;   // Index: over an open-array parameter, whose first index counts from 0
    bool noDispatch = false;  // CallRoutine: an inherited call, which runs `routine` even when it is virtual
    int line = 0;
    int column = 0;
    int slot = 0;
    int depth = 0;
    int index = 0;
    Value value;                     // Literal
    QString name;                    // Member, CallHost, Dynamic
    ExprPtr a;
    ExprPtr b;
    std::vector<ExprPtr> args;
    const Routine* routine = nullptr;
    const LibraryEntry* library = nullptr;
    const TypeDesc* type = nullptr;  // the static type where known (null: unknown); the target of casts
    const ClassDecl* classDecl = nullptr;
    std::vector<WithRef> withRefs;   // Dynamic, innermost first

    Expr(ExprKind k, int l, int c) : kind(k), line(l), column(c) {}
    // Frees the subtree in constant stack, however deep it nests.
    ~Expr();
};

// True for expressions that name a variable (a var parameter may be passed, a for-loop may count): variables,
// fields, array items and typecasts of them.
bool isVariable(const Expr& e);
// True for expressions that only read variables and constants: computing them changes nothing, so they may be
// computed before or after anything else that changes nothing.
bool readsOnly(const Expr& e);

// ------------------------------------------------------------------------------------------------ statements

enum class StmtKind : std::uint8_t {
    Empty,
    Compound,     // body
    Call,         // a: a call evaluated for its effect
    Assign,       // target := value, coerced to `type`
    AssignLocal,  // slot := value (a local of the current frame)
    AssignInt,    // slot := value, the local being of an integer type
    AppendLocal,  // slot := slot + parts[0] + parts[1] ..., appended in place when the values are strings
    If,           // if value then first else second
    Case,         // case value of branches else second
    For,          // for target := value to/downto limit do first
    While,        // while value do first
    Repeat,       // repeat body until value
    With,         // with value (kept in withSlot) do first
    TryExcept,    // try body except handlers else second end
    TryFinally,   // try body finally second end
    Raise,        // raise value (null: raise the exception being handled)
    Break,
    Continue,
    Exit,         // exit, with value as Result when given
};

struct CaseBranch {
    std::vector<ExprPtr> labels; // constants or ranges
    StmtPtr body;
};

struct ExceptHandler {
    QString className;           // empty: the bare except part
    const ClassDecl* classDecl = nullptr;
    int slot = -1;               // where E lives, -1 without a name
    bool globalSlot = false;
    StmtPtr body;
};

struct Stmt {
    StmtKind kind;
    bool downto = false;
    bool globalSlot = false;     // With: the with-object sits in a global slot
    int line = 0;
    int column = 0;
    int slot = 0;                // AssignLocal, AssignInt, AppendLocal, With, For (limit)
    ExprPtr target;
    ExprPtr value;
    ExprPtr limit;
    std::vector<StmtPtr> body;
    std::vector<ExprPtr> parts;  // AppendLocal
    StmtPtr first;
    StmtPtr second;
    std::vector<CaseBranch> branches;
    std::vector<ExceptHandler> handlers;
    const TypeDesc* type = nullptr;

    Stmt(StmtKind k, int l, int c) : kind(k), line(l), column(c) {}
    // Frees the statements below in constant stack, however deep they nest.
    ~Stmt();
};

// ----------------------------------------------------------------------------------------- units and programs

struct GlobalVar {
    QString name;
    int slot = 0;
    const TypeDesc* type = nullptr;
    ExprPtr init;            // typed constants and `var x: T = v`
    const Unit* unit = nullptr;
};

struct Unit {
    enum class Kind { Program, Unit, Script };
    Kind kind = Kind::Script;
    QString name;
    QString fileName;
    std::vector<Routine*> routines;     // top-level routines and methods, in order
    std::vector<ClassDecl*> classes;
    Routine* initialization = nullptr;  // the program's main block or the unit's initialization part
    Routine* finalization = nullptr;
    Routine* main = nullptr;            // procedure main of a unit
};

class Program {
public:
    using Kind = Unit::Kind;

    Kind kind() const { return mainUnit().kind; }
    const QString& name() const { return mainUnit().name; }
    const QString& fileName() const { return mainUnit().fileName; }
    const Unit& mainUnit() const { return *units.back(); }
    // A program with a main block, or a unit with procedure main.
    bool hasMain() const;
    // A top-level routine of the main unit (event procedures), or null.
    const Routine* findRoutine(const QString& name) const;
    // A class declared in any unit, or null.
    const ClassDecl* findClass(const QString& name) const;
    // The first class of the main unit that derives from a host form class (TForm), or null.
    const ClassDecl* formClass() const;
    const GlobalVar* findGlobal(const QString& name) const;

    // Storage, filled by the parser.
    std::vector<std::unique_ptr<Unit>> units;        // used units first, the main unit last
    std::vector<GlobalVar> globals;
    std::deque<TypeDesc> types;
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<std::unique_ptr<ClassDecl>> classes;
};

} // namespace script

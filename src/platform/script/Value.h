// The values a script computes with: the variant of the language. Null and Unassigned are kept apart, a date-time
// is a day count since 1899-12-30 with the time as the fraction, strings are UTF-16 like the language's strings.
// Conversions between kinds follow the rules of the language's variants (Null cannot become a number or a
// string; a numeric string becomes a number; Unassigned becomes 0 or '').
#pragma once

#include <QString>
#include <QVarLengthArray>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class QDateTime;

namespace script {

class HostObject;
class HostClass;
struct TypeDesc;
struct ClassDecl;
struct Routine;
struct ArrayData;
struct RecordData;
struct SetData;
struct ItemPath;
struct Instance;
struct MethodData;

// The order matters: kinds before String hold no heap part.
enum class Kind : std::uint8_t {
    Unassigned,
    Null,
    Nil,
    Boolean,
    Integer,
    Real,
    DateTime,
    Ref,        // a var parameter: points at the caller's variable (never seen by hosts)
    ItemRef,    // a var parameter naming an array item or a field in one: points at the ItemPath to it
    Class,      // a class declared in a script, used as a value (TForm1, Exception)
    String,
    Array,      // static and dynamic arrays
    Record,
    Set,
    Object,     // an instance of a class declared in a script (exceptions included)
    Host,       // an object of the host: dataset, query, form, component, string list
    HostClass,  // a class the library or the host offers (TStringList)
    Method,     // a routine bound to its object: an event handler
};

class Value {
public:
    Value() noexcept : m_kind(Kind::Unassigned) { m_i = 0; }
    // All eight bytes are written, so that copying the value right after does not wait on a one-byte store.
    Value(bool b) noexcept : m_kind(Kind::Boolean) { m_i = b ? 1 : 0; }
    Value(int i) noexcept : m_kind(Kind::Integer) { m_i = i; }
    Value(unsigned i) noexcept : m_kind(Kind::Integer) { m_i = i; }
    Value(long i) noexcept : m_kind(Kind::Integer) { m_i = i; }
    Value(long long i) noexcept : m_kind(Kind::Integer) { m_i = i; }
    Value(double d) noexcept : m_kind(Kind::Real) { m_d = d; }
    Value(const QString& s) : m_kind(Kind::String) { new (&m_s) QString(s); }
    Value(QString&& s) noexcept : m_kind(Kind::String) { new (&m_s) QString(std::move(s)); }
    Value(const char* utf8) : Value(QString::fromUtf8(utf8)) {}
    Value(const void*) = delete; // no silent pointer-to-bool conversion
    Value(std::shared_ptr<HostObject> object);
    Value(std::shared_ptr<HostClass> hostClass);

    static Value null() { return Value(Kind::Null); }
    static Value nil() { return Value(Kind::Nil); }
    static Value dateTime(double days);
    static Value fromDateTime(const QDateTime& dateTime);
    // Qt values: invalid -> Unassigned, null variants of known types -> Null, dates -> DateTime, lists -> arrays.
    static Value fromVariant(const QVariant& value);
    // A dynamic array of the given items.
    static Value array(std::vector<Value> items);

    [[gnu::always_inline]] Value(const Value& other)
    {
        if (other.m_kind < Kind::String) {
            m_kind = other.m_kind;
            m_i = other.m_i;
        } else {
            copyFrom(other);
        }
    }
    [[gnu::always_inline]] Value(Value&& other) noexcept
    {
        if (other.m_kind < Kind::String) {
            m_kind = other.m_kind;
            m_i = other.m_i;
        } else {
            moveFrom(other);
        }
    }
    [[gnu::always_inline]] Value& operator=(const Value& other)
    {
        if (m_kind < Kind::String && other.m_kind < Kind::String) {
            m_kind = other.m_kind;
            m_i = other.m_i;
            return *this;
        }
        return assignSlow(other);
    }
    [[gnu::always_inline]] Value& operator=(Value&& other) noexcept
    {
        if (m_kind < Kind::String && other.m_kind < Kind::String) {
            m_kind = other.m_kind;
            m_i = other.m_i;
            return *this;
        }
        return moveAssignSlow(other);
    }
    [[gnu::always_inline]] ~Value()
    {
        if (m_kind >= Kind::String)
            release();
    }

    Kind kind() const { return m_kind; }
    bool isUnassigned() const { return m_kind == Kind::Unassigned; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isString() const { return m_kind == Kind::String; }
    bool isInteger() const { return m_kind == Kind::Integer; }
    bool isNumber() const { return m_kind == Kind::Integer || m_kind == Kind::Real || m_kind == Kind::DateTime; }
    // nil, or an object kind whose pointer is empty.
    bool isNil() const;

    // Raw access; the kind must match.
    bool rawBool() const { return m_i != 0; }
    qint64 rawInt() const { return m_i; }
    double rawReal() const { return m_d; }
    const QString& rawString() const { return m_s; }
    QString& rawString() { return m_s; }
    Value* ref() const { return m_ref; }
    const ItemPath* itemPath() const { return m_kind == Kind::ItemRef ? m_path : nullptr; }
    // Ref and ItemRef: what a var parameter passes.
    bool isReference() const { return m_kind == Kind::Ref || m_kind == Kind::ItemRef; }
    // The variable a reference stands for, an item being looked for anew in the array that holds it now; throws
    // ScriptError when that item is gone. Only for references.
    Value* referent() const;
    ArrayData* arrayData() const { return m_kind == Kind::Array ? static_cast<ArrayData*>(m_p.get()) : nullptr; }
    RecordData* recordData() const;
    SetData* setData() const;
    Instance* instance() const { return m_kind == Kind::Object ? static_cast<Instance*>(m_p.get()) : nullptr; }
    // The fields of a record or of an object of a script class; null for any other value.
    std::vector<Value>* fields() const;
    HostObject* hostObject() const;
    std::shared_ptr<HostObject> sharedHostObject() const;
    std::shared_ptr<HostClass> sharedHostClass() const;
    const ClassDecl* classDecl() const;
    MethodData* methodData() const;
    // The array this value holds, first made its own when another variable (or a value parameter) holds it too,
    // as SetLength does in the language; null for any other value. Throws EOutOfMemory when the copy would not fit.
    ArrayData* ownArray();

    // Conversions; each throws ScriptError (EVariantTypeCastError or EConvertError) when the value has none.
    qint64 toInt() const;
    double toReal() const;
    QString toString() const;
    bool toBool() const;
    double toDateTime() const;
    // The text of VarToStr: Null and Unassigned give ''.
    QString displayText() const;
    QVariant toVariant() const;
    QDateTime toQDateTime() const;
    // The type's name in conversion messages: Empty, Null, Boolean, Int64, Double, Date, String, ...
    QString typeName() const;

    // Internal constructors for the interpreter.
    static Value reference(Value* target);
    static Value itemReference(const ItemPath* path);
    static Value ofKind(Kind kind, std::shared_ptr<void> heap);
    static Value classRef(const ClassDecl* decl);

private:
    explicit Value(Kind kind) noexcept : m_kind(kind) { m_i = 0; }
    void release();
    void copyFrom(const Value& other);
    void moveFrom(Value& other) noexcept;
    Value& assignSlow(const Value& other);
    Value& moveAssignSlow(Value& other) noexcept;

    Kind m_kind;
    union {
        qint64 m_i;
        double m_d;
        Value* m_ref;
        const ItemPath* m_path;
        const ClassDecl* m_class;
        QString m_s;
        std::shared_ptr<void> m_p;
    };
};

using ValueList = std::vector<Value>;

// A copy of `v` that shares no record or static array with it: those are values, copied item by item. Anything
// else is copied as a value of it always is (dynamic arrays and objects are shared, strings copy on write).
Value ownCopy(const Value& v);

// The heap parts that hold values of their own (arrays, records, objects). One whose last reference goes while
// another part is being freed waits in a list threaded through `nextToFree`, instead of being freed inside the
// other: a chain of parts as long as a script likes is freed one part after another, in constant stack, and
// nothing is allocated while values are freed.
struct HeapPart {
    std::shared_ptr<HeapPart> nextToFree;
};

// Arrays: static ones keep their lower bound; dynamic ones start at 0. `element` gives new items their default.
struct ArrayData : HeapPart {
    std::vector<Value> items;
    qint64 low = 0;
    const TypeDesc* element = nullptr;
    bool isStatic = false;
    int anchors = 0; // the var arguments bound to an item of this array (ItemPath), which hold it but are no
                     // variables holding it: they do not make it shared
};

struct RecordData : HeapPart {
    const TypeDesc* type = nullptr;
    std::vector<Value> fields;
};

// A step from a variable down to a part of it: an array item by its index (an open-array parameter counting from 0
// whatever the array's bounds), or a field of a record or object by its position.
enum class StepKind : std::uint8_t { Item, OpenItem, Field };

struct PathStep {
    StepKind kind;
    qint64 index;
};

// An array item passed as a var parameter, or a field inside one, or a character of a string: where it starts and
// the steps from there. It is followed at each access, so that the access reaches the item of the array as that
// array is at that moment, however it was resized since, and never memory an array has left. A path made for a
// var argument is bound to the innermost dynamic array or object on its way (bind()), which it holds for the
// call: a routine that assigns the variable another array or object leaves its writes in the first, as a
// reference into the first would in the language.
struct ItemPath {
    Value* root = nullptr;                // a variable (a slot of a frame or a global), or `anchor`
    QVarLengthArray<PathStep, 4> steps;
    Value anchor;                         // the array or object a bound path holds
    bool endsInCharacter = false;         // a bound path to a character of a string: `character` stands for it
    mutable Value character;

    // The part the path leads to now (for a character, `character` loaded with it); `array` (if given) receives
    // the array of the last item step. Throws ScriptError (ERangeError, EAccessViolation) when the path no longer
    // leads anywhere.
    Value* follow(ArrayData** array = nullptr) const;
    // Binds the path (see above); throws as follow() does when it leads nowhere.
    void bind();
    // Writes `character` back into its string after a write through the path; nothing for other paths.
    void commit() const;
    // Lets go of what bind() holds.
    void unbind();
};

// A set of ordinals (characters by their code), sorted and without repeats.
struct SetData {
    std::vector<qint64> items;
};

// An object of a class declared in a script. A form class sits on top of the host's form object (`base`), which
// answers every member the script class does not declare.
struct Instance : HeapPart {
    const ClassDecl* decl = nullptr;
    std::vector<Value> fields;
    std::shared_ptr<HostObject> base;
};

inline Value* Value::referent() const
{
    return m_kind == Kind::Ref ? m_ref : m_path->follow();
}

// Days since 1899-12-30 <-> Qt; a negative day count keeps its time of day as a positive fraction.
double toDays(const QDateTime& dateTime);
QDateTime fromDays(double days);

} // namespace script

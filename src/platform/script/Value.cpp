/*
 * Implements Value as a tagged union: kinds ordered before String keep plain bits in m_i or m_d,
 * String keeps m_s, and every later kind shares a heap part through the type-erased m_p, which the
 * typed accessors cast by kind. Copy, move and assignment build or destroy the active member by
 * hand according to the kind. release() frees chains of arrays, records and objects through a
 * per-thread list instead of nested destructors. ItemPath walks field and item steps down to a
 * nested Value for references, and bind() roots it in an anchor that ownArray's copy-on-write
 * leaves out of its count. Conversions follow the language's variant rules, and dates are
 * fractional days counted from day 0.
 */
#include "script/Value.h"

#include "script/Ast.h"
#include "script/Format.h"
#include "script/HostBridge.h"
#include "script/MemoryRoom.h"
#include "script/ScriptError.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstring>

namespace script {

namespace {

// Day 0 of a script date. A QDate's Julian day minus this gives the day count, so 1900-01-01 is
// day 2.
constexpr qint64 kJulianDayOfZero = 2415019; // 1899-12-30
// A time of day is this fraction of a day: noon is 43200000 / 86400000 = 0.5.
constexpr double kMsecsPerDay = 86400000.0;

// Throws EVariantTypeCastError naming the value's typeName and the target type.
[[noreturn]] void cannotConvert(const Value& v, const char* target)
{
    throw ScriptError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                          .arg(v.typeName(), QLatin1String(target)),
                      QStringLiteral("EVariantTypeCastError"));
}

// Round half to even, as the language's variant conversions do.
qint64 roundEven(double d, const Value& v)
{
    // NaN and infinity have no integer, and magnitudes past about 9.2e18 would not fit in qint64,
    // so both are cast errors.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        cannotConvert(v, "Integer");
    // nearbyint uses the current rounding mode, by default to nearest with ties to even: 2.5 gives
    // 2 and 3.5 gives 4.
    return qint64(std::nearbyint(d));
}

} // namespace

// ------------------------------------------------------------------------------------------- construction

Value::Value(std::shared_ptr<HostObject> object) : m_kind(object ? Kind::Host : Kind::Nil)
{
    // m_p is a union member, so the shared_ptr is built in place. A null pointer gives Nil with
    // m_i zeroed and constructs no shared_ptr at all.
    if (object)
        new (&m_p) std::shared_ptr<void>(std::move(object));
    else
        m_i = 0;
}

Value::Value(std::shared_ptr<HostClass> hostClass) : m_kind(hostClass ? Kind::HostClass : Kind::Nil)
{
    if (hostClass)
        new (&m_p) std::shared_ptr<void>(std::move(hostClass));
    else
        m_i = 0;
}

Value Value::dateTime(double days)
{
    Value v(Kind::DateTime);
    v.m_d = days;
    return v;
}

Value Value::fromDateTime(const QDateTime& dateTime)
{
    // An invalid QDateTime becomes Null rather than a date.
    return dateTime.isValid() ? Value::dateTime(toDays(dateTime)) : Value::null();
}

// Keeps only a raw pointer, which is not counted, so the target must outlive the reference.
Value Value::reference(Value* target)
{
    Value v(Kind::Ref);
    v.m_ref = target;
    return v;
}

Value Value::itemReference(const ItemPath* path)
{
    Value v(Kind::ItemRef);
    v.m_path = path;
    return v;
}

// Wraps a heap part under the given kind. The part must be the type that kind's accessors
// static_cast to (ArrayData for Array, and so on).
Value Value::ofKind(Kind kind, std::shared_ptr<void> heap)
{
    Value v(kind);
    new (&v.m_p) std::shared_ptr<void>(std::move(heap));
    return v;
}

Value Value::classRef(const ClassDecl* decl)
{
    Value v(Kind::Class);
    v.m_class = decl;
    return v;
}

Value Value::array(std::vector<Value> items)
{
    auto data = std::make_shared<ArrayData>();
    data->items = std::move(items);
    return ofKind(Kind::Array, std::move(data));
}

// An invalid QVariant gives a default-constructed Value, and a null one gives Null.
Value Value::fromVariant(const QVariant& value)
{
    if (!value.isValid())
        return {};
    if (value.isNull())
        return null();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned 64-bit values above the qint64 maximum wrap to negatives under this conversion:
        // 2^64-1 becomes -1.
        return qint64(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDate:
        // A date alone becomes whole days with no time part: 1899-12-31 gives 1.0.
        return dateTime(double(value.toDate().toJulianDay() - kJulianDayOfZero));
    case QMetaType::QTime:
        // A time alone becomes a fraction of day 0: 06:00 gives 0.25.
        return dateTime(value.toTime().msecsSinceStartOfDay() / kMsecsPerDay);
    case QMetaType::QDateTime:
        return fromDateTime(value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QStringList: {
        std::vector<Value> items;
        for (const QString& s : value.toStringList())
            items.emplace_back(s);
        return array(std::move(items));
    }
    case QMetaType::QVariantList: {
        std::vector<Value> items;
        for (const QVariant& item : value.toList())
            items.push_back(fromVariant(item));
        return array(std::move(items));
    }
    default:
        // Any other type comes through QVariant::toString, so unknown types arrive as text,
        // possibly empty.
        return value.toString();
    }
}

// -------------------------------------------------------------------------------------------------- copying

void Value::copyFrom(const Value& other)
{
    // The target's union must hold nothing live. Plain kinds are copied bitwise, String
    // copy-constructs m_s, and every later kind shares m_p.
    m_kind = other.m_kind;
    if (m_kind < Kind::String)
        std::memcpy(static_cast<void*>(&m_i), &other.m_i, sizeof m_i);
    else if (m_kind == Kind::String)
        new (&m_s) QString(other.m_s);
    else
        new (&m_p) std::shared_ptr<void>(other.m_p);
}

void Value::moveFrom(Value& other) noexcept
{
    // Same split as copyFrom. The source keeps its kind with a moved-from string or empty pointer,
    // so its own destructor still finds a live member to destroy.
    m_kind = other.m_kind;
    if (m_kind < Kind::String)
        std::memcpy(static_cast<void*>(&m_i), &other.m_i, sizeof m_i);
    else if (m_kind == Kind::String)
        new (&m_s) QString(std::move(other.m_s));
    else
        new (&m_p) std::shared_ptr<void>(std::move(other.m_p));
}

namespace {

// The parts waiting to be freed (see HeapPart), and whether a release is freeing them.
struct FreeList {
    // Queued parts, linked through nextToFree with the most recent first.
    std::shared_ptr<HeapPart> head;
    // Set while the outermost release drains the list; nested releases only queue their parts.
    bool freeing = false;
};

thread_local FreeList t_freeList;

// The heap part of a value whose last reference this is, if it is one that may hold a long chain of others.
HeapPart* lastHeapPart(Kind kind, const std::shared_ptr<void>& p)
{
    // Another owner still holds the part, so dropping this reference frees nothing and needs no
    // queuing.
    if (p.use_count() != 1)
        return nullptr;
    switch (kind) {
    // These casts return HeapPart*, so ArrayData, RecordData and Instance must each convert to
    // HeapPart.
    case Kind::Array: return static_cast<ArrayData*>(p.get());
    case Kind::Record: return static_cast<RecordData*>(p.get());
    case Kind::Object: return static_cast<Instance*>(p.get());
    default: return nullptr; // a bound method holds one object, which queues itself; host parts hold no chains
    }
}

} // namespace

// The caller must hold a String or later kind and must rebuild the union afterwards, because it is
// left destroyed. A dropped last reference to an array, record or object may drop further last
// references. Those nested calls find `freeing` set and queue, and the loop below frees them one
// at a time. A chain of 100000 records is therefore freed in 100000 loop rounds, not 100000 nested
// destructors.
void Value::release()
{
    if (m_kind == Kind::String) {
        m_s.~QString();
        return;
    }
    HeapPart* part = lastHeapPart(m_kind, m_p);
    if (!part) {
        m_p.~shared_ptr<void>();
        return;
    }
    // The aliasing constructor keeps the same control block but points at the HeapPart base.
    std::shared_ptr<HeapPart> last(std::move(m_p), part); // the same ownership, seen as its HeapPart
    m_p.~shared_ptr<void>();
    FreeList& list = t_freeList;
    if (list.freeing) {
        // Ownership passes to the list head; the part is destroyed later by the draining loop.
        last->nextToFree = std::move(list.head);
        list.head = std::move(last);
        return;
    }
    list.freeing = true;
    // Destroying the part here runs its destructor, and any releases inside it queue their parts.
    last.reset();
    while (list.head) {
        std::shared_ptr<HeapPart> next = std::move(list.head);
        list.head = std::move(next->nextToFree);
        // Each reset may queue more parts, so the loop runs until the list stays empty.
        next.reset();
    }
    list.freeing = false;
}

Value& Value::assignSlow(const Value& other)
{
    // Self-assignment returns at once. String to string reuses QString assignment and leaves the
    // kind as it is.
    if (this == &other)
        return *this;
    if (m_kind == Kind::String && other.m_kind == Kind::String) {
        m_s = other.m_s;
        return *this;
    }
    Value copy(other); // `other` may live inside what this value releases
    // Only String and later kinds own something to release; plain kinds are simply overwritten by
    // moveFrom.
    if (m_kind >= Kind::String)
        release();
    moveFrom(copy);
    return *this;
}

Value& Value::moveAssignSlow(Value& other) noexcept
{
    if (this == &other)
        return *this;
    if (m_kind == Kind::String && other.m_kind == Kind::String) {
        m_s = std::move(other.m_s);
        return *this;
    }
    // Moved into a local first for the same reason as the copy in assignSlow.
    Value moved(std::move(other));
    if (m_kind >= Kind::String)
        release();
    moveFrom(moved);
    return *this;
}

// --------------------------------------------------------------------------------------------------- access

bool Value::isNil() const
{
    // Object and Host count as nil when their pointer is empty. A static array is never nil, even
    // with no items.
    switch (m_kind) {
    case Kind::Nil:
        return true;
    case Kind::Object:
    case Kind::Host:
        return !m_p;
    case Kind::Array: // an empty dynamic array is nil, as in the language
        return !m_p || (!arrayData()->isStatic && arrayData()->items.empty());
    default:
        return false;
    }
}

// Copy-on-write: returns an array this value alone may change. References held by bound ItemPath
// anchors are not counted as sharers. With use_count 3 and anchors 1, 3 - 1 = 2 > 1, so it copies;
// with use_count 2 and anchors 1, it changes the array in place.
ArrayData* Value::ownArray()
{
    ArrayData* arr = arrayData();
    if (!arr || m_p.use_count() - arr->anchors <= 1)
        return arr;
    // Each item is costed as one Value plus the default heap bytes of the element type.
    ensureRoomForItems(qint64(arr->items.size()), qint64(sizeof(Value)) + defaultHeapBytes(arr->element));
    auto copy = std::make_shared<ArrayData>();
    copy->low = arr->low;
    copy->element = arr->element;
    copy->isStatic = arr->isStatic;
    copy->items.reserve(arr->items.size());
    // ownCopy gives nested records and static arrays their own copies, while dynamic arrays and
    // objects stay shared.
    for (const Value& item : arr->items)
        copy->items.push_back(ownCopy(item));
    m_p = std::move(copy); // not the last reference to the old array: nothing is freed here
    return static_cast<ArrayData*>(m_p.get());
}

// Records and static arrays, which behave as values, are deep-copied recursively. Every other
// value, dynamic arrays and objects included, is returned as it is.
Value ownCopy(const Value& v)
{
    if (const RecordData* r = v.recordData()) {
        auto copy = std::make_shared<RecordData>();
        copy->type = r->type;
        copy->fields.reserve(r->fields.size());
        for (const Value& field : r->fields)
            copy->fields.push_back(ownCopy(field));
        return Value::ofKind(Kind::Record, std::move(copy));
    }
    if (const ArrayData* a = v.arrayData(); a && a->isStatic) {
        auto copy = std::make_shared<ArrayData>();
        copy->low = a->low;
        copy->element = a->element;
        copy->isStatic = true;
        copy->items.reserve(a->items.size());
        for (const Value& item : a->items)
            copy->items.push_back(ownCopy(item));
        return Value::ofKind(Kind::Array, std::move(copy));
    }
    return v;
}

// These accessors check the kind before the static cast and return null for any other kind, so
// callers may test the result instead of the kind.
RecordData* Value::recordData() const
{
    return m_kind == Kind::Record ? static_cast<RecordData*>(m_p.get()) : nullptr;
}

SetData* Value::setData() const
{
    return m_kind == Kind::Set ? static_cast<SetData*>(m_p.get()) : nullptr;
}

HostObject* Value::hostObject() const
{
    return m_kind == Kind::Host ? static_cast<HostObject*>(m_p.get()) : nullptr;
}

std::shared_ptr<HostObject> Value::sharedHostObject() const
{
    return m_kind == Kind::Host ? std::static_pointer_cast<HostObject>(m_p) : nullptr;
}

std::shared_ptr<HostClass> Value::sharedHostClass() const
{
    return m_kind == Kind::HostClass ? std::static_pointer_cast<HostClass>(m_p) : nullptr;
}

const ClassDecl* Value::classDecl() const
{
    return m_kind == Kind::Class ? m_class : nullptr;
}

MethodData* Value::methodData() const
{
    return m_kind == Kind::Method ? static_cast<MethodData*>(m_p.get()) : nullptr;
}

// Records and script objects both keep fields in a vector, so a Field step works on either.
std::vector<Value>* Value::fields() const
{
    if (RecordData* record = recordData())
        return &record->fields;
    if (Instance* object = instance())
        return &object->fields;
    return nullptr;
}

namespace {

// The part one step below `v`.
Value* stepFrom(Value* v, const PathStep& step, ArrayData** array)
{
    if (step.kind == StepKind::Field) {
        std::vector<Value>* fields = v->fields();
        if (!fields || step.index >= qint64(fields->size())) // a record of another type, got through a Variant
            throw ScriptError(QStringLiteral("Access violation: a field of %1").arg(v->typeName()),
                              QStringLiteral("EAccessViolation"));
        return &(*fields)[size_t(step.index)];
    }
    ArrayData* arr = v->arrayData();
    if (!arr)
        throw ScriptError(QStringLiteral("%1 cannot be indexed here").arg(v->typeName()), QStringLiteral("EScriptError"));
    // OpenItem indexes are already 0-based; other item indexes subtract the low bound in unsigned
    // arithmetic, which cannot overflow. With low 5, index 7 gives item 2, and index 3 gives -2, a
    // range error.
    const qint64 i = step.kind == StepKind::OpenItem ? step.index : qint64(quint64(step.index) - quint64(arr->low));
    if (i < 0 || i >= qint64(arr->items.size()))
        throw ScriptError(QStringLiteral("Range check error: index %1").arg(step.index), QStringLiteral("ERangeError"));
    // Hands back the last array passed through, for callers that ask.
    if (array)
        *array = arr;
    return &arr->items[size_t(i)];
}

// The character `index` (from 1) of the string `text`.
QChar& characterOf(Value& text, qint64 index)
{
    if (!text.isString())
        throw ScriptError(QStringLiteral("%1 cannot be indexed here").arg(text.typeName()),
                          QStringLiteral("EScriptError"));
    QString& chars = text.rawString();
    // Indexes start at 1: in "abc", index 3 is 'c', and 0 or 4 is a range error.
    if (index < 1 || index > chars.size())
        throw ScriptError(QStringLiteral("Range check error: index %1 of a string of %2 characters")
                              .arg(index)
                              .arg(chars.size()),
                          QStringLiteral("ERangeError"));
    // A non-const QString index detaches a shared string, so writing through the result changes
    // only this value's text.
    return chars[qsizetype(index - 1)];
}

} // namespace

// Walks from root through the steps to the target Value. When the path ends in a string character,
// that character is copied into `character` and its address returned; commit() later writes it
// back.
Value* ItemPath::follow(ArrayData** array) const
{
    Value* v = root;
    // A final character step is left out here, because it indexes text rather than a Value.
    const qsizetype parts = steps.size() - (endsInCharacter ? 1 : 0);
    for (qsizetype k = 0; k < parts; ++k)
        v = stepFrom(v, steps[k], array);
    if (!endsInCharacter)
        return v;
    character = QString(characterOf(*v, steps.back().index));
    return &character;
}

// Roots the path at a held copy (anchor) of the last object or dynamic array it passes through and
// drops the steps before it. The target then stays reachable through the anchor's shared part even
// if the variable itself is reassigned meanwhile.
void ItemPath::bind()
{
    Value* v = root;
    Value* container = nullptr;
    qsizetype from = 0;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        const PathStep& step = steps[k];
        // Only a final item step on a string is a character. Its index is checked now, so a bad
        // index fails before any use.
        if (v->isString() && step.kind == StepKind::Item && k == steps.size() - 1) {
            characterOf(*v, step.index);
            endsInCharacter = true;
            break;
        }
        const ArrayData* arr = v->arrayData();
        // Field steps through an object and item steps into a dynamic array pass through shared
        // parts. Records and static arrays sit inside their parent by value, so they never become
        // the root.
        if (step.kind == StepKind::Field ? v->instance() != nullptr : arr && !arr->isStatic) {
            container = v;
            from = k;
        }
        v = stepFrom(v, step, nullptr);
    }
    if (!container)
        return; // items of static arrays and records in the variable itself: the variable stays for the call
    anchor = *container;
    // Counting the anchor lets ownArray ignore it, so a write through the path reaches the array
    // the variable sees, not a private copy.
    if (ArrayData* arr = anchor.arrayData())
        ++arr->anchors;
    root = &anchor;
    // Step `from` was taken from the container itself, so it becomes the first step from the
    // anchor.
    steps.remove(0, from);
}

void ItemPath::commit() const
{
    // Does nothing unless the path ends in a character. Otherwise it walks again to the string and
    // stores the edited character.
    if (!endsInCharacter)
        return;
    Value* v = root;
    for (qsizetype k = 0; k + 1 < steps.size(); ++k)
        v = stepFrom(v, steps[k], nullptr);
    QChar& c = characterOf(*v, steps.back().index);
    const QString text = character.isString() ? character.rawString() : character.toString();
    // Non-strings are converted to text first. An empty text stores character 0; a longer one
    // stores its first character, so "xy" stores 'x'.
    c = text.isEmpty() ? QChar(0) : text[0];
}

void ItemPath::unbind()
{
    // The anchor count must fall before the anchor is dropped, or ownArray would keep discounting
    // a reference that no longer exists.
    if (ArrayData* arr = anchor.arrayData())
        --arr->anchors;
    anchor = Value();
    character = Value();
    endsInCharacter = false;
}

// ---------------------------------------------------------------------------------------------- conversions

QString Value::typeName() const
{
    switch (m_kind) {
    case Kind::Unassigned: return QStringLiteral("Empty");
    case Kind::Null: return QStringLiteral("Null");
    case Kind::Nil: return QStringLiteral("nil");
    case Kind::Boolean: return QStringLiteral("Boolean");
    case Kind::Integer: return QStringLiteral("Integer");
    case Kind::Real: return QStringLiteral("Double");
    case Kind::DateTime: return QStringLiteral("Date");
    case Kind::Ref:
    case Kind::ItemRef: return referent()->typeName();
    case Kind::String: return QStringLiteral("String");
    case Kind::Array: return QStringLiteral("Array");
    case Kind::Record: return QStringLiteral("Record");
    case Kind::Set: return QStringLiteral("Set");
    // An object reports its class declaration's name, and a host object its own className().
    case Kind::Object: return instance()->decl->name;
    case Kind::Host: return hostObject()->className();
    case Kind::Class: return QStringLiteral("Class");
    case Kind::HostClass: return QStringLiteral("Class");
    case Kind::Method: return QStringLiteral("Method");
    }
    return {};
}

qint64 Value::toInt() const
{
    switch (m_kind) {
    case Kind::Unassigned: return 0;
    // True converts to -1 and False to 0.
    case Kind::Boolean: return m_i != 0 ? -1 : 0;
    case Kind::Integer: return m_i;
    case Kind::Real:
    case Kind::DateTime: return roundEven(m_d, *this);
    case Kind::Ref:
    case Kind::ItemRef: return referent()->toInt();
    case Kind::String:
        // Integer text is tried first, then float text rounded half to even ("2.5" gives 2), else
        // a cast error.
        if (auto i = parseInteger(m_s))
            return *i;
        if (auto d = parseFloat(m_s))
            return roundEven(*d, *this);
        cannotConvert(*this, "Integer");
    default:
        // Null, Nil and every heap kind end in a cast error.
        cannotConvert(*this, "Integer");
    }
}

double Value::toReal() const
{
    switch (m_kind) {
    case Kind::Unassigned: return 0;
    case Kind::Boolean: return m_i != 0 ? -1 : 0;
    case Kind::Integer: return double(m_i);
    case Kind::Real:
    case Kind::DateTime: return m_d;
    case Kind::Ref:
    case Kind::ItemRef: return referent()->toReal();
    case Kind::String:
        if (auto d = parseFloat(m_s))
            return *d;
        cannotConvert(*this, "Double");
    default:
        cannotConvert(*this, "Double");
    }
}

QString Value::toString() const
{
    switch (m_kind) {
    // Unassigned gives empty text, while Null and heap kinds raise a cast error, unlike
    // displayText.
    case Kind::Unassigned: return {};
    case Kind::Boolean: return m_i != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer: return QString::number(m_i);
    case Kind::Real: return floatToStr(m_d);
    case Kind::DateTime: return dateTimeToStr(m_d);
    case Kind::Ref:
    case Kind::ItemRef: return referent()->toString();
    case Kind::String: return m_s;
    default:
        cannotConvert(*this, "String");
    }
}

bool Value::toBool() const
{
    switch (m_kind) {
    case Kind::Unassigned: return false;
    case Kind::Boolean: return m_i != 0;
    case Kind::Integer: return m_i != 0;
    case Kind::Real:
    case Kind::DateTime: return m_d != 0;
    case Kind::Ref:
    case Kind::ItemRef: return referent()->toBool();
    case Kind::String:
        // "true" and "false" match in any letter case; other text counts as True only when it is a
        // nonzero number, so "0.0" gives False.
        if (m_s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (m_s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (auto d = parseFloat(m_s))
            return *d != 0;
        cannotConvert(*this, "Boolean");
    default:
        cannotConvert(*this, "Boolean");
    }
}

double Value::toDateTime() const
{
    switch (m_kind) {
    case Kind::Unassigned: return 0;
    // An integer is a day count: 2 gives 1900-01-01 00:00. Booleans are not accepted and fall to a
    // cast error.
    case Kind::Integer: return double(m_i);
    case Kind::Real:
    case Kind::DateTime: return m_d;
    case Kind::Ref:
    case Kind::ItemRef: return referent()->toDateTime();
    case Kind::String:
        if (auto d = parseDateTime(m_s))
            return *d;
        cannotConvert(*this, "Date");
    default:
        cannotConvert(*this, "Date");
    }
}

QString Value::displayText() const
{
    // Unassigned, Null and Nil give empty text, and structured kinds give their type name. The
    // scalar kinds left for toString cannot fail there.
    switch (m_kind) {
    case Kind::Unassigned:
    case Kind::Null:
    case Kind::Nil:
        return {};
    case Kind::Ref:
    case Kind::ItemRef:
        return referent()->displayText();
    case Kind::Object:
    case Kind::Host:
    case Kind::Class:
    case Kind::HostClass:
    case Kind::Method:
    case Kind::Array:
    case Kind::Record:
    case Kind::Set:
        return typeName();
    default:
        return toString();
    }
}

QVariant Value::toVariant() const
{
    // Null, Nil, records, sets, objects, classes and methods give an invalid QVariant. Arrays
    // become QVariantLists, converted item by item.
    switch (m_kind) {
    case Kind::Boolean: return m_i != 0;
    case Kind::Integer: return m_i;
    case Kind::Real: return m_d;
    case Kind::DateTime: return toQDateTime();
    case Kind::String: return m_s;
    case Kind::Ref:
    case Kind::ItemRef: return referent()->toVariant();
    case Kind::Array: {
        QVariantList list;
        for (const Value& item : arrayData()->items)
            list << item.toVariant();
        return list;
    }
    default:
        return {};
    }
}

QDateTime Value::toQDateTime() const
{
    return fromDays(toDateTime());
}

double toDays(const QDateTime& dateTime)
{
    const double date = double(dateTime.date().toJulianDay() - kJulianDayOfZero);
    const double time = dateTime.time().msecsSinceStartOfDay() / kMsecsPerDay;
    // Before day 0 the time counts away from zero: 1899-12-29 06:00 is -1 - 0.25 = -1.25, not
    // -0.75.
    return date >= 0 ? date + time : date - time;
}

QDateTime fromDays(double days)
{
    // Reverses toDays. Truncation toward zero plus fabs read -1.25 as day -1 and 0.25 × 86400000 =
    // 21600000 ms, which is 06:00.
    const double whole = std::trunc(days);
    const qint64 msecs = std::llround(std::fabs(days - whole) * kMsecsPerDay);
    QDate date = QDate::fromJulianDay(qint64(whole) + kJulianDayOfZero);
    // Rounding can reach 86400000 ms for a fraction just under 1. It is capped at 23:59:59.999 so
    // the day does not change.
    QTime time = QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(msecs, 86399999)));
    return QDateTime(date, time);
}

} // namespace script

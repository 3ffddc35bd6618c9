/*
 * Implements the typed values, property lookups and object navigation of the form-definition tree.
 * A Value keeps a type tag beside a variant; the factories set both, and the accessors check the
 * tag before reading the variant. A mismatched accessor gives a fallback or a shared empty
 * container. Objects and collection items find properties by a case-insensitive linear search.
 * Children are found the same way, by dotted path or depth first.
 */
#include "dfm/ObjectTree.h"

#include <cmath>

namespace dfm {

namespace {

// Shared empties let listItems() and collectionItems() return a reference for values of other
// types; they live as long as the program.
const std::vector<Value> kNoValues;
const std::vector<CollectionItem> kNoItems;

} // namespace

// The one place that pairs a tag with its data, so each factory must pass the variant alternative
// its tag's accessors read; String and Identifier share the QString alternative.
Value Value::make(ValueType type, Data data)
{
    Value r;
    r.m_type = type;
    r.m_data = std::move(data);
    return r;
}

Value Value::integer(qint64 v)
{
    return make(ValueType::Integer, v);
}

// Currency keeps four decimals: 1.23456 becomes llround(12345.6) = 12346, then 1.2346. Infinities
// and NaN are not rounded, since llround has no defined result for them.
Value Value::floating(double v, FloatKind kind)
{
    // Hold what the stored type can hold, so that a value read from text equals the one read from a stream.
    if (kind == FloatKind::Single)
        v = static_cast<float>(v);
    else if (kind == FloatKind::Currency && std::isfinite(v))
        v = static_cast<double>(std::llround(v * 10000)) / 10000;
    Value r = make(ValueType::Float, v);
    r.m_floatKind = kind;
    return r;
}

Value Value::string(const QString& v)
{
    return make(ValueType::String, v);
}

Value Value::identifier(const QString& v)
{
    return make(ValueType::Identifier, v);
}

Value Value::set(const QStringList& elements)
{
    return make(ValueType::Set, elements);
}

Value Value::list(std::vector<Value> items)
{
    return make(ValueType::List, std::move(items));
}

Value Value::collection(std::vector<CollectionItem> items)
{
    return make(ValueType::Collection, std::move(items));
}

Value Value::binary(const QByteArray& bytes)
{
    return make(ValueType::Binary, bytes);
}

// The 9.2e18 bound keeps the cast inside qint64's range; a larger or non-finite float gives the
// fallback. Truncation gives 2 for 2.9 and -2 for -2.9.
qint64 Value::toInt(qint64 fallback) const
{
    if (m_type == ValueType::Integer)
        return std::get<qint64>(m_data);
    if (m_type == ValueType::Float) {
        const double d = std::get<double>(m_data);
        if (std::isfinite(d) && std::fabs(d) < 9.2e18)
            return static_cast<qint64>(d);
    }
    return fallback;
}

double Value::toDouble(double fallback) const
{
    if (m_type == ValueType::Integer)
        return static_cast<double>(std::get<qint64>(m_data));
    if (m_type == ValueType::Float)
        return std::get<double>(m_data);
    return fallback;
}

QString Value::toString() const
{
    if (m_type == ValueType::String || m_type == ValueType::Identifier)
        return std::get<QString>(m_data);
    return {};
}

// Only identifiers count, so the string 'True' gives the fallback.
bool Value::toBool(bool fallback) const
{
    if (m_type != ValueType::Identifier)
        return fallback;
    const QString& id = std::get<QString>(m_data);
    if (id.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (id.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

QStringList Value::toSet() const
{
    return m_type == ValueType::Set ? std::get<QStringList>(m_data) : QStringList{};
}

// A non-list value yields no items through listItems(); number items inside a list are skipped,
// not converted.
QStringList Value::toStringList() const
{
    QStringList texts;
    for (const Value& item : listItems())
        if (item.isString() || item.isIdentifier())
            texts << item.toString();
    return texts;
}

const std::vector<Value>& Value::listItems() const
{
    return m_type == ValueType::List ? std::get<std::vector<Value>>(m_data) : kNoValues;
}

const std::vector<CollectionItem>& Value::collectionItems() const
{
    return m_type == ValueType::Collection ? std::get<std::vector<CollectionItem>>(m_data) : kNoItems;
}

QByteArray Value::bytes() const
{
    return m_type == ValueType::Binary ? std::get<QByteArray>(m_data) : QByteArray{};
}

// The float kind takes part, so a Single 1.5 and an Extended 1.5 differ; lists and collections
// compare item by item through the variant.
bool Value::operator==(const Value& other) const
{
    return m_type == other.m_type && m_floatKind == other.m_floatKind && m_data == other.m_data;
}

// The first match in written order wins when a name repeats. The whole name is compared, so Font
// does not find Font.Name.
const Property* findProperty(const std::vector<Property>& properties, QStringView name)
{
    for (const Property& p : properties)
        if (name.compare(p.name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Value* CollectionItem::value(QStringView name) const
{
    const Property* p = findProperty(properties, name);
    return p ? &p->value : nullptr;
}

const Value* Object::value(QStringView name) const
{
    const Property* p = findProperty(properties, name);
    return p ? &p->value : nullptr;
}

qint64 Object::intValue(QStringView name, qint64 fallback) const
{
    const Value* v = value(name);
    return v ? v->toInt(fallback) : fallback;
}

// A number property gives the fallback rather than its digits.
QString Object::stringValue(QStringView name, const QString& fallback) const
{
    const Value* v = value(name);
    return v && (v->isString() || v->isIdentifier()) ? v->toString() : fallback;
}

bool Object::boolValue(QStringView name, bool fallback) const
{
    const Value* v = value(name);
    return v ? v->toBool(fallback) : fallback;
}

// Each dotted part picks the first matching child of the object reached so far. An empty path is
// one empty part and matches only a child with an empty name.
const Object* Object::child(QStringView dottedPath) const
{
    const Object* at = this;
    for (QStringView part : dottedPath.split(u'.')) {
        const Object* next = nullptr;
        for (const Object& c : at->children)
            if (part.compare(c.name, Qt::CaseInsensitive) == 0) {
                next = &c;
                break;
            }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

// Depth first: a match deep inside an earlier child wins over a direct child written later, and
// this object itself is never compared.
const Object* Object::findDescendant(QStringView name) const
{
    for (const Object& c : children) {
        if (name.compare(c.name, Qt::CaseInsensitive) == 0)
            return &c;
        if (const Object* found = c.findDescendant(name))
            return found;
    }
    return nullptr;
}

// Line numbers are left out so that trees read from text and from a binary stream compare equal.
// Names compare case-sensitively here, unlike the lookups.
bool Object::operator==(const Object& other) const
{
    return kind == other.kind && name == other.name && className == other.className && childPos == other.childPos
        && properties == other.properties && children == other.children;
}

} // namespace dfm

// The neutral object tree of a form definition: what the text and the binary readers produce and what the form
// builder and the report engine consume. It knows nothing of widgets, reports or the notation's two spellings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace dfm {

struct Property;
struct CollectionItem;

enum class ValueType { Integer, Float, String, Identifier, Set, List, Collection, Binary };

// How a floating-point value was written: plain, or with the suffix s (single), c (currency), d (date) or
// f (double); the binary form keeps the same distinction in its value types.
enum class FloatKind { Extended, Single, Currency, Date, Double };

// One typed property value. True, False, nil and Null are identifiers; toBool() reads the first two.
class Value {
public:
    Value() = default;                                  // the integer 0

    static Value integer(qint64 v);
    static Value floating(double v, FloatKind kind = FloatKind::Extended);
    static Value string(const QString& v);
    static Value identifier(const QString& v);
    static Value set(const QStringList& elements);
    static Value list(std::vector<Value> items);
    static Value collection(std::vector<CollectionItem> items);
    static Value binary(const QByteArray& bytes);

    ValueType type() const { return m_type; }
    FloatKind floatKind() const { return m_floatKind; }
    bool isInteger() const { return m_type == ValueType::Integer; }
    bool isNumber() const { return m_type == ValueType::Integer || m_type == ValueType::Float; }
    bool isString() const { return m_type == ValueType::String; }
    bool isIdentifier() const { return m_type == ValueType::Identifier; }

    // An integer as is, a float truncated towards zero; `fallback` for every other type.
    qint64 toInt(qint64 fallback = 0) const;
    // An integer or a float; `fallback` for every other type.
    double toDouble(double fallback = 0) const;
    // The text of a string or an identifier; an empty text for every other type.
    QString toString() const;
    // The identifiers True and False in any letter case; `fallback` for anything else.
    bool toBool(bool fallback = false) const;
    // The elements of a set; empty for every other type.
    QStringList toSet() const;
    // The texts of a list's string and identifier items (Items.Strings, Lines.Strings); empty for other types.
    QStringList toStringList() const;

    // The items of a list or a collection, the bytes of binary data; empty for every other type.
    const std::vector<Value>& listItems() const;
    const std::vector<CollectionItem>& collectionItems() const;
    QByteArray bytes() const;

    bool operator==(const Value& other) const;

private:
    using Data = std::variant<qint64, double, QString, QStringList, std::vector<Value>, std::vector<CollectionItem>,
                              QByteArray>;
    static Value make(ValueType type, Data data);

    ValueType m_type = ValueType::Integer;
    FloatKind m_floatKind = FloatKind::Extended;
    Data m_data = qint64(0);
};

// A property as written: its name may be dotted (Font.Name, Properties.Items.Strings).
struct Property {
    QString name;
    Value value;
    int line = 0;                                       // where it was written; 0 for binary streams

    bool operator==(const Property& other) const { return name == other.name && value == other.value; }
};

// Looks a property up by its full (dotted) name, in any letter case; nullptr when it is not there.
const Property* findProperty(const std::vector<Property>& properties, QStringView name);

// One `item ... end` of a collection, with the optional order index written as `item [n]`.
struct CollectionItem {
    std::optional<qint64> order;
    std::vector<Property> properties;

    const Value* value(QStringView name) const;         // nullptr when the item does not set it
    bool operator==(const CollectionItem& other) const = default;
};

enum class ObjectKind { Object, Inherited, Inline };

// An `object|inherited|inline Name: TClass [n] ... end` with its properties and children in written order.
struct Object {
    ObjectKind kind = ObjectKind::Object;
    QString name;                                       // may be empty: `object TClass`
    QString className;
    std::optional<qint64> childPos;                     // the `[n]` of the header
    std::vector<Property> properties;
    std::vector<Object> children;
    int line = 0;                                       // of the header; 0 for binary streams

    // The value of a property by its full name, any letter case; nullptr when the object does not set it.
    const Value* value(QStringView name) const;
    bool has(QStringView name) const { return value(name) != nullptr; }
    // Typed shortcuts that give `fallback` when the property is missing or of another type.
    qint64 intValue(QStringView name, qint64 fallback = 0) const;
    QString stringValue(QStringView name, const QString& fallback = {}) const;
    bool boolValue(QStringView name, bool fallback = false) const;

    // The child with this name (any letter case), or a descendant by a dotted path of names from here
    // ("Panel1.Button1"); nullptr when there is none.
    const Object* child(QStringView dottedPath) const;
    // The first object of this name at any depth below this one (depth first, in written order); nullptr if none.
    const Object* findDescendant(QStringView name) const;

    bool operator==(const Object& other) const;
};

} // namespace dfm

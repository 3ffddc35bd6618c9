/*
 * Implements the script's binary and unary operators over Values. Each entry point first reads
 * through a reference. It then routes by operand kind to one of several paths: string
 * concatenation, 64-bit integer arithmetic that wraps, real and date arithmetic, bitwise or
 * logical operations, or set algebra over sorted ordinal vectors. Equality and ordering are
 * separate functions that binaryOp and isMember reuse. makeSet keeps sets sorted and unique, which
 * the standard set algorithms and the binary search in isMember rely on. Every failure is a
 * ScriptError carrying the exception class name the script sees.
 */
#include "script/Operators.h"

#include "script/Format.h"
#include "script/HostBridge.h"
#include "script/MemoryRoom.h"
#include "script/ScriptError.h"

#include <algorithm>
#include <cmath>

namespace script {

namespace {

const Value& deref(const Value& v)
{
    // Operands may be references to variables. Each public entry point follows one level of
    // reference, so the operators see the value itself.
    return v.isReference() ? *v.referent() : v;
}

bool isNumeric(const Value& v)
{
    // Boolean counts as numeric so that compareValues can set it against numbers through numberOf.
    return v.kind() == Kind::Integer || v.kind() == Kind::Real || v.kind() == Kind::DateTime
        || v.kind() == Kind::Boolean;
}

[[noreturn]] void invalidOperands(const Value& a, const Value& b)
{
    throw ScriptError(QStringLiteral("Invalid variant operation: %1 and %2").arg(a.typeName(), b.typeName()),
                      QStringLiteral("EVariantError"));
}

// The number a value stands for in arithmetic: integers stay integers, numeric strings become numbers.
Value numberOf(const Value& v)
{
    switch (v.kind()) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::DateTime:
        return v;
    case Kind::Unassigned:
        return 0;
    case Kind::Boolean:
        // True becomes -1, so True + 1 is 0 and -True is 1.
        return v.rawBool() ? -1 : 0;
    case Kind::String:
        // '12' becomes the integer 12 and stays exact. Text that parseInteger rejects, such as
        // '1.5', goes through toReal.
        if (auto i = parseInteger(v.rawString()))
            return *i;
        return v.toReal();
    default:
        return v.toReal(); // throws the conversion error
    }
}

// Integer +, - and * are done in unsigned 64-bit arithmetic, which wraps modulo 2^64 instead of
// overflowing a signed value. For example, the largest qint64 plus 1 comes back as the smallest.
quint64 u(qint64 i)
{
    return quint64(i);
}

Value arithmetic(Op op, const Value& x, const Value& y)
{
    const Value a = numberOf(x), b = numberOf(y);
    // Only +, - and * stay integer. Division always goes to reals, so 7 / 2 is 3.5.
    if (a.kind() == Kind::Integer && b.kind() == Kind::Integer) {
        const qint64 i = a.rawInt(), j = b.rawInt();
        switch (op) {
        case Op::Add: return qint64(u(i) + u(j));
        case Op::Sub: return qint64(u(i) - u(j));
        case Op::Mul: return qint64(u(i) * u(j));
        default: break;
        }
    }
    const double p = a.toReal(), q = b.toReal();
    const bool dateA = a.kind() == Kind::DateTime, dateB = b.kind() == Kind::DateTime;
    switch (op) {
    case Op::Add:
        // A date plus a number, or a number plus a date, stays a date. Date minus number is a
        // date, while date minus date is a plain real.
        return dateA || dateB ? Value::dateTime(p + q) : Value(p + q);
    case Op::Sub:
        return dateA && !dateB ? Value::dateTime(p - q) : Value(p - q);
    case Op::Mul:
        return p * q;
    default:
        // 0/0 and NaN/0 raise EInvalidOp. Any other division by zero, such as 1/0 or -1/0, raises
        // EZeroDivide.
        if (q == 0) {
            if (p == 0 || std::isnan(p))
                throw ScriptError(QStringLiteral("Invalid floating point operation"), QStringLiteral("EInvalidOp"));
            throw ScriptError(QStringLiteral("Floating point division by zero"), QStringLiteral("EZeroDivide"));
        }
        return p / q;
    }
}

// A set's items are already sorted. An array such as [3, 1, 3] is turned into ordinals, sorted and
// made unique, giving {1, 3}, because the std set algorithms below need sorted, unique input.
std::vector<qint64> setItems(const Value& v)
{
    if (const SetData* s = v.setData())
        return s->items;
    if (const ArrayData* arr = v.arrayData()) {
        std::vector<qint64> items;
        for (const Value& item : arr->items)
            items.push_back(ordinalOf(item));
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        return items;
    }
    throw ScriptError(QStringLiteral("Set expected, got %1").arg(v.typeName()), QStringLiteral("EVariantError"));
}

bool isSetLike(const Value& v)
{
    // Only a Set counts here. An array reaches setOp only when the other operand is a set, and is
    // then converted by setItems.
    return v.kind() == Kind::Set;
}

Value setOp(Op op, const Value& a, const Value& b)
{
    const std::vector<qint64> x = setItems(a), y = setItems(b);
    std::vector<qint64> out;
    switch (op) {
    case Op::Add: std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out)); break;
    case Op::Sub: std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out)); break;
    case Op::Mul: std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out)); break;
    // Both vectors are sorted and unique, so the order of writing is irrelevant: [3, 1] equals [1,
    // 3].
    case Op::Eq: return x == y;
    case Op::Ne: return x != y;
    // a <= b is a subset test (every item of a is in b). Lt and Gt reach the default and throw.
    case Op::Le: return std::includes(y.begin(), y.end(), x.begin(), x.end());
    case Op::Ge: return std::includes(x.begin(), x.end(), y.begin(), y.end());
    default: invalidOperands(a, b);
    }
    return makeSet(std::move(out));
}

// These kinds compare by identity rather than content. Nil is among them, so nil = obj goes
// through the identity path.
bool isObjectKind(const Value& v)
{
    switch (v.kind()) {
    case Kind::Nil:
    case Kind::Object:
    case Kind::Host:
    case Kind::Class:
    case Kind::HostClass:
    case Kind::Method:
        return true;
    default:
        return false;
    }
}

// Two object Values are equal only when their kinds match and these addresses match. Any other
// kind gives nullptr.
const void* identity(const Value& v)
{
    switch (v.kind()) {
    case Kind::Object: return v.instance();
    case Kind::Host: return v.hostObject()->identity();
    case Kind::Class: return v.classDecl();
    case Kind::HostClass: return v.sharedHostClass().get();
    case Kind::Method: return v.methodData();
    default: return nullptr;
    }
}

} // namespace


Value binaryOp(Op op, const Value& left, const Value& right)
{
    const Value& a = deref(left);
    const Value& b = deref(right);
    switch (op) {
    case Op::Eq: return valuesEqual(a, b);
    case Op::Ne: return !valuesEqual(a, b);
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        // Ordering against Null is false in every direction, even Null <= Null, while Eq and Ne
        // above treat two Nulls as equal.
        if (a.isNull() || b.isNull())
            return false;
        // On sets, <= and >= are subset tests, and < and > throw in setOp.
        if (isSetLike(a) || isSetLike(b))
            return setOp(op, a, b);
        const int c = compareValues(a, b);
        return op == Op::Lt ? c < 0 : op == Op::Le ? c <= 0 : op == Op::Gt ? c > 0 : c >= 0;
    }
    case Op::In:
        return isMember(a, b);
    default:
        break;
    }
    // Null propagates: any arithmetic, bitwise or shift operation with a Null operand yields Null.
    if (a.isNull() || b.isNull())
        return Value::null();
    switch (op) {
    case Op::Add:
        // A string plus a string, or plus Unassigned (which adds its display text), concatenates.
        // Only when both are strings is the combined length measured first, at 2 bytes per QChar,
        // so that a huge result raises EOutOfMemory before it is allocated.
        if (a.isString() && (b.isString() || b.isUnassigned())) {
            if (b.isString())
                ensureRoomForItems(qint64(a.rawString().size()) + b.rawString().size(), sizeof(QChar));
            return a.rawString() + b.displayText();
        }
        // Unassigned plus a string yields that string unchanged.
        if (b.isString() && a.isUnassigned())
            return b;
        if (isSetLike(a) || isSetLike(b))
            return setOp(op, a, b);
        return arithmetic(op, a, b);
    case Op::Sub:
    case Op::Mul:
        if (isSetLike(a) || isSetLike(b))
            return setOp(op, a, b);
        return arithmetic(op, a, b);
    case Op::Div:
        return arithmetic(op, a, b);
    case Op::IntDiv:
    case Op::Mod: {
        const qint64 i = a.toInt(), j = b.toInt();
        if (j == 0)
            throw ScriptError(QStringLiteral("Division by zero"), QStringLiteral("EDivByZero"));
        if (j == -1) // INT64_MIN div -1 would trap
            return op == Op::IntDiv ? qint64(0 - u(i)) : qint64(0);
        // C++ division truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
        return op == Op::IntDiv ? i / j : i % j;
    }
    case Op::And:
    case Op::Or:
    case Op::Xor:
        // Only two Booleans give a Boolean. Otherwise both operands are read as integers and
        // combined bitwise: 6 and 3 is 2, 6 or 3 is 7, 6 xor 3 is 5.
        if (a.kind() == Kind::Boolean && b.kind() == Kind::Boolean) {
            const bool p = a.rawBool(), q = b.rawBool();
            return op == Op::And ? (p && q) : op == Op::Or ? (p || q) : (p != q);
        }
        {
            const qint64 i = a.toInt(), j = b.toInt();
            return op == Op::And ? (i & j) : op == Op::Or ? (i | j) : (i ^ j);
        }
    case Op::Shl:
    case Op::Shr: {
        const qint64 i = a.toInt(), j = b.toInt();
        // A count outside 0..63 gives 0 rather than an undefined shift. shr shifts the unsigned
        // value, so -1 shr 60 is 15.
        if (j < 0 || j > 63)
            return qint64(0);
        return op == Op::Shl ? qint64(u(i) << j) : qint64(u(i) >> j);
    }
    default:
        invalidOperands(a, b);
    }
}

Value unaryOp(Op op, const Value& operand)
{
    const Value& a = deref(operand);
    if (a.isNull())
        return Value::null();
    switch (op) {
    case Op::Neg: {
        // Negation goes through numberOf, so strings and Booleans become numbers first: -'5' is
        // -5.
        const Value n = numberOf(a);
        if (n.kind() == Kind::Integer)
            return qint64(0 - u(n.rawInt()));
        if (n.kind() == Kind::DateTime)
            return Value::dateTime(-n.rawReal());
        return -n.rawReal();
    }
    case Op::Pos:
        return numberOf(a);
    case Op::Not:
        if (a.kind() == Kind::Boolean)
            return !a.rawBool();
        // A non-Boolean is read as an integer and all its bits are inverted: not 0 is -1.
        return ~a.toInt();
    default:
        throw ScriptError(QStringLiteral("Invalid variant operation"), QStringLiteral("EVariantError"));
    }
}

bool valuesEqual(const Value& left, const Value& right)
{
    const Value& a = deref(left);
    const Value& b = deref(right);
    // Null equals only Null.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.kind() == Kind::Integer && b.kind() == Kind::Integer)
        return a.rawInt() == b.rawInt();
    if (a.isString() && b.isString())
        return a.rawString() == b.rawString();
    if (isObjectKind(a) || isObjectKind(b)) {
        // Unassigned counts as nil against objects, so an unassigned variable equals nil, and nil
        // equals any non-nil object never.
        const bool nilA = a.isNil() || a.isUnassigned(), nilB = b.isNil() || b.isUnassigned();
        if (nilA || nilB)
            return nilA && nilB;
        return a.kind() == b.kind() && identity(a) == identity(b);
    }
    if (isSetLike(a) || isSetLike(b))
        return setOp(Op::Eq, a, b).rawBool();
    if (a.kind() == Kind::Record || a.kind() == Kind::Array || b.kind() == Kind::Record || b.kind() == Kind::Array)
        return a.kind() == b.kind() && (a.recordData() == b.recordData() && a.arrayData() == b.arrayData());
    if (a.isUnassigned() && b.isUnassigned())
        return true;
    // Unassigned against a string compares display texts.
    if ((a.isUnassigned() && b.isString()) || (b.isUnassigned() && a.isString()))
        return a.displayText() == b.displayText();
    // The remaining mixes of numbers, dates, Booleans and strings are compared by compareValues,
    // which throws for kinds that have no order.
    return compareValues(a, b) == 0;
}

int compareValues(const Value& left, const Value& right)
{
    const Value& a = deref(left);
    const Value& b = deref(right);
    if (a.isString() && b.isString()) {
        // QString::compare orders by UTF-16 code unit and is case-sensitive. The result is
        // squeezed to -1, 0 or 1.
        const int c = a.rawString().compare(b.rawString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if ((a.isString() || a.isUnassigned()) && (b.isString() || b.isUnassigned())) {
        const int c = a.displayText().compare(b.displayText());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.kind() == Kind::Boolean && b.kind() == Kind::Boolean)
        return int(a.rawBool()) - int(b.rawBool());
    // Mixed numbers, strings and Unassigned compare as numbers: '10' against 9 gives 1. Two
    // integers compare exactly, and anything else compares as doubles.
    if ((isNumeric(a) || a.isString() || a.isUnassigned()) && (isNumeric(b) || b.isString() || b.isUnassigned())) {
        const Value x = numberOf(a), y = numberOf(b);
        if (x.kind() == Kind::Integer && y.kind() == Kind::Integer)
            return x.rawInt() < y.rawInt() ? -1 : x.rawInt() > y.rawInt() ? 1 : 0;
        const double p = x.toReal(), q = y.toReal();
        return p < q ? -1 : p > q ? 1 : 0;
    }
    invalidOperands(a, b);
}

qint64 ordinalOf(const Value& operand)
{
    const Value& v = deref(operand);
    switch (v.kind()) {
    case Kind::Integer: return v.rawInt();
    case Kind::Boolean: return v.rawBool() ? 1 : 0;
    case Kind::String:
        // Only a one-character string has an ordinal, its UTF-16 code: 'A' gives 65.
        if (v.rawString().size() == 1)
            return v.rawString()[0].unicode();
        break;
    default:
        break;
    }
    throw ScriptError(QStringLiteral("Ordinal type required, got %1").arg(v.typeName()),
                      QStringLiteral("EVariantError"));
}

Value makeSet(std::vector<qint64> items)
{
    // Sorted and unique, as std::includes, the set operations and the binary search in isMember
    // require.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    auto data = std::make_shared<SetData>();
    data->items = std::move(items);
    return Value::ofKind(Kind::Set, std::move(data));
}

bool isMember(const Value& itemValue, const Value& containerValue)
{
    const Value& item = deref(itemValue);
    const Value& container = deref(containerValue);
    if (item.isNull())
        return false;
    // Set membership is a binary search on the item's ordinal, so an item without one throws.
    if (const SetData* s = container.setData()) {
        const qint64 o = ordinalOf(item);
        return std::binary_search(s->items.begin(), s->items.end(), o);
    }
    // An array is scanned with valuesEqual, so 2 in [1, '2'] is true because '2' compares as the
    // number 2.
    if (const ArrayData* arr = container.arrayData()) {
        for (const Value& v : arr->items)
            if (valuesEqual(item, v))
                return true;
        return false;
    }
    throw ScriptError(QStringLiteral("Set expected, got %1").arg(container.typeName()),
                      QStringLiteral("EVariantError"));
}

} // namespace script

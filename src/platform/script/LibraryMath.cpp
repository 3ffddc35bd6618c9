// Arithmetic and variant routines of the standard library.
#include "script/Interpreter.h"
#include "script/Library.h"

#include "script/Format.h"
#include "script/Operators.h"
#include "script/ScriptError.h"

#include <cmath>

namespace script {

namespace {

// The error class defaults to EInvalidOp unless a caller names another.
[[noreturn]] void mathError(const QString& message, const char* className = "EInvalidOp")
{
    throw ScriptError(message, QString::fromLatin1(className));
}

qint64 toInteger(double d)
{
    // Non-finite values and those beyond about 9.2e18 (just inside the qint64 range) are rejected
    // before the cast, which would be undefined for out-of-range doubles.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        mathError(QStringLiteral("Invalid floating point operation"));
    return qint64(d);
}

// Round: halves go to the even neighbour, as the language's Round does.
qint64 roundEven(double d)
{
    // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return toInteger(std::nearbyint(d));
}

// Keeps integers as integers and everything else as a real.
Value numeric(const Value& v)
{
    if (v.kind() == Kind::Integer)
        return v;
    // Every non-integer kind goes through toReal, which can raise for kinds that do not convert.
    return v.toReal();
}

Value pickExtreme(CallArgs& a, bool maximum)
{
    const Value x = numeric(a[0]), y = numeric(a[1]);
    // Ties pick the first argument, and the result keeps the kind of the value picked: Max(3, 2.5)
    // gives the integer 3.
    const bool firstWins = maximum ? compareValues(x, y) >= 0 : compareValues(x, y) <= 0;
    return firstWins ? x : y;
}

// RoundTo(x, digits): digits counts powers of ten (-2 rounds to hundredths), halves away from zero as
// SimpleRoundTo does, on the decimal text of the value.
double roundTo(double value, qint64 digits)
{
    // digits -2 gives a factor of 100. Reprinting with 15 significant digits drops binary noise,
    // so 1.005 * 100 = 100.49999999999999 reads as 100.5, std::round moves it away from zero to
    // 101, and the result is 1.01.
    const double factor = std::pow(10.0, -double(digits));
    return std::round(std::stod(QString::number(value * factor, 'g', 15).toStdString())) / factor;
}

int varTypeOf(const Value& v)
{
    // The numbers match the var constants: 3 (varInteger) only within 32 bits, otherwise 20
    // (varInt64); 0x102 is varUString, and kinds not listed give 9.
    switch (v.kind()) {
    case Kind::Unassigned: return 0;
    case Kind::Null: return 1;
    case Kind::Integer: return v.rawInt() >= INT32_MIN && v.rawInt() <= INT32_MAX ? 3 : 20;
    case Kind::Real: return 5;
    case Kind::DateTime: return 7;
    case Kind::Boolean: return 11;
    case Kind::String: return 0x102;
    case Kind::Array: return 0x200C;
    default: return 9;
    }
}

const LibraryEntry kMath[] = {
    {"Abs", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const Value v = numeric(a[0]);
         if (v.kind() != Kind::Integer)
             return std::fabs(v.rawReal());
         // the integers wrap past their range, as the operators do: Abs of the lowest is itself
         return v.rawInt() < 0 ? qint64(0 - quint64(v.rawInt())) : v.rawInt();
     }},
    {"Sqr", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const Value v = numeric(a[0]);
         // Multiplying as unsigned makes overflow wrap, as Abs does, instead of being undefined.
         return v.kind() == Kind::Integer ? Value(qint64(quint64(v.rawInt()) * quint64(v.rawInt())))
                                          : Value(v.rawReal() * v.rawReal());
     }},
    {"Sqrt", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const double d = a.real(0);
         if (d < 0)
             mathError(QStringLiteral("Invalid floating point operation"));
         return std::sqrt(d);
     }},
    {"Round", 1, 1, 0, +[](CallArgs& a) -> Value { return roundEven(a.real(0)); }},
    {"Trunc", 1, 1, 0, +[](CallArgs& a) -> Value { return toInteger(std::trunc(a.real(0))); }},
    {"Int", 1, 1, 0, +[](CallArgs& a) -> Value { return std::trunc(a.real(0)); }},
    {"Frac", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const double d = a.real(0);
         // The sign is kept: -1.25 gives -0.25.
         return d - std::trunc(d);
     }},
    {"Ceil", 1, 1, 0, +[](CallArgs& a) -> Value { return toInteger(std::ceil(a.real(0))); }},
    {"Floor", 1, 1, 0, +[](CallArgs& a) -> Value { return toInteger(std::floor(a.real(0))); }},
    {"Power", 2, 2, 0, +[](CallArgs& a) -> Value { return std::pow(a.real(0), a.real(1)); }},
    {"IntPower", 2, 2, 0, +[](CallArgs& a) -> Value { return std::pow(a.real(0), double(a.integer(1))); }},
    {"Exp", 1, 1, 0, +[](CallArgs& a) -> Value { return std::exp(a.real(0)); }},
    {"Ln", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const double d = a.real(0);
         if (d <= 0)
             mathError(QStringLiteral("Invalid floating point operation"));
         return std::log(d);
     }},
    {"Log10", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const double d = a.real(0);
         if (d <= 0)
             mathError(QStringLiteral("Invalid floating point operation"));
         return std::log10(d);
     }},
    {"Max", 2, 2, 0, +[](CallArgs& a) -> Value { return pickExtreme(a, true); }},
    {"Min", 2, 2, 0, +[](CallArgs& a) -> Value { return pickExtreme(a, false); }},
    {"Pi", 0, 0, 0, +[](CallArgs&) -> Value { return M_PI; }},
    {"Sin", 1, 1, 0, +[](CallArgs& a) -> Value { return std::sin(a.real(0)); }},
    {"Cos", 1, 1, 0, +[](CallArgs& a) -> Value { return std::cos(a.real(0)); }},
    {"Tan", 1, 1, 0, +[](CallArgs& a) -> Value { return std::tan(a.real(0)); }},
    {"ArcTan", 1, 1, 0, +[](CallArgs& a) -> Value { return std::atan(a.real(0)); }},
    {"Odd", 1, 1, 0, +[](CallArgs& a) -> Value { return (a.integer(0) & 1) != 0; }},
    {"Sign", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const double d = a.real(0);
         return d > 0 ? 1 : d < 0 ? -1 : 0;
     }},
    {"RoundTo", 2, 2, 0, +[](CallArgs& a) -> Value { return roundTo(a.real(0), a.integer(1)); }},
    {"SimpleRoundTo", 1, 2, 0,
     +[](CallArgs& a) -> Value { return roundTo(a.real(0), a.has(1) ? a.integer(1) : -2); }},
    {"Random", 0, 1, 0,
     +[](CallArgs& a) -> Value {
         // The generator belongs to the interpreter, so Randomize reseeds it for every later
         // Random call.
         std::mt19937_64& rng = a.interpreter().random();
         if (a.has(0)) {
             const qint64 range = a.integer(0);
             // A range of zero or below gives 0, and the result lies from 0 to range - 1.
             if (range <= 0)
                 return 0;
             return qint64(rng() % quint64(range));
         }
         // Without an argument, the result is a real in [0, 1).
         return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
     }},
    {"RandomRange", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         // The bounds are swapped if given in reverse, and the upper bound itself is never
         // returned: (3, 7) yields 3 to 6.
         const qint64 from = std::min(a.integer(0), a.integer(1)), to = std::max(a.integer(0), a.integer(1));
         if (from == to)
             return from;
         // Unsigned arithmetic keeps the width and the sum from overflowing when the bounds are
         // far apart.
         return qint64(quint64(from) + a.interpreter().random()() % (quint64(to) - quint64(from)));
     }},
    {"Randomize", 0, 0, 0,
     +[](CallArgs& a) -> Value {
         a.interpreter().random().seed(std::random_device{}());
         return {};
     }},
    {"Abort", 0, 0, 0, +[](CallArgs&) -> Value { throw ScriptError(QStringLiteral("Operation aborted"), QStringLiteral("EAbort")); }},
    // variants
    {"Null", 0, 0, 0, +[](CallArgs&) -> Value { return Value::null(); }},
    {"Unassigned", 0, 0, 0, +[](CallArgs&) -> Value { return Value(); }},
    {"VarIsNull", 1, 1, 0, +[](CallArgs& a) -> Value { return a[0].isNull(); }},
    {"VarIsEmpty", 1, 1, 0, +[](CallArgs& a) -> Value { return a[0].isUnassigned(); }},
    {"VarIsClear", 1, 1, 0, +[](CallArgs& a) -> Value { return a[0].isUnassigned(); }},
    {"VarIsNumeric", 1, 1, 0,
     +[](CallArgs& a) -> Value { return a[0].kind() == Kind::Integer || a[0].kind() == Kind::Real; }},
    {"VarIsStr", 1, 1, 0, +[](CallArgs& a) -> Value { return a[0].isString(); }},
    {"VarIsArray", 1, 1, 0, +[](CallArgs& a) -> Value { return a[0].kind() == Kind::Array; }},
    {"VarType", 1, 1, 0, +[](CallArgs& a) -> Value { return varTypeOf(a[0]); }},
    {"VarToStr", 1, 1, 0, +[](CallArgs& a) -> Value { return a[0].displayText(); }},
    {"VarToStrDef", 2, 2, 0,
     +[](CallArgs& a) -> Value { return a[0].isNull() || a[0].isUnassigned() ? a.string(1) : a[0].displayText(); }},
    {"VarToDateTime", 1, 1, 0, +[](CallArgs& a) -> Value { return Value::dateTime(a.dateTime(0)); }},
    {"VarArrayOf", 1, 1, 0, +[](CallArgs& a) -> Value { return Value::array(a.list(0)); }},
    {"VarArrayHighBound", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         // badArgument never returns, so arr is non-null past the check. The dimension argument is
         // not read, and an empty array gives -1.
         const ArrayData* arr = a[0].arrayData();
         if (!arr)
             a.badArgument(0, QStringLiteral("array"));
         return qint64(arr->items.size()) - 1;
     }},
};

} // namespace

std::span<const LibraryEntry> mathRoutines()
{
    return kMath;
}

} // namespace script

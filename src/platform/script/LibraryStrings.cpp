// String, conversion and ordinal routines of the standard library.
#include "script/Library.h"

#include "script/Ast.h"
#include "script/Format.h"
#include "script/MemoryRoom.h"
#include "script/Operators.h"
#include "script/ScriptError.h"

#include <QDir>
#include <QFileInfo>

namespace script {

namespace {

[[noreturn]] void convertError(const QString& message)
{
    throw ScriptError(message, QStringLiteral("EConvertError"));
}

// Copy(s, index, count) with the language's forgiving bounds: an index before 1 counts from 1, past the end
// gives ''.
QString copyOf(const QString& s, qint64 index, qint64 count)
{
    // For example, copyOf("hello", 0, 2) starts at 1 and gives "he".
    if (index < 1)
        index = 1;
    // An index past the end, or a count of zero or less, gives '' before any narrowing to int.
    if (index > s.size() || count <= 0)
        return {};
    // The count is capped at the characters left, so copyOf("hello", 4, 10) gives "lo".
    return s.mid(int(index - 1), int(std::min<qint64>(count, s.size() - index + 1)));
}

// An array counts its items, while null and unassigned values count as 0. Every other value is
// measured by the length of its string form.
qint64 lengthOf(const Value& v)
{
    if (const ArrayData* arr = v.arrayData())
        return qint64(arr->items.size());
    if (v.isNull() || v.isUnassigned())
        return 0;
    return v.toString().size();
}

// Removes only characters with codes up to 32, that is, spaces and control characters, and leaves
// other Unicode spaces in place.
QString trimLeft(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i].unicode() <= ' ')
        ++i;
    return s.mid(i);
}

// Uses the same rule as trimLeft, working from the end of the string.
QString trimRight(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1].unicode() <= ' ')
        --n;
    return s.left(n);
}

// A count of characters as a string's size: a count that no string could hold is an error, never a smaller count.
qsizetype textLength(qint64 count)
{
    // A negative count becomes an empty string rather than an error.
    const qint64 n = std::max<qint64>(0, count);
    ensureRoomForItems(n, sizeof(QChar));
    return qsizetype(n);
}

// SetLength(target, lengths[0], lengths[1], ...): the array (or string) gets lengths[0] items, and each item, an
// array itself, gets lengths[1] and so on.
void setLength(Value& target, const qint64* lengths, qsizetype dimensions)
{
    const qint64 n = lengths[0];
    // Checked before any cast to size_t, so a huge length throws instead of asking for memory.
    if (n > kMostItems)
        throwOutOfMemory();
    if (ArrayData* arr = target.arrayData()) {
        // Fixed-size arrays cannot be resized, so they raise an error before anything changes.
        if (arr->isStatic)
            throw ScriptError(QStringLiteral("SetLength needs a dynamic array"), QStringLiteral("EScriptError"));
        arr = target.ownArray(); // `b := a; SetLength(b, ...)` leaves a alone: the usual way to copy an array
        // Shrinking keeps the first n items and drops the rest.
        if (size_t(n) <= arr->items.size()) {
            arr->items.resize(size_t(n));
        } else {
            // new items start as a variable of their type does: a record has its fields, a number is 0
            ensureRoomForItems(n, qint64(sizeof(Value)) + defaultHeapBytes(arr->element));
            arr->items.reserve(size_t(n));
            const Value item = defaultValueOf(arr->element);
            // A record or array default is built again for each new item, so that writing to one
            // item never shows through another. Simple values are copied from the single default.
            const bool own = item.kind() == Kind::Array || item.kind() == Kind::Record; // not shared between items
            while (arr->items.size() < size_t(n))
                arr->items.push_back(own ? defaultValueOf(arr->element) : item);
        }
        // Every item, old or new, is resized to the next length. So SetLength(a, 2, 3) on a 2-by-1
        // array makes both rows 3 long.
        for (qsizetype i = 0; dimensions > 1 && i < qsizetype(arr->items.size()); ++i)
            setLength(arr->items[size_t(i)], lengths + 1, dimensions - 1);
        return;
    }
    // A variable that was never assigned becomes a new dynamic array of n values, with deeper
    // levels built by recursion.
    if (target.isUnassigned()) {
        ensureRoomForItems(n, sizeof(Value));
        target = Value::array(std::vector<Value>(size_t(n)));
        for (qsizetype i = 0; dimensions > 1 && i < n; ++i)
            setLength(target.arrayData()->items[size_t(i)], lengths + 1, dimensions - 1);
        return;
    }
    if (dimensions > 1)
        throw ScriptError(QStringLiteral("SetLength with %1 lengths needs an array of arrays").arg(dimensions),
                          QStringLiteral("EScriptError"));
    // Any other value is treated as a string: it is cut to n characters or padded with spaces, so
    // 'ab' with 4 becomes 'ab  '.
    QString s = target.toString();
    if (n < s.size())
        s.truncate(qsizetype(n));
    else
        s += QString(textLength(n) - s.size(), QLatin1Char(' '));
    target = s;
}

// Values from an ordinal step: characters stay characters.
Value stepOrdinal(const Value& v, qint64 delta)
{
    // A one-character string moves by code unit and stays a character, so Succ('a') gives 'b'. The
    // char16_t cast wraps the code within 16 bits.
    if (v.isString() && v.rawString().size() == 1)
        return QString(QChar(char16_t(v.rawString()[0].unicode() + delta)));
    // A boolean is taken as 0 or 1 before the step, and the result is true when it is non-zero.
    // For example, Succ(False) gives True and Pred(True) gives False.
    if (v.kind() == Kind::Boolean)
        return (v.rawBool() ? 1 : 0) + delta != 0;
    // The sum is done in unsigned arithmetic, so stepping past the largest integer wraps around
    // modulo 2^64 rather than overflowing.
    return qint64(quint64(v.toInt()) + quint64(delta));
}

const LibraryEntry kStrings[] = {
    {"IntToStr", 1, 1, 0, +[](CallArgs& a) -> Value { return QString::number(a.integer(0)); }},
    {"StrToInt", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         // The failure message quotes the text the script passed, for example "'12x' is not a
         // valid integer value".
         const QString s = a.string(0);
         if (auto i = parseInteger(s))
             return *i;
         convertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
     }},
    {"StrToIntDef", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         // Text that does not parse gives the second argument instead of raising an error.
         if (auto i = parseInteger(a.string(0)))
             return *i;
         return a.integer(1);
     }},
    {"StrToInt64", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         if (auto i = parseInteger(s))
             return *i;
         convertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
     }},
    {"IntToHex", 1, 2, 0,
     +[](CallArgs& a) -> Value {
         // The cast to quint64 makes negative numbers show their two's complement, so -1 gives 16
         // F's. The width pads with zeros but never cuts, so IntToHex(255, 4) gives "00FF" and
         // IntToHex(65535, 2) gives "FFFF".
         return QString::number(quint64(a.integer(0)), 16).toUpper().rightJustified(
             textLength(a.has(1) ? a.integer(1) : 0), QLatin1Char('0'));
     }},
    {"FloatToStr", 1, 1, 0, +[](CallArgs& a) -> Value { return floatToStr(a.real(0)); }},
    {"CurrToStr", 1, 1, 0, +[](CallArgs& a) -> Value { return floatToStr(a.real(0)); }},
    {"StrToFloat", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         if (auto d = parseFloat(s))
             return *d;
         convertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
     }},
    {"StrToFloatDef", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         if (auto d = parseFloat(a.string(0)))
             return *d;
         return a.real(1);
     }},
    {"FloatToStrF", 4, 4, 0,
     +[](CallArgs& a) -> Value {
         const double v = a.real(0);
         // Fixed and number formats use the digits argument, while the exponent format uses
         // precision.
         const qint64 format = a.integer(1), precision = a.integer(2), digits = a.integer(3);
         switch (format) {
         case 2: // ffFixed
             return formatText(QStringLiteral("%.*f"), {digits, v});
         case 3: // ffNumber
         case 4: // ffCurrency
             return formatText(QStringLiteral("%.*n"), {digits, v});
         case 1: // ffExponent
             return formatText(QStringLiteral("%.*e"), {precision, v});
         default:
             // Format code 0, and any code not listed, falls back to the plain float-to-string
             // form.
             return floatToStr(v);
         }
     }},
    {"FormatFloat", 2, 2, 0, +[](CallArgs& a) -> Value { return formatFloat(a.string(0), a.real(1)); }},
    {"Format", 1, 2, 0,
     +[](CallArgs& a) -> Value { return formatText(a.string(0), a.has(1) ? a.list(1) : ValueList{}); }},
    {"BoolToStr", 1, 2, 0,
     +[](CallArgs& a) -> Value {
         // By default the result is the numeric form "-1" or "0"; the words "True" and "False"
         // appear only when the second argument is true.
         const bool b = a.boolean(0);
         if (a.has(1) && a.boolean(1))
             return b ? QStringLiteral("True") : QStringLiteral("False");
         return b ? QStringLiteral("-1") : QStringLiteral("0");
     }},
    {"StrToBool", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         // Surrounding spaces are ignored, and true, yes, false and no are matched in any case.
         // Otherwise any number is accepted and read as true when non-zero, so "0.0" gives False
         // and "2" gives True.
         const QString s = a.string(0).trimmed();
         if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
             || s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
             return true;
         if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
             || s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
             return false;
         if (auto d = parseFloat(s))
             return *d != 0;
         convertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
     }},
    {"Copy", 2, 3, 0,
     +[](CallArgs& a) -> Value {
         // Array indexes here are positions from 0 and are clamped into range, so Copy of a 5-item
         // array from 3 with count 10 gives items 3 and 4.
         if (const ArrayData* arr = a[0].arrayData()) {
             const qint64 size = qint64(arr->items.size());
             const qint64 from = std::clamp<qint64>(a.integer(1), 0, size);
             const qint64 end = from + std::clamp<qint64>(a.has(2) ? a.integer(2) : size, 0, size - from);
             std::vector<Value> items;
             items.reserve(size_t(end - from));
             for (qint64 i = from; i < end; ++i)
                 items.push_back(ownCopy(arr->items[size_t(i)])); // records are copied, not shared
             Value copy = Value::array(std::move(items));
             // The copy keeps the source's element type, so a later SetLength on it fills with the
             // right defaults.
             copy.arrayData()->element = arr->element;
             return copy;
         }
         // Without a count, int's maximum stands for "the rest of the string".
         return copyOf(a.string(0), a.integer(1), a.has(2) ? a.integer(2) : std::numeric_limits<int>::max());
     }},
    {"Pos", 2, 3, 0,
     +[](CallArgs& a) -> Value {
         // A start below 1 is raised to 1. The result is 1-based, and a miss gives 0 because
         // indexOf returns -1; for example, Pos('lo', 'hello') gives 4.
         const qint64 from = a.has(2) ? std::max<qint64>(1, a.integer(2)) : 1;
         const QString sub = a.string(0), s = a.string(1);
         if (sub.isEmpty() || from > s.size())
             return 0;
         return qint64(s.indexOf(sub, qsizetype(from - 1)) + 1);
     }},
    {"PosEx", 2, 3, 0,
     +[](CallArgs& a) -> Value {
         const qint64 from = a.has(2) ? a.integer(2) : 1;
         const QString sub = a.string(0), s = a.string(1);
         // Unlike Pos, a start below 1 gives 0 rather than being raised to 1.
         if (sub.isEmpty() || from < 1 || from > s.size())
             return 0;
         return qint64(s.indexOf(sub, qsizetype(from - 1)) + 1);
     }},
    {"AnsiPos", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         const QString sub = a.string(0);
         // Searches from the start with no offset; an empty substring gives 0.
         return sub.isEmpty() ? qint64(0) : qint64(a.string(1).indexOf(sub) + 1);
     }},
    {"Length", 1, 1, 0, +[](CallArgs& a) -> Value { return lengthOf(a[0]); }},
    {"SetLength", 2, -1, 1,
     +[](CallArgs& a) -> Value {
         QVarLengthArray<qint64, 4> lengths; // one per dimension
         qint64 cells = 0, count = 1;
         // Negative lengths count as 0. `count` is the number of arrays at each level and `cells`
         // sums them, so SetLength(a, 3, 4) weighs 3 + 12 = 15 values.
         for (int i = 1; i < a.size(); ++i) {
             lengths.push_back(std::max<qint64>(0, a.integer(i)));
             if (lengths.back() > kMostItems)
                 throwOutOfMemory();
             count *= lengths.back(); // at most 2^27 * 2^27: no overflow
             if (count > kMostItems)
                 throwOutOfMemory();
             cells += count;
         }
         if (lengths.size() > 1) // the rows below are measured one by one, each too small to weigh their sum
             ensureRoomForItems(cells, sizeof(Value));
         setLength(a.out(0), lengths.data(), lengths.size());
         return {};
     }},
    {"High", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         // This is the last valid index, so an empty array with low 0 gives -1. Strings are
         // indexed from 1, so their last index equals their length.
         if (const ArrayData* arr = a[0].arrayData())
             return arr->low + qint64(arr->items.size()) - 1;
         return lengthOf(a[0]);
     }},
    {"Low", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         if (const ArrayData* arr = a[0].arrayData())
             return arr->low;
         // Any value that is not an array counts as a string indexed from 1.
         return 1;
     }},
    {"Trim", 1, 1, 0, +[](CallArgs& a) -> Value { return trimRight(trimLeft(a.string(0))); }},
    {"TrimLeft", 1, 1, 0, +[](CallArgs& a) -> Value { return trimLeft(a.string(0)); }},
    {"TrimRight", 1, 1, 0, +[](CallArgs& a) -> Value { return trimRight(a.string(0)); }},
    {"UpperCase", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         QString s = a.string(0);
         for (QChar& c : s) // ASCII letters only, as UpperCase does; AnsiUpperCase handles the rest
             if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                 c = QChar(c.unicode() - 32);
         return s;
     }},
    {"LowerCase", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         // Changes only ASCII A to Z, by adding 32 to the code; other letters are left as they
         // are.
         QString s = a.string(0);
         for (QChar& c : s)
             if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                 c = QChar(c.unicode() + 32);
         return s;
     }},
    {"AnsiUpperCase", 1, 1, 0, +[](CallArgs& a) -> Value { return a.string(0).toUpper(); }},
    {"AnsiLowerCase", 1, 1, 0, +[](CallArgs& a) -> Value { return a.string(0).toLower(); }},
    {"UpCase", 1, 1, 0, +[](CallArgs& a) -> Value { return a.string(0).toUpper(); }},
    {"CompareStr", 2, 2, 0,
     +[](CallArgs& a) -> Value { return qint64(a.string(0).compare(a.string(1), Qt::CaseSensitive)); }},
    {"CompareText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return qint64(a.string(0).compare(a.string(1), Qt::CaseInsensitive)); }},
    {"AnsiCompareStr", 2, 2, 0,
     +[](CallArgs& a) -> Value { return qint64(a.string(0).localeAwareCompare(a.string(1))); }},
    {"AnsiCompareText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return qint64(a.string(0).toLower().localeAwareCompare(a.string(1).toLower())); }},
    {"SameText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return a.string(0).compare(a.string(1), Qt::CaseInsensitive) == 0; }},
    {"AnsiSameText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return a.string(0).compare(a.string(1), Qt::CaseInsensitive) == 0; }},
    {"SameStr", 2, 2, 0, +[](CallArgs& a) -> Value { return a.string(0) == a.string(1); }},
    {"StringReplace", 4, 4, 0,
     +[](CallArgs& a) -> Value {
         QString s = a.string(0);
         const QString from = a.string(1), to = a.string(2);
         bool all = false, ignoreCase = false;
         // Flag 0 turns on replacing every match and flag 1 turns on ignoring case; any other flag
         // changes nothing.
         for (const Value& flag : a.list(3)) {
             all = all || flag.toInt() == 0;
             ignoreCase = ignoreCase || flag.toInt() == 1;
         }
         // An empty search string returns the text unchanged, so there is never an attempt to
         // replace empty matches.
         if (from.isEmpty())
             return s;
         const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
         if (all)
             return s.replace(from, to, cs);
         // Without the replace-all flag, only the first match is replaced.
         const int at = int(s.indexOf(from, 0, cs));
         if (at >= 0)
             s.replace(at, from.size(), to);
         return s;
     }},
    {"QuotedStr", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         QString s = a.string(0);
         // Embedded single quotes are doubled, so it's becomes 'it''s'.
         s.replace(QLatin1Char('\''), QStringLiteral("''"));
         return QLatin1Char('\'') + s + QLatin1Char('\'');
     }},
    {"AnsiQuotedStr", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         QString s = a.string(0);
         // Only the first character of the second argument serves as the quote.
         const QString q = a.string(1).left(1);
         s.replace(q, q + q);
         return q + s + q;
     }},
    {"Delete", 3, 3, 1,
     +[](CallArgs& a) -> Value {
         Value& target = a.out(0);
         QString s = target.toString();
         const qint64 index = a.integer(1), count = a.integer(2);
         // An index outside 1 to Length, or a count of zero or less, leaves the text unchanged.
         // Otherwise the count is capped at the characters left, so Delete of 'hello' at 2 for 2
         // gives 'hlo'.
         if (index >= 1 && index <= s.size() && count > 0)
             s.remove(int(index - 1), int(std::min<qint64>(count, s.size() - index + 1)));
         // The target is written back as a string even when nothing was removed.
         target = s;
         return {};
     }},
    {"Insert", 3, 3, 2,
     +[](CallArgs& a) -> Value {
         Value& target = a.out(1);
         QString s = target.toString();
         // The position is clamped, so 0 inserts at the front and any index past the end appends.
         const qint64 index = std::clamp<qint64>(a.integer(2), 1, s.size() + 1);
         s.insert(int(index - 1), a.string(0));
         target = s;
         return {};
     }},
    {"StringOfChar", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         const QString c = a.string(0);
         // The count is checked before the character, and only the first character of the first
         // argument is repeated.
         const qsizetype n = textLength(a.integer(1));
         return c.isEmpty() ? QString() : QString(n, c[0]);
     }},
    {"DupeString", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         const qint64 times = std::max<qint64>(0, a.integer(1));
         if (s.isEmpty() || times == 0)
             return QString();
         // When `times` alone is already above the limit, it is passed as is, so the product is
         // never formed.
         textLength(times > kMostItems ? times : times * s.size()); // both at most 2^27: no overflow
         return s.repeated(qsizetype(times));
     }},
    {"LeftStr", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         // The count is clamped to 0 to Length, so a negative count gives '' and an oversized one
         // gives the whole string.
         return s.left(qsizetype(std::clamp<qint64>(a.integer(1), 0, s.size())));
     }},
    {"RightStr", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         return s.right(qsizetype(std::clamp<qint64>(a.integer(1), 0, s.size())));
     }},
    {"MidStr", 3, 3, 0, +[](CallArgs& a) -> Value { return copyOf(a.string(0), a.integer(1), a.integer(2)); }},
    {"ReverseString", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         // Reverses by UTF-16 code unit.
         QString s = a.string(0);
         std::reverse(s.begin(), s.end());
         return s;
     }},
    {"ContainsText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return a.string(0).contains(a.string(1), Qt::CaseInsensitive); }},
    {"ContainsStr", 2, 2, 0, +[](CallArgs& a) -> Value { return a.string(0).contains(a.string(1)); }},
    {"StartsText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return a.string(1).startsWith(a.string(0), Qt::CaseInsensitive); }},
    {"EndsText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return a.string(1).endsWith(a.string(0), Qt::CaseInsensitive); }},
    {"StartsStr", 2, 2, 0, +[](CallArgs& a) -> Value { return a.string(1).startsWith(a.string(0)); }},
    {"EndsStr", 2, 2, 0, +[](CallArgs& a) -> Value { return a.string(1).endsWith(a.string(0)); }},
    {"AnsiStartsText", 2, 2, 0,
     +[](CallArgs& a) -> Value { return a.string(1).startsWith(a.string(0), Qt::CaseInsensitive); }},
    {"LastDelimiter", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         // Scans from the end and returns the 1-based position of the last character found in
         // `delimiters`, or 0 when none is found. For example, '.\' in 'c:\a.txt' gives 5.
         const QString delimiters = a.string(0), s = a.string(1);
         for (int i = int(s.size()); i-- > 0;)
             if (delimiters.contains(s[i]))
                 return qint64(i + 1);
         return 0;
     }},
    {"Concat", 1, -1, 0,
     +[](CallArgs& a) -> Value {
         // Joins every argument, in order, by its string form.
         QString s;
         for (int i = 0; i < a.size(); ++i)
             s += a.string(i);
         return s;
     }},
    {"Chr", 1, 1, 0, +[](CallArgs& a) -> Value { return QString(QChar(char16_t(a.integer(0)))); }},
    {"Ord", 1, 1, 0, +[](CallArgs& a) -> Value { return ordinalOf(a[0]); }},
    {"Succ", 1, 1, 0, +[](CallArgs& a) -> Value { return stepOrdinal(a[0], 1); }},
    {"Pred", 1, 1, 0, +[](CallArgs& a) -> Value { return stepOrdinal(a[0], -1); }},
    {"Inc", 1, 2, 1,
     +[](CallArgs& a) -> Value {
         Value& v = a.out(0);
         // Writes the stepped value back through the out argument. The step defaults to 1, and Dec
         // negates it before stepping.
         v = stepOrdinal(v, a.has(1) ? a.integer(1) : 1);
         return {};
     }},
    {"Dec", 1, 2, 1,
     +[](CallArgs& a) -> Value {
         Value& v = a.out(0);
         v = stepOrdinal(v, -(a.has(1) ? a.integer(1) : 1));
         return {};
     }},
    {"Assigned", 1, 1, 0,
     +[](CallArgs& a) -> Value { return !(a[0].isNil() || a[0].isUnassigned() || a[0].isNull()); }},
    {"ExtractFileName", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         // Both '/' and '\' count as separators. With neither present, lastIndexOf's -1 plus 1 is
         // 0, so the whole string is returned.
         return s.mid(std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\'))) + 1);
     }},
    {"ExtractFilePath", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         // Keeps the trailing separator, so 'C:\dir\f.txt' gives 'C:\dir\'. Without a separator
         // the result is ''.
         return s.left(std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\'))) + 1);
     }},
    {"ExtractFileDir", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         // Drops the trailing separator, so 'C:\dir\f.txt' gives 'C:\dir'. The max with 0 turns a
         // missing separator into ''.
         return s.left(std::max<qsizetype>(0, std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')))));
     }},
    {"ExtractFileExt", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
         const qsizetype slash = std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')));
         // Counts only a dot after the last separator, so 'a.b/c' has no extension and 'f.tar.gz'
         // gives '.gz'.
         return dot > slash ? s.mid(dot) : QString();
     }},
    {"ChangeFileExt", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
         const qsizetype slash = std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')));
         // Replaces the extension found by the same rule, or appends to the name when there is
         // none. The new extension is used as given, dot included.
         return (dot > slash ? s.left(dot) : s) + a.string(1);
     }},
    {"IncludeTrailingPathDelimiter", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         // A forward slash is added only when the text ends with neither separator.
         return s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\')) ? s : s + QLatin1Char('/');
     }},
    {"IncludeTrailingBackslash", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         return s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\')) ? s : s + QLatin1Char('/');
     }},
    {"FileExists", 1, 1, 0, +[](CallArgs& a) -> Value { return QFileInfo(a.string(0)).isFile(); }},
    {"DirectoryExists", 1, 1, 0, +[](CallArgs& a) -> Value { return QFileInfo(a.string(0)).isDir(); }},
};

} // namespace

// Hands out the table above as a read-only span; the array is static, so the span stays valid.
std::span<const LibraryEntry> stringRoutines()
{
    return kStrings;
}

} // namespace script

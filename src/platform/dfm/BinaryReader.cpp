/*
 * Parses the binary form by walking a byte view with one cursor, m_pos, which every read moves
 * forward only after need() has checked that enough bytes remain. Any failure throws a ParseError
 * carrying the offset of the bad byte. readBinary checks the signature and reads one root object,
 * while readItemList reads a bare list of class-tagged items; each builds a fresh Reader. Objects,
 * lists and collections count their nesting through enter() and a matching decrement, so input
 * nested too deeply fails instead of recursing on. Short and long 8-bit strings are decoded as
 * code page 874.
 */
#include "dfm/BinaryReader.h"

#include "dfm/BinaryFormat_p.h"
#include "dfm/ParseError.h"
#include "dfm/TextCodec_p.h"

#include <text/CodePage874.h>
#include "dfm/TextReader.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace dfm {

using detail::Tag;

namespace {

class Reader {
public:
    // QByteArrayView does not own its bytes, so they must outlive the Reader; source only names
    // the input in errors.
    Reader(QByteArrayView bytes, const QString& source) : m_bytes(bytes), m_source(source) {}

    // stream -> 'TPF0' object
    Object stream()
    {
        // The signature is the four bytes TPF0, so reading resumes at offset 4 with the root
        // object.
        if (!m_bytes.startsWith(QByteArrayView(detail::kSignature)))
            fail(QStringLiteral("not a binary form definition: the signature 'TPF0' is missing"));
        m_pos = 4;
        return object();
    }

    // Each item is a List tag, then its class name as a full string value rather than a
    // length-prefixed name, then its properties. The closing 0 ends the list, so an empty list is
    // one 0 byte.
    std::vector<Object> itemList()
    {
        std::vector<Object> items;
        while (!endOfList()) {
            if (Tag(byte()) != Tag::List)
                failAt(m_pos - 1, QStringLiteral("list item expected"));
            const qsizetype classAt = m_pos;
            const Value className = value();
            // Any value kind may stand here, so a non-string or an empty string is refused at the
            // offset where that value began.
            if (className.type() != ValueType::String || className.toString().isEmpty())
                failAt(classAt, QStringLiteral("class name expected"));
            Object obj;
            obj.className = className.toString();
            obj.properties = properties();
            items.push_back(std::move(obj));
        }
        return items;
    }

private:
    [[noreturn]] void failAt(qsizetype offset, const QString& message) const
    {
        throw ParseError::atOffset(m_source, offset, message);
    }
    [[noreturn]] void fail(const QString& message) const { failAt(m_pos, message); }

    void need(qsizetype n) const
    {
        // Compares n with the bytes left rather than computing m_pos + n, so a huge n cannot
        // overflow; a negative n fails too.
        if (n < 0 || m_bytes.size() - m_pos < n)
            fail(QStringLiteral("unexpected end of data"));
    }
    std::uint8_t byte()
    {
        need(1);
        return static_cast<std::uint8_t>(m_bytes[m_pos++]);
    }
    std::uint8_t peek() const
    {
        need(1);
        return static_cast<std::uint8_t>(m_bytes[m_pos]);
    }
    template <typename T>
    T number()
    {
        need(sizeof(T));
        const T v = qFromLittleEndian<T>(m_bytes.data() + m_pos);
        m_pos += sizeof(T);
        return v;
    }
    QByteArrayView take(qsizetype n)
    {
        need(n);
        const QByteArrayView bytes = m_bytes.sliced(m_pos, n);
        m_pos += n;
        return bytes;
    }
    qsizetype length32()
    {
        const qint32 n = number<qint32>();
        // Long, wide and UTF-8 strings and binary blobs carry a signed 32-bit length; a negative
        // one is reported at the start of the length field.
        if (n < 0)
            failAt(m_pos - 4, QStringLiteral("negative length %1").arg(n));
        return n;
    }

    void enter()
    {
        // Paired with a --m_depth at the end of each object, list and collection.
        if (++m_depth > kMaxNesting)
            fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxNesting));
    }

    // A length-prefixed name (class, object, property, identifier, set element).
    QString shortString() { return detail::decodeText(take(byte())); }
    bool endOfList()
    {
        // A 0 byte closes properties, children, lists, collections and item lists. It is consumed
        // only when found; otherwise the cursor stays on the next entry.
        if (peek() != 0)
            return false;
        ++m_pos;
        return true;
    }

    Object object();
    Value value();
    // (propertyName value)* 0
    std::vector<Property> properties()
    {
        std::vector<Property> list;
        while (!endOfList()) {
            Property p;
            p.name = shortString();
            p.value = value();
            list.push_back(std::move(p));
        }
        return list;
    }
    double extended();
    qint64 integerValue();

    QByteArrayView m_bytes;
    QString m_source;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// object -> [flags [childPos]] className objectName (propertyName value)* 0 object* 0
Object Reader::object()
{
    enter();
    Object obj;
    // Flags come only when the high nibble is 0xF0; otherwise this byte is already the class
    // name's length. Inline wins over Inherited when both bits are set, and ChildPos puts an
    // integer value right after the flags. For example, 0xF3 gives an inherited object with a
    // child position.
    if ((peek() & 0xF0) == detail::kFlagsMarker) {
        const std::uint8_t flags = byte() & 0x0F;
        obj.kind = (flags & detail::Inline)      ? ObjectKind::Inline
                 : (flags & detail::Inherited)   ? ObjectKind::Inherited
                                                 : ObjectKind::Object;
        if (flags & detail::ChildPos)
            obj.childPos = integerValue();
    }
    const qsizetype classAt = m_pos;
    obj.className = shortString();
    if (obj.className.isEmpty())
        failAt(classAt, QStringLiteral("empty class name"));
    obj.name = shortString();
    obj.properties = properties();
    // After the properties' closing 0, child objects follow until a second 0.
    while (!endOfList())
        obj.children.push_back(object());
    --m_depth;
    return obj;
}

// Reads a tag and a 1-, 2-, 4- or 8-byte little-endian integer, sign-extended into qint64; any
// other tag fails at the tag byte.
qint64 Reader::integerValue()
{
    const qsizetype at = m_pos;
    switch (Tag(byte())) {
    case Tag::Int8: return number<qint8>();
    case Tag::Int16: return number<qint16>();
    case Tag::Int32: return number<qint32>();
    case Tag::Int64: return number<qint64>();
    default: failAt(at, QStringLiteral("integer expected"));
    }
}

// The 80-bit floating-point format: sign, 15-bit exponent biased by 16383, 64-bit mantissa with explicit 1.
double Reader::extended()
{
    // Ten bytes: the 64-bit mantissa first, then sign and exponent in the last two.
    const quint64 mantissa = number<quint64>();
    const quint16 signExponent = number<quint16>();
    const int exponent = signExponent & 0x7FFF;
    const double sign = (signExponent & 0x8000) ? -1.0 : 1.0;
    // With the exponent all ones, shifting left by one drops the explicit leading bit. If nothing
    // else is set the value is a signed infinity, otherwise NaN.
    if (exponent == 0x7FFF)
        return mantissa << 1 ? std::nan("") : sign * INFINITY;
    // Example: mantissa 0x8000000000000000 with exponent 0x3FFF gives 2^63 * 2^(16383 - 16383 -
    // 63) = 1.0. The mantissa is rounded to double precision on the way.
    return sign * std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
}

// value -> tag payload
Value Reader::value()
{
    const qsizetype at = m_pos;
    const Tag tag = Tag(byte());
    switch (tag) {
    case Tag::Null: return Value::identifier(QStringLiteral("Null"));
    case Tag::Nil: return Value::identifier(QStringLiteral("nil"));
    case Tag::False: return Value::identifier(QStringLiteral("False"));
    case Tag::True: return Value::identifier(QStringLiteral("True"));
    case Tag::Int8:
    case Tag::Int16:
    case Tag::Int32:
    case Tag::Int64:
        // Rewinds to the tag so that integerValue reads tag and payload together.
        m_pos = at;
        return Value::integer(integerValue());
    case Tag::Extended: return Value::floating(extended());
    case Tag::Double: return Value::floating(number<double>(), FloatKind::Double);
    case Tag::Single: return Value::floating(number<float>(), FloatKind::Single);
    case Tag::Date: return Value::floating(number<double>(), FloatKind::Date);
    // A 64-bit count of ten-thousandths: 15000 reads as 1.5.
    case Tag::Currency: return Value::floating(double(number<qint64>()) / 10000.0, FloatKind::Currency);
    case Tag::String: return Value::string(text::fromCp874(take(byte())));
    case Tag::LString: return Value::string(text::fromCp874(take(length32())));
    case Tag::Utf8String: return Value::string(QString::fromUtf8(take(length32())));
    case Tag::WString: {
        // The length counts 16-bit units, so twice as many bytes are taken, and each unit is read
        // little-endian.
        const qsizetype chars = length32();
        const QByteArrayView raw = take(chars * 2);
        QString text(chars, Qt::Uninitialized);
        for (qsizetype i = 0; i < chars; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(raw.data() + 2 * i));
        return Value::string(text);
    }
    case Tag::Ident: return Value::identifier(shortString());
    case Tag::Binary: return Value::binary(take(length32()).toByteArray());
    case Tag::Set: {
        QStringList elements;
        // Elements are names up to an empty one, which is the set's closing 0 read as a zero
        // length.
        for (QString e = shortString(); !e.isEmpty(); e = shortString())
            elements << e;
        return Value::set(elements);
    }
    case Tag::List: {
        enter();
        std::vector<Value> items;
        while (!endOfList())
            items.push_back(value());
        --m_depth;
        return Value::list(std::move(items));
    }
    case Tag::Collection: {
        // collection -> ([order] List (propertyName value)* 0)* 0
        enter();
        std::vector<CollectionItem> items;
        while (!endOfList()) {
            CollectionItem item;
            // An optional integer before an item's List tag gives its order; only 8-, 16- and
            // 32-bit integers count as one here.
            const std::uint8_t next = peek();
            if (next == quint8(Tag::Int8) || next == quint8(Tag::Int16) || next == quint8(Tag::Int32))
                item.order = integerValue();
            if (Tag(byte()) != Tag::List)
                failAt(m_pos - 1, QStringLiteral("collection item expected"));
            while (!endOfList()) {
                Property p;
                p.name = shortString();
                p.value = value();
                item.properties.push_back(std::move(p));
            }
            items.push_back(std::move(item));
        }
        --m_depth;
        return Value::collection(std::move(items));
    }
    }
    // Reached by any tag byte outside the values the switch handles.
    failAt(at, QStringLiteral("unknown value type %1").arg(int(tag)));
}

} // namespace

Object readBinary(QByteArrayView bytes, const QString& source)
{
    return Reader(bytes, source).stream();
}

std::vector<Object> readItemList(QByteArrayView bytes, const QString& source)
{
    return Reader(bytes, source).itemList();
}

} // namespace dfm

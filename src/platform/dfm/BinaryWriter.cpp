/*
 * Serializes an object tree into the binary form by appending to one growing byte array, following
 * the grammar the reader parses. Writer::stream writes the signature and recurses through object,
 * properties and value. Integers take the smallest tag that fits, and strings the narrowest kind
 * that keeps them exactly. While it walks, m_path and m_property track the current object and
 * property, so that fail() can name where a value cannot be written. The resulting WriteError
 * propagates out of writeBinary with no partial output.
 */
#include "dfm/BinaryWriter.h"

#include "dfm/BinaryFormat_p.h"

#include <text/CodePage874.h>

#include <QtEndian>

#include <cmath>
#include <limits>

namespace dfm {

using detail::Tag;

namespace {

class Writer {
public:
    explicit Writer(StringEncoding strings) : m_strings(strings) {}

    QByteArray stream(const Object& root)
    {
        m_out.append(detail::kSignature);
        object(root);
        return m_out;
    }

    [[noreturn]] void fail(const QString& message) const
    {
        // Builds a location such as Form1.Panel1.Caption ahead of the message; an unnamed object
        // appears by its class name.
        QString where = m_path.join(u'.');
        if (!m_property.isEmpty())
            where += u'.' + m_property;
        throw WriteError((where + QStringLiteral(": ") + message).toStdString());
    }

private:
    void tag(Tag t) { m_out.append(char(t)); }
    template <typename T>
    void number(T v)
    {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        m_out.append(buf, sizeof(T));
    }
    // Names (class, object, property, identifier, set element): one length byte, so 255 bytes at most.
    void shortString(const QString& s)
    {
        // UTF-8 cannot encode a lone surrogate, so a name holding one would not read back the
        // same.
        if (hasUnpairedSurrogate(s))
            fail(QStringLiteral("the name '%1' holds an unpaired UTF-16 surrogate, which a name cannot keep").arg(s));
        const QByteArray utf8 = s.toUtf8();
        if (utf8.size() > 255)
            fail(QStringLiteral("the name '%1...' is %2 bytes long; the binary form holds names of at most 255 bytes")
                     .arg(s.left(16))
                     .arg(utf8.size()));
        // The length byte counts UTF-8 bytes, not characters: a name of 90 three-byte characters
        // is 270 bytes and is refused above.
        m_out.append(char(utf8.size()));
        m_out.append(utf8);
    }
    static bool hasUnpairedSurrogate(const QString& s)
    {
        // A high surrogate followed by a low one is a pair, and both are passed over; any other
        // surrogate, including a high one at the end, is unpaired.
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
                ++i;
            else if (s[i].isSurrogate())
                return true;
        }
        return false;
    }

    void object(const Object& obj);
    void properties(const std::vector<Property>& props);
    void value(const Value& v);
    void integer(qint64 n);
    void string(const QString& s);
    void extended(double d);

    StringEncoding m_strings;
    QByteArray m_out;
    QStringList m_path;                                 // object names from the root, for errors
    QString m_property;
};

void Writer::object(const Object& obj)
{
    std::uint8_t flags = 0;
    if (obj.kind == ObjectKind::Inherited)
        flags |= detail::Inherited;
    if (obj.kind == ObjectKind::Inline)
        flags |= detail::Inline;
    if (obj.childPos)
        flags |= detail::ChildPos;
    // The flags byte is written only when some flag is set, so a plain object starts directly with
    // its class name's length.
    if (flags) {
        m_out.append(char(detail::kFlagsMarker | flags));
        if (obj.childPos)
            integer(*obj.childPos);
    }
    // Pushed before the names are written, so an error in them already points at this object;
    // popped after the closing 0.
    m_path.append(obj.name.isEmpty() ? obj.className : obj.name);
    shortString(obj.className);
    shortString(obj.name);
    properties(obj.properties);
    for (const Object& child : obj.children)
        object(child);
    // properties() has already closed the property list; this 0 closes the children.
    m_out.append('\0');
    m_path.removeLast();
}

void Writer::properties(const std::vector<Property>& props)
{
    // Nested property lists, such as collection items, extend the outer name (Items.Caption) and
    // restore it afterwards.
    const QString outer = m_property;
    for (const Property& p : props) {
        shortString(p.name);
        m_property = outer.isEmpty() ? p.name : outer + u'.' + p.name;
        value(p.value);
    }
    m_property = outer;
    m_out.append('\0');
}

void Writer::integer(qint64 n)
{
    // Picks the smallest tag that holds n. For example, 300 does not fit Int8 but fits Int16,
    // giving tag 3 and then the bytes 2C 01.
    if (n >= std::numeric_limits<qint8>::min() && n <= std::numeric_limits<qint8>::max()) {
        tag(Tag::Int8);
        number(qint8(n));
    } else if (n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max()) {
        tag(Tag::Int16);
        number(qint16(n));
    } else if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
        tag(Tag::Int32);
        number(qint32(n));
    } else {
        tag(Tag::Int64);
        number(n);
    }
}

void Writer::string(const QString& s)
{
    bool ascii = true;
    for (QChar c : s)
        ascii = ascii && c.unicode() < 0x80;
    // In Utf8 and Utf16 modes, exact8Bit only means "no unpaired surrogate", which UTF-8 needs.
    const bool exact8Bit = m_strings == StringEncoding::Cp874 ? text::isCp874Encodable(s) : !hasUnpairedSurrogate(s);
    // ASCII always goes as 8-bit text; other text does so only under Cp874, and only when every
    // character is encodable. Up to 255 bytes use a one-byte length, longer text a 32-bit one.
    if (ascii || (m_strings == StringEncoding::Cp874 && exact8Bit)) {
        const QByteArray bytes = text::toCp874(s);
        if (bytes.size() <= 255) {
            tag(Tag::String);
            m_out.append(char(bytes.size()));
        } else {
            tag(Tag::LString);
            number(qint32(bytes.size()));
        }
        m_out.append(bytes);
    } else if (m_strings != StringEncoding::Utf8 || !exact8Bit) {
        tag(Tag::WString);
        number(qint32(s.size()));
        for (QChar c : s)
            number(quint16(c.unicode()));
    } else {
        const QByteArray utf8 = s.toUtf8();
        tag(Tag::Utf8String);
        number(qint32(utf8.size()));
        m_out.append(utf8);
    }
}

void Writer::extended(double d)
{
    // Zero keeps mantissa and exponent at 0 with only the sign bit, so -0.0 stays negative.
    quint64 mantissa = 0;
    quint16 signExponent = std::signbit(d) ? 0x8000 : 0;
    if (std::isnan(d) || std::isinf(d)) {
        signExponent |= 0x7FFF;
        // Infinity gets just the explicit leading bit, and NaN gets one more bit below it; the
        // reader tells them apart by exactly that bit.
        mantissa = std::isnan(d) ? 0xC000000000000000ULL : 0x8000000000000000ULL;
    } else if (d != 0) {
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(d), &exponent);   // in [0.5, 1)
        // Example: 1.0 gives fraction 0.5 and exponent 1, so the mantissa is 2^63 and the stored
        // exponent is 16383, which the reader turns back into 1.0.
        mantissa = static_cast<quint64>(std::ldexp(fraction, 64));
        signExponent |= quint16(exponent - 1 + 16383);
    }
    number(mantissa);
    number(signExponent);
}

void Writer::value(const Value& v)
{
    switch (v.type()) {
    case ValueType::Integer:
        integer(v.toInt());
        return;
    case ValueType::Float:
        switch (v.floatKind()) {
        case FloatKind::Extended: tag(Tag::Extended); extended(v.toDouble()); return;
        case FloatKind::Double: tag(Tag::Double); number(v.toDouble()); return;
        case FloatKind::Single: tag(Tag::Single); number(float(v.toDouble())); return;
        case FloatKind::Date: tag(Tag::Date); number(v.toDouble()); return;
        // Stored as a 64-bit count of ten-thousandths, rounded to nearest: 1.5 becomes 15000.
        case FloatKind::Currency: tag(Tag::Currency); number(qint64(std::llround(v.toDouble() * 10000))); return;
        }
        return;
    case ValueType::String:
        string(v.toString());
        return;
    case ValueType::Identifier: {
        const QString id = v.toString();
        // These four identifiers, in any letter case, become their own tags, so they read back in
        // the reader's fixed spelling.
        if (id.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            tag(Tag::True);
        else if (id.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            tag(Tag::False);
        else if (id.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
            tag(Tag::Nil);
        else if (id.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
            tag(Tag::Null);
        else {
            tag(Tag::Ident);
            shortString(id);
        }
        return;
    }
    case ValueType::Set:
        tag(Tag::Set);
        for (const QString& e : v.toSet())
            shortString(e);
        // Sets, lists and collections each end with a 0 byte.
        m_out.append('\0');
        return;
    case ValueType::List:
        tag(Tag::List);
        for (const Value& item : v.listItems())
            value(item);
        m_out.append('\0');
        return;
    case ValueType::Collection:
        tag(Tag::Collection);
        for (const CollectionItem& item : v.collectionItems()) {
            if (item.order) {
                // Readers take an item's index as a 32-bit number only.
                if (*item.order < std::numeric_limits<qint32>::min() || *item.order > std::numeric_limits<qint32>::max())
                    fail(QStringLiteral("the collection item index %1 does not fit in 32 bits").arg(*item.order));
                integer(*item.order);
            }
            // Each item is a List tag followed by its properties and their closing 0.
            tag(Tag::List);
            properties(item.properties);
        }
        m_out.append('\0');
        return;
    case ValueType::Binary: {
        const QByteArray bytes = v.bytes();
        tag(Tag::Binary);
        // A 32-bit length, then the raw bytes.
        number(qint32(bytes.size()));
        m_out.append(bytes);
        return;
    }
    }
}

} // namespace

QByteArray writeBinary(const Object& root, StringEncoding strings)
{
    return Writer(strings).stream(root);
}

} // namespace dfm

/*
 * Turns an object tree into the text notation by recursion: writeText starts object() at indent 0,
 * which writes the header line, then the properties, then each child one level deeper, then "end".
 * Property values go through writeValue, which recurses into lists and collections and calls
 * properties() again for collection items, so the indent passes down through every level.
 */
#include "dfm/TextWriter.h"

namespace dfm {

namespace {

QString pad(int indent)
{
    // Two blanks per level, so indent 3 gives six blanks.
    return QString(indent * 2, u' ');
}

// A UTF-16 unit that no encoding of the file can hold: a surrogate without its other half.
bool unpaired(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isHighSurrogate())
        return i + 1 == s.size() || !s[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !s[i - 1].isHighSurrogate();
    return false;
}

// Printable characters go between quotes; control characters and unpaired surrogates become #nn outside them,
// so that the text keeps them whatever encoding the file is saved in.
QString quoted(const QString& s)
{
    if (s.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool open = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // For "a\tb" the output is 'a'#9'b': the tab closes the open quote, then the 'b' opens a
        // new one.
        if (c.unicode() < 0x20 || unpaired(s, i)) {
            if (open)
                out += u'\'';
            open = false;
            out += u'#' + QString::number(c.unicode());
            continue;
        }
        if (!open)
            out += u'\'';
        open = true;
        out += c;
        // A quote inside the text is doubled, so it's becomes 'it''s'.
        if (c == u'\'')
            out += c;
    }
    if (open)
        out += u'\'';
    return out;
}

QString floating(const Value& v)
{
    // Seventeen significant digits are enough to give back the same double when read.
    QString text = QString::number(v.toDouble(), 'g', 17);
    // A whole number such as 3 prints as "3" and gets ".0", so it is not written as an integer;
    // "1e+20" already has an e and keeps its form.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    // Extended is written with no suffix letter.
    switch (v.floatKind()) {
    case FloatKind::Extended: break;
    case FloatKind::Single: text += u's'; break;
    case FloatKind::Currency: text += u'c'; break;
    case FloatKind::Date: text += u'd'; break;
    case FloatKind::Double: text += u'f'; break;
    }
    return text;
}

void properties(QString& out, const std::vector<Property>& props, int indent)
{
    for (const Property& p : props)
        out += pad(indent) + p.name + QStringLiteral(" = ") + writeValue(p.value, indent) + u'\n';
}

void object(QString& out, const Object& obj, int indent)
{
    static const char* const kKeywords[] = {"object", "inherited", "inline"};
    // The kind's numeric value indexes the array, so the enum's order must match object,
    // inherited, inline.
    out += pad(indent) + QLatin1String(kKeywords[int(obj.kind)]) + u' ';
    if (!obj.name.isEmpty())
        out += obj.name + QStringLiteral(": ");
    out += obj.className;
    if (obj.childPos)
        out += QStringLiteral(" [%1]").arg(*obj.childPos);
    out += u'\n';
    properties(out, obj.properties, indent + 1);
    for (const Object& child : obj.children)
        object(out, child, indent + 1);
    out += pad(indent) + QStringLiteral("end\n");
}

} // namespace

QString writeValue(const Value& v, int indent)
{
    switch (v.type()) {
    case ValueType::Integer:
        return QString::number(v.toInt());
    case ValueType::Float:
        return floating(v);
    case ValueType::String:
        return quoted(v.toString());
    case ValueType::Identifier:
        return v.toString();
    case ValueType::Set:
        return u'[' + v.toSet().join(QStringLiteral(", ")) + u']';
    case ValueType::List: {
        QString out = QStringLiteral("(");
        for (const Value& item : v.listItems())
            out += u'\n' + pad(indent + 1) + writeValue(item, indent + 1);
        return out + u')';
    }
    case ValueType::Collection: {
        QString out = QStringLiteral("<");
        for (const CollectionItem& item : v.collectionItems()) {
            out += u'\n' + pad(indent + 1) + QStringLiteral("item");
            if (item.order)
                out += QStringLiteral(" [%1]").arg(*item.order);
            out += u'\n';
            // An item's properties sit two levels below the value's indent, and its "end" sits one
            // level below.
            properties(out, item.properties, indent + 2);
            out += pad(indent + 1) + QStringLiteral("end");
        }
        return out + u'>';
    }
    case ValueType::Binary: {
        const QByteArray hex = v.bytes().toHex().toUpper();
        QString out = QStringLiteral("{");
        // The hex is written 64 digits (32 bytes) per line, and empty bytes give "{}".
        for (qsizetype i = 0; i < hex.size(); i += 64)
            out += u'\n' + pad(indent + 1) + QString::fromLatin1(hex.mid(i, 64));
        return out + u'}';
    }
    }
    // Reached only for a type the switch does not list.
    return {};
}

QString writeText(const Object& root)
{
    QString out;
    object(out, root, 0);
    return out;
}

} // namespace dfm

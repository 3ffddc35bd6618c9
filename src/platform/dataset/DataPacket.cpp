/*
 * Holds a table of field definitions, rows of stored cell text, and optional per-row states,
 * shared through a QSharedData pointer, so copies of a packet share one Data. A packet is built
 * from a MySQL result (fromResult), from XML notation (fromXml, which uses read), or from parts;
 * toXml writes the same notation back, and saveToFile/loadFromFile wrap those two. In the
 * notation, FIELD elements describe the columns, and each ROW element carries a row's values as
 * attributes named by attributeNames; a NULL cell is an absent attribute. Cell access decodes the
 * stored bytes per field type through decodeValue and displayText.
 */
#include "dataset/DataPacket.h"

#include "dataset/Error.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace dataset {

// null stays true only for a default-constructed packet; every constructor taking fields clears
// it, even when there are no fields. rowStates is empty for a packet without row states.
struct DataPacket::Data : QSharedData {
    bool null = true;
    QVector<FieldDef> fields;
    QStringList attributes; // per field: its attribute in ROW elements
    mysql::RowSet rows;
    QVector<quint8> rowStates;
};

// A null packet: no fields, no rows, isNull() true.
DataPacket::DataPacket()
    : d(new Data)
{
}

DataPacket::DataPacket(QVector<FieldDef> fields, mysql::RowSet rows, QVector<quint8> rowStates)
    : d(new Data)
{
    d->null = false;
    d->fields = std::move(fields);
    d->rows = std::move(rows);
    d->rowStates = std::move(rowStates);
}

DataPacket::DataPacket(const DataPacket&) = default;
DataPacket::DataPacket(DataPacket&&) noexcept = default;
DataPacket& DataPacket::operator=(const DataPacket&) = default;
DataPacket& DataPacket::operator=(DataPacket&&) noexcept = default;
DataPacket::~DataPacket() = default;

// Fields come from the result's column metadata and rows are moved out of the result, so the
// result must not be read for rows afterwards.
DataPacket DataPacket::fromResult(mysql::Result&& result)
{
    QVector<FieldDef> fields;
    fields.reserve(result.columnCount());
    for (const mysql::Column& c : result.columns()) {
        FieldDef f = FieldDef::fromColumn(c);
        // two columns of one name (a join) become name, name_1, name_2 ...
        const QString base = f.name;
        // Names are compared case-insensitively: columns id, name, ID become id, name, ID_1, and a
        // third id becomes id_2. The loop also steps past a suffix already taken by a real column,
        // so an existing "id_1" pushes the new name to id_2.
        for (int n = 1;; ++n) {
            const bool taken = std::any_of(fields.cbegin(), fields.cend(), [&](const FieldDef& g) {
                return g.name.compare(f.name, Qt::CaseInsensitive) == 0;
            });
            if (!taken)
                break;
            f.name = base + QLatin1Char('_') + QString::number(n);
        }
        fields.append(std::move(f));
    }
    return DataPacket(std::move(fields), result.takeRows());
}

bool DataPacket::isNull() const
{
    return d->null;
}

const QVector<FieldDef>& DataPacket::fields() const
{
    return d->fields;
}

int DataPacket::fieldCount() const
{
    return static_cast<int>(d->fields.size());
}

int DataPacket::fieldIndex(QStringView name) const
{
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataPacket::rowCount() const
{
    return d->rows.rowCount();
}

const mysql::RowSet& DataPacket::rows() const
{
    return d->rows;
}

QVariant DataPacket::value(int row, int field) const
{
    const mysql::Cell c = d->rows.cell(row, field);
    // A NULL cell gives an invalid QVariant; any other cell is decoded by its field's type.
    return c.null ? QVariant() : decodeValue(d->fields[field], c.data, c.size);
}

bool DataPacket::isNull(int row, int field) const
{
    return d->rows.cell(row, field).null;
}

QString DataPacket::text(int row, int field) const
{
    const mysql::Cell c = d->rows.cell(row, field);
    return c.null ? QString() : displayText(d->fields[field], c.data, c.size);
}

int DataPacket::rowState(int row) const
{
    // Rows past the end of rowStates read 0, and so does every row of a packet without states.
    return row < d->rowStates.size() ? d->rowStates[row] : 0;
}

qsizetype DataPacket::memoryBytes() const
{
    // Counts row storage, the states' capacity and the fixed size of each FieldDef; text held
    // inside the FieldDefs is not included.
    return d->rows.memoryBytes() + d->rowStates.capacity()
           + d->fields.size() * static_cast<qsizetype>(sizeof(FieldDef));
}

// ---- XML notation ---------------------------------------------------------------------------------------------

namespace {

// fieldtype and, when set, SUBTYPE written for one field.
struct XmlType {
    const char* name;
    const char* subtype;
};

XmlType xmlTypeOf(const FieldDef& f)
{
    // Memo and Blob share bin.hex and differ only by subtype, which fieldTypeOf reads back to the
    // same FieldType.
    switch (f.type) {
    case FieldType::String: return {"string", nullptr};
    case FieldType::FixedChar: return {"string", "FixedChar"};
    case FieldType::Memo: return {"bin.hex", "Text"};
    case FieldType::SmallInt: return {"i2", nullptr};
    case FieldType::Integer: return {"i4", nullptr};
    case FieldType::LargeInt: return {"i8", nullptr};
    case FieldType::Boolean: return {"boolean", nullptr};
    case FieldType::Float: return {"r8", nullptr};
    case FieldType::Decimal: return {"fixed", nullptr};
    case FieldType::Date: return {"date", nullptr};
    case FieldType::Time: return {"time", nullptr};
    case FieldType::DateTime: return {"dateTime", nullptr};
    case FieldType::Blob: return {"bin.hex", "Binary"};
    case FieldType::Bytes: return {"bytes", nullptr};
    }
    return {"string", nullptr};
}

// Several notation types map to one FieldType, widening unsigned ones: ui2 becomes Integer, and
// ui4 and ui8 become LargeInt. An unknown type clears *known and returns String, which read turns
// into an error.
FieldType fieldTypeOf(QStringView type, QStringView subtype, bool* known)
{
    *known = true;
    if (type == u"string" || type == u"string.uni")
        return subtype == u"FixedChar" || subtype == u"FixedWideChar" ? FieldType::FixedChar : FieldType::String;
    if (type == u"i1" || type == u"ui1" || type == u"i2")
        return FieldType::SmallInt;
    if (type == u"ui2" || type == u"i4")
        return FieldType::Integer;
    if (type == u"ui4" || type == u"i8" || type == u"ui8")
        return FieldType::LargeInt;
    if (type == u"boolean")
        return FieldType::Boolean;
    if (type == u"r8" || type == u"r4")
        return FieldType::Float;
    if (type == u"fixed" || type == u"fixedFMT")
        return FieldType::Decimal;
    if (type == u"date")
        return FieldType::Date;
    if (type == u"time")
        return FieldType::Time;
    if (type == u"dateTime" || type == u"SQLdateTime")
        return FieldType::DateTime;
    if (type == u"bytes" || type == u"bytes.varying")
        return FieldType::Bytes;
    if (type == u"bin.hex")
        return subtype == u"Text" || subtype == u"WideText" || subtype == u"Memo" ? FieldType::Memo
                                                                                : FieldType::Blob;
    *known = false;
    return FieldType::String;
}

// Whether a field name can stand as an attribute name of ROW elements as it is.
bool isXmlName(QStringView name)
{
    // The first character must be '_' or a letter; later ones may also be digits, '-', '.' or,
    // outside ASCII, marks. ':' is never accepted.
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ascii = c.unicode() < 0x80;
        const bool start = c == u'_' || (ascii ? (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') : c.isLetter());
        const bool later = c == u'-' || c == u'.' || (ascii ? c >= u'0' && c <= u'9' : c.isLetterOrNumber() || c.isMark());
        if (!start && (i == 0 || !later))
            return false;
    }
    return true;
}

// The attribute of each field in ROW elements: its name, or for a name that is no XML name ("count(*)", an
// alias with blanks) the name with every other character made '_', unique among the fields. The field's own
// name then goes into the FIELD's fieldname attribute.
QStringList attributeNames(const QVector<FieldDef>& fields)
{
    QStringList out;
    // Fitting names are placed first, so a derived name below can never take an attribute that a
    // real field name already uses.
    for (const FieldDef& f : fields)
        out << (isXmlName(f.name) ? f.name : QString());
    for (int i = 0; i < fields.size(); ++i) {
        if (!out[i].isEmpty())
            continue;
        QString base = fields[i].name;
        // Each character that makes the prefix so far fail is replaced in place, so later prefixes
        // are tested with earlier replacements: "count(*)" becomes "count___" and "1a" becomes
        // "_a".
        for (qsizetype c = 0; c < base.size(); ++c)
            if (!isXmlName(QStringView(base).first(c + 1)))
                base[c] = u'_';
        if (base.isEmpty())
            base = QStringLiteral("_");
        QString name = base;
        // A clash appends _1, _2 ...: if "count___" is taken, the field gets "count____1".
        for (int n = 1; out.contains(name); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        out[i] = name;
    }
    return out;
}

// Stored text -> the notation's text of a value.
QString toXmlValue(const FieldDef& f, const mysql::Cell& c)
{
    const QByteArrayView s = c.bytes();
    switch (f.type) {
    case FieldType::Date:
        // YYYY-MM-DD becomes YYYYMMDD; text of any other shape falls through and is written
        // unchanged.
        if (s.size() == 10 && s[4] == '-' && s[7] == '-')
            return QString::fromLatin1(s.first(4)) + QString::fromLatin1(s.sliced(5, 2))
                   + QString::fromLatin1(s.sliced(8, 2));
        break;
    case FieldType::Time:
        if (s.size() >= 8 && s[2] == ':' && s[5] == ':') {
            // The fraction after "hh:mm:ss." is padded or cut to three digits: ".5" gives 500 and
            // ".123456" gives 123, with no dot before them, so "12:30:05.5" is written as
            // "12:30:05500".
            const QString ms = s.size() > 9 ? QString::fromLatin1(s.sliced(9)).leftJustified(3, QLatin1Char('0'), true)
                                            : QStringLiteral("000");
            return QString::fromLatin1(s.first(8)) + ms;
        }
        break;
    case FieldType::DateTime:
        // "YYYY-MM-DD hh:mm:ss[.f]" becomes "YYYYMMDDThh:mm:ssfff", with the fraction treated as
        // for Time.
        if (s.size() >= 19 && s[4] == '-' && s[10] == ' ') {
            const QString ms = s.size() > 20 ? QString::fromLatin1(s.sliced(20)).leftJustified(3, QLatin1Char('0'), true)
                                             : QStringLiteral("000");
            return QString::fromLatin1(s.first(4)) + QString::fromLatin1(s.sliced(5, 2))
                   + QString::fromLatin1(s.sliced(8, 2)) + QLatin1Char('T') + QString::fromLatin1(s.sliced(11, 8)) + ms;
        }
        break;
    case FieldType::Boolean:
        // Booleans go through decodeValue, so any stored form it reads as true is written as TRUE.
        return decodeValue(f, c.data, c.size).toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Blob:
    // Binary values are written as base64.
    case FieldType::Bytes: return QString::fromLatin1(s.toByteArray().toBase64());
    default: break;
    }
    return QString::fromUtf8(s.data(), s.size());
}

// The notation's text of a value -> stored text.
QByteArray fromXmlValue(const FieldDef& f, QStringView v)
{
    switch (f.type) {
    case FieldType::Date:
        // Only an 8-character YYYYMMDD is converted back to YYYY-MM-DD; anything else is stored as
        // given.
        if (v.size() == 8)
            return (v.first(4).toString() + QLatin1Char('-') + v.sliced(4, 2).toString() + QLatin1Char('-') + v.sliced(6, 2).toString()).toUtf8();
        break;
    case FieldType::Time:
        if (v.size() >= 8 && v[2] == u':') {
            QByteArray t = v.first(8).toUtf8();
            const QStringView ms = v.sliced(8);
            // A 000 fraction is dropped and any other fraction is put back behind a dot:
            // "12:30:05500" is stored as "12:30:05.500".
            if (!ms.isEmpty() && ms != u"000")
                t += '.' + ms.toUtf8();
            return t;
        }
        break;
    case FieldType::DateTime:
        // Needs 'T' at index 8; the seconds end at index 17 and the rest is the fraction.
        if (v.size() >= 17 && v[8] == u'T') {
            QByteArray t = (v.first(4).toString() + QLatin1Char('-') + v.sliced(4, 2).toString() + QLatin1Char('-')
                            + v.sliced(6, 2).toString() + QLatin1Char(' ') + v.sliced(9, 8).toString())
                               .toUtf8();
            const QStringView ms = v.sliced(17);
            if (!ms.isEmpty() && ms != u"000")
                t += '.' + ms.toUtf8();
            return t;
        }
        break;
    case FieldType::Boolean:
        // Only TRUE in any case, or "1", stores "1"; every other text stores "0".
        return v.compare(u"TRUE", Qt::CaseInsensitive) == 0 || v == u"1" ? "1" : "0";
    case FieldType::Blob:
    case FieldType::Bytes: return QByteArray::fromBase64(v.toLatin1());
    default: break;
    }
    return v.toUtf8();
}

} // namespace

QString DataPacket::toXml() const
{
    QString out;
    QXmlStreamWriter w(&out);
    // Written as a standalone 1.0 document.
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    const QStringList attributes = attributeNames(d->fields);
    for (int i = 0; i < d->fields.size(); ++i) {
        const FieldDef& f = d->fields[i];
        const XmlType t = xmlTypeOf(f);
        w.writeStartElement(QStringLiteral("FIELD"));
        // fieldname is written only when the attribute differs from the name, and read uses it to
        // restore the name.
        if (attributes[i] != f.name)
            w.writeAttribute(QStringLiteral("fieldname"), f.name);
        w.writeAttribute(QStringLiteral("attrname"), attributes[i]);
        w.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(t.name));
        if (f.required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        // DECIMALS is written for Decimal fields and for date/time fields that have fractional
        // seconds.
        if (f.type == FieldType::Decimal || (f.isDateOrTime() && f.decimals > 0))
            w.writeAttribute(QStringLiteral("DECIMALS"), QString::number(f.decimals));
        if ((f.isText() && f.type != FieldType::Memo) || f.type == FieldType::Decimal || f.type == FieldType::Bytes)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size));
        if (t.subtype)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(t.subtype));
        if (f.primaryKey || f.autoIncrement || !f.originTable.isEmpty()) {
            // provider flags: 1 in update, 2 in where, 4 in key; 16 marks an auto-increment column
            const int flags = f.primaryKey ? 7 : 3;
            // PARAM elements sit inside their FIELD, which read relies on to attach them to that
            // field.
            w.writeEmptyElement(QStringLiteral("PARAM"));
            w.writeAttribute(QStringLiteral("Name"), QStringLiteral("PROVFLAGS"));
            w.writeAttribute(QStringLiteral("Value"), QString::number(flags | (f.autoIncrement ? 16 : 0)));
            w.writeAttribute(QStringLiteral("Type"), QStringLiteral("i4"));
            if (!f.originTable.isEmpty()) {
                w.writeEmptyElement(QStringLiteral("PARAM"));
                w.writeAttribute(QStringLiteral("Name"), QStringLiteral("ORIGIN"));
                w.writeAttribute(QStringLiteral("Value"), f.originTable + QLatin1Char('.') + f.originColumn);
                w.writeAttribute(QStringLiteral("Type"), QStringLiteral("string"));
            }
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    // The delta marker is only written; read decides from the rows' RowState attributes.
    if (!d->rowStates.isEmpty())
        w.writeAttribute(QStringLiteral("DATASET_DELTA"), QStringLiteral("1"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    const int columns = fieldCount();
    // One cell buffer is reused for every row.
    QVector<mysql::Cell> cells(columns);
    for (int r = 0; r < rowCount(); ++r) {
        mysql::RowSet::decodeRow(d->rows.rowBytes(r), cells.data(), columns);
        w.writeEmptyElement(QStringLiteral("ROW"));
        if (r < d->rowStates.size())
            w.writeAttribute(QStringLiteral("RowState"), QString::number(d->rowStates[r]));
        for (int c = 0; c < columns; ++c)
            if (!cells[c].null)
                w.writeAttribute(attributes[c], toXmlValue(d->fields[c], cells[c]));
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    return out;
}

DataPacket DataPacket::fromXml(const QString& xml)
{
    QXmlStreamReader r(xml);
    return read(r);
}

DataPacket DataPacket::fromXml(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    return read(r);
}

DataPacket DataPacket::read(QXmlStreamReader& r)
{
    QVector<FieldDef> fields;
    QStringList attributes; // per field: its attribute in ROW elements
    mysql::RowSet rows;
    QVector<quint8> states;
    bool sawPacket = false, sawFields = false, anyState = false;
    FieldDef* current = nullptr;
    // Throws dataset::Error with the reader's current position; code after a fail call is never
    // reached.
    auto fail = [&](const QString& what) {
        throw Error(QStringLiteral("malformed data packet at line %1, column %2: %3")
                        .arg(r.lineNumber())
                        .arg(r.columnNumber())
                        .arg(what));
    };
    while (!r.atEnd()) {
        r.readNext();
        // Ending a FIELD stops later PARAMs from attaching to it; PARAMs outside a FIELD are
        // ignored.
        if (r.isEndElement() && r.name() == u"FIELD") {
            current = nullptr;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QStringView name = r.name();
        const QXmlStreamAttributes a = r.attributes();
        if (name == u"DATAPACKET") {
            sawPacket = true;
        } else if (name == u"FIELDS") {
            sawFields = true;
        } else if (name == u"FIELD") {
            FieldDef f;
            const QString attribute = a.value(QLatin1String("attrname")).toString();
            if (attribute.isEmpty())
                fail(QStringLiteral("a FIELD without attrname"));
            f.name = a.hasAttribute(QLatin1String("fieldname")) ? a.value(QLatin1String("fieldname")).toString()
                                                                 : attribute;
            bool known = false;
            const QStringView type = a.value(QLatin1String("fieldtype"));
            f.type = fieldTypeOf(type, a.value(QLatin1String("SUBTYPE")), &known);
            if (!known)
                fail(QStringLiteral("field '%1' has the unknown type '%2'").arg(f.name, type.toString()));
            // A missing WIDTH or DECIMALS reads as 0.
            f.size = a.value(QLatin1String("WIDTH")).toInt();
            f.decimals = a.value(QLatin1String("DECIMALS")).toInt();
            f.required = a.value(QLatin1String("required")) == u"true";
            f.isUnsigned = type.startsWith(u"ui");
            fields.append(f);
            attributes.append(attribute);
            // The pointer is taken after the append, and no FIELD is appended before this one's
            // end element resets it.
            current = &fields.last();
        } else if (name == u"PARAM" && current) {
            const QStringView param = a.value(QLatin1String("Name"));
            const QStringView value = a.value(QLatin1String("Value"));
            if (param == u"PROVFLAGS") {
                const int flags = value.toInt();
                current->primaryKey = flags & 4;
                current->autoIncrement = flags & 16;
            } else if (param == u"ORIGIN") {
                // The value splits at its last dot: "orders.id" gives table orders and column id,
                // and a value without a dot gives an empty table and the whole value as the
                // column.
                const qsizetype dot = value.lastIndexOf(u'.');
                current->originTable = dot < 0 ? QString() : value.first(dot).toString();
                current->originColumn = value.sliced(dot + 1).toString();
            }
        } else if (name == u"ROW") {
            if (!sawFields)
                fail(QStringLiteral("ROW before FIELDS"));
            // The first ROW creates a row set as wide as the fields read so far.
            if (rows.columnCount() != fields.size())
                rows = mysql::RowSet(static_cast<int>(fields.size()));
            rows.beginRow();
            for (int i = 0; i < fields.size(); ++i) {
                // A missing attribute becomes a NULL cell, matching how toXml writes NULL.
                if (a.hasAttribute(attributes[i]))
                    rows.appendCell(fromXmlValue(fields[i], a.value(attributes[i])));
                else
                    rows.appendNull();
            }
            const bool hasState = a.hasAttribute(QLatin1String("RowState"));
            anyState = anyState || hasState;
            // Rows without RowState get 0, so states stays aligned with rows.
            states.append(static_cast<quint8>(hasState ? a.value(QLatin1String("RowState")).toInt() : 0));
        }
    }
    if (r.hasError())
        fail(r.errorString());
    if (!sawPacket)
        fail(QStringLiteral("no DATAPACKET element"));
    // Gives a packet with fields but no ROW elements a row set of the right width.
    if (rows.columnCount() != fields.size())
        rows = mysql::RowSet(static_cast<int>(fields.size()));
    // Without any RowState the states are dropped, so the packet is not treated as a delta.
    if (!anyState)
        states.clear();
    return DataPacket(std::move(fields), std::move(rows), std::move(states));
}

void DataPacket::saveToFile(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file unchanged.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    f.write(toXml().toUtf8());
    if (!f.commit())
        throw Error(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
}

DataPacket DataPacket::loadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    // Passing raw bytes lets the XML reader take the encoding from the document's declaration.
    return fromXml(f.readAll());
}

} // namespace dataset

// Reads the first sheet of an .xlsx file back for the export tests: a small zip reader (stored and deflated
// members) over zlib, and the cells of xl/worksheets/sheet1.xml with the shared strings resolved.
#pragma once

#include <QFile>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

#include <optional>

namespace xlsx {

// One member of a zip archive, unpacked; nullopt when the archive has no such member or is damaged.
inline std::optional<QByteArray> zipMember(const QByteArray& zip, const QString& name)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return std::nullopt;
    qsizetype at = u32(end + 16);
    for (int i = 0, n = u16(end + 10); i < n && at + 46 <= zip.size(); ++i) {
        const quint16 method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const quint16 nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const quint32 local = u32(at + 42);
        if (QString::fromUtf8(zip.mid(at + 46, nameLength)) == name) {
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            const QByteArray raw = zip.mid(data, packed);
            if (method == 0)
                return raw;
            QByteArray out(static_cast<qsizetype>(size), '\0');
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return std::nullopt;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
            z.avail_in = static_cast<uInt>(raw.size());
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int status = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return status == Z_STREAM_END ? std::optional<QByteArray>(out) : std::nullopt;
        }
        at += 46 + nameLength + extra + comment;
    }
    return std::nullopt;
}

// The cells of the first sheet by reference ("A1" -> text): shared and inline strings as they stand, numbers
// as written in the file, Booleans as TRUE or FALSE.
inline QMap<QString, QString> readSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    QStringList shared;
    if (const auto strings = zipMember(zip, QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader xml(*strings);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared << QString();
            else if (xml.isStartElement() && xml.name() == QLatin1String("t") && !shared.isEmpty())
                shared.last() += xml.readElementText();
        }
    }
    QMap<QString, QString> cells;
    const auto sheet = zipMember(zip, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (!sheet)
        return cells;
    QXmlStreamReader xml(*sheet);
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
            const QString v = xml.readElementText();
            if (type == QLatin1String("s"))
                cells[ref] = shared.value(v.toInt());
            else if (type == QLatin1String("b"))
                cells[ref] = v == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else
                cells[ref] = v;
        }
    }
    return cells;
}

} // namespace xlsx

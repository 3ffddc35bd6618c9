/*
 * Chooses a reader for a form definition by its first bytes. Bytes that start with the binary
 * signature go to the binary reader. Any other bytes are decoded to text and then parsed by the
 * text reader.
 */
#include "dfm/Reader.h"

#include "dfm/BinaryFormat_p.h"
#include "dfm/BinaryReader.h"
#include "dfm/ParseError.h"
#include "dfm/TextCodec_p.h"
#include "dfm/TextReader.h"

#include <QFile>

namespace dfm {

bool isBinary(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(detail::kSignature));
}

Object read(QByteArrayView bytes, const QString& source)
{
    if (isBinary(bytes))
        return readBinary(bytes, source);
    return readText(detail::decodeText(bytes), source);
}

Object readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened becomes a ParseError at line and column 0, carrying the
    // device's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw ParseError(path, 0, 0, QStringLiteral("cannot open the file: %1").arg(file.errorString()));
    return read(file.readAll(), path);
}

} // namespace dfm

// Decoding of form-definition bytes: a byte-order mark, else valid UTF-8, else the Windows Thai code page 874
// (the ANSI code page of the machines that wrote older definitions). Private to the readers and their tests.
#pragma once

#include <QByteArray>
#include <QString>

namespace dfm::detail {

// Windows-874 bytes to text; bytes the code page leaves undefined become U+FFFD.
QString decodeCp874(QByteArrayView bytes);
// Text to Windows-874 bytes; characters the code page cannot hold become '?'.
QByteArray encodeCp874(QStringView text);
// BOM (UTF-8, UTF-16 LE or BE) -> valid UTF-8 -> Windows-874.
QString decodeText(QByteArrayView bytes);

} // namespace dfm::detail

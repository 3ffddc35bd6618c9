// Decoding of form-definition text: a byte-order mark, else valid UTF-8, else the Windows Thai code page 874
// (the ANSI code page of the machines that wrote older definitions). Private to the readers and their tests.
#pragma once

#include <QByteArray>
#include <QString>

namespace dfm::detail {

// BOM (UTF-8, UTF-16 LE or BE) -> valid UTF-8 -> code page 874.
QString decodeText(QByteArrayView bytes);

} // namespace dfm::detail

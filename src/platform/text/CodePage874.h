// Code page 874 as the Windows Thai ANSI code page has it. Settings files and old text blobs of the HIS are
// written in it. ICU's "CP874" is IBM-874, a different table (0xDB there is a tone mark), so we keep our own.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace text {

// Every one of the 256 bytes has a character: the holes of the table decode to U+0081..U+009F and to the
// private-use characters U+F8C1..U+F8C8, as Windows decodes them, so any file survives a decode and encode
// unchanged.
QString fromCp874(QByteArrayView bytes);

// Characters outside the table become '?', one for each character (a surrogate pair counts as one).
QByteArray toCp874(QStringView text);

// True when toCp874 keeps every character of `text`.
bool isCp874Encodable(QStringView text);

// True when every character of `text` is in TIS-620, the Thai character set of the HIS's older tables: ASCII
// and the Thai block. A text with any other character cannot be stored in, or compared with, their columns.
bool isTis620Encodable(QStringView text);

} // namespace text

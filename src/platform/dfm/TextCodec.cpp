/*
 * Turns form-definition bytes into a QString. A UTF-8 or UTF-16 byte-order mark is honoured and
 * stripped. Other bytes go to strict UTF-8 first and fall back to code page 874 only when UTF-8
 * reports an error.
 */
#include "dfm/TextCodec_p.h"

#include <text/CodePage874.h>

#include <QStringDecoder>

namespace dfm::detail {

QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16(bytes.sliced(2));
    }
    // Stateless, so a multibyte sequence cut off at the end is an error rather than being held for
    // a later call.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return text::fromCp874(bytes);
}

} // namespace dfm::detail

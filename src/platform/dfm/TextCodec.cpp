#include "dfm/TextCodec_p.h"

#include <QStringDecoder>

namespace dfm::detail {

namespace {

constexpr char16_t kUndefined = 0xFFFD;

// 0x80-0xA0: the few punctuation marks Windows puts there; 0xA1-0xFB: the Thai block, which runs parallel to
// Unicode's U+0E01-U+0E5B except for the unused 0xDB-0xDE.
char16_t highByte(unsigned char b)
{
    switch (b) {
    case 0x80: return 0x20AC;
    case 0x85: return 0x2026;
    case 0x91: return 0x2018;
    case 0x92: return 0x2019;
    case 0x93: return 0x201C;
    case 0x94: return 0x201D;
    case 0x95: return 0x2022;
    case 0x96: return 0x2013;
    case 0x97: return 0x2014;
    case 0xA0: return 0x00A0;
    default: break;
    }
    if ((b >= 0xA1 && b <= 0xDA) || (b >= 0xDF && b <= 0xFB))
        return char16_t(b + 0x0D60);
    return kUndefined;
}

} // namespace

QString decodeCp874(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : highByte(b));
    }
    return text;
}

QByteArray encodeCp874(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            bytes.append(char(u));
            continue;
        }
        char b = '?';
        for (int candidate = 0x80; candidate <= 0xFF; ++candidate)
            if (highByte(static_cast<unsigned char>(candidate)) == u) {
                b = char(candidate);
                break;
            }
        bytes.append(b);
    }
    return bytes;
}

QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16(bytes.sliced(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeCp874(bytes);
}

} // namespace dfm::detail

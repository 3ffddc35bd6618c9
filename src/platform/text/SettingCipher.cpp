/*
 * Enciphers setting values. EncipherSetting turns the text into code page 874 bytes, runs RC4 over
 * them with the SHA-1 digest of a built-in pass phrase as the key, and writes the result as
 * Base64; DecipherSetting undoes these steps in reverse order. Both use the same lazily built key,
 * and each call schedules a fresh RC4 state, so one value always gives the same stored text.
 */
#include "text/SettingCipher.h"

#include "text/CodePage874.h"

#include <QCryptographicHash>

#include <array>
#include <cstdint>
#include <utility>

namespace text {

namespace {

const QByteArray& settingKey()
{
    // Built once on first use; the 20-byte digest is the RC4 key.
    static const QByteArray key =
        QCryptographicHash::hash(QByteArrayLiteral("qed.sandwich.7394"), QCryptographicHash::Sha1);
    return key;
}

// RC4 from a freshly scheduled state: enciphering and deciphering are the same operation.
QByteArray rc4(const QByteArray& key, QByteArray data)
{
    std::array<std::uint8_t, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = std::uint8_t(i);
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        // Key scheduling runs over the key bytes in a cycle; the key is never empty, so the modulo
        // is defined.
        j = std::uint8_t(j + s[i] + std::uint8_t(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    // Each byte is XORed with the next key-stream byte, so applying this twice returns the input.
    for (char& byte : data) {
        i = std::uint8_t(i + 1);
        j = std::uint8_t(j + s[i]);
        std::swap(s[i], s[j]);
        byte = char(std::uint8_t(byte) ^ s[std::uint8_t(s[i] + s[j])]);
    }
    return data;
}

} // namespace

QString EncipherSetting(const QString& value)
{
    // Empty values skip the cipher, so empty stays empty in both directions.
    if (value.isEmpty())
        return {};
    return QString::fromLatin1(rc4(settingKey(), toCp874(value)).toBase64());
}

QString DecipherSetting(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    return fromCp874(rc4(settingKey(), QByteArray::fromBase64(stored.toLatin1())));
}

} // namespace text

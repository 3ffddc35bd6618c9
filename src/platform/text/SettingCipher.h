// The cipher of the enciphered values in the connection settings file. Files written by earlier Windows
// installations must keep working, so the scheme is fixed: the SHA-1 digest of a fixed pass phrase is the RC4
// key, every value starts a fresh key stream, the plain bytes are code page 874 and the stored text is Base64.
// This hides a password from a casual look at the file; it protects nothing against anyone who has the program.
#pragma once

#include <QString>

namespace text {

// The stored text of a value: RC4 over its code page 874 bytes, in standard Base64 with '=' padding and no line
// breaks. An empty value gives an empty text; characters outside code page 874 are stored as '?'.
QString EncipherSetting(const QString& value);

// The value of a stored text. Text that is not our cipher text gives an unusable value, never an error.
QString DecipherSetting(const QString& stored);

} // namespace text

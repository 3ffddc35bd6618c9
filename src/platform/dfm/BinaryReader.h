// The reader of the binary stream form of the notation (the stream that begins with "TPF0").
#pragma once

#include "dfm/ObjectTree.h"

namespace dfm {

// Reads the object that follows the signature. Strings stored as 8-bit text are read as code page 874, the
// 16-bit and UTF-8 kinds as such. Throws ParseError with the byte offset where the stream went wrong.
Object readBinary(QByteArrayView bytes, const QString& source = {});

} // namespace dfm

// The reader of the binary stream form of the notation (the stream that begins with "TPF0").
#pragma once

#include "dfm/ObjectTree.h"

namespace dfm {

// Reads the object that follows the signature. Strings stored as 8-bit text are read as code page 874, the
// 16-bit and UTF-8 kinds as such. Throws ParseError with the byte offset where the stream went wrong.
Object readBinary(QByteArrayView bytes, const QString& source = {});

// A list of objects of mixed classes kept in one binary property, without the signature:
// (1 className-value (propertyName value)* 0)* 0. Each item comes back as an object of its class with no name.
// An empty list is the single closing 0.
std::vector<Object> readItemList(QByteArrayView bytes, const QString& source = {});

} // namespace dfm

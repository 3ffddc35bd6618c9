// Reads a form definition in either form from its bytes or its file: the binary stream when the bytes begin
// with "TPF0", otherwise the text form decoded by its byte-order mark, else as UTF-8 when the bytes are valid
// UTF-8, else as code page 874.
#pragma once

#include "dfm/ObjectTree.h"

namespace dfm {

// True when `bytes` hold the binary stream form.
bool isBinary(QByteArrayView bytes);

// Throws ParseError (text: line and column; binary: byte offset). `source` names the input in errors.
Object read(QByteArrayView bytes, const QString& source = {});

// As read(), with the file's path as the source. A file that cannot be opened is a ParseError at line 0.
Object readFile(const QString& path);

} // namespace dfm

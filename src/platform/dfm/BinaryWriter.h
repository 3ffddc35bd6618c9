// Writes an object tree as the binary stream form (for round trips, conversions and tests).
#pragma once

#include "dfm/ObjectTree.h"

namespace dfm {

// How strings that are not plain ASCII are stored; plain ASCII strings are always 8-bit strings.
enum class StringEncoding {
    Utf8,                                               // as UTF-8 strings (what current writers produce)
    Utf16,                                              // as 16-bit strings
    Cp874,                                              // as 8-bit strings in code page 874 (what older writers produce)
};

// The stream with its "TPF0" signature. True, False, nil and Null identifiers become their own value types.
QByteArray writeBinary(const Object& root, StringEncoding strings = StringEncoding::Utf8);

} // namespace dfm

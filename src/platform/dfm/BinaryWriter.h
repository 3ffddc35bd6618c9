// Writes an object tree as the binary stream form (for round trips, conversions and tests).
#pragma once

#include "dfm/ObjectTree.h"

#include <stdexcept>

namespace dfm {

// What the binary form cannot hold as the tree has it; the message names the object and the property.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How strings that are not plain ASCII are stored; plain ASCII strings are always 8-bit strings.
enum class StringEncoding {
    Utf8,                                               // as UTF-8 strings (what current writers produce)
    Utf16,                                              // as 16-bit strings
    Cp874,                                              // as 8-bit strings in code page 874 (what older writers produce)
};

// The stream with its "TPF0" signature. True, False, nil and Null identifiers become their own value types.
// A string that the chosen 8-bit encoding cannot hold exactly (a character outside code page 874, an unpaired
// UTF-16 surrogate) is written as a 16-bit string, so that reading the stream gives the tree back. Throws
// WriteError for what no reader takes back: a name longer than 255 bytes, a collection item index that does not
// fit in 32 bits.
QByteArray writeBinary(const Object& root, StringEncoding strings = StringEncoding::Utf8);

} // namespace dfm

// Writes an object tree as the text form, two blanks of indent per level, characters as they are (the caller
// chooses the file's encoding) except control characters and unpaired UTF-16 surrogates, which go as #nn codes.
// Used to show trees in messages and to turn binary streams into text.
#pragma once

#include "dfm/ObjectTree.h"

namespace dfm {

QString writeText(const Object& root);
// One value as it would stand after `Name = ` at the given indent (for messages and tests).
QString writeValue(const Value& value, int indent = 0);

} // namespace dfm

// The reader of the text form of the notation (`object Form1: TForm1 ... end`), already decoded to characters.
#pragma once

#include "dfm/ObjectTree.h"

namespace dfm {

// Nesting deeper than this (objects inside objects, lists inside lists) is an error, never a stack overflow.
constexpr int kMaxNesting = 200;

// Reads one object with everything inside it; only blanks may follow it. `source` names the input in errors.
// Throws ParseError with the line and column of the token it stopped at.
Object readText(QStringView text, const QString& source = {});

} // namespace dfm

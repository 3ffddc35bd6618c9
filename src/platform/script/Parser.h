// Source text to syntax tree: programs (`program X; ... begin ... end.`), units (`unit X; interface ...
// implementation ... end.`) and plain scripts (declarations, event procedures, an optional main block). Units
// named in a uses clause come from the host or from files beside the script. Names are resolved here, once:
// variables to slots, calls to routines or library entries, and whatever is left to the host.
#pragma once

#include "script/Ast.h"

#include <QString>

#include <memory>

namespace script {

class Host;

// How deep blocks and expressions may nest before the parser gives up with an error (not a crash).
constexpr int kMaxNesting = 200;

// Compiles `source`, named `sourceName` in messages. `folder` is where units of the uses clause are looked for
// after the current folder; `host` (may be null) supplies unit sources and names that replace library ones.
// Throws ScriptError (class EParserError) with the position of the first error.
std::shared_ptr<const Program> compile(const QString& source, const QString& sourceName, Host* host = nullptr,
                                       const QString& folder = {});

// The text of a script file or blob: a byte-order mark chooses UTF-8 or UTF-16, otherwise UTF-8 when the bytes
// are valid UTF-8, and the Thai code page 874 when they are not.
QString decodeSource(const QByteArray& bytes);

// Reads and compiles a unit or program file (decoded by decodeSource); the file's base name is its source name
// and its folder the folder for used units. A missing file is a ScriptError.
std::shared_ptr<const Program> compileFile(const QString& path, Host* host = nullptr);

} // namespace script

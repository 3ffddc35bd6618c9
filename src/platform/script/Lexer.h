// The scanner of the script language: turns source text into tokens that carry their line and column. Names
// and reserved words are case-insensitive; the three comment forms and {$...} directives are skipped, while the
// preprocessor's #lines and {#Name} expansions are errors; strings join quoted parts and #nnn / #$hh character
// codes ('a'#13#10'b').
#pragma once

#include <QString>

#include <cstdint>

namespace script {

enum class Tok : std::uint8_t {
    EndOfFile,
    Identifier,
    Integer,
    Real,
    String,
    // operators and punctuation
    Plus, Minus, Star, Slash, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    Assign, Dot, DotDot, Comma, Semicolon, Colon, LParen, RParen, LBracket, RBracket, Caret, At,
    // reserved words: keep in step with kReservedWords in Lexer.cpp (a static_assert checks the count)
    And, Array, As, Begin, Case, Class, Const, Constructor, Destructor, Div, Do, Downto, Else, End, Except,
    Finalization, Finally, For, Function, If, Implementation, In, Inherited, Initialization, Interface, Is, Mod,
    Nil, Not, Of, Or, Packed, Procedure, Program, Property, Raise, Record, Repeat, Set, Shl, Shr, Then, To, Try,
    Type, Unit, Until, Uses, Var, While, With, Xor,
};

struct Token {
    Tok kind = Tok::EndOfFile;
    QString text;       // identifiers as written; the value of strings
    qint64 integer = 0;
    double real = 0;
    int line = 1;
    int column = 1;
};

// How a token kind reads in messages: "';'", "'end'", "identifier", "end of file".
QString describe(Tok kind);
// How a token reads in messages: the word or symbol as written.
QString describe(const Token& token);

class Lexer {
public:
    Lexer(const QString& source, const QString& sourceName);

    // Reads the next token; throws ScriptError at the position of a malformed one.
    Token next();

private:
    QChar peek(int ahead = 0) const;
    void advance();
    void newline();
    void skipBlanksAndComments();
    Token number(Token t);
    Token string(Token t);
    [[noreturn]] void fail(const QString& message, int line, int column) const;

    const QString& m_source;
    QString m_sourceName;
    int m_pos = 0;
    int m_line = 1;
    int m_lineStart = 0;
};

} // namespace script

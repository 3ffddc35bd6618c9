/*
 * Turns script source into tokens, one per call of next(). next() first skips blanks and comments,
 * counting lines so that each token gets a line and a 1-based column. It then reads an identifier
 * or reserved word, a number, a string built from quoted parts and character codes, or a symbol.
 * Reserved words are matched without regard to case through a table built once from
 * kReservedWords. describe() turns kinds and tokens back into text for messages, using the same
 * arrays, which the static_asserts keep the same length as their ranges of Tok. Errors are thrown
 * as EParserError with the source name and position, and preprocessor syntax is refused outright.
 */
#include "script/Lexer.h"

#include "script/ScriptError.h"

#include <QHash>

#include <array>
#include <cmath>

namespace script {

namespace {

// The text is lowercase, since next() lowercases an identifier before looking it up.
struct Word {
    Tok kind;
    const char* text;
};

// The reserved words, in the order of Tok.
constexpr std::array kReservedWords{
    Word{Tok::And, "and"}, Word{Tok::Array, "array"}, Word{Tok::As, "as"}, Word{Tok::Begin, "begin"},
    Word{Tok::Case, "case"}, Word{Tok::Class, "class"}, Word{Tok::Const, "const"},
    Word{Tok::Constructor, "constructor"}, Word{Tok::Destructor, "destructor"}, Word{Tok::Div, "div"},
    Word{Tok::Do, "do"}, Word{Tok::Downto, "downto"}, Word{Tok::Else, "else"}, Word{Tok::End, "end"},
    Word{Tok::Except, "except"}, Word{Tok::Finalization, "finalization"}, Word{Tok::Finally, "finally"},
    Word{Tok::For, "for"}, Word{Tok::Function, "function"}, Word{Tok::If, "if"},
    Word{Tok::Implementation, "implementation"}, Word{Tok::In, "in"}, Word{Tok::Inherited, "inherited"},
    Word{Tok::Initialization, "initialization"}, Word{Tok::Interface, "interface"}, Word{Tok::Is, "is"},
    Word{Tok::Mod, "mod"}, Word{Tok::Nil, "nil"}, Word{Tok::Not, "not"}, Word{Tok::Of, "of"},
    Word{Tok::Or, "or"}, Word{Tok::Packed, "packed"}, Word{Tok::Procedure, "procedure"},
    Word{Tok::Program, "program"}, Word{Tok::Property, "property"}, Word{Tok::Raise, "raise"},
    Word{Tok::Record, "record"}, Word{Tok::Repeat, "repeat"}, Word{Tok::Set, "set"}, Word{Tok::Shl, "shl"},
    Word{Tok::Shr, "shr"}, Word{Tok::Then, "then"}, Word{Tok::To, "to"}, Word{Tok::Try, "try"},
    Word{Tok::Type, "type"}, Word{Tok::Unit, "unit"}, Word{Tok::Until, "until"}, Word{Tok::Uses, "uses"},
    Word{Tok::Var, "var"}, Word{Tok::While, "while"}, Word{Tok::With, "with"}, Word{Tok::Xor, "xor"},
};
// Only the count is checked; describe() indexes this array by the kind's distance from Tok::And,
// so the order of the list must also follow Tok.
static_assert(kReservedWords.size() == size_t(Tok::Xor) - size_t(Tok::And) + 1,
              "kReservedWords must list every reserved word of Tok");

// The symbols as messages quote them, from Tok::Plus to Tok::At in Tok's order, indexed by
// describe().
constexpr std::array kSymbols{
    "'+'", "'-'", "'*'", "'/'", "'='", "'<>'", "'<'", "'<='", "'>'", "'>='",
    "':='", "'.'", "'..'", "','", "';'", "':'", "'('", "')'", "'['", "']'", "'^'", "'@'",
};
static_assert(kSymbols.size() == size_t(Tok::At) - size_t(Tok::Plus) + 1, "kSymbols must follow Tok");

const QHash<QString, Tok>& reservedWords()
{
    // Filled on first use; C++ makes the initialisation of a function-local static happen once
    // even across threads.
    static const QHash<QString, Tok> table = [] {
        QHash<QString, Tok> t;
        for (const Word& w : kReservedWords)
            t.insert(QString::fromLatin1(w.text), w.kind);
        return t;
    }();
    return table;
}

bool isIdentStart(QChar c)
{
    // QChar::isLetter accepts non-ASCII letters too, so identifiers may use them.
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The name that starts at `pos`, for messages.
QString wordAt(const QString& source, int pos)
{
    // Reads as far as isIdentPart allows; with no such character at `pos` the result is empty.
    int end = pos;
    while (end < source.size() && isIdentPart(source[end]))
        ++end;
    return source.mid(pos, end - pos);
}

} // namespace

QString describe(Tok kind)
{
    switch (kind) {
    case Tok::EndOfFile: return QStringLiteral("end of file");
    case Tok::Identifier: return QStringLiteral("identifier");
    // Integer and Real both read as "number", so messages do not tell the two apart.
    case Tok::Integer: return QStringLiteral("number");
    case Tok::Real: return QStringLiteral("number");
    case Tok::String: return QStringLiteral("string");
    default: break;
    }
    if (kind >= Tok::Plus && kind <= Tok::At)
        return QString::fromLatin1(kSymbols[size_t(kind) - size_t(Tok::Plus)]);
    // Every kind not handled above is taken to be a reserved word: Tok::Begin, three past
    // Tok::And, gives "'begin'".
    return QStringLiteral("'%1'").arg(QLatin1String(kReservedWords[size_t(kind) - size_t(Tok::And)].text));
}

QString describe(const Token& token)
{
    switch (token.kind) {
    case Tok::Identifier: return QStringLiteral("'%1'").arg(token.text);
    // A hexadecimal literal is shown in decimal, since only the parsed value is kept.
    case Tok::Integer: return QStringLiteral("'%1'").arg(token.integer);
    case Tok::Real: return QStringLiteral("'%1'").arg(token.real);
    case Tok::String: return QStringLiteral("'%1'").arg(token.text);
    default: return describe(token.kind);
    }
}

Lexer::Lexer(const QString& source, const QString& sourceName) : m_source(source), m_sourceName(sourceName)
{
    // A byte order mark is skipped, and m_lineStart moves with it so that the first line's columns
    // still start at 1.
    if (m_source.startsWith(QChar(0xFEFF)))
        m_pos = m_lineStart = 1;
}

QChar Lexer::peek(int ahead) const
{
    const int at = m_pos + ahead;
    // Past the end this gives a null QChar, which no test below accepts, so every scanning loop
    // stops at the end of the source.
    return at < m_source.size() ? m_source[at] : QChar();
}

void Lexer::advance()
{
    ++m_pos;
}

// Counts a line break at the current position: CR LF, LF CR, CR or LF.
void Lexer::newline()
{
    const QChar first = peek();
    advance();
    const QChar second = peek();
    // The second character is taken only when it differs from the first: "\r\n" and "\n\r" count
    // as one break, "\n\n" as two.
    if ((second == QLatin1Char('\n') || second == QLatin1Char('\r')) && second != first)
        advance();
    ++m_line;
    m_lineStart = m_pos;
}

void Lexer::fail(const QString& message, int line, int column) const
{
    throw ScriptError(message, m_sourceName, line, column, QStringLiteral("EParserError"));
}

void Lexer::skipBlanksAndComments()
{
    for (;;) {
        const QChar c = peek();
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            newline();
        } else if (c.isSpace()) {
            advance();
        } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
            // Stops before the line break, so the outer loop counts it through newline().
            while (m_pos < m_source.size() && peek() != QLatin1Char('\r') && peek() != QLatin1Char('\n'))
                advance();
        } else if (c == QLatin1Char('{') || (c == QLatin1Char('(') && peek(1) == QLatin1Char('*'))) {
            const bool brace = c == QLatin1Char('{');
            // The opening's position, for the unterminated-comment error raised later.
            const int line = m_line, column = m_pos - m_lineStart + 1;
            // Only "{#" followed by a letter is refused; any other brace comment is skipped as
            // usual.
            if (brace && peek(1) == QLatin1Char('#') && isIdentStart(peek(2))) // a file meant for a preprocessor
                fail(QStringLiteral("preprocessor expansions ({#%1}) are not part of the script language")
                         .arg(wordAt(m_source, m_pos + 2)),
                     line, column);
            advance();
            // "(*" is two characters and "{" is one.
            if (!brace)
                advance();
            for (;;) {
                if (m_pos >= m_source.size())
                    fail(QStringLiteral("unterminated comment"), line, column);
                if (brace && peek() == QLatin1Char('}')) {
                    advance();
                    break;
                }
                if (!brace && peek() == QLatin1Char('*') && peek(1) == QLatin1Char(')')) {
                    advance();
                    advance();
                    break;
                }
                // Line breaks inside a comment are still counted, so positions after it stay
                // right.
                if (peek() == QLatin1Char('\r') || peek() == QLatin1Char('\n'))
                    newline();
                else
                    advance();
            }
        } else {
            return;
        }
    }
}

Token Lexer::next()
{
    skipBlanksAndComments();
    Token t;
    t.line = m_line;
    // The position is taken after blanks and comments, so it is where the token itself starts.
    t.column = m_pos - m_lineStart + 1;
    // At the end of the source the token is returned with only its position set.
    if (m_pos >= m_source.size())
        return t;
    const QChar c = peek();
    if (isIdentStart(c)) {
        const int start = m_pos;
        while (isIdentPart(peek()))
            advance();
        t.text = m_source.mid(start, m_pos - start);
        // The lowercased text is used only for the lookup; t.text keeps the case as written.
        const auto it = reservedWords().constFind(t.text.toLower());
        t.kind = it == reservedWords().constEnd() ? Tok::Identifier : it.value();
        return t;
    }
    // A '$' counts as a number only before a hexadecimal digit; a bare '$' reaches the switch and
    // is an unexpected character.
    if (c.isDigit() || (c == QLatin1Char('$') && isxdigit(peek(1).toLatin1())))
        return number(t);
    // '#' followed by a digit or '$' is a character code and goes to string().
    if (c == QLatin1Char('#') && isIdentStart(peek(1))) // #ifdef, #include: no character code starts so
        fail(QStringLiteral("preprocessor lines (#%1 ...) are not part of the script language")
                 .arg(wordAt(m_source, m_pos + 1)),
             t.line, t.column);
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return string(t);
    // The first character is consumed here, so pick() and the '<' case look at the character after
    // it.
    advance();
    auto pick = [&](QChar second, Tok two, Tok one) {
        if (peek() == second) {
            advance();
            return two;
        }
        return one;
    };
    switch (c.unicode()) {
    case '+': t.kind = Tok::Plus; break;
    case '-': t.kind = Tok::Minus; break;
    case '*': t.kind = Tok::Star; break;
    case '/': t.kind = Tok::Slash; break;
    case '=': t.kind = Tok::Equal; break;
    case '<':
        // "<>" is checked before pick(), which knows only one second character.
        if (peek() == QLatin1Char('>')) {
            advance();
            t.kind = Tok::NotEqual;
        } else {
            t.kind = pick(QLatin1Char('='), Tok::LessEqual, Tok::Less);
        }
        break;
    case '>': t.kind = pick(QLatin1Char('='), Tok::GreaterEqual, Tok::Greater); break;
    case ':': t.kind = pick(QLatin1Char('='), Tok::Assign, Tok::Colon); break;
    case '.': t.kind = pick(QLatin1Char('.'), Tok::DotDot, Tok::Dot); break;
    case ',': t.kind = Tok::Comma; break;
    case ';': t.kind = Tok::Semicolon; break;
    case '(': t.kind = Tok::LParen; break;
    case ')': t.kind = Tok::RParen; break;
    case '[': t.kind = Tok::LBracket; break;
    case ']': t.kind = Tok::RBracket; break;
    case '^': t.kind = Tok::Caret; break;
    case '@': t.kind = Tok::At; break;
    default:
        fail(QStringLiteral("unexpected character '%1'").arg(c), t.line, t.column);
    }
    return t;
}

// number -> digits [ '.' digits ] [ ('e'|'E') [sign] digits ] | '$' hexdigits
Token Lexer::number(Token t)
{
    const int start = m_pos;
    if (peek() == QLatin1Char('$')) {
        advance();
        while (isxdigit(peek().toLatin1()))
            advance();
        bool ok = false;
        // Read unsigned and then cast, so $FFFFFFFFFFFFFFFF gives -1; seventeen or more
        // significant digits overflow and fail.
        t.integer = qint64(m_source.mid(start + 1, m_pos - start - 1).toULongLong(&ok, 16));
        if (!ok)
            fail(QStringLiteral("malformed number"), t.line, t.column);
        t.kind = Tok::Integer;
        return t;
    }
    while (peek().isDigit())
        advance();
    bool real = false;
    // "1." with no digit after it stays the integer 1, followed by a Dot token.
    if (peek() == QLatin1Char('.') && peek(1).isDigit()) { // "1..5" is a range, not a real
        real = true;
        advance();
        while (peek().isDigit())
            advance();
    }
    // An 'e' is taken as an exponent only when digits follow it, with or without a sign, so "2e"
    // reads as the integer 2 and then the identifier e.
    if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
        && (peek(1).isDigit() || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && peek(2).isDigit()))) {
        real = true;
        advance();
        // Skips the sign when there is one.
        if (!peek().isDigit())
            advance();
        while (peek().isDigit())
            advance();
    }
    const QString text = m_source.mid(start, m_pos - start);
    bool ok = false;
    if (!real) {
        t.integer = text.toLongLong(&ok);
        if (ok) {
            t.kind = Tok::Integer;
            return t;
        }
    }
    t.real = text.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("malformed number"), t.line, t.column);
    t.kind = Tok::Real;
    return t;
}

// string -> { quoted | '#' digits | '#$' hexdigits }, with '' inside quotes standing for one quote
Token Lexer::string(Token t)
{
    t.kind = Tok::String;
    for (;;) {
        if (peek() == QLatin1Char('\'')) {
            const int line = m_line, column = m_pos - m_lineStart + 1;
            advance();
            for (;;) {
                // A quoted part may not cross a line break.
                if (m_pos >= m_source.size() || peek() == QLatin1Char('\r') || peek() == QLatin1Char('\n'))
                    fail(QStringLiteral("unterminated string"), line, column);
                if (peek() == QLatin1Char('\'')) {
                    advance();
                    // A doubled quote stands for one: the second quote is left in place and
                    // appended below, so 'it''s' gives it's.
                    if (peek() != QLatin1Char('\''))
                        break;
                }
                t.text += peek();
                advance();
            }
        } else if (peek() == QLatin1Char('#')) {
            // A character code: #65 and #$41 give the same character, and a '#' with no digits
            // fails as malformed.
            const int column = m_pos - m_lineStart + 1;
            advance();
            const bool hex = peek() == QLatin1Char('$');
            if (hex)
                advance();
            const int start = m_pos;
            while (hex ? isxdigit(peek().toLatin1()) : peek().isDigit())
                advance();
            bool ok = false;
            const uint code = m_source.mid(start, m_pos - start).toUInt(&ok, hex ? 16 : 10);
            if (!ok || code > 0x10FFFF)
                fail(QStringLiteral("malformed character code"), m_line, column);
            // Codes past 0xFFFF become a surrogate pair through fromUcs4.
            if (code > 0xFFFF)
                t.text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            else
                t.text += QChar(char16_t(code));
        } else {
            // Quoted parts and codes written back to back form one token, as in 'a'#9'b'; the
            // first character that starts neither ends it.
            return t;
        }
    }
}

} // namespace script

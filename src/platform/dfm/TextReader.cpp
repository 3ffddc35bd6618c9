/*
 * Parses the text form of a form definition into an Object tree by recursive descent. A Lexer
 * holds one current token with its line and column, and the Parser inspects that token, then calls
 * next() once it has consumed it. Binary data in braces skips tokenising: the parser asks the
 * lexer to read hex digits straight from the text. Each failure throws ParseError at the offending
 * token or character. Nesting of objects, lists and collections is capped at kMaxNesting.
 */
#include "dfm/TextReader.h"

#include "dfm/ParseError.h"

#include <cctype>

namespace dfm {

namespace {

enum class Tok { End, Ident, Integer, Float, String, Symbol };

struct Token {
    Tok kind = Tok::End;
    QString text;                                       // name, string content, number spelling or symbol
    // Set only for Tok::Integer.
    qint64 integer = 0;
    // Set only for Tok::Float.
    double real = 0;
    // The number's suffix; Extended when there is none.
    FloatKind floatKind = FloatKind::Extended;
    // 1-based start of the token, after any blanks.
    int line = 1;
    int column = 1;
};

// ------------------------------------------------------------------------------------------------- scanner

class Lexer {
public:
    // Reads the first token at once, so token() is valid immediately. Empty input gives End.
    Lexer(QStringView text, const QString& source) : m_text(text), m_source(source) { next(); }

    const Token& token() const { return m_token; }
    void next();
    // The hexadecimal digits after a '{' that is the current token, up to its '}'; then moves past the '}'.
    QByteArray binaryData();

    // Reports at the start of the current token.
    [[noreturn]] void fail(const QString& message) const { failAt(m_token.line, m_token.column, message); }
    [[noreturn]] void failAt(int line, int column, const QString& message) const
    {
        throw ParseError(m_source, line, column, message);
    }

private:
    // Past the end it returns a null QChar, so lookahead never reads out of range and matches no
    // character class.
    QChar at(qsizetype ahead = 0) const
    {
        const qsizetype i = m_pos + ahead;
        return i < m_text.size() ? m_text[i] : QChar();
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    void advance();
    void skipBlanks();
    void number();
    void string();

    // A view of the caller's text, which must outlive the lexer.
    QStringView m_text;
    QString m_source;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    Token m_token;
};

// The one place that counts lines: CR, LF and CR LF each end one line.
void Lexer::advance()
{
    const QChar c = at();
    ++m_pos;
    if (c == u'\r' || c == u'\n') {
        if (c == u'\r' && at() == u'\n')
            ++m_pos;
        ++m_line;
        m_column = 1;
    } else {
        ++m_column;
    }
}

void Lexer::skipBlanks()
{
    // Also skips U+FEFF, so a byte-order mark left in the decoded text counts as blank.
    while (!atEnd() && (at().isSpace() || at() == QChar(0xFEFF)))
        advance();
}

bool isIdentStart(QChar c)
{
    // Unicode letters count, so non-ASCII names are identifiers.
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

void Lexer::next()
{
    skipBlanks();
    // Clears the previous token's fields and records the position after the blanks.
    m_token = Token{};
    m_token.line = m_line;
    m_token.column = m_column;
    // At the end the token stays End with empty text.
    if (atEnd())
        return;
    const QChar c = at();
    if (isIdentStart(c)) {
        const qsizetype start = m_pos;
        while (!atEnd() && isIdentChar(at()))
            advance();
        m_token.kind = Tok::Ident;
        m_token.text = m_text.mid(start, m_pos - start).toString();
    } else if (c.isDigit() || c == u'$' || (c == u'-' && (at(1).isDigit() || at(1) == u'$'))) {
        number();
    } else if (c == u'\'' || c == u'#') {
        string();
    } else if (QStringView(u":=[](),<>{}+.").contains(c)) {
        m_token.kind = Tok::Symbol;
        m_token.text = c;
        advance();
    } else {
        fail(QStringLiteral("unexpected character '%1'").arg(c));
    }
}

// number -> ['-'] ('$' HEXDIGITS | DIGITS ['.' DIGITS] [('e'|'E') ['+'|'-'] DIGITS] [suffix])
void Lexer::number()
{
    // The token text keeps the whole spelling, including the sign and the '$'.
    const qsizetype start = m_pos;
    const bool negative = at() == u'-';
    if (negative)
        advance();
    bool ok = false;
    if (at() == u'$') {
        advance();
        const qsizetype digits = m_pos;
        while (!atEnd() && isxdigit(at().toLatin1()))
            advance();
        m_token.text = m_text.mid(start, m_pos - start).toString();
        // Fails for a bare '$' or more than 16 digits. The cast keeps the bit pattern:
        // $FFFFFFFFFFFFFFFF becomes -1, while $FFFFFFFF stays 4294967295.
        const quint64 magnitude = m_text.mid(digits, m_pos - digits).toULongLong(&ok, 16);
        if (!ok)
            fail(QStringLiteral("invalid number '%1'").arg(m_token.text));
        // $FFFFFFFF-style values are written as their bit pattern; keep it as a signed 64-bit number.
        m_token.kind = Tok::Integer;
        m_token.integer = negative ? -qint64(magnitude) : qint64(magnitude);
        return;
    }
    bool isFloat = false;
    while (!atEnd() && at().isDigit())
        advance();
    // A '.' belongs to the number only when a digit follows, so "1." stays an integer and leaves
    // the '.' as its own symbol.
    if (at() == u'.' && at(1).isDigit()) {
        isFloat = true;
        advance();
        while (!atEnd() && at().isDigit())
            advance();
    }
    // An exponent needs a digit after the e or after its sign. In "1e" the e is not consumed, and
    // it then fails as a letter glued to the number.
    if ((at() == u'e' || at() == u'E')
        && (at(1).isDigit() || ((at(1) == u'+' || at(1) == u'-') && at(2).isDigit()))) {
        isFloat = true;
        advance();
        // Skips the e and then the sign or the first exponent digit.
        advance();
        while (!atEnd() && at().isDigit())
            advance();
    }
    m_token.text = m_text.mid(start, m_pos - start).toString();
    // Suffix letters are s, c, d and f, in any case.
    switch (at().toLower().unicode()) {
    case u's': m_token.floatKind = FloatKind::Single; break;
    case u'c': m_token.floatKind = FloatKind::Currency; break;
    case u'd': m_token.floatKind = FloatKind::Date; break;
    case u'f': m_token.floatKind = FloatKind::Double; break;
    default: break;
    }
    // A suffix forces a Float token even for whole numbers: "12c" is Float 12 of kind Currency.
    const bool suffixed = m_token.floatKind != FloatKind::Extended || at().toLower() == u'f';
    if (suffixed)
        advance();
    // A letter, digit or '_' right after a number, as in "12x", is an error.
    if (isIdentChar(at()))
        fail(QStringLiteral("invalid number '%1%2'").arg(m_token.text, at()));
    if (isFloat || suffixed) {
        m_token.kind = Tok::Float;
        m_token.real = m_token.text.toDouble(&ok);
    } else {
        m_token.kind = Tok::Integer;
        // toLongLong fails on overflow, which gives the out-of-range error below.
        m_token.integer = m_token.text.toLongLong(&ok);
    }
    if (!ok)
        fail(QStringLiteral("number '%1' is out of range").arg(m_token.text));
}

// string -> ( "'" CHARS "'" | '#' DIGITS | '#$' HEXDIGITS )+      with '' standing for one quote
void Lexer::string()
{
    // Quoted runs and # codes join into one token with nothing between them. 'a'#13#10'b' gives a,
    // CR, LF, b.
    m_token.kind = Tok::String;
    for (;;) {
        if (at() == u'\'') {
            advance();
            for (;;) {
                // A line break or the end of input inside quotes fails at that position.
                if (atEnd() || at() == u'\r' || at() == u'\n')
                    failAt(m_line, m_column, QStringLiteral("unterminated string"));
                // For a doubled quote the first one is skipped and the second is appended as text.
                if (at() == u'\'') {
                    if (at(1) != u'\'')
                        break;
                    advance();
                }
                m_token.text += at();
                advance();
            }
            // Skips the closing quote.
            advance();
        } else if (at() == u'#') {
            // Keeps the position of the '#' so that errors point at it.
            const int line = m_line;
            const int column = m_column;
            advance();
            const bool hex = at() == u'$';
            if (hex)
                advance();
            const qsizetype start = m_pos;
            while (!atEnd() && (hex ? isxdigit(at().toLatin1()) : at().isDigit()))
                advance();
            bool ok = false;
            // Decimal unless '$' follows the '#': both #65 and #$41 give A.
            const uint code = m_text.mid(start, m_pos - start).toUInt(&ok, hex ? 16 : 10);
            if (start == m_pos)
                failAt(line, column, QStringLiteral("character code expected after '#'"));
            // Codes above 0x10FFFF are rejected, and so is a toUInt overflow.
            if (!ok || code > 0x10FFFF)
                failAt(line, column, QStringLiteral("character code '#%1' is out of range")
                                         .arg(m_text.mid(start - (hex ? 1 : 0), m_pos - start + (hex ? 1 : 0))));
            const char32_t ucs4 = code;
            m_token.text += QString::fromUcs4(&ucs4, 1);
        } else {
            return;
        }
    }
}

QByteArray Lexer::binaryData()
{
    // The current token is '{', whose scan already moved past it. Digits are read straight from
    // the text, since a run like 0A1B would otherwise tokenise as a number and an identifier.
    // Blanks and line breaks between digits are skipped, so a pair may span lines.
    const int line = m_token.line;
    QByteArray bytes;
    int high = -1;
    for (;;) {
        skipBlanks();
        if (atEnd())
            fail(QStringLiteral("expected '}' to close the binary data from line %1, found end of input").arg(line));
        const QChar c = at();
        if (c == u'}')
            break;
        const int digit = QByteArrayView("0123456789ABCDEF").indexOf(c.toUpper().toLatin1());
        // Only ASCII hex digits of either case are accepted.
        if (digit < 0 || c.unicode() > 0x7F)
            failAt(m_line, m_column, QStringLiteral("invalid character '%1' in binary data").arg(c));
        if (high < 0) {
            high = digit;
        } else {
            // Example: the digits 4 then F append byte 0x4F.
            bytes.append(char(high * 16 + digit));
            high = -1;
        }
        advance();
    }
    if (high >= 0)
        failAt(m_line, m_column, QStringLiteral("odd number of hexadecimal digits in binary data"));
    // Steps over the '}' and loads the next token, so the parser carries on normally.
    advance();
    next();
    return bytes;
}

// -------------------------------------------------------------------------------------------------- parser

QString describe(const Token& t)
{
    switch (t.kind) {
    case Tok::End:
        return QStringLiteral("end of input");
    case Tok::String:
        // Strings longer than 20 characters are cut to 20 and followed by "...".
        return QStringLiteral("string '%1'").arg(t.text.size() > 20 ? t.text.left(20) + QStringLiteral("...") : t.text);
    default:
        return QStringLiteral("'%1'").arg(t.text);
    }
}

class Parser {
public:
    Parser(QStringView text, const QString& source) : m_lex(text, source) {}

    // file -> object END
    Object file()
    {
        Object root = object();
        // Anything after the root object's 'end' is an error.
        if (token().kind != Tok::End)
            fail(QStringLiteral("expected end of input, found %1").arg(describe(token())));
        return root;
    }

private:
    const Token& token() const { return m_lex.token(); }
    [[noreturn]] void fail(const QString& message) const { m_lex.fail(message); }

    bool isWord(const char* word) const
    {
        // Case-insensitive, so "OBJECT" and "End" both match.
        return token().kind == Tok::Ident && token().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(char16_t symbol) const
    {
        // front() is valid because every Symbol token holds one character.
        return token().kind == Tok::Symbol && token().text.front() == QChar(symbol);
    }
    bool isObjectStart() const { return isWord("object") || isWord("inherited") || isWord("inline"); }

    void expectSymbol(char16_t symbol, const QString& context = {})
    {
        if (!isSymbol(symbol))
            fail(QStringLiteral("expected '%1'%2, found %3").arg(QChar(symbol), context, describe(token())));
        m_lex.next();
    }

    QString expectIdent(const char* what)
    {
        if (token().kind != Tok::Ident)
            fail(QStringLiteral("expected %1, found %2").arg(QLatin1String(what), describe(token())));
        QString text = token().text;
        m_lex.next();
        return text;
    }

    void enter()
    {
        // Each enter is paired with a decrement on success. A failure throws and ends the whole
        // parse.
        if (++m_depth > kMaxNesting)
            fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxNesting));
    }

    Object object();
    void header(Object& obj);
    Property property();
    QString name(const char* what);
    Value value();
    Value string();
    Value set();
    Value list();
    Value collection();
    CollectionItem item();
    std::optional<qint64> index();

    Lexer m_lex;
    int m_depth = 0;
};

// object -> ('object' | 'inherited' | 'inline') header property* object* 'end'
Object Parser::object()
{
    Object obj;
    obj.line = token().line;
    if (isWord("object"))
        obj.kind = ObjectKind::Object;
    else if (isWord("inherited"))
        obj.kind = ObjectKind::Inherited;
    else if (isWord("inline"))
        obj.kind = ObjectKind::Inline;
    else
        fail(QStringLiteral("expected 'object', found %1").arg(describe(token())));
    // Saved before next() replaces the token, for the missing-'end' message.
    const QString opener = token().text.toLower();
    enter();
    m_lex.next();
    header(obj);
    // Properties must come before children. A property after a child object fails as a missing
    // 'end'.
    while (token().kind == Tok::Ident && !isObjectStart() && !isWord("end"))
        obj.properties.push_back(property());
    while (isObjectStart())
        obj.children.push_back(object());
    if (!isWord("end"))
        fail(QStringLiteral("expected 'end' to close %1 '%2' from line %3, found %4")
                 .arg(opener, obj.name.isEmpty() ? obj.className : obj.name)
                 .arg(obj.line)
                 .arg(describe(token())));
    m_lex.next();
    --m_depth;
    return obj;
}

// header -> IDENT [':' IDENT] ['[' INTEGER ']']
void Parser::header(Object& obj)
{
    // "Button1: TButton" sets both the name and the class. A lone "TButton" leaves the name empty.
    const QString first = expectIdent("a name or a class name");
    if (isSymbol(u':')) {
        m_lex.next();
        obj.name = first;
        obj.className = expectIdent("a class name");
    } else {
        obj.className = first;
    }
    obj.childPos = index();
}

// index -> ['[' INTEGER ']']
std::optional<qint64> Parser::index()
{
    if (!isSymbol(u'['))
        return std::nullopt;
    m_lex.next();
    // '-1' lexes as an Integer, so negative indexes are accepted.
    if (token().kind != Tok::Integer)
        fail(QStringLiteral("expected an index, found %1").arg(describe(token())));
    const qint64 n = token().integer;
    m_lex.next();
    expectSymbol(u']');
    return n;
}

// property -> name '=' value
Property Parser::property()
{
    Property p;
    p.line = token().line;
    p.name = name("a property name");
    expectSymbol(u'=', QStringLiteral(" after '%1'").arg(p.name));
    p.value = value();
    return p;
}

// name -> IDENT ('.' IDENT)*
QString Parser::name(const char* what)
{
    // Dotted names such as Properties.OnChange are joined with dots.
    QString text = expectIdent(what);
    while (isSymbol(u'.')) {
        m_lex.next();
        text += u'.' + expectIdent("a name after '.'");
    }
    return text;
}

// value -> INTEGER | FLOAT | string | name | set | list | collection | '{' HEX* '}'
Value Parser::value()
{
    switch (token().kind) {
    case Tok::Integer: {
        const qint64 n = token().integer;
        m_lex.next();
        return Value::integer(n);
    }
    case Tok::Float: {
        const Value v = Value::floating(token().real, token().floatKind);
        m_lex.next();
        return v;
    }
    case Tok::String:
        return string();
    case Tok::Ident:
        // Stops instead of taking 'end' or 'object' as an identifier value, so a missing value is
        // reported at that word.
        if (isWord("end") || isObjectStart())           // a value left out before the next word of the grammar
            break;
        return Value::identifier(name("a value"));
    case Tok::Symbol:
        if (isSymbol(u'['))
            return set();
        if (isSymbol(u'('))
            return list();
        if (isSymbol(u'<'))
            return collection();
        // binaryData reads on from the text after the '{'.
        if (isSymbol(u'{'))
            return Value::binary(m_lex.binaryData());
        break;
    case Tok::End:
        break;
    }
    fail(QStringLiteral("expected a value, found %1").arg(describe(token())));
}

// string -> STRING ('+' STRING)*
Value Parser::string()
{
    QString text = token().text;
    m_lex.next();
    // 'ab' + 'cd' gives abcd; line breaks around the '+' are allowed.
    while (isSymbol(u'+')) {
        m_lex.next();
        if (token().kind != Tok::String)
            fail(QStringLiteral("expected a string after '+', found %1").arg(describe(token())));
        text += token().text;
        m_lex.next();
    }
    return Value::string(text);
}

// set -> '[' [element (',' element)*] ']'        element -> IDENT | INTEGER
Value Parser::set()
{
    m_lex.next();
    QStringList elements;
    if (!isSymbol(u']')) {
        for (;;) {
            // Elements are kept as their spelling, so an integer element like $0A stays "$0A". An
            // empty "[]" is allowed.
            if (token().kind != Tok::Ident && token().kind != Tok::Integer)
                fail(QStringLiteral("expected a set element, found %1").arg(describe(token())));
            elements << token().text;
            m_lex.next();
            if (!isSymbol(u','))
                break;
            m_lex.next();
        }
    }
    expectSymbol(u']', QStringLiteral(" to close the set"));
    return Value::set(elements);
}

// list -> '(' value* ')'
Value Parser::list()
{
    const int line = token().line;
    enter();
    m_lex.next();
    std::vector<Value> items;
    // Items are any values with no separators between them. Nested lists count toward the depth
    // limit through enter().
    while (!isSymbol(u')')) {
        if (token().kind == Tok::End)
            fail(QStringLiteral("expected ')' to close the list from line %1, found end of input").arg(line));
        items.push_back(value());
    }
    m_lex.next();
    --m_depth;
    return Value::list(std::move(items));
}

// collection -> '<' item* '>'
Value Parser::collection()
{
    enter();
    m_lex.next();
    std::vector<CollectionItem> items;
    // Each item starts with the word item, in any case. Any other token must be the closing '>'.
    while (isWord("item"))
        items.push_back(item());
    expectSymbol(u'>', QStringLiteral(" or 'item' in the collection"));
    --m_depth;
    return Value::collection(std::move(items));
}

// item -> 'item' index property* 'end'
CollectionItem Parser::item()
{
    const int line = token().line;
    m_lex.next();
    CollectionItem it;
    it.order = index();
    // An item holds properties only and no child objects.
    while (token().kind == Tok::Ident && !isWord("end"))
        it.properties.push_back(property());
    if (!isWord("end"))
        fail(QStringLiteral("expected 'end' to close the item from line %1, found %2").arg(line).arg(describe(token())));
    m_lex.next();
    return it;
}

} // namespace

Object readText(QStringView text, const QString& source)
{
    // The parser lives only for this call, and the text must stay valid while it runs.
    return Parser(text, source).file();
}

} // namespace dfm

/*
 * Parses a filter expression into a tree of Filter::Node, binds its field names to indexes, and
 * evaluates it one row at a time. Parser is a recursive-descent reader: OR binds loosest, then
 * AND, then NOT, then a single comparison or IS [NOT] NULL. Its methods advance m_pos and throw
 * dataset::Error with a 1-based position on malformed text. parse builds the tree, bound copies it
 * and resolves each field operand through the caller's name lookup, and matches reads values
 * through the caller's callback by the indexes that bound stored.
 */
#include "dataset/Filter.h"

#include "dataset/Error.h"

#include <QDateTime>
#include <QRegularExpression>

namespace dataset {

namespace {

class Parser {
public:
    // m_text is held by reference, so a Parser must not outlive the text it was given. parse uses
    // the Parser within a single expression.
    explicit Parser(const QString& text) : m_text(text) {}

    Filter::Node parseAll()
    {
        Filter::Node n = orExpr();
        skipBlanks();
        // Text left after a complete expression is an error. The message shows up to ten
        // characters of it.
        if (m_pos < m_text.size())
            fail(QStringLiteral("unexpected '%1'").arg(m_text.mid(m_pos, 10)));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // The position in the message is 1-based.
        throw Error(QStringLiteral("malformed filter at position %1: %2").arg(m_pos + 1).arg(what));
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // A keyword, whole word, any letter case.
    bool keyword(QLatin1String word)
    {
        skipBlanks();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + word.size();
        // The keyword must end at a word boundary, so a field named "order" is not read as the
        // keyword "or" followed by "der".
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }

    bool symbol(QLatin1String s)
    {
        skipBlanks();
        // A symbol needs no boundary, which is why the longer operators must be tried before their
        // one-character prefixes.
        if (m_text.mid(m_pos, s.size()) != s)
            return false;
        m_pos += s.size();
        return true;
    }

    Filter::Node orExpr()
    {
        Filter::Node left = andExpr();
        if (!keyword(QLatin1String("or")))
            return left;
        Filter::Node n;
        n.kind = Filter::Kind::Or;
        n.children.push_back(std::move(left));
        // A chain collects into one node, so "a = 1 or b = 2 or c = 3" gives one Or node with
        // three children.
        do
            n.children.push_back(andExpr());
        while (keyword(QLatin1String("or")));
        return n;
    }

    Filter::Node andExpr()
    {
        Filter::Node left = unary();
        if (!keyword(QLatin1String("and")))
            return left;
        Filter::Node n;
        n.kind = Filter::Kind::And;
        n.children.push_back(std::move(left));
        do
            n.children.push_back(unary());
        while (keyword(QLatin1String("and")));
        return n;
    }

    Filter::Node unary()
    {
        // NOT applies only to the next unary, so in "not a = 1 and b = 2" only the first
        // comparison is negated.
        if (keyword(QLatin1String("not"))) {
            Filter::Node n;
            n.kind = Filter::Kind::Not;
            n.children.push_back(unary());
            return n;
        }
        if (symbol(QLatin1String("("))) {
            Filter::Node n = orExpr();
            if (!symbol(QLatin1String(")")))
                fail(QStringLiteral("')' expected"));
            return n;
        }
        return comparison();
    }

    Filter::Node comparison()
    {
        Filter::Node n;
        n.left = operand();
        if (keyword(QLatin1String("is"))) {
            // After IS, an optional NOT decides between the two null tests, and NULL must follow.
            n.kind = keyword(QLatin1String("not")) ? Filter::Kind::IsNotNull : Filter::Kind::IsNull;
            if (!keyword(QLatin1String("null")))
                fail(QStringLiteral("NULL expected"));
            return n;
        }
        // Two-character operators come first, so "<=" is not read as "<" followed by an operand
        // that starts with "=".
        static const std::pair<QLatin1String, Filter::Op> ops[] = {
            {QLatin1String("<>"), Filter::Op::Ne}, {QLatin1String("!="), Filter::Op::Ne},
            {QLatin1String("<="), Filter::Op::Le}, {QLatin1String(">="), Filter::Op::Ge},
            {QLatin1String("="), Filter::Op::Eq},  {QLatin1String("<"), Filter::Op::Lt},
            {QLatin1String(">"), Filter::Op::Gt},
        };
        bool found = false;
        for (const auto& [text, op] : ops) {
            if (symbol(text)) {
                n.op = op;
                found = true;
                break;
            }
        }
        if (!found) {
            // LIKE is matched as a whole word, in any letter case.
            if (!keyword(QLatin1String("like")))
                fail(QStringLiteral("a comparison expected"));
            n.op = Filter::Op::Like;
        }
        n.kind = Filter::Kind::Compare;
        n.right = operand();
        return n;
    }

    Filter::Operand operand()
    {
        skipBlanks();
        Filter::Operand o;
        if (m_pos >= m_text.size())
            fail(QStringLiteral("a field or a value expected"));
        const QChar c = m_text[m_pos];
        // Text may use either quote character. The same quote doubled inside stands for one, so
        // 'it''s' reads as it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("unterminated text"));
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        s += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text[m_pos++];
            }
            o.constant = s;
            return o;
        }
        if (c == QLatin1Char('[')) {
            // A bracketed name runs to the first ']' and may hold any other characters, as in
            // [count(*)].
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (end < 0)
                fail(QStringLiteral("']' expected"));
            o.isField = true;
            o.name = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return o;
        }
        // \G anchors the match at m_pos. Text that reads as a 64-bit integer becomes a qlonglong
        // and other text becomes a double: "12" gives 12, "1.5" gives 1.5, and "1e3" gives 1000.0.
        // A '-' with no digits after it fails.
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            static const QRegularExpression number(QStringLiteral("\\G-?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?"));
            const auto m = number.match(m_text, m_pos);
            if (!m.hasMatch())
                fail(QStringLiteral("a number expected"));
            const QString s = m.captured();
            m_pos += s.size();
            bool ok = false;
            const qlonglong n = s.toLongLong(&ok);
            o.constant = ok ? QVariant(n) : QVariant(s.toDouble());
            return o;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            const QString word = m_text.mid(start, m_pos - start);
            // A bare NULL in any letter case is the NULL constant. Every other bare word names a
            // field.
            if (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                return o; // an invalid constant: NULL
            o.isField = true;
            o.name = word;
            return o;
        }
        fail(QStringLiteral("unexpected '%1'").arg(c));
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// Resolves both operands of every node, then its children, recursively. An unknown name throws
// with that name, so a tree is bound either completely or not at all.
void bindNode(Filter::Node& n, const std::function<int(QStringView)>& fieldIndex)
{
    for (Filter::Operand* o : {&n.left, &n.right}) {
        if (!o->isField)
            continue;
        o->field = fieldIndex(o->name);
        if (o->field < 0)
            throw Error(QStringLiteral("Field '%1' not found").arg(o->name));
    }
    for (Filter::Node& c : n.children)
        bindNode(c, fieldIndex);
}

QVariant valueOf(const Filter::Operand& o, const std::function<QVariant(int)>& value)
{
    return o.isField ? value(o.field) : o.constant;
}

// Translates the LIKE pattern into a regular expression: % matches any run of characters, _
// matches one character, and everything else is escaped as a literal. The match is anchored to the
// whole text and ignores case, so 'ab%' matches "ABC".
bool likeMatch(const QString& text, const QString& pattern)
{
    QString re;
    for (QChar c : pattern) {
        if (c == QLatin1Char('%'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .hasMatch();
}

// Compares a value with a constant of possibly another type: numbers as numbers, dates as dates, the rest
// as texts.
QPartialOrdering compareValues(const QVariant& a, const QVariant& b)
{
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool: return true;
        default: return false;
        }
    };
    // Numbers win when either side is numeric and both sides convert: an int 5 compared with the
    // text "5.0" is Equivalent. If the text does not convert, as with "abc", the comparison falls
    // through to text.
    if (numeric(a) || numeric(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x < y ? QPartialOrdering::Less : x > y ? QPartialOrdering::Greater : QPartialOrdering::Equivalent;
    }
    // Values of the same type use QVariant::compare. When it yields Unordered, every operator
    // except <> is false.
    if (a.typeId() == b.typeId())
        return QVariant::compare(a, b);
    const auto textOf = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        default: return v.toString();
        }
    };
    // The comparison is case-sensitive and works by UTF-16 code units.
    const int c = textOf(a).compare(textOf(b));
    return c < 0 ? QPartialOrdering::Less : c > 0 ? QPartialOrdering::Greater : QPartialOrdering::Equivalent;
}

bool evaluate(const Filter::Node& n, const std::function<QVariant(int)>& value)
{
    switch (n.kind) {
    case Filter::Kind::Or:
        for (const Filter::Node& c : n.children)
            if (evaluate(c, value))
                return true;
        return false;
    case Filter::Kind::And:
        for (const Filter::Node& c : n.children)
            if (!evaluate(c, value))
                return false;
        return true;
    case Filter::Kind::Not: return !evaluate(n.children.front(), value);
    case Filter::Kind::IsNull: return !valueOf(n.left, value).isValid();
    case Filter::Kind::IsNotNull: return valueOf(n.left, value).isValid();
    case Filter::Kind::Compare: break;
    }
    const QVariant a = valueOf(n.left, value), b = valueOf(n.right, value);
    // A NULL on either side makes every comparison false, <> included. Only IS NULL and IS NOT
    // NULL test for NULL.
    if (!a.isValid() || !b.isValid())
        return false;
    // LIKE compares both sides as text, so a numeric field matches '1%' by its digits.
    if (n.op == Filter::Op::Like)
        return likeMatch(a.toString(), b.toString());
    // a text ending in '*' compared with = matches every value that begins with the text before it
    if (n.op == Filter::Op::Eq && b.typeId() == QMetaType::QString && b.toString().endsWith(QLatin1Char('*')))
        return a.toString().startsWith(b.toString().chopped(1));
    // For example, [n] = '5' with an int field converts '5' to 5.0 in compareValues and gives
    // Equivalent.
    const QPartialOrdering o = compareValues(a, b);
    switch (n.op) {
    case Filter::Op::Eq: return o == QPartialOrdering::Equivalent;
    case Filter::Op::Ne: return o != QPartialOrdering::Equivalent;
    case Filter::Op::Lt: return o == QPartialOrdering::Less;
    case Filter::Op::Gt: return o == QPartialOrdering::Greater;
    case Filter::Op::Le: return o == QPartialOrdering::Less || o == QPartialOrdering::Equivalent;
    case Filter::Op::Ge: return o == QPartialOrdering::Greater || o == QPartialOrdering::Equivalent;
    case Filter::Op::Like: break;
    }
    return false;
}

} // namespace

std::shared_ptr<const Filter> Filter::parse(const QString& text)
{
    auto f = std::make_shared<Filter>();
    // The tree comes back unbound. Its field operands hold names but no indexes until bound is
    // called.
    f->m_root = Parser(text).parseAll();
    return f;
}

std::shared_ptr<const Filter> Filter::bound(const std::function<int(QStringView)>& fieldIndex) const
{
    // Binding works on a copy, so one parsed filter can be bound to several field lists.
    auto f = std::make_shared<Filter>(*this);
    bindNode(f->m_root, fieldIndex);
    return f;
}

bool Filter::matches(const std::function<QVariant(int)>& value) const
{
    // value(i) must return field i of the row under test, and an invalid QVariant for NULL.
    return evaluate(m_root, value);
}

} // namespace dataset

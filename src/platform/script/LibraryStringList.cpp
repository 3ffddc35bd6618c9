// TStringList: the list of strings that scripts create themselves (`TStringList.Create`).
#include "script/HostBridge.h"
#include "script/Library.h"
#include "script/ScriptError.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace script {

namespace {

// Chooses between returning an item as it is and wrapping it in `quote`. An empty item is never
// quoted, because it already reads back as an empty field. Any embedded quote is doubled, so `say
// "hi"` becomes `"say ""hi"""`.
QString quoteIfNeeded(const QString& item, QChar quote, QChar delimiter, bool strict)
{
    // In every mode, an item that holds the quote character or the delimiter must be quoted, or
    // reading it back would split it or end it early.
    bool needs = item.isEmpty() ? false : item.contains(quote) || item.contains(delimiter);
    // Without StrictDelimiter, the reader also breaks on spaces and control characters (codes up
    // to 32), so items holding them are quoted too. For example, `a b` is written as `"a b"`
    // rather than being read back as two items.
    if (!strict)
        for (QChar c : item)
            if (c.unicode() <= ' ')
                needs = true;
    if (!needs)
        return item;
    QString doubled = item;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

// TStringList: a list of strings that scripts create themselves (`TStringList.Create`).
class StringList : public HostObject {
public:
    QString className() const override { return QStringLiteral("TStringList"); }
    // Lets the list pass type tests for TStrings as well as for whatever the base object accepts.
    bool inheritsFrom(const QString& name) const override
    {
        return HostObject::inheritsFrom(name) || sameName(name, QLatin1String("TStrings"));
    }

    // Answers the list's readable properties; a name it does not know yields nullopt.
    std::optional<Value> get(const QString& name) override
    {
        if (is(name, "Count"))
            return qint64(m_items.size());
        // Every item, the last one included, is followed by CRLF, so ["a","b"] reads as
        // "a\r\nb\r\n" and an empty list reads as ''.
        if (is(name, "Text")) {
            QString text;
            for (const QString& item : m_items)
                text += item + QStringLiteral("\r\n");
            return text;
        }
        // CommaText always uses a comma and loose quoting, whatever Delimiter and StrictDelimiter
        // hold; only DelimitedText follows those settings.
        if (is(name, "CommaText"))
            return delimited(QLatin1Char(','), false);
        if (is(name, "DelimitedText"))
            return delimited(m_delimiter, m_strict);
        if (is(name, "Delimiter"))
            return QString(m_delimiter);
        if (is(name, "StrictDelimiter"))
            return m_strict;
        if (is(name, "Sorted"))
            return m_sorted;
        // These methods take no arguments, so reading them as properties runs them through call()
        // with an empty argument list.
        if (is(name, "Clear") || is(name, "BeginUpdate") || is(name, "EndUpdate") || is(name, "Sort")) {
            Arguments none;
            return call(name, none);
        }
        return std::nullopt;
    }

    // Assigns the list's writable properties. It returns false for names it does not handle, and
    // the list is then left unchanged.
    bool set(const QString& name, const Value& value) override
    {
        if (is(name, "Text")) {
            // The regex tries CRLF before the single-character breaks, so "\r\n" counts as one
            // line break rather than two.
            m_items = value.toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            // Drops the empty piece that a final line break leaves, so text read from Text comes
            // back as the same items. An empty string also ends as an empty list.
            if (!m_items.isEmpty() && m_items.last().isEmpty())
                m_items.removeLast();
            sortIfNeeded();
            return true;
        }
        if (is(name, "CommaText")) {
            setDelimited(value.toString(), QLatin1Char(','), false);
            return true;
        }
        if (is(name, "DelimitedText")) {
            setDelimited(value.toString(), m_delimiter, m_strict);
            return true;
        }
        if (is(name, "Delimiter")) {
            const QString d = value.toString();
            // Only the first character is kept; an empty string resets the delimiter to a comma.
            m_delimiter = d.isEmpty() ? QLatin1Char(',') : d[0];
            return true;
        }
        if (is(name, "StrictDelimiter")) {
            m_strict = value.toBool();
            return true;
        }
        // Turning Sorted on sorts the existing items at once; turning it off leaves their current
        // order.
        if (is(name, "Sorted")) {
            m_sorted = value.toBool();
            sortIfNeeded();
            return true;
        }
        return false;
    }

    std::optional<Value> call(const QString& name, Arguments& args) override
    {
        // With no argument, an empty string is added. Add returns the new item's index, while
        // Append returns an empty value.
        if (is(name, "Add") || is(name, "Append")) {
            const QString s = args.empty() ? QString() : args[0].toString();
            // lower_bound with the same case-insensitive order that sorting uses places the new
            // item before any items that compare equal. For example, adding "b" to ["A","C"]
            // inserts it at index 1.
            if (m_sorted) {
                const auto at = std::lower_bound(m_items.begin(), m_items.end(), s, lessText);
                const qsizetype i = at - m_items.begin();
                m_items.insert(i, s);
                return is(name, "Add") ? Value(qint64(i)) : Value();
            }
            m_items << s;
            return is(name, "Add") ? Value(qint64(m_items.size() - 1)) : Value();
        }
        if (is(name, "Insert")) {
            const qint64 i = args[0].toInt();
            // The index may equal Count, which adds the item at the end.
            if (i < 0 || i > m_items.size())
                outOfBounds(i);
            m_items.insert(qsizetype(i), args[1].toString());
            return Value();
        }
        if (is(name, "Delete")) {
            const qint64 i = args[0].toInt();
            checkIndex(i);
            m_items.removeAt(qsizetype(i));
            return Value();
        }
        if (is(name, "Clear")) {
            m_items.clear();
            return Value();
        }
        // Returns the first item that matches by sameName, or -1 when none does.
        if (is(name, "IndexOf")) {
            const QString s = args[0].toString();
            for (qsizetype i = 0; i < m_items.size(); ++i)
                if (sameName(m_items[i], s))
                    return qint64(i);
            return qint64(-1);
        }
        if (is(name, "IndexOfName"))
            return qint64(indexOfName(args[0].toString()));
        // Both indexes are checked before the swap, so a bad index throws and leaves the list
        // untouched.
        if (is(name, "Exchange")) {
            const qint64 i = args[0].toInt(), j = args[1].toInt();
            checkIndex(i);
            checkIndex(j);
            m_items.swapItemsAt(qsizetype(i), qsizetype(j));
            return Value();
        }
        // The sort is stable, so items that differ only in case keep their relative order. It
        // sorts whether or not Sorted is set.
        if (is(name, "Sort")) {
            std::stable_sort(m_items.begin(), m_items.end(), lessText);
            return Value();
        }
        // Only another TStringList contributes items; any other argument leaves this list as it
        // was.
        if (is(name, "AddStrings")) {
            if (auto* other = dynamic_cast<StringList*>(args[0].hostObject()))
                m_items << other->m_items;
            return Value();
        }
        // The file is decoded as UTF-8 and goes through the Text setter, so line splitting,
        // dropping the final empty line and sorting all apply.
        if (is(name, "LoadFromFile")) {
            QFile f(args[0].toString());
            if (!f.open(QIODevice::ReadOnly))
                throw ScriptError(QStringLiteral("Cannot open file \"%1\"").arg(args[0].toString()),
                                  QStringLiteral("EFOpenError"));
            Value text = QString::fromUtf8(f.readAll());
            set(QStringLiteral("Text"), text);
            return Value();
        }
        // Writes the Text property as UTF-8, so every line, the last one included, ends with CRLF.
        if (is(name, "SaveToFile")) {
            QFile f(args[0].toString());
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw ScriptError(QStringLiteral("Cannot create file \"%1\"").arg(args[0].toString()),
                                  QStringLiteral("EFCreateError"));
            f.write(get(QStringLiteral("Text"))->toString().toUtf8());
            return Value();
        }
        // Accepted so that scripts can call these methods; they change nothing.
        if (is(name, "BeginUpdate") || is(name, "EndUpdate"))
            return Value();
        return std::nullopt;
    }

    // Answers the indexed properties. An empty index list, or a property the list does not know,
    // yields nullopt.
    std::optional<Value> getIndexed(const QString& name, const Arguments& index) override
    {
        if (index.empty())
            return std::nullopt;
        // An empty name is the default indexed property, so `list[i]` reads the same item as
        // `list.Strings[i]`.
        if (name.isEmpty() || is(name, "Strings")) {
            const qint64 i = index[0].toInt();
            checkIndex(i);
            return m_items[qsizetype(i)];
        }
        // The name is the text before the first '='. An item without '=' gives '', so "a=b=c" has
        // the name "a".
        if (is(name, "Names")) {
            const qint64 i = index[0].toInt();
            checkIndex(i);
            const qsizetype eq = m_items[qsizetype(i)].indexOf(QLatin1Char('='));
            return eq < 0 ? QString() : m_items[qsizetype(i)].left(eq);
        }
        // Everything after the first '=' is the value, so "a=b=c" gives "b=c".
        if (is(name, "ValueFromIndex")) {
            const qint64 i = index[0].toInt();
            checkIndex(i);
            const qsizetype eq = m_items[qsizetype(i)].indexOf(QLatin1Char('='));
            return eq < 0 ? QString() : m_items[qsizetype(i)].mid(eq + 1);
        }
        // Looks the item up by name rather than by index. A missing name reads as '' instead of
        // raising an error.
        if (is(name, "Values")) {
            const int i = indexOfName(index[0].toString());
            return i < 0 ? QString() : m_items[i].mid(m_items[i].indexOf(QLatin1Char('=')) + 1);
        }
        return std::nullopt;
    }

    // Writes the indexed properties. It returns false for an empty index list or a property the
    // list does not handle.
    bool setIndexed(const QString& name, const Arguments& index, const Value& value) override
    {
        if (index.empty())
            return false;
        if (name.isEmpty() || is(name, "Strings")) {
            const qint64 i = index[0].toInt();
            checkIndex(i);
            m_items[qsizetype(i)] = value.toString();
            return true;
        }
        // The key as passed replaces the stored name, so assigning to Values['KEY'] rewrites
        // "key=1" as "KEY=new".
        if (is(name, "Values")) {
            const QString key = index[0].toString();
            const int i = indexOfName(key);
            const QString v = value.toString();
            // Assigning '' removes an existing pair, and assigning '' to a missing key adds
            // nothing. A non-empty value replaces a found pair or is appended at the end.
            if (i >= 0 && v.isEmpty())
                m_items.removeAt(i);
            else if (i >= 0)
                m_items[i] = key + QLatin1Char('=') + v;
            else if (!v.isEmpty())
                m_items << key + QLatin1Char('=') + v;
            return true;
        }
        return false;
    }

private:
    // Compares a member name with a fixed ASCII word through sameName.
    static bool is(const QString& name, const char* word) { return sameName(name, QLatin1String(word)); }
    // The single case-insensitive order that Add, Sort and the Sorted property share. Keeping it
    // shared is what lets Add's binary search find the right place.
    static bool lessText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

    // Raises EStringListError with the rejected index in the message; it never returns.
    [[noreturn]] void outOfBounds(qint64 i) const
    {
        throw ScriptError(QStringLiteral("List index out of bounds (%1)").arg(i), QStringLiteral("EStringListError"));
    }
    // Accepts 0 to Count-1 only; every read, write, Delete and Exchange of an item is guarded by
    // it.
    void checkIndex(qint64 i) const
    {
        if (i < 0 || i >= m_items.size())
            outOfBounds(i);
    }
    void sortIfNeeded()
    {
        if (m_sorted)
            std::stable_sort(m_items.begin(), m_items.end(), lessText);
    }
    // Returns the index of the first item whose text before its first '=' matches the key, or -1
    // when none does. Items without '=' are skipped.
    int indexOfName(const QString& key) const
    {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const qsizetype eq = m_items[i].indexOf(QLatin1Char('='));
            if (eq >= 0 && sameName(m_items[i].left(eq), key))
                return int(i);
        }
        return -1;
    }
    // Quotes each item as needed and joins the results with the delimiter. For example, ["a","b
    // c",""] without strict mode gives `a,"b c",`.
    QString delimited(QChar delimiter, bool strict) const
    {
        QStringList parts;
        for (const QString& item : m_items)
            parts << quoteIfNeeded(item, QLatin1Char('"'), delimiter, strict);
        return parts.join(delimiter);
    }
    // Replaces all items with the fields parsed from the text, then sorts them if Sorted is set.
    void setDelimited(const QString& text, QChar delimiter, bool strict)
    {
        m_items.clear();
        const QChar quote = QLatin1Char('"');
        int i = 0;
        const int n = int(text.size());
        // Outside strict mode, any character up to space ends an unquoted field, so "a b" parses
        // as two items. In strict mode only the delimiter ends a field.
        auto isBreak = [&](QChar c) { return c == delimiter || (!strict && c.unicode() <= ' '); };
        while (i < n) {
            // Skips blanks before a field but stops at the delimiter, so a blank character used as
            // the delimiter still separates fields.
            while (!strict && i < n && text[i].unicode() <= ' ' && text[i] != delimiter)
                ++i;
            if (i >= n)
                break;
            QString item;
            // Inside quotes, a doubled quote stands for one quote, and the first single quote
            // closes the field.
            if (text[i] == quote) {
                ++i;
                while (i < n) {
                    if (text[i] == quote) {
                        if (i + 1 < n && text[i + 1] == quote) {
                            item += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    item += text[i++];
                }
                // Text after the closing quote, up to the next break, still belongs to the field,
                // so `"ab"cd` gives "abcd".
                while (i < n && !isBreak(text[i]))
                    item += text[i++];
            } else {
                while (i < n && !isBreak(text[i]))
                    item += text[i++];
            }
            m_items << item;
            // After a field, blanks are skipped, and then at most one delimiter is consumed. That
            // makes "a,,b" give an empty middle item.
            while (!strict && i < n && text[i].unicode() <= ' ' && text[i] != delimiter)
                ++i;
            if (i < n && text[i] == delimiter) {
                ++i;
                // A delimiter at the very end stands for one more empty field, so "a," gives
                // ["a",""].
                if (i == n)
                    m_items << QString();
            }
        }
        sortIfNeeded();
    }

    // The items in their current order; Sorted and the Add path keep this order case-insensitive.
    QStringList m_items;
    // The delimiter is used only by DelimitedText.
    QChar m_delimiter = QLatin1Char(',');
    // When false, blanks around fields are trimmed and items holding blanks get quoted.
    bool m_strict = false;
    // When true, Add inserts in order and the Text, DelimitedText and CommaText setters re-sort.
    bool m_sorted = false;
};

// The class object through which scripts create string lists.
class StringListClass : public HostClass {
public:
    QString name() const override { return QStringLiteral("TStringList"); }
    // Only the Create constructor is accepted, and each call makes a new, empty list. Any other
    // constructor name yields nullopt.
    std::optional<Value> construct(const QString& name, Arguments&) override
    {
        if (!sameName(name, QLatin1String("Create")))
            return std::nullopt;
        return Value(std::make_shared<StringList>());
    }
};

} // namespace

std::shared_ptr<HostClass> stringListClass()
{
    // A static local, so one class object is built on the first call and returned every time
    // after.
    static const auto cls = std::make_shared<StringListClass>();
    return cls;
}

} // namespace script

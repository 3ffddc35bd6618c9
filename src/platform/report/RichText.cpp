#include "report/RichText.h"

#include "text/CodePage874.h"

#include <QRegularExpression>

#include <map>

#include <vector>

namespace report {

namespace {

// Destinations whose text is not part of what the document shows.
bool skippedDestination(const QByteArray& word)
{
    static const char* const words[] = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable", "listoverridetable",
        "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "mmathPr", "pgdsctbl", "revtbl", "filetbl", "listtext", "bkmkstart", "bkmkend",
    };
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}

struct GroupState {
    bool skip = false;
    bool fontTable = false;                             // inside {\fonttbl ...}: its text names the fonts
    int unicodeSkip = 1;                                // characters that stand in for each \u character
    int font = -1;                                      // \fN
    int halfPoints = 0;                                 // \fsN; 0: not given
    bool bold = false, italic = false, underline = false;
};

} // namespace

QString richTextToPlain(const QByteArray& rtf, FontSpec* font)
{
    const bool thai = rtf.contains("\\ansicpg874") || rtf.contains("\\fcharset222");
    QString out;
    QByteArray bytes;                                   // \'hh bytes not yet decoded
    auto flushBytes = [&] {
        if (!bytes.isEmpty()) {
            out += thai ? text::fromCp874(bytes) : QString::fromLatin1(bytes);
            bytes.clear();
        }
    };
    std::vector<GroupState> stack{GroupState{}};
    int pendingSkip = 0;                                // after \uN: stand-in characters still to drop
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    std::map<int, QString> fontNames;                   // the font table
    int tableEntry = -1;
    bool fontTaken = false;
    // The document's font is that of its first character.
    auto takeFont = [&] {
        if (fontTaken || !font)
            return;
        fontTaken = true;
        const GroupState& g = stack.back();
        if (const auto it = fontNames.find(g.font); it != fontNames.end() && !it->second.trimmed().isEmpty())
            font->family = it->second.trimmed();
        if (g.halfPoints > 0)
            font->size = g.halfPoints / 2.0;
        font->bold = g.bold;
        font->italic = g.italic;
        font->underline = g.underline;
    };
    auto append = [&](const QString& s) {
        if (stack.back().fontTable) {
            for (QChar ch : s)
                if (ch == u';')
                    tableEntry = -1;
                else if (tableEntry >= 0)
                    fontNames[tableEntry] += ch;
            return;
        }
        if (stack.back().skip)
            return;
        if (s != u"\n")
            takeFont();
        flushBytes();
        out += s;
    };
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            stack.push_back(stack.back());
            ++i;
            continue;
        }
        if (c == '}') {
            if (stack.size() > 1)
                stack.pop_back();
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            ++i;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            append(QString(QLatin1Char(c)));
            continue;
        }
        // A control symbol or word.
        if (i + 1 >= n)
            break;
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            i += 2;
            append(QString(QLatin1Char(next)));
            continue;
        }
        if (next == '\'') {
            const bool ok = i + 3 < n;
            const int byte = ok ? rtf.mid(i + 2, 2).toInt(nullptr, 16) : 0;
            i += 4;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (!stack.back().skip) {
                takeFont();
                bytes.append(char(byte));
            }
            continue;
        }
        if (next == '*') {
            stack.back().skip = true;
            i += 2;
            continue;
        }
        if (next == '~') {
            i += 2;
            append(QStringLiteral("\u00a0"));
            continue;
        }
        if (next == '_') {
            i += 2;
            append(QStringLiteral("-"));
            continue;
        }
        if (!QChar::isLetter(uchar(next))) {
            i += 2;                                     // \- and other symbols print nothing
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && QChar::isLetter(uchar(rtf[j])))
            ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < n && (rtf[k] == '-' || QChar::isDigit(uchar(rtf[k])))) {
            ++k;
            while (k < n && QChar::isDigit(uchar(rtf[k])))
                ++k;
        }
        const bool hasParam = k > j;
        const int param = hasParam ? rtf.mid(j, k - j).toInt() : 0;
        i = k;
        if (i < n && rtf[i] == ' ')
            ++i;
        if (word == "par" || word == "line")
            append(QStringLiteral("\n"));
        else if (word == "tab")
            append(QStringLiteral("\t"));
        else if (word == "u") {
            append(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
            pendingSkip = stack.back().unicodeSkip;
        } else if (word == "uc")
            stack.back().unicodeSkip = param;
        else if (word == "emdash")
            append(QStringLiteral("\u2014"));
        else if (word == "endash")
            append(QStringLiteral("\u2013"));
        else if (word == "bullet")
            append(QStringLiteral("\u2022"));
        else if (word == "lquote")
            append(QStringLiteral("\u2018"));
        else if (word == "rquote")
            append(QStringLiteral("\u2019"));
        else if (word == "ldblquote")
            append(QStringLiteral("\u201c"));
        else if (word == "rdblquote")
            append(QStringLiteral("\u201d"));
        else if (word == "fonttbl")
            stack.back().fontTable = stack.back().skip = true;
        else if (word == "f" && stack.back().fontTable)
            tableEntry = param;
        else if (word == "f")
            stack.back().font = param;
        else if (word == "fs")
            stack.back().halfPoints = param;
        else if (word == "b" || word == "i" || word == "ul" || word == "ulnone") {
            const bool on = word != "ulnone" && (!hasParam || param != 0);
            (word == "b" ? stack.back().bold : word == "i" ? stack.back().italic : stack.back().underline) = on;
        } else if (word == "plain") {
            stack.back().bold = stack.back().italic = stack.back().underline = false;
            stack.back().halfPoints = 0;
        } else if (skippedDestination(word))
            stack.back().skip = true;
    }
    flushBytes();
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

QString mergeFields(const QString& text, const FieldText& value)
{
    static const QRegularExpression tag(QStringLiteral("<dbtext(\\s[^>]*)?>(.*?)</dbtext>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // name='value', name="value" or name=value
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_][\\w-]*)\\s*=\\s*(?:'([^']*)'|\"([^\"]*)\"|([^\\s'\">]+))"));
    QString out;
    qsizetype done = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString format;
        for (auto a = attribute.globalMatch(m.captured(1)); a.hasNext();) {
            const QRegularExpressionMatch found = a.next();
            if (found.captured(1).compare(u"displayformat", Qt::CaseInsensitive) == 0)
                format = found.captured(2) + found.captured(3) + found.captured(4);
        }
        const QString name = m.captured(2).trimmed();
        const qsizetype dot = name.indexOf(u'.');
        out += QStringView(text).mid(done, m.capturedStart() - done);
        out += dot < 0 ? value({}, name, format) : value(name.left(dot), name.mid(dot + 1), format);
        done = m.capturedEnd();
    }
    return out + text.mid(done);
}

} // namespace report

/*
 * Turns RTF bytes into plain text, and replaces <dbtext> field tags in text with field values.
 * richTextToPlain scans the RTF once, keeping a stack of GroupState entries with one per open
 * brace. Control words change the top state, and text goes to the output unless its group is
 * skipped. \'hh bytes collect in a buffer that is decoded in one pass per code page, which comes
 * from the font table or from \ansicpg. While scanning it also reads the font table, to report the
 * family, size and style of the first visible character. mergeFields asks the FieldText callback
 * for each tag's text, given its name and display format.
 */
#include "report/RichText.h"

#include "text/CodePage874.h"

#include <QRegularExpression>
#include <QStringDecoder>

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
    // Matching is exact and case-sensitive, as RTF control words are.
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}

// The Windows code page of a font's character set (\fcharsetN); 0 for the document's own (ANSI, default and
// symbol fonts).
int codePageOfCharset(int charset)
{
    static const std::pair<int, int> pages[] = {
        {77, 10000}, {128, 932}, {129, 949}, {130, 1361}, {134, 936}, {136, 950}, {161, 1253}, {162, 1254},
        {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {255, 437},
    };
    for (const auto& [set, page] : pages)
        if (set == charset)
            return page;
    return 0;
}

// Bytes of a Windows code page as text: the toolkit's decoders, and for Thai our own table of Windows-874 (the
// toolkit's "CP874" is IBM's, which differs). A code page the toolkit does not know is read as Windows-1252.
QString decode(const QByteArray& bytes, int codePage)
{
    if (codePage == 874)
        return text::fromCp874(bytes);
    QByteArray name;
    switch (codePage) {
    case 932: name = "Shift_JIS"; break;
    case 936: name = "GBK"; break;
    case 950: name = "Big5"; break;
    case 10000: name = "macintosh"; break;
    case 437: name = "IBM437"; break;
    case 850: name = "IBM850"; break;
    // Other code pages are looked up by their windows-N name, e.g. 1251 becomes windows-1251.
    default: name = "windows-" + QByteArray::number(codePage); break;
    }
    QStringDecoder decoder(name.constData());
    // A name the toolkit cannot decode falls back to Windows-1252 rather than failing.
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    return decoder.decode(bytes);
}

// Whether the bytes end with the first byte of a two-byte character of an East Asian code page, whose second
// byte writers put in as a plain character when it is one (Big5 \'a7A).
bool awaitsSecondByte(const QByteArray& bytes, int codePage)
{
    auto isLead = [codePage](uchar b) {
        if (codePage == 932)
            return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
        return (codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361) && b >= 0x81 && b <= 0xfe;
    };
    // Walks the buffer character by character: a lead byte consumes two bytes, any other byte one.
    // If the final lead byte has no partner, the walk overshoots by one. For Big5 bytes a7 the
    // walk ends at 2 against a size of 1, so the next plain 'A' joins the buffer. Outside the East
    // Asian code pages no byte is a lead byte, so the result is false.
    qsizetype i = 0;
    while (i < bytes.size())
        i += isLead(uchar(bytes[i])) ? 2 : 1;
    return i > bytes.size();
}

// A new group copies its parent's entry, so its formatting and skipping are inherited and then
// undone at the closing brace.
struct GroupState {
    // Set by \* and by destinations whose text is not shown; nested groups inherit it.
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
    QString out;
    // The root state is never popped, so a stray closing brace cannot empty the stack.
    std::vector<GroupState> stack{GroupState{}};
    // \'hh bytes are characters of the current font's character set, or of the document's code page.
    int documentCodePage = 1252;
    int defaultFont = 0;                                // \deffN; readers take font 0 without one
    // Maps font numbers to code pages; it is filled from \fcharset and \cpg inside the font table.
    std::map<int, int> fontCodePages;
    // A group with no \f uses the \deff font, and a font without its own code page uses the
    // document's code page.
    auto codePageNow = [&] {
        const int f = stack.back().font >= 0 ? stack.back().font : defaultFont;
        const auto it = fontCodePages.find(f);
        return it != fontCodePages.end() ? it->second : documentCodePage;
    };
    QByteArray bytes;                                   // \'hh bytes not yet decoded
    int bytesCodePage = 0;
    // Decoding the gathered bytes together lets a multibyte character written as several \'hh
    // escapes come out as one character.
    auto flushBytes = [&] {
        if (!bytes.isEmpty()) {
            out += decode(bytes, bytesCodePage);
            bytes.clear();
        }
    };
    // When the code page changes, the bytes gathered so far are decoded with their own code page
    // before a new run starts.
    auto addByte = [&](char byte) {
        const int codePage = codePageNow();
        if (codePage != bytesCodePage)
            flushBytes();
        bytesCodePage = codePage;
        bytes.append(byte);
    };
    int pendingSkip = 0;                                // after \uN: stand-in characters still to drop
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    std::map<int, QString> fontNames;                   // the font table
    // The font number whose name is being collected; a ';' sets it back to -1, so later text of
    // that entry is not added.
    int tableEntry = -1;
    bool fontTaken = false;
    // The document's font is that of its first character.
    auto takeFont = [&] {
        // Only the first call counts, and nothing is taken when the caller passed no FontSpec. The
        // family is kept only when the font table gave a non-blank name, and the size is half of
        // \fs, e.g. \fs24 gives 12 points.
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
        // Inside the font table nothing is output; characters up to each ';' are added to the
        // current entry's name.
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
        // A bare line break does not settle the document's font, so empty leading paragraphs do
        // not decide it.
        if (s != u"\n")
            takeFont();
        // Buffered bytes are decoded before the new text, which keeps the output in source order.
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
        // Raw line breaks in RTF source are not text; only \par and \line produce newlines.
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
            // A plain ASCII character that completes a pending lead byte belongs to that two-byte
            // character, so it is buffered instead of output.
            if (!stack.back().skip && uchar(c) < 0x80 && awaitsSecondByte(bytes, bytesCodePage)) {
                bytes.append(c);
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
            // \'hh takes the two hex digits after the quote, and all four characters of the escape
            // are consumed.
            const bool ok = i + 3 < n;
            const int byte = ok ? rtf.mid(i + 2, 2).toInt(nullptr, 16) : 0;
            i += 4;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (!stack.back().skip) {
                takeFont();
                addByte(char(byte));
            }
            continue;
        }
        // \* marks the destination that follows; the whole group it opens is skipped.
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
        // Any other control symbol is dropped, taking two characters.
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
        // One space after a control word only delimits it and is not text.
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
        else if (word == "fcharset" && stack.back().fontTable && tableEntry >= 0) {
            // A font keeps its first charset that has a code page; charsets that map to 0 are not
            // recorded, so the font falls back to the document's code page.
            if (const int codePage = codePageOfCharset(param); codePage != 0 && !fontCodePages.contains(tableEntry))
                fontCodePages[tableEntry] = codePage;
        } else if (word == "cpg" && stack.back().fontTable && tableEntry >= 0)
            fontCodePages[tableEntry] = param;          // a font's own code page wins over its character set
        else if (word == "ansicpg" && param > 0)
            documentCodePage = param;
        else if (word == "mac")
            documentCodePage = 10000;
        else if (word == "pc")
            documentCodePage = 437;
        else if (word == "pca")
            documentCodePage = 850;
        else if (word == "deff")
            defaultFont = param;
        else if (word == "f")
            stack.back().font = param;
        else if (word == "fs")
            stack.back().halfPoints = param;
        else if (word == "b" || word == "i" || word == "ul" || word == "ulnone") {
            const bool on = word != "ulnone" && (!hasParam || param != 0);
            (word == "b" ? stack.back().bold : word == "i" ? stack.back().italic : stack.back().underline) = on;
        } else if (word == "plain") {
            // \plain resets the style and the size but keeps the font.
            stack.back().bold = stack.back().italic = stack.back().underline = false;
            stack.back().halfPoints = 0;
        } else if (skippedDestination(word))
            stack.back().skip = true;
    }
    // Bytes still buffered at the end are decoded, then trailing newlines, such as one from a
    // final \par, are removed.
    flushBytes();
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

QString mergeFields(const QString& text, const FieldText& value)
{
    // The tag is matched lazily and case-insensitively, so each opening tag pairs with the nearest
    // closing tag. Without DotMatchesEverything, a body that spans a line break is not matched.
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
        // Of the attributes only displayformat is used, however it is quoted. Just one of captures
        // 2 to 4 is non-empty, so joining them gives its value; a later displayformat replaces an
        // earlier one.
        for (auto a = attribute.globalMatch(m.captured(1)); a.hasNext();) {
            const QRegularExpressionMatch found = a.next();
            if (found.captured(1).compare(u"displayformat", Qt::CaseInsensitive) == 0)
                format = found.captured(2) + found.captured(3) + found.captured(4);
        }
        const QString name = m.captured(2).trimmed();
        const qsizetype dot = name.indexOf(u'.');
        out += QStringView(text).mid(done, m.capturedStart() - done);
        // A name is split at its first dot, e.g. Orders.Total gives Orders and Total; a name
        // without a dot passes an empty first argument.
        out += dot < 0 ? value({}, name, format) : value(name.left(dot), name.mid(dot + 1), format);
        done = m.capturedEnd();
    }
    // Text between and after the tags is copied unchanged, so text with no tags comes back as it
    // was.
    return out + text.mid(done);
}

} // namespace report

/*
 * Reads and writes single string keys of an INI file stored in code page 874. Each call reloads
 * the whole file as lines that keep their own line ends, then finds the section by scanning for
 * its header. A write edits or inserts one line and writes every line back, so comments, blank
 * lines and other entries keep their text and ends. Section and key names are matched without
 * regard to case, with spaces and tabs trimmed.
 */
#include "text/IniFile.h"

#include "text/CodePage874.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace text {

namespace {

// One line of the file as it stands, with its own line end ("\r\n", "\n", or none on a last line).
struct Line {
    QString text;
    QString end;
};

enum class Kind { Other, Section, Key };

// What a line means; `name` and `value` are set for sections and keys.
struct Parsed {
    Kind kind = Kind::Other;
    QStringView name;
    QStringView value;
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimmed(QStringView s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.sliced(from, to - from);
}

Parsed parse(const QString& line)
{
    const QStringView text = trimmed(line);
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        // A header with no ']' takes the rest of the line as its name: "[Main" names Main.
        return {Kind::Section, trimmed(text.sliced(1, (close < 0 ? text.size() : close) - 1)), {}};
    }
    // Only a leading ';' marks a comment. A line without '=' also counts as Other, so it names no
    // key and does not end a section.
    if (text.startsWith(u';'))
        return {};
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return {};
    // The name is everything before the first '=', so a value may itself contain '='.
    return {Kind::Key, trimmed(text.first(equals)), trimmed(text.sliced(equals + 1))};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<Line> splitLines(const QString& content)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype newline = content.indexOf(u'\n', start);
        if (newline < 0) {
            lines.push_back({content.sliced(start), {}});
            break;
        }
        // A '\r' belongs to the line end only right before a '\n'. Content that ends in a newline
        // gets no empty last line: "a\n" gives one line.
        const bool crlf = newline > start && content[newline - 1] == u'\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        lines.push_back({content.sliced(start, textEnd - start), crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = newline + 1;
    }
    return lines;
}

// The lines of the file; empty when there is no file. nullopt when it exists but cannot be read.
std::optional<std::vector<Line>> load(const QString& fileName)
{
    QFile file(fileName);
    // A missing file reads as empty, so readString returns the default and writeString creates the
    // file.
    if (!file.exists())
        return std::vector<Line>{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return splitLines(fromCp874(file.readAll()));
}

// Where a section starts (its header line) and ends (one past its last line).
struct SectionRange {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionRange> findSection(const std::vector<Line>& lines, QStringView section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parse(lines[i].text);
        if (p.kind != Kind::Section || !sameName(p.name, section))
            continue;
        std::size_t end = i + 1;
        // A section runs to the next header of any name, or to the end of the file. Only the first
        // section with the name is ever used.
        while (end < lines.size() && parse(lines[end].text).kind != Kind::Section)
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

QStringView unquoted(QStringView value)
{
    // Strips one pair of matching quotes: 'a b' gives a b, while 'a stays as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

bool hasLineBreak(QStringView s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

bool IniFile::exists() const
{
    return QFileInfo(m_fileName).isFile();
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    const auto lines = load(m_fileName);
    if (!lines)
        return defaultValue;
    const auto range = findSection(*lines, section);
    if (!range)
        return defaultValue;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const Parsed p = parse((*lines)[i].text);
        if (p.kind == Kind::Key && sameName(p.name, key))
            return unquoted(p.value).toString();
    }
    return defaultValue;
}

void IniFile::writeString(QStringView section, QStringView key, const QString& value)
{
    const QString cannotWrite = QStringLiteral("Unable to write to ") + m_fileName;
    // A line break would split the entry over several lines when the file is read back, so it is
    // refused before the file is touched.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        throw IniError(cannotWrite.toStdString() + ": a line break in a name or value");

    auto loaded = load(m_fileName);
    if (!loaded)
        throw IniError(cannotWrite.toStdString());
    std::vector<Line>& lines = *loaded;
    const QString crlf = QStringLiteral("\r\n");
    const auto insert = [&](std::size_t at, QString text) {
        if (at == lines.size() && !lines.empty() && lines.back().end.isEmpty())
            lines.back().end = crlf; // else the new line would run on in the old last line
        lines.insert(lines.begin() + std::ptrdiff_t(at), Line{std::move(text), crlf});
    };
    const QString keyLine = key.toString() + u'=' + value;

    if (const auto range = findSection(lines, section)) {
        std::size_t after = range->header + 1; // a new key goes after the last non-blank line of the section
        bool found = false;
        for (std::size_t i = range->header + 1; i < range->end; ++i) {
            const Parsed p = parse(lines[i].text);
            if (p.kind == Kind::Key && sameName(p.name, key)) {
                // Keeps the name as it was spelled in the file and drops any spaces around '='.
                lines[i].text = p.name.toString() + u'=' + value;
                found = true;
                break;
            }
            // Comment lines count as non-blank too, so a new key lands after them, while trailing
            // blank lines stay between this section and the next.
            if (!trimmed(lines[i].text).isEmpty())
                after = i + 1;
        }
        if (!found)
            insert(after, keyLine);
    } else {
        insert(lines.size(), u'[' + section.toString() + u']');
        insert(lines.size(), keyLine);
    }

    QString content;
    for (const Line& line : lines)
        content += line.text + line.end;
    QSaveFile file(m_fileName);
    // QSaveFile writes a temporary file and replaces the old file only on commit. The fallback
    // writes in place where no temporary file can be made.
    file.setDirectWriteFallback(true);
    // Characters outside the code page are saved as '?'.
    if (!file.open(QIODevice::WriteOnly) || file.write(toCp874(content)) < 0 || !file.commit())
        throw IniError(cannotWrite.toStdString());
}

} // namespace text

// INI files read and written as the Windows profile-string functions do it, so that files written on Windows and
// by hand keep working and keep their look: section and key names match without regard to case, a missing key
// gives the caller's default, every write goes to the file at once, and the lines the program does not change
// (comments, blank and odd lines, other sections) stay exactly as they were. The file's bytes are code page 874.
#pragma once

#include <QString>
#include <QStringView>

#include <stdexcept>

namespace text {

// A write that did not reach the file. The keys written before it stay written.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString& fileName() const { return m_fileName; }
    bool exists() const;

    // The value of the first `key` in the first `section` of that name, with blanks around it removed and one
    // pair of matching quotes (' or ") around the whole value dropped. A missing file, section or key gives
    // `defaultValue`.
    QString readString(QStringView section, QStringView key, const QString& defaultValue = {}) const;

    // Sets `key` to `value` and rewrites the file: an existing key line becomes "key=value" (the key keeps the
    // spelling the file has), a new key goes after the last line of its section, a new section goes at the end
    // of the file; the file is created when missing. New lines end in CR LF.
    // Throws IniError when the file cannot be written, or when a name or the value holds a line break (it
    // would split the line and could add keys of its own).
    void writeString(QStringView section, QStringView key, const QString& value);

private:
    QString m_fileName;
};

} // namespace text

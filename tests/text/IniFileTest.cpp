// INI files as the Windows profile functions read and write them.
#include "text/IniFile.h"

#include "support/ExpectThrow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace text;

namespace {

// Each test gets a fresh fixture and so a fresh empty temporary folder; the file starts out
// missing.
class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("CF-WIN32.INI")); }

    void writeBytes(const QByteArray& bytes) const
    {
        QFile file(path());
        // A failed open ends only this helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray bytes() const
    {
        QFile file(path());
        // A missing or unreadable file reads as no bytes, which the write tests compare against.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// A file as people and other programs leave it: LF and CR LF lines, blanks, quotes, comments, odd lines.
const QByteArray handWritten = "; written by hand\n"
                               "loose=before any section\n"
                               "[General]\r\n"
                               "name=first\r\n"
                               "\r\n"
                               "  [ Security ]  \n"
                               "  Host_HOSxP  =  db.local  \n"
                               "quoted=\"  spaced  \"\n"
                               "single='x'\n"
                               "half=\"open\n"
                               ";user_hosxp=commented\n"
                               "an odd line\n"
                               "host_hosxp=second\n"
                               "empty=\n"
                               "mode=1.\xBE\xC2\xD2\xBA\xD2\xC5\n" // 1.พยาบาล in code page 874
                               "\n"
                               "[security]\n"
                               "user_hosxp=in a second section of the same name\n";

} // namespace

TEST_F(IniFileTest, ReadsAsTheProfileFunctionsDo)
{
    writeBytes(handWritten);
    const IniFile ini(path());
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        QString expected;
    };
    // The expected values show how lookups resolve. The first of two equal keys wins ("db.local",
    // not "second"). Only the first section of a name is searched, so the user_hosxp of the later
    // [security] section is missing. A key above the first header belongs to no section.
    const Case cases[] = {
        {"names without regard to case, blanks trimmed", "SECURITY", "host_hosxp", "db.local"},
        {"one pair of matching quotes dropped", "security", "quoted", "  spaced  "},
        {"single quotes too", "Security", "single", "x"},
        {"an unmatched quote stays", "Security", "half", "\"open"},
        {"an empty value is not missing", "Security", "empty", ""},
        {"code page 874 bytes", "Security", "mode", QStringLiteral("1.พยาบาล")},
        {"a commented key is missing", "Security", "user_hosxp", "default"},
        {"a key of another section is missing", "Security", "name", "default"},
        {"a key before any section belongs to none", "General", "loose", "default"},
        {"a missing section", "LOGIN", "host_hosxp", "default"},
        {"the other section", "general", "NAME", "first"},
    };
    // A missing key or section gives the third argument, "default".
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "default"), c.expected)
            << c.what;
}

TEST_F(IniFileTest, AMissingFileGivesTheDefault)
{
    const IniFile ini(path());
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString(u"SECURITY", u"user_hosxp", QStringLiteral("xx")), QStringLiteral("xx"));
}

TEST_F(IniFileTest, WritingChangesOnlyTheLineItWrites)
{
    writeBytes(handWritten);
    IniFile ini(path());
    // Only the first of the duplicate keys is rewritten. The surrounding blanks are dropped, while
    // the key's spelling and the line's LF end are kept.
    ini.writeString(u"SECURITY", u"HOST_HOSXP", QStringLiteral("new"));   // the first one, keeps its spelling
    // The new key goes after the section's last key line, before the blank line that precedes the
    // next header. It is written in code page 874 with a CR LF end.
    ini.writeString(u"security", u"user_hosxp", QStringLiteral("ผู้ใช้")); // new: after the section's last line
    ini.writeString(u"general", u"name", QStringLiteral("second"));       // keeps its CR LF
    // A section that is missing is appended at the end, with CR LF line ends.
    ini.writeString(u"LOGIN", u"last", QStringLiteral("1"));              // new section at the end

    const QByteArray expected = "; written by hand\n"
                                "loose=before any section\n"
                                "[General]\r\n"
                                "name=second\r\n"
                                "\r\n"
                                "  [ Security ]  \n"
                                "Host_HOSxP=new\n"
                                "quoted=\"  spaced  \"\n"
                                "single='x'\n"
                                "half=\"open\n"
                                ";user_hosxp=commented\n"
                                "an odd line\n"
                                "host_hosxp=second\n"
                                "empty=\n"
                                "mode=1.\xBE\xC2\xD2\xBA\xD2\xC5\n"
                                "user_hosxp=\xBC\xD9\xE9\xE3\xAA\xE9\r\n"
                                "\n"
                                "[security]\n"
                                "user_hosxp=in a second section of the same name\n"
                                "[LOGIN]\r\n"
                                "last=1\r\n";
    EXPECT_EQ(bytes(), expected);
    // The value reads back as it was written, from the first section, ahead of the later section's
    // key of the same name.
    EXPECT_EQ(ini.readString(u"Security", u"user_hosxp"), QStringLiteral("ผู้ใช้"));
}

TEST_F(IniFileTest, CreatesTheFileAndContinuesALastLineWithoutItsEnd)
{
    IniFile ini(path());
    ini.writeString(u"SECURITY", u"use_UTF8", QStringLiteral("N"));
    // A new file is written with a section header and CR LF line ends.
    EXPECT_EQ(bytes(), QByteArray("[SECURITY]\r\nuse_UTF8=N\r\n"));

    // The file is replaced under the same IniFile, so the next write has to take the file's
    // current content.
    writeBytes("[SECURITY]\r\nuse_UTF8=N");
    ini.writeString(u"SECURITY", u"hn_length", QStringLiteral("9"));
    // The last line had no line end, so CR LF is added before the new key.
    EXPECT_EQ(bytes(), QByteArray("[SECURITY]\r\nuse_UTF8=N\r\nhn_length=9\r\n"));
}

TEST_F(IniFileTest, AWriteThatCannotReachTheFileThrows)
{
    // The path runs through folders that do not exist, so the write must fail.
    const QString unreachable = path() + QStringLiteral("/no/such/folder/CF-WIN32.INI");
    IniFile ini(unreachable);
    // The exception must carry exactly this text, naming the path it could not write.
    EXPECT_THROW_MSG(ini.writeString(u"SECURITY", u"use_UTF8", QStringLiteral("Y")), IniError,
                     ("Unable to write to " + unreachable).toStdString());
}

TEST_F(IniFileTest, ALineBreakCannotAddKeys)
{
    IniFile ini(path());
    ini.writeString(u"SECURITY", u"use_UTF8", QStringLiteral("N"));
    // A value holding a line break is refused, and the unchanged bytes show it is refused before
    // anything is written.
    EXPECT_THROW(ini.writeString(u"SECURITY", u"scale_opdcard", QStringLiteral("1.4\r\nuse_UTF8=Y")), IniError);
    EXPECT_EQ(bytes(), QByteArray("[SECURITY]\r\nuse_UTF8=N\r\n"));
}

// The connection settings file across implementations: a file written by the independent Python writer
// (scripts/write-settings) reads back here, and writing the same values here gives the same bytes, every time.
#include "text/IniFile.h"
#include "text/SettingCipher.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace text;

namespace {

// The values the connection window keeps in the file; the port is enciphered as its decimal text,
// so 3306 goes in as the text "3306".
struct Connection {
    QString host, database, user, password;
    int port;
};

// Returns the file's bytes unchanged, or an empty array when the file cannot be opened, which the
// caller's non-empty check then reports.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The script gets its arguments in this order: path, host, database, user, password, port. A
// failed ASSERT ends only this helper, so the test carries on and its empty-file check stops it.
void runPythonWriter(const QString& path, const Connection& c)
{
    QProcess writer;
    writer.start(QStringLiteral(QUILL_SOURCE_DIR "/scripts/write-settings"),
                 {path, c.host, c.database, c.user, c.password, QString::number(c.port)});
    ASSERT_TRUE(writer.waitForFinished(30000)) << writer.errorString().toStdString();
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
}

// The keys in the order and form the connection window saves them.
void writeLikeTheConnectionWindow(IniFile& ini, const Connection& c)
{
    // Every key goes into the SECURITY section. The first five are enciphered and the last four
    // are stored as plain text, which is why mode_opdcard is read back without deciphering.
    const auto write = [&](const char16_t* key, const QString& value) { ini.writeString(u"SECURITY", key, value); };
    write(u"host_hosxp", EncipherSetting(c.host));
    write(u"user_hosxp", EncipherSetting(c.user));
    write(u"db_hosxp", EncipherSetting(c.database));
    write(u"password_hosxp", EncipherSetting(c.password));
    write(u"port_hosxp", EncipherSetting(QString::number(c.port)));
    write(u"scale_opdcard", QStringLiteral("1.4"));
    write(u"mode_opdcard", QStringLiteral("1.พยาบาล"));
    write(u"open_printserver", QStringLiteral("N"));
    write(u"use_UTF8", QStringLiteral("Y"));
}

} // namespace

// Each case has the Python writer make the file, reads every value back through the cipher, then
// rewrites twice. The cases cover a password with INI-special characters, Thai in every text
// field, and an empty user and password.
TEST(SettingsFile, WrittenByThePythonWriterReadsBackAndRewritesToTheSameBytes)
{
    const Connection cases[] = {
        {"127.0.0.1", "hos_demo", "quill", "s3cret=;[x]", 3306},
        {"เครื่องแม่ข่าย.local", "ฐานข้อมูล", "หมอสมชาย", "รหัส ผ่าน", 33306},
        {"db", "hos", "", "", 1},
    };
    for (const Connection& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("CF-WIN32.INI"));
        runPythonWriter(path, c);
        const QByteArray fromPython = fileBytes(path);
        ASSERT_FALSE(fromPython.isEmpty());

        IniFile ini(path);
        EXPECT_EQ(DecipherSetting(ini.readString(u"SECURITY", u"host_hosxp")), c.host);
        EXPECT_EQ(DecipherSetting(ini.readString(u"SECURITY", u"db_hosxp")), c.database);
        EXPECT_EQ(DecipherSetting(ini.readString(u"SECURITY", u"user_hosxp")), c.user);
        EXPECT_EQ(DecipherSetting(ini.readString(u"SECURITY", u"password_hosxp")), c.password);
        EXPECT_EQ(DecipherSetting(ini.readString(u"SECURITY", u"port_hosxp")).toInt(), c.port);
        EXPECT_EQ(ini.readString(u"SECURITY", u"mode_opdcard"), QStringLiteral("1.พยาบาล"));

        // Writing values equal to the stored ones must keep each key's place, the layout and the
        // line endings byte for byte, and the second write shows that repeating it changes
        // nothing.
        writeLikeTheConnectionWindow(ini, c);
        EXPECT_EQ(fileBytes(path), fromPython);
        writeLikeTheConnectionWindow(ini, c);
        EXPECT_EQ(fileBytes(path), fromPython);
    }
}

// Starts with no file. Writing other values and then the first ones again must give back the first
// bytes, so a changed value replaces the old one in place.
TEST(SettingsFile, ASecondSaveIsByteIdenticalToTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CF-WIN32.INI"));
    IniFile ini(path);
    const Connection c{"192.168.1.5", "hosxp_pcu", "jx", "ผ่าน", 3306};
    writeLikeTheConnectionWindow(ini, c);
    const QByteArray first = fileBytes(path);
    writeLikeTheConnectionWindow(ini, Connection{"other", "other", "other", "other", 1});
    writeLikeTheConnectionWindow(ini, c);
    EXPECT_EQ(fileBytes(path), first);
    // A fresh file opens with the section header and CRLF line ends, and host_hosxp, written
    // first, is its first key.
    EXPECT_TRUE(first.startsWith("[SECURITY]\r\nhost_hosxp="));
}

// The connection window and the settings file it writes, with files written by the independent Python writer
// (scripts/write-settings) and by the window itself.
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuSettings.h"
#include "login/Connecting_u.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "ui_Connecting_F.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the separate script with the path and the five values as arguments, waiting up to 30
// seconds. A non-zero exit shows the script's standard error in the failure.
void writeWithPython(const QString& path, const TWXDM::ConnectionValues& v)
{
    QProcess writer;
    writer.start(QStringLiteral(QUILL_SOURCE_DIR "/scripts/write-settings"),
                 {path, v.host, v.database, v.user, v.password, v.port});
    ASSERT_TRUE(writer.waitForFinished(30000)) << writer.errorString().toStdString();
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
}

// Compares field by field so that each wrong value is reported on its own.
void expectValues(const TWXDM::ConnectionValues& actual, const TWXDM::ConnectionValues& expected)
{
    EXPECT_EQ(actual.host, expected.host);
    EXPECT_EQ(actual.database, expected.database);
    EXPECT_EQ(actual.user, expected.user);
    EXPECT_EQ(actual.password, expected.password);
    EXPECT_EQ(actual.port, expected.port);
}

} // namespace

class ConnectionWindow : public DataModuleTest {
protected:
    // The order matters: program values are reset and the folders redirected into the temporary
    // folder before SettingsFilePath() is asked. Only "program" is created, so the file goes
    // there.
    void SetUp() override
    {
        ResetProgramValues();
        folders = settingsFolders();
        settingsFolders() = {dir.filePath("program"), dir.filePath("config")};
        QDir(dir.path()).mkpath("program");
        module().ulo_ini_file = SettingsFilePath();
    }
    // Puts back the folders saved in SetUp, so other tests see the real locations.
    void TearDown() override { settingsFolders() = folders; }

    QString path() const { return module().ulo_ini_file; }

    QTemporaryDir dir;
    SettingsFolders folders;
    // Declared before scope, so the installed prompts exist for scope's whole life and outlive it.
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(ConnectionWindow, WithoutAFileShowsItsInitialValues)
{
    // The program folder exists, so the settings file is expected inside it.
    EXPECT_EQ(path(), dir.filePath("program/CF-WIN32.INI"));
    TConnecting_F window;
    EXPECT_EQ(window.windowTitle(), "Connecting");
    EXPECT_EQ(window.ui->host_hosxp->text(), "127.0.0.1");
    EXPECT_EQ(window.ui->db_hosxp->text(), "hosxp_pcu");
    EXPECT_EQ(window.ui->user_hosxp->text(), "jx");
    EXPECT_EQ(window.ui->password_hosxp->text(), "jx");
    EXPECT_EQ(window.ui->password_hosxp->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.ui->port_hosxp->value(), 3306);
    EXPECT_FALSE(window.ui->use_UTF8->isChecked());
    EXPECT_TRUE(window.ui->cxGroupBox2->isHidden());
}

// The caption begins with "ฐ", whose stroke starts left of its place: drawn from the box's very edge, the letter
// lost its first pixels.
TEST_F(ConnectionWindow, TheGroupCaptionIsDrawnWholeInsideItsBox)
{
    // The box is shown and grabbed. Within the caption's height, a column counts as inked when a
    // pixel's grey level is below 160; columns 0 and 1 must be blank and some column from 2 to 19
    // inked.
    TConnecting_F window;
    window.show();
    QGroupBox* box = window.ui->cxGroupBox1;
    const QImage image = box->grab().toImage();
    const int band = std::min(box->fontMetrics().height(), image.height());
    const auto inked = [&image, band](int x) {
        for (int y = 0; y < band; ++y)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
        return false;
    };
    EXPECT_FALSE(inked(0) || inked(1));
    bool drawn = false;
    for (int x = 2; x < 20; ++x)
        drawn = drawn || inked(x);
    EXPECT_TRUE(drawn);
}

TEST_F(ConnectionWindow, ReadsAFileOfTheIndependentWriter)
{
    // The cases cover quote and backslash characters, Thai in three fields and an empty password.
    const TWXDM::ConnectionValues cases[] = {
        {"db.example.org", "hosxp_pcu", "jx", "s3cret'\"\\", "3307"},
        {"127.0.0.1", "ฐานข้อมูล", "ผู้ใช้", "รหัสผ่าน", "3306"},
        {"127.0.0.1", "hos", "u", "", "3306"}, // an empty password is stored as an empty text
    };
    for (const auto& values : cases) {
        writeWithPython(path(), values);
        expectValues(ReadConnectionValues(path()), values);
        TConnecting_F window;
        EXPECT_EQ(window.ui->host_hosxp->text(), values.host);
        EXPECT_EQ(window.ui->db_hosxp->text(), values.database);
        EXPECT_EQ(window.ui->user_hosxp->text(), values.user);
        EXPECT_EQ(window.ui->password_hosxp->text(), values.password);
        EXPECT_EQ(window.ui->port_hosxp->value(), values.port.toInt());
        EXPECT_TRUE(window.ui->use_UTF8->isChecked());
        // Both the reader function and the window must give the script's values; the window also
        // ticks use_UTF8 and shows this mode for these files.
        EXPECT_EQ(window.ui->mode_opdcard->currentText(), "1.พยาบาล");
    }
}

TEST_F(ConnectionWindow, MissingKeysGiveEachReadersDefaults)
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The host is plain text, not the file's encoded form, so the reader must not return it
    // unchanged. Only the other four fields are compared with expected values.
    file.write("[SECURITY]\r\nhost_hosxp=127.0.0.1\r\n"); // written by hand: not our cipher text
    file.close();
    const TWXDM::ConnectionValues start = ReadConnectionValues(path());
    EXPECT_NE(start.host, "127.0.0.1");
    // The reader's defaults differ from the window's: user "xx" here and "jx" in the window.
    expectValues({start.host, "hos", "xx", "", "3306"}, start);
    TConnecting_F window;
    EXPECT_EQ(window.ui->user_hosxp->text(), "jx");
    EXPECT_EQ(window.ui->password_hosxp->text(), "");
    EXPECT_EQ(window.ui->db_hosxp->text(), "hos");
    EXPECT_EQ(window.ui->scale_opdcard->currentText(), "1.4");
    EXPECT_FALSE(window.ui->use_UTF8->isChecked());
}

TEST_F(ConnectionWindow, SavesTheSameBytesTwiceAndTheValuesReadBack)
{
    const TWXDM::ConnectionValues values{"10.0.0.5", "hos_ทดสอบ", "jx", "รหัส'ผ่าน", "3310"};
    QByteArray first;
    // Two windows save the same values. Equal bytes mean saving depends on nothing but the values.
    for (int save = 0; save < 2; ++save) {
        TConnecting_F window;
        window.ui->host_hosxp->setText(values.host);
        window.ui->db_hosxp->setText(values.database);
        window.ui->user_hosxp->setText(values.user);
        window.ui->password_hosxp->setText(values.password);
        window.ui->port_hosxp->setValue(values.port.toInt());
        window.ui->use_UTF8->setChecked(true);
        window.ui->cxButton1->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        if (save == 0)
            first = fileBytes(path());
    }
    EXPECT_EQ(fileBytes(path()), first);
    expectValues(ReadConnectionValues(path()), values);
    // Sections are split on CR LF: section 0 is the header and sections 1 to 5 the connection
    // values, so the rest must be exactly these keys in this order. Latin-1 keeps one character
    // per file byte.
    EXPECT_EQ(QString::fromLatin1(first).section("\r\n", 6),
              QString::fromLatin1("scale_opdcard=1.4\r\nmode_opdcard=1.\xbe\xc2\xd2\xba\xd2\xc5\r\nopen_printserver=N\r\n"
                                  "use_UTF8=Y\r\n"));
    EXPECT_EQ(QString::fromLatin1(first).section("\r\n", 0, 0), "[SECURITY]");
    // Saving also updates this global setting.
    EXPECT_EQ(UseUTF8Setting, "Y");

    // "Close" writes nothing, also after the boxes were edited
    TConnecting_F window;
    window.ui->host_hosxp->setText("elsewhere");
    // Close rejects the dialog and leaves the file bytes unchanged.
    window.ui->cxButton2->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(path()), first);
}

TEST_F(ConnectionWindow, RefusesValuesTheFileCannotKeep)
{
    TConnecting_F window;
    // These Japanese characters cannot be stored, so the save stops before creating any file and
    // shows the message.
    window.ui->password_hosxp->setText("パスワード");
    window.ui->cxButton1->click();
    EXPECT_EQ(prompts.shown(), QStringList{"Pass holds characters that the settings file cannot keep; nothing was saved."});
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(window.result(), 0);
}

TEST_F(ConnectionWindow, FallsBackToTheConfigFolderAndSaysSo)
{
    // The program folder points at a path that does not exist, so saving falls back to the config
    // folder.
    settingsFolders().program = dir.filePath("read-only/program");
    module().ulo_ini_file = SettingsFilePath();
    const QString fallback = dir.filePath("config/CF-WIN32.INI");
    TConnecting_F window;
    window.ui->cxButton1->click();
    EXPECT_EQ(prompts.shown(),
              QStringList{"The program's folder cannot be written: the connection settings were saved in " + fallback});
    // The module's path moves to the fallback, and a later SettingsFilePath() finds the file
    // there.
    EXPECT_EQ(module().ulo_ini_file, fallback);
    EXPECT_TRUE(QFile::exists(fallback));
    // the next start finds it there
    EXPECT_EQ(SettingsFilePath(), fallback);
}

TEST_F(ConnectionWindow, ReconnectReadsTheFlagsAndOpensOnlyAClosedConnection)
{
    struct Case {
        const char* hnLength;
        int expected;
    };
    // A numeric hn_length is taken as is; text or a missing key gives 7.
    for (const Case& c : {Case{"9", 9}, Case{"nine", 7}, Case{nullptr, 7}}) {
        QFile::remove(path());
        writeWithPython(path(), connectionValues());
        if (c.hnLength) {
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write(QByteArray("hn_length=") + c.hnLength + "\r\n");
        }
        module().CheckConnection_ulo();
        EXPECT_EQ(HNLength, c.expected) << c.hnLength;
    }
    // The last case wrote no hn_length, so the module keeps the string "7", and no prompt was
    // shown.
    EXPECT_EQ(module().hn_length, "7");
    EXPECT_TRUE(prompts.shown().isEmpty());

    // a closed connection opens with the values the file holds now; a wrong password says so
    module().WXDBConnection.close();
    TWXDM::ConnectionValues wrong = connectionValues();
    wrong.password = "wrong";
    writeWithPython(path(), wrong);
    // With the connection closed, the file's wrong password is used: the connection stays closed
    // and one error prompt names the database.
    module().CheckConnection_ulo();
    EXPECT_FALSE(module().WXDBConnection.isOpen());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].startsWith("Connect hosxp Error  :" + db().name() + " !!!\nAccess denied for user"))
        << prompts.shown()[0].toStdString();

    writeWithPython(path(), connectionValues());
    // With correct values written again, a closed connection is opened.
    module().CheckConnection_ulo();
    EXPECT_TRUE(module().WXDBConnection.isOpen());
    module().CheckConnection(connectionValues());
}

// The registered applications window against the sandbox: the packages it reads from the program folder, the
// import of a package into sys_app_script, and the connection button that ends the program.
#include "admin/sys_app_u.h"
#include "base/Clock.h"
#include "data/WXDMuGlobals.h"
#include "login/Connecting_u.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "ui_Connecting_F.h"
#include "ui_sys_app_f.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

namespace {

// A package as the program's distribution ships it: one sys_app_script row in the XML data-packet notation.
QByteArray packageXml(const QString& scriptName, const QString& text, const QString& dfm)
{
    // The ampersand is replaced first so that the entities added after it are not escaped a second
    // time. For example, a"b becomes a&amp;quot;b if the order is reversed, but a&quot;b in this
    // order. Newlines become &#10; so that a multi-line script survives as an attribute value.
    const auto attr = [](QString v) {
        return v.replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;").replace("\n", "&#10;");
    };
    // The packet holds one row with app_script_id 7. The import tests below show that this id is
    // not kept: the stored id comes from the serial row, and is 1 when no serial row exists.
    return ("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"app_script_id\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"script_name\" fieldtype=\"string\" WIDTH=\"250\"/>"
            "<FIELD attrname=\"script_text\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
            "<FIELD attrname=\"script_dfm\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
            "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW app_script_id=\"7\" script_name=\""
            + attr(scriptName) + "\" script_text=\"" + attr(text) + "\" script_dfm=\"" + attr(dfm)
            + "\"/></ROWDATA></DATAPACKET>")
        .toUtf8();
}

// Declares only script_name and has an empty ROWDATA, so the import finds no row to store.
const QByteArray emptyPackage = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                                "<FIELDS><FIELD attrname=\"script_name\" fieldtype=\"string\" WIDTH=\"250\"/>"
                                "</FIELDS><PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>";

} // namespace

class RegisteredApplications : public DataModuleTest {
protected:
    // Every test starts with no scripts and no serial counter. Each entry of Tsys_app_f::packages
    // gets a readable file in the temporary folder, so a test removes or rewrites only the package
    // it is about.
    void SetUp() override
    {
        ResetProgramValues();
        db().exec("delete from sys_app_script; delete from serial");
        Tsys_app_f::programFolder = folder.path();
        // The connection button would otherwise end the test run. Here it only counts.
        Tsys_app_f::terminateApplication = [this] { ++terminations; };
        for (const auto& p : Tsys_app_f::packages)
            writePackage(p.file, packageXml(QString::fromLatin1(p.scriptName), "unit main;", "object F: TForm end"));
    }
    // The three hooks are static, so they would outlive this fixture and reach later tests unless
    // they are reset here.
    void TearDown() override
    {
        Tsys_app_f::programFolder.clear();
        Tsys_app_f::terminateApplication = {};
        Tsys_app_f::showSpecialCodeList = {};
    }

    // An ASSERT inside a void helper returns only from the helper. The test that called it carries
    // on.
    void writePackage(const char* file, const QByteArray& bytes)
    {
        QFile f(QDir(folder.path()).filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Each row comes back as its columns joined by '|', ordered by id, with NULL written out, e.g.
    // "3|OTHER|NULL|NULL|NULL|x".
    QStringList stored() const
    {
        return db().rows("select app_script_id, script_name, script_text, script_dfm, update_date_time, creator "
                         "from sys_app_script order by app_script_id");
    }

    // Each fixture gets its own folder, which is removed when the fixture is destroyed.
    QTemporaryDir folder;
    int terminations = 0;
    prompts::ScriptedPrompts prompts;
    // Declared after prompts, so it is built after prompts and destroyed before it. The scripted
    // prompts therefore stay installed for the whole lifetime of the window in each test.
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(RegisteredApplications, ShowsTheAdminPageAndStopsLoadingAtAMissingPackage)
{
    // Removing the third package makes loading stop there. The first two datasets hold their one
    // row each, the last two are never opened, and a single error names the missing file.
    QFile::remove(QDir(folder.path()).filePath(Tsys_app_f::packages[2].file));
    Tsys_app_f window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "sys_app_f");
    EXPECT_EQ(window.ui->cxPageControl1->currentWidget(), window.ui->cxTabSheet2);
    EXPECT_EQ(window.ui->cxPageControl1->tabText(1), "Tool For Admin");
    EXPECT_TRUE(window.ui->cxButton1->isVisible());
    for (QWidget* hidden : {window.ui->cxButton3, window.ui->cxButton4, window.ui->cxButton5})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

    // Exactly one error, so loading did not go on to report the fourth package as well.
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().startsWith("cannot read " + folder.path() +
                                                     "/sys_app_script_SYS_DOCTOR_FORM_for_HOSxP.cds"))
        << prompts.errors().first().toStdString();
    EXPECT_EQ(window.sys_app_script_cds.recordCount(), 1);
    EXPECT_EQ(window.sys_app_script2_cds.recordCount(), 1);
    EXPECT_FALSE(window.sys_app_script3_cds.active());
    EXPECT_FALSE(window.sys_app_script4_cds.active());
}

TEST_F(RegisteredApplications, AnImportAddsTheScriptAndTheNextOneReplacesItInPlace)
{
    // Thai text, both kinds of quote, a backslash and newlines together check that the escaping
    // and the storage give back the same text.
    const QString text = "unit main;\n// ทดสอบ \"quotes\" 'and' \\ back\nbegin end.";
    writePackage(Tsys_app_f::packages[0].file, packageXml("SYS_ONESTOPSERVICE_FORM", text, "object F: TForm end"));
    // With the counter at 40 the new row must take 41. Row 3 is another script, which the import
    // must leave alone.
    db().exec("insert into serial values ('app_script_id', 40)");
    db().exec("insert into sys_app_script (app_script_id, script_name, creator) values (3, 'OTHER', 'x')");
    {
        // The fixed clock becomes the update_date_time stored with the row.
        base::ClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10)));
        Tsys_app_f window;
        window.show();
        // The answer is queued before the click because the confirmation is asked during it.
        prompts.answer(prompts::Answer::Ok);
        window.ui->cxButton1->click();
        EXPECT_EQ(prompts.questions(), QStringList{"ยืนยันการนำเข้า !."});
        EXPECT_EQ(prompts.messages(), QStringList{"import success ..."});
        // A successful import hides the window.
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(stored(), (QStringList{"3|OTHER|NULL|NULL|NULL|x",
                                     "41|SYS_ONESTOPSERVICE_FORM|" + text +
                                         "|object F: TForm end|2026-03-05 08:09:10|tivo.ulo"}));

    // the next import, a day later with a new script text: the same row
    db().exec("update sys_app_script set creator = 'someone' where app_script_id = 41");
    // The same script name again updates row 41 in place. It even overwrites the creator changed
    // above, and the serial counter stays at 41, so no new number is drawn.
    writePackage(Tsys_app_f::packages[0].file, packageXml("SYS_ONESTOPSERVICE_FORM", "v2", "dfm2"));
    base::ClockOverride clock(QDateTime(QDate(2026, 3, 6), QTime(10, 0, 0)));
    Tsys_app_f window;
    window.show();
    prompts.answer(prompts::Answer::Ok);
    // Calling the slot directly takes the same path as the button click above.
    window.cxButton1Click();
    EXPECT_EQ(stored(), (QStringList{"3|OTHER|NULL|NULL|NULL|x",
                                     "41|SYS_ONESTOPSERVICE_FORM|v2|dfm2|2026-03-06 10:00:00|tivo.ulo"}));
    EXPECT_EQ(db().scalar("select serial_no from serial where name = 'app_script_id'"), "41");
}

TEST_F(RegisteredApplications, APackageOfAnotherNameIsStoredOnceUnderItsOwnName)
{
    writePackage(Tsys_app_f::packages[0].file, packageXml("SYS_ONESTOP_V2", "v2", "dfm"));
    // No serial row exists. The first import therefore stores id 1, and the second finds that name
    // and replaces the row instead of adding one.
    for (int i = 0; i < 2; ++i) {
        Tsys_app_f window;
        window.show();
        prompts.answer(prompts::Answer::Ok);
        window.cxButton1Click();
    }
    EXPECT_EQ(db().rows("select app_script_id, script_name from sys_app_script"), QStringList{"1|SYS_ONESTOP_V2"});
}

TEST_F(RegisteredApplications, CancelAnEmptyPackageOrAFailedWriteStoresNothingAndKeepsTheWindow)
{
    Tsys_app_f window;
    window.show();
    // Cancelling the confirmation leaves the window shown and writes nothing.
    prompts.answer(prompts::Answer::Cancel);
    window.cxButton1Click();
    EXPECT_TRUE(window.isVisible());

    writePackage(Tsys_app_f::packages[0].file, emptyPackage);
    // FormShow reads the packages again, so the window picks up the rewritten, rowless file.
    window.FormShow();
    prompts.answer(prompts::Answer::Ok);
    window.cxButton1Click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(prompts.messages().isEmpty());

    // the server refuses the row: the user is told, nothing claims success
    writePackage(Tsys_app_f::packages[0].file, packageXml("SYS_ONESTOPSERVICE_FORM", "x", "y"));
    window.FormShow();
    // The trigger makes the insert fail with a server message. That text must reach the error
    // prompt.
    db().exec("create trigger refuse_script before insert on sys_app_script for each row "
              "signal sqlstate '45000' set message_text = 'scripts are locked'");
    prompts.answer(prompts::Answer::Ok);
    window.cxButton1Click();
    // Dropped right after the click, so no later query in this test meets it.
    db().exec("drop trigger refuse_script");
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains("scripts are locked")) << prompts.errors().first().toStdString();
    EXPECT_TRUE(prompts.messages().isEmpty());
    // The refused insert leaves the table empty.
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(RegisteredApplications, TheConnectionButtonEndsTheProgramUnlessTheWindowFailed)
{
    Tsys_app_f window;
    // The handler stands in for the user at the modal connection window. It presses cxButton2 and
    // hands back the dialog's own result.
    prompts.onModal([](QDialog& d) {
        dynamic_cast<TConnecting_F&>(d).ui->cxButton2->click();
        return d.result();
    });
    window.cxButton_connectClick();
    // The modal window comes first, then the message, and the program is ended once.
    EXPECT_EQ(prompts.shown(), (QStringList{"modal:Connecting_F", "กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!"}));
    EXPECT_EQ(terminations, 1);

    prompts.clear();
    // If the modal window throws, its text is recorded after the same two entries and the
    // termination count stays at 1.
    prompts.onModal([](QDialog&) -> int { throw std::runtime_error("window failed"); });
    window.ui->cxButton_connect->click();
    EXPECT_EQ(prompts.shown(),
              (QStringList{"modal:Connecting_F", "กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!", "window failed"}));
    EXPECT_EQ(terminations, 1);

    int opened = 0;
    // The special-code list is reached only through this hook, so the test counts its calls.
    Tsys_app_f::showSpecialCodeList = [&] { ++opened; };
    window.ui->cxButton6->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(RegisteredApplications, ScriptsKeptAsBytesAreStoredAsTheirText)
{
    // older packages keep the two scripts as binary fields, in UTF-8 or in the Thai code page
    const QByteArray cp874 = "// \xb7\xb4\xca\xcd\xba"; // "// ทดสอบ"
    const QByteArray utf8 = QString("// ทดสอบ").toUtf8();
    // Both script fields are declared Binary and their content is base64. The text field is in the
    // code page and the form field in UTF-8, and both must come out as the same Thai text.
    writePackage(Tsys_app_f::packages[0].file,
                 "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                 "<FIELD attrname=\"script_name\" fieldtype=\"string\" WIDTH=\"250\"/>"
                 "<FIELD attrname=\"script_text\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
                 "<FIELD attrname=\"script_dfm\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
                 "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW script_name=\"SYS_ONESTOPSERVICE_FORM\" script_text=\""
                     + cp874.toBase64() + "\" script_dfm=\"" + utf8.toBase64() + "\"/></ROWDATA></DATAPACKET>");
    Tsys_app_f window;
    window.show();
    prompts.answer(prompts::Answer::Ok);
    window.cxButton1Click();
    EXPECT_EQ(db().rows("select script_text, script_dfm from sys_app_script"), QStringList{"// ทดสอบ|// ทดสอบ"});
}

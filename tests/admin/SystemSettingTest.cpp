// The feature switches window against the sandbox: what the boxes show for stored values, what a save writes,
// and that closing writes nothing.
#include "admin/system_setting_u.h"
#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "ui_system_setting_f.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

class FeatureSwitches : public DataModuleTest {
protected:
    void SetUp() override
    {
        ResetProgramValues();
        // Each test inserts exactly the stored forms it checks.
        db().exec("delete from sys_var");
    }

    // sys_name|sys_value of the eight switches, in name order.
    QStringList stored() const
    {
        // In SQL the backslash escapes the underscore so that it matches literally. ifnull shows a
        // missing value as NULL.
        return db().rows("select sys_name, ifnull(sys_value, 'NULL') from sys_var where sys_name like 'ulo\\_%' "
                         "order by sys_name");
    }

    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(FeatureSwitches, BoxesShowExactlyYAndASaveWritesEveryKeyWithItsOffValue)
{
    // one row per stored form of a switch; ulo_opdscreen has no row at all
    db().exec("insert into sys_var values ('ulo_special_pp', 'Y', null), ('ulo_clinic_anonimus', 'y', null), "
              "('ulo_icf_status', 'N', null), ('ulo_functional', '', null), ('ulo_vaccine', null, null), "
              "('ulo_emergency', 'Y', null), ('ulo_psychiatry', 'B', null)");
    Tsystem_setting_f window;
    EXPECT_EQ(window.windowTitle(), "system setting");
    // Before any read, a box is neither ticked nor unticked.
    EXPECT_EQ(window.box("ulo_special_pp")->checkState(), Qt::PartiallyChecked);
    window.FormShow();

    // The default text colour is taken from the application palette, so that ticked boxes are
    // compared against it and unticked ones against red.
    const QColor normal = QApplication::palette(window.box("ulo_special_pp")).color(QPalette::WindowText);
    struct Case {
        const char* key;
        bool ticked;
    };
    // Only an exact 'Y' ticks a box. Lower-case 'y', 'N', an empty string, NULL, 'B' and a missing
    // row all show unticked.
    for (const Case& c : {Case{"ulo_special_pp", true}, Case{"ulo_clinic_anonimus", false},
                          Case{"ulo_icf_status", false}, Case{"ulo_functional", false}, Case{"ulo_vaccine", false},
                          Case{"ulo_emergency", true}, Case{"ulo_psychiatry", false}, Case{"ulo_opdscreen", false}}) {
        QCheckBox* box = window.box(c.key);
        EXPECT_EQ(box->checkState(), c.ticked ? Qt::Checked : Qt::Unchecked) << c.key;
        EXPECT_EQ(box->text(), c.ticked ? "เปิดใช่งาน" : "ปิดใช่งาน") << c.key;
        EXPECT_EQ(box->palette().color(QPalette::WindowText), c.ticked ? normal : QColor(Qt::red)) << c.key;
    }
    // the missing switch was created empty by the read
    EXPECT_EQ(db().scalar("select ifnull(sys_value, 'NULL') from sys_var where sys_name = 'ulo_opdscreen'"), "NULL");

    // a click ticks and unticks, never back to undecided, and the caption follows
    window.box("ulo_emergency")->click();
    EXPECT_EQ(window.box("ulo_emergency")->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.box("ulo_emergency")->text(), "ปิดใช่งาน");
    window.box("ulo_vaccine")->click();
    EXPECT_EQ(window.box("ulo_vaccine")->checkState(), Qt::Checked);
    EXPECT_EQ(window.box("ulo_vaccine")->text(), "เปิดใช่งาน");

    // The save writes all eight keys. A ticked box writes Y, and an unticked one writes that
    // switch's own off value: N for three of the switches here, B for the other three.
    // ulo_emergency, for example, goes from Y to B.
    window.ui->cxButton2->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(stored(), (QStringList{"ulo_clinic_anonimus|N", "ulo_emergency|B", "ulo_functional|N",
                                     "ulo_icf_status|N", "ulo_opdscreen|B", "ulo_psychiatry|B",
                                     "ulo_special_pp|Y", "ulo_vaccine|Y"}));
    // No error may have been raised by the reads or by the writes.
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
}

TEST_F(FeatureSwitches, CloseWritesNothing)
{
    // The lower-case 'y' must also come back unchanged after a close.
    db().exec("insert into sys_var (sys_name, sys_value) values ('ulo_special_pp', 'Y'), ('ulo_emergency', 'y')");
    Tsystem_setting_f window;
    window.FormShow();
    const QStringList before = stored();
    window.box("ulo_special_pp")->click();
    window.box("ulo_emergency")->click();
    // cxButton1 closes with Rejected, and the two clicks above reach no row.
    window.ui->cxButton1->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), before);
}

TEST_F(FeatureSwitches, AFailedWriteKeepsTheWindowOpenWithTheEarlierKeysWritten)
{
    Tsystem_setting_f window;
    window.show(); // reads the switches as the opener's showing does
    // All eight boxes are ticked, so every key would be written as Y.
    for (const auto& s : Tsystem_setting_f::switches)
        window.box(s.key)->setChecked(true);
    // the sixth switch cannot be written: a trigger refuses it
    db().exec("create trigger refuse_emergency before update on sys_var for each row "
              "if new.sys_name = 'ulo_emergency' then signal sqlstate '45000' set message_text = 'refused'; end if");
    // Writing stops at the refused sixth switch. The five written before it hold Y, while it and
    // the ones after it keep the NULL created by the read.
    window.ui->cxButton2->click();
    db().exec("drop trigger refuse_emergency");
    // The window stays open after the failure, and exactly one error carries the server's text.
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains("refused")) << prompts.errors().first().toStdString();
    EXPECT_EQ(stored(), (QStringList{"ulo_clinic_anonimus|Y", "ulo_emergency|NULL", "ulo_functional|Y",
                                     "ulo_icf_status|Y", "ulo_opdscreen|NULL", "ulo_psychiatry|NULL",
                                     "ulo_special_pp|Y", "ulo_vaccine|Y"}));
}

TEST_F(FeatureSwitches, ASwitchThatCouldNotBeReadIsNamedAndNotWrittenBack)
{
    // every switch is on; the read of a missing one fails because its row cannot be created
    db().exec("insert into sys_var (sys_name, sys_value) values ('ulo_special_pp', 'Y'), "
              "('ulo_clinic_anonimus', 'Y'), ('ulo_icf_status', 'Y'), ('ulo_functional', 'Y'), ('ulo_vaccine', 'Y'), "
              "('ulo_emergency', 'Y'), ('ulo_opdscreen', 'Y')");
    // The read of the missing ulo_psychiatry row must insert it, so refusing that insert makes the
    // read of this one switch fail.
    db().exec("create trigger refuse_psychiatry before insert on sys_var for each row "
              "if new.sys_name = 'ulo_psychiatry' then signal sqlstate '45000' set message_text = 'refused'; end if");
    Tsystem_setting_f window;
    window.FormShow();
    db().exec("drop trigger refuse_psychiatry");
    QCheckBox* psychiatry = window.box("ulo_psychiatry");
    // A switch that could not be read stays undecided and cannot be clicked.
    EXPECT_EQ(psychiatry->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(psychiatry->isEnabled());
    // The first message is the read's own error. The second lists the unreadable switches by their
    // captions.
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_TRUE(prompts.messages()[0].startsWith("Error : Get Variable ulo_psychiatry"));
    EXPECT_EQ(prompts.messages()[1], "อ่านค่าการตั้งค่าต่อไปนี้ไม่ได้ จะไม่บันทึกทับค่าเดิม\nประเมินทางจิตเวช");

    window.box("ulo_vaccine")->click();
    window.ui->cxButton2->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // ulo_psychiatry has no row at all: the save neither writes it nor creates it.
    EXPECT_EQ(stored(), (QStringList{"ulo_clinic_anonimus|Y", "ulo_emergency|Y", "ulo_functional|Y",
                                     "ulo_icf_status|Y", "ulo_opdscreen|Y", "ulo_special_pp|Y", "ulo_vaccine|N"}));
}

TEST_F(FeatureSwitches, SwitchesStoredAsYSurviveASaveAfterTheReadFailedWhole)
{
    db().exec("insert into sys_var (sys_name, sys_value) values ('ulo_special_pp', 'Y'), ('ulo_emergency', 'Y')");
    const QStringList before = stored();
    Tsystem_setting_f window;
    // Renaming the table makes the read of every switch fail, while the table is back in place for
    // the save.
    db().exec("rename table sys_var to sys_var_away");
    window.FormShow();
    db().exec("rename table sys_var_away to sys_var");
    // Eight read errors plus the closing list make the nine messages.
    EXPECT_EQ(prompts.messages().size(), 9); // each read's own error, then the list
    window.ui->cxButton2->click();
    // None of the boxes was read, so the save writes none of them and both stored Y values
    // survive.
    EXPECT_EQ(stored(), before);
}

// The rabies exposure report against the sandbox: the first opening of a visit makes the head and its eight
// position rows, a save writes them together or not at all, later openings edit the same rows.
#include "clinical/rabies_36_u.h"

#include "ShowWindow.h"
#include "app/StartupConfiguration.h"
#include "base/Clock.h"
#include "data/WXDMuSettings.h"
#include "dataset/ClientDataSet.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DataModuleTest;

namespace {

// Drives the rabies exposure report window against the test database, mostly with the clock at
// firstVisit, 2026-12-12 09:20. The suite makes the program's tables once and adds patient
// 000000101. Each test opens the report of its own VN through openReport and works in it with tick
// for grid check-boxes, choose for radio groups and button for presses. It then reads the head row
// and the eight position rows, the latter through details. Scripted prompts serve the window and
// its print preview and record messages and errors, and SetUp gives each test an empty settings
// folder.
const QDateTime firstVisit(QDate(2026, 12, 12), QTime(9, 20, 0));

// A missing button adds a non-fatal failure that names it, and null is returned.
QPushButton* button(QWidget& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Ticks the check-box cell of `column` in grid row `row`, as a click would.
void tick(Trabies_36_f& w, int row, const char* column)
{
    // Goes through the grid's model rather than the view, setting the cell's check state as a
    // click would. ASSERT leaves the helper early on an unknown column or a refused edit.
    auto* model = w.findChild<widgets::DataGrid*>(QStringLiteral("positionGrid"))->model();
    const int c = model->columnOf(QLatin1String(column));
    ASSERT_GE(c, 0) << column;
    ASSERT_TRUE(model->setData(model->index(row, c), Qt::Checked, Qt::CheckStateRole));
}

// The stored value is the item index plus one: the tests expect item 4 stored as 5, item 5 as 6,
// and choice4_1 item 1 as 2.
void choose(Trabies_36_f& w, const char* group, int item)
{
    auto* g = w.findChild<widgets::DBRadioGroup*>(QLatin1String(group));
    ASSERT_NE(g, nullptr) << group;
    g->button(item)->click();
}

} // namespace

class Rabies : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // Any prompt raised while the tables are made is caught here and turned into a test
        // failure.
        prompts::ScriptedPrompts quiet; // the program's own tables, made as the start-up makes them
        prompts::ScopedPrompts scope(quiet);
        CreateOwnTables();
        if (!quiet.shown().isEmpty())
            ADD_FAILURE() << quiet.shown().join('\n').toStdString();
        // Born 1990-06-01, the date the age check counts from.
        db().exec("insert into patient (hn, pname, fname, lname, birthday) values"
                  " ('000000101', 'นาย', 'ทดสอบ', 'สุนัขกัด', '1990-06-01')");
    }

    // Each test's own temporary folder becomes the config folder, so settings saved in one test,
    // such as the print box, do not carry into the next.
    void SetUp() override { settingsFolders().config = storage.path(); }

    // Opens the report of `vn` as the main window does; `act` is the user's part while it is shown. Returns
    // whether the window was still open afterwards.
    bool openReport(const QString& vn, const std::function<void(Trabies_36_f&)>& act)
    {
        Trabies_36_f window;
        window.fvn = vn;
        window.fhn = QStringLiteral("000000101");
        return registers::showWindow(window, scripted, [&] { act(window); });
    }

    // Position rows of a VN. number is text, so "number + 0" sorts them numerically.
    QStringList details(const QString& vn)
    {
        return db().rows("select number, wx_opdscreen_rabies_36_id, bitten_bleeding, scratched_bleeding,"
                         " last_update from wx_opdscreen_rabies_36_detail where vn = '" + vn
                         + "' order by number + 0");
    }

    // Removed with its contents when the fixture is destroyed after each test.
    QTemporaryDir storage;
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};
};

TEST_F(Rabies, FirstSaveWritesTheHeadAndEightNumberedPositions)
{
    base::ClockOverride clock(firstVisit);
    const bool open = openReport("691212092000", [](Trabies_36_f& w) {
        // The window opens on its first tab.
        EXPECT_EQ(w.findChild<QTabWidget*>("pageControl")->currentIndex(), 0);
        EXPECT_EQ(w.findChild<QLineEdit*>("ptname")->text(), "นายทดสอบ สุนัขกัด");
        const QDate born(1990, 6, 1), today = QDate::currentDate(); // the server's own date gives the age
        // Whole years from 1990-06-01, less one before that year's birthday; a current date of
        // 2026-12-12 would give 36.
        const int age = today.year() - born.year() - (today < born.addYears(today.year() - born.year()) ? 1 : 0);
        EXPECT_EQ(w.findChild<QLineEdit*>("age_year")->text(), QString::number(age));
        // Grid row 3 is the fourth position, stored with number 4.
        tick(w, 3, "scratched_bleeding"); // "มือ"
        choose(w, "choice3_1", 4);        // "หนู"
        choose(w, "choice4_1", 1);
        w.findChild<QLineEdit*>("choice4_1_specify")->setText("ล้างด้วยน้ำเกลือ");
        // setText does not emit textEdited, so it is emitted by hand for the bound editor to write
        // the field.
        emit w.findChild<QLineEdit*>("choice4_1_specify")->textEdited("ล้างด้วยน้ำเกลือ");
        button(w, "cxButton2")->click();
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(scripted.messages().isEmpty() && scripted.errors().isEmpty()) << scripted.shown().join("\n").toStdString();

    // "none" when no head exists makes the detail comparison fail visibly.
    const QString id = db().scalar("select wx_opdscreen_rabies_36_id from wx_opdscreen_rabies_36"
                                   " where vn = '691212092000'").value_or("none");
    // choice3_1 item 4 is stored as 5, the untouched choice3_2 stays NULL, and last_update takes
    // the clock.
    EXPECT_EQ(db().rows("select hn, screen_date, last_update, choice3_1, choice3_2, choice4_1, choice4_1_specify"
                        " from wx_opdscreen_rabies_36 where vn = '691212092000'"),
              QStringList{"000000101|2026-12-12|2026-12-12 09:20:00|5|NULL|2|ล้างด้วยน้ำเกลือ"});
    QStringList expected;
    // All eight positions share the head's id and the save's stamp; only number 4 has
    // scratched_bleeding Y.
    for (int i = 1; i <= 8; ++i)
        expected << QStringLiteral("%1|%2|NULL|%3|2026-12-12 09:20:00").arg(i).arg(id, i == 4 ? "Y" : "NULL");
    EXPECT_EQ(details("691212092000"), expected);
}

TEST_F(Rabies, RatAndOtherAnimalsAreToldApart)
{
    base::ClockOverride clock(firstVisit);
    openReport("691212092001", [](Trabies_36_f& w) {
        choose(w, "choice3_1", 5); // "อื่นๆ (โปรดระบุ)"
        button(w, "cxButton2")->click();
    });
    // Item 5 is stored as 6, one apart from item 4's 5 in the first test.
    EXPECT_EQ(db().scalar("select choice3_1 from wx_opdscreen_rabies_36 where vn = '691212092001'"), "6");
}

TEST_F(Rabies, AnUnstorableCharacterIsNamedByTheLabelOfItsBox)
{
    base::ClockOverride clock(firstVisit);
    const bool open = openReport("691212092005", [&](Trabies_36_f& w) {
        choose(w, "choice3_1", 5); // "อื่นๆ (โปรดระบุ)"
        auto* box = w.findChild<QLineEdit*>("choice3_1_specify");
        box->setText(QStringLiteral("กระรอก 🐿"));
        emit box->textEdited(box->text());
        button(w, "cxButton2")->click();
        // The error names the box by its label and quotes the character; the window stays open and
        // nothing is saved.
        EXPECT_EQ(scripted.errors(), QStringList{"ช่อง \"ระบุ\" มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"🐿\" (เช่น อีโมจิ) "
                                                 "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง"});
        box->setText(QStringLiteral("กระรอก"));
        emit box->textEdited(box->text());
        // With the character removed, the second press saves and closes.
        button(w, "cxButton2")->click();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(db().scalar("select choice3_1_specify from wx_opdscreen_rabies_36 where vn = '691212092005'"),
              "กระรอก");
}

TEST_F(Rabies, LaterOpeningsEditTheSameRowsAndStampEverySave)
{
    const QString vn = QStringLiteral("691212092002");
    {
        base::ClockOverride clock(firstVisit);
        // The first opening ticks position 1 and chooses choice3_2 item 1.
        openReport(vn, [](Trabies_36_f& w) {
            tick(w, 0, "bitten_bleeding");
            choose(w, "choice3_2", 1);
            button(w, "cxButton2")->click();
        });
    }
    const QStringList before = details(vn);

    // Three days later, so a save stamps 2026-12-15 09:20:00.
    base::ClockOverride later(firstVisit.addDays(3));
    const bool open = openReport(vn, [](Trabies_36_f& w) {
        // The second opening reads the stored rows back into the radio group and the grid.
        EXPECT_EQ(w.findChild<widgets::DBRadioGroup*>("choice3_2")->itemIndex(), 1);
        auto* model = w.findChild<widgets::DataGrid*>("positionGrid")->model();
        EXPECT_EQ(model->checkState(0, model->columnOf("bitten_bleeding")), Qt::Checked);
        EXPECT_EQ(model->checkState(1, model->columnOf("bitten_bleeding")), Qt::Unchecked);
        button(w, "cxButton2")->click(); // nothing changed by the user
    });
    EXPECT_FALSE(open);
    // Still one head for the VN: the second save edits it rather than adding one.
    EXPECT_EQ(db().scalar("select count(*) from wx_opdscreen_rabies_36 where vn = '" + vn + "'"), "1");
    EXPECT_EQ(db().scalar("select last_update from wx_opdscreen_rabies_36 where vn = '" + vn + "'"),
              "2026-12-15 09:20:00");
    QStringList after = details(vn);
    ASSERT_EQ(after.size(), 8);
    EXPECT_TRUE(after[0].endsWith("|Y|NULL|2026-12-15 09:20:00")) << after[0].toStdString(); // the row opened for editing
    // The other seven rows keep their first values, their 2026-12-12 stamp included.
    EXPECT_EQ(after.mid(1), before.mid(1));
}

TEST_F(Rabies, ClosingWithoutSavingStoresNothing)
{
    const bool open = openReport("691212092003", [](Trabies_36_f& w) {
        tick(w, 2, "licked_bleeding");
        // cxButton1 closes without saving, so the head and positions prepared at opening are never
        // written.
        button(w, "cxButton1")->click();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(db().scalar("select count(*) from wx_opdscreen_rabies_36 where vn = '691212092003'"), "0");
    EXPECT_EQ(db().scalar("select count(*) from wx_opdscreen_rabies_36_detail where vn = '691212092003'"), "0");
}

TEST_F(Rabies, AFailedSaveWritesNothingAndKeepsTheRowsForTheNextTry)
{
    // another program took the key that the counter gives the fifth position row
    const int next = db().scalar("select coalesce(max(serial_no), 0) from serial"
                                 " where name = 'wx_opdscreen_rabies_36_detail_id'").value_or("0").toInt() + 5;
    // The clashing key is the counter's current highest serial for the detail table plus five, or
    // 5 when no counter row exists.
    db().exec(QStringLiteral("insert into wx_opdscreen_rabies_36_detail (wx_opdscreen_rabies_36_detail_id, vn)"
                             " values (%1, 'elsewhere')").arg(next));
    const QString vn = QStringLiteral("691212092004");
    const bool open = openReport(vn, [&](Trabies_36_f& w) {
        // Grid row 6 is position number 7.
        tick(w, 6, "bitten_bleeding");
        button(w, "cxButton2")->click();
        ASSERT_EQ(scripted.errors().size(), 1);
        // The database's duplicate-key text reaches the error prompt.
        EXPECT_TRUE(scripted.errors()[0].contains("Duplicate entry")) << scripted.errors()[0].toStdString();
        // Neither the head nor any position was written.
        EXPECT_EQ(db().scalar("select count(*) from wx_opdscreen_rabies_36 where vn = '" + vn + "'"), "0");
        EXPECT_EQ(db().scalar("select count(*) from wx_opdscreen_rabies_36_detail where vn = '" + vn + "'"), "0");

        db().exec(QStringLiteral("delete from wx_opdscreen_rabies_36_detail where vn = 'elsewhere'"));
        // After the key is freed, the retry in the same window writes the head and all eight
        // positions.
        button(w, "cxButton2")->click();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(db().scalar("select count(*) from wx_opdscreen_rabies_36 where vn = '" + vn + "'"), "1");
    EXPECT_EQ(db().scalar("select group_concat(number order by number + 0) from wx_opdscreen_rabies_36_detail"
                          " where vn = '" + vn + "' and bitten_bleeding = 'Y'"), "7");
    EXPECT_EQ(db().scalar("select count(*) from wx_opdscreen_rabies_36_detail where vn = '" + vn + "'"), "8");
}

TEST_F(Rabies, ThePrintBoxIsRememberedAndPrintsTheSavedReport)
{
    openReport("691212092005", [&](Trabies_36_f& w) {
        // Unchecked at first because the settings folder is new for this test.
        auto* box = w.findChild<QCheckBox*>("cxCheckBox1");
        EXPECT_FALSE(box->isChecked());
        box->click();
        // Queued before the save, so it answers the print preview that the checked box brings up
        // after saving.
        scripted.onModal([&](QDialog&) { return int(QDialog::Rejected); }); // the print preview
        button(w, "cxButton2")->click();
        // The print dataset joins the head with its eight positions, one record per position.
        EXPECT_EQ(w.wx_opdscreen_rabies_36_print_cds->recordCount(), 8); // the head joined with its positions
    });
    EXPECT_EQ(scripted.shown(), (QStringList{"modal:rabies_36_f", "modal:rabies_36_preview"}));

    openReport("691212092005", [](Trabies_36_f& w) {
        // A second opening in the same test, with the same settings folder, finds the box
        // remembered.
        EXPECT_TRUE(w.findChild<QCheckBox*>("cxCheckBox1")->isChecked());
        button(w, "cxButton1")->click();
    });
}
